/*
 * Signs the device in at start and keeps in the save what the server hands back. Login takes its
 * identifier from LoadCustomID, which also sets _shouldCreateAccount; the answer arrives frames
 * later, and OnLoginSuccess reads that flag again to tell a taken identifier from an ordinary
 * sign-in. A taken one leads back into Login.
 */
#include "online/BackendLogin.h"

#include "game/DataManager.h"
#include "online/ServerManager.h"
#include "platform/core/Log.h"
#include "platform/io/SecureRandom.h"

void BackendLogin::Awake()
{
  // Login and its callbacks use both instances without testing them again.
  if (ServerManager::Instance == nullptr || DataManager::Instance == nullptr) {
    Log::Error("BackendLogin: ServerManager と DataManager が先に必要です (レイアウトの順番を確かめてください)");
    return;
  }
  if (!ServerManager::Instance->GetBackend().IsOnline()) {
    Log::Info("オフラインで遊びます (オンラインの機能は使えません)");
    return;
  }
  Login();
}

void BackendLogin::Login()
{
  _customID = LoadCustomID();
  if (_customID.empty()) {
    Log::Error("オンラインサービスへのサインインができません: IDを作れません (安全な乱数がありません)");
    return;
  }
  // Counted only once there is an identifier to send; a taken identifier followed by a free one
  // makes two attempts.
  attempt_count += 1;
  // A stored identifier signs in with this device's secret; a save from before secrets has none
  // and is given one at this sign-in.
  ServerManager::Instance->GetBackend().Login(
      _customID, _shouldCreateAccount, [this](const BackendLoginResult& result) { OnLoginSuccess(result); },
      [this](const BackendError& error) { OnLoginFailure(error); },
      _shouldCreateAccount ? std::string() : ServerManager::LoadDeviceSecret());
}

std::string BackendLogin::LoadCustomID()
{
  const std::string& stored = DataManager::Instance->custom_id;
  // OnLoginSuccess stores an identifier only when the server has created its account, so a first
  // start that got no answer comes here again and draws a new one.
  if (stored.empty()) {
    _shouldCreateAccount = true;
    return GenerateCustomID();
  }
  _shouldCreateAccount = false;
  return stored;
}

std::string BackendLogin::GenerateCustomID()
{
  return SecureRandom::FromAlphabet(ServerManager::ID_ALPHABET, ServerManager::CUSTOM_ID_LENGTH);
}

void BackendLogin::OnLoginSuccess(const BackendLoginResult& result)
{
  DataManager* data = DataManager::Instance;
  if (result.created) {
    data->SetCustomID(_customID);
    data->SetMasterID(result.player_id);
    ServerManager::KeepDeviceSecret(result.device_secret);
    Log::Info("オンラインサービスのアカウントを作成しました");
    return;
  }
  if (_shouldCreateAccount) {
    // The drawn identifier belongs to someone else; nothing was stored, so Login draws anew.
    Log::Warning("生成したカスタムIDは既に使われています。別のIDで作り直します");
    Login();
    return;
  }
  // Most sign-ins bring no secret; storing the empty string would wipe the one in the save.
  if (!result.device_secret.empty()) {
    ServerManager::KeepDeviceSecret(result.device_secret);
    Log::Info("この端末のサインイン用の鍵を受け取りました");
  }
  Log::Info("オンラインサービスにサインインしました");
  ServerManager::Instance->GetBackend().GetData(
      {"cheat"},
      [](const std::map<std::string, std::string>& values) {
        const auto it = values.find("cheat");
        // Only "1" bars the account. A missing key, another value or a failed request leaves
        // cheat_flag as it was.
        if (it != values.end() && it->second == "1") {
          DataManager::Instance->cheat_flag = 1;
        }
      },
      [](const BackendError&) {});
}

void BackendLogin::OnLoginFailure(const BackendError& error)
{
  error.Log("オンラインサービスへのサインインに失敗しました");
}
