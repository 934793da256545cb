/*
 * Connects the game to the backend client: boards, replay downloads, the player's name, save
 * transfer and the backup at quit. Awake builds the client the other operations use; their answers
 * run later on the game thread, inside Update's Pump. A new floor goes from SaveHighScore through
 * PostScore to FetchRanking and OnFetched, which may ask for the rank separately before the
 * caller's callback runs. A transfer goes from Transfer to ApplyTransfer and ends in quitting the
 * game.
 */
#include "online/ServerManager.h"

#include "game/DataManager.h"
#include "online/HttpTransport.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/io/NetworkReachability.h"
#include "platform/io/SecureRandom.h"
#include "platform/io/SystemServices.h"
#include "save/SaveManager.h"
#include "save/SqliteException.h"

#include <algorithm>
#include <optional>
#include <string_view>

using eMainField = SaveManager::eMainField;

namespace {
// A type outside 0 to 2 falls back to slot 0, which keeps array access in range but does not
// report the bad type; methods that must refuse one test IsBoard.
size_t Index(eRankingType ranking_type)
{
  const int i = static_cast<int>(ranking_type);
  return static_cast<size_t>(i >= 0 && i < 3 ? i : 0);
}

bool IsBoard(eRankingType ranking_type)
{
  const int i = static_cast<int>(ranking_type);
  return i >= 0 && i < 3;
}

void CallBack(const ServerManager::Callback& callback)
{
  if (callback) {
    callback();
  }
}

} // namespace

// Adds the time spent in a scope to online_seconds. Scopes nest, as when Pump in Update runs an
// outcome that calls FetchRanking; the depth counter lets only the outermost one add its time, so
// nothing is counted twice.
ServerManager::Timed::Timed(ServerManager& owner_) : owner(owner_), start(std::chrono::steady_clock::now())
{
  owner.timing_depth += 1;
}

ServerManager::Timed::~Timed()
{
  owner.timing_depth -= 1;
  if (owner.timing_depth == 0) {
    owner.online_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
}

ServerManager::ServerManager(BackendSettings settings, TransportFactory transport)
    : m_settings(std::move(settings)), m_transport_factory(std::move(transport))
{
}

BackendSettings ServerManager::OfflineSettings()
{
  BackendSettings s;
  s.offline = true;
  return s;
}

void ServerManager::Awake()
{
  // When registration is refused, this object stays without a backend, which is why Update,
  // OnDestroy and OnApplicationQuit test for one.
  if (!RegisterInstance()) {
    return;
  }
  RunBoard::PlugIn(this);
  const BackendSettings& settings = m_settings;
  std::unique_ptr<HttpTransport> transport;
  if (!settings.offline) {
    // A factory given to the constructor takes the place of the platform's own transport.
    if (m_transport_factory) {
      transport = m_transport_factory(settings);
    } else if (std::string refused;
               (transport = HttpTransport::Create(settings.server_url, settings.ca_file, refused)) == nullptr) {
      Log::Error(refused + "。オフラインで遊びます");
    }
  }
  // Built in every case: a null transport gives a client that is offline, so the operations can
  // ask it IsOnline instead of testing for a missing client.
  backend = std::make_unique<BackendClient>(settings, std::move(transport));

  SaveManager* save = SaveManager::Instance;
  // A transfer password is brought back only on the day it was made; on another day transfer_psw
  // stays as it was.
  if (save->GetInt(eMainField::TRANSFER_MAKE_DATE) == SystemServices::GetDateNumber()) {
    transfer_psw = save->GetString(eMainField::TRANSFER_PSW);
  }
}

void ServerManager::Update()
{
  const Timed timed(*this);
  if (backend) {
    backend->Pump();
  }
}

void ServerManager::OnDestroy()
{
  // Queued outcomes hold a pointer to this object, so they must not run once it is gone.
  if (backend) {
    backend->Shutdown();
  }
}

std::string ServerManager::GetRankingName(int date) const
{
  return "Ranking_" + std::to_string(date);
}

int ServerManager::GetBoardDate(eRankingType ranking_type) const
{
  const int today = SystemServices::GetDateNumber();
  switch (ranking_type) {
  case eRankingType::TYPE_YESTERDAY: return SystemServices::AddDays(today, -1);
  case eRankingType::TYPE_DAILY: return today;
  // The board without a day uses 0, both in its name ("Ranking_0") and as the key of its floor in
  // the save.
  default: return 0;
  }
}

bool ServerManager::CanUseBoards() const
{
  // Asked anew for each call, because cheat_flag can change during play when BackendLogin's answer
  // arrives.
  return backend->IsOnline() && NetworkReachability::IsReachable() && DataManager::Instance->cheat_flag != 1;
}

void ServerManager::DeleteRanking(std::function<void(int removed)> on_done, Callback on_fail)
{
  const Timed timed(*this);
  // CanUseBoards is not used here: a barred account can still remove its entries. on_fail runs
  // before this method returns, unlike in DownloadReplay, which defers it.
  if (!NetworkReachability::IsReachable() || !backend->IsOnline()) {
    if (on_fail) {
      on_fail();
    }
    return;
  }
  backend->RemoveEntries(
      [this, on_done](int removed) {
        // Local data goes only after the server has confirmed the removal. SaveHighScore skips a
        // floor the save still records as posted, so that record must go along with the lists.
        SaveManager::Instance->ClearServerData();
        for (int i = 0; i < static_cast<int>(eRankingType::TYPE_MAX); ++i) {
          IsRankingDataValid[i] = false;
          current_rank[i] = -1;
          rankingDataList[i].clear();
        }
        if (on_done) {
          on_done(removed);
        }
      },
      [on_fail](const BackendError& error) {
        error.Log("ランキングの削除に失敗しました");
        if (on_fail) {
          on_fail();
        }
      });
}

void ServerManager::SaveHighScore(eRankingType ranking_type, int floor, Callback callback, Callback on_fail)
{
  const Timed timed(*this);
  // Yesterday's board can be read but takes no new floors; for it or an unknown type neither
  // callback runs.
  if (!IsBoard(ranking_type) || ranking_type == eRankingType::TYPE_YESTERDAY) {
    return;
  }
  if (!CanUseBoards()) {
    CallBack(on_fail);
    return;
  }
  // There is nothing to post, but a caller waiting with a callback still gets a fresh list.
  if (floor <= 0) {
    if (callback) {
      FetchRanking(ranking_type, callback, on_fail);
    }
    return;
  }
  const int date = GetBoardDate(ranking_type);
  // The save holds the floor last accepted for this date: with 30 recorded, 30 and 25 are not sent
  // again, while 31 is.
  if (SaveManager::Instance->GetServerFloor(date) >= floor) {
    if (callback) {
      FetchRanking(ranking_type, callback, on_fail);
    }
    return;
  }
  PostScore(ranking_type, floor, callback, on_fail, nullptr);
}

void ServerManager::PostScore(eRankingType ranking_type, int floor, Callback callback, Callback on_fail,
                              std::shared_ptr<const std::vector<uint8_t>> replay)
{
  // Fixed before sending, so an answer that arrives after midnight is still recorded under the
  // date it was posted for.
  const int date = GetBoardDate(ranking_type);
  // Noted here because replay is moved into the request below and can't be tested afterwards.
  const bool with_replay = replay != nullptr;
  backend->PostStat(
      GetRankingName(date), floor,
      [this, ranking_type, floor, date, callback, on_fail](int) {
        // Recorded only on success, so a floor that failed is sent again the next time
        // SaveHighScore is called with it.
        SaveManager::Instance->SetServerData(floor, date);
        if (callback) {
          FetchRanking(ranking_type, callback, on_fail);
        }
      },
      [this, ranking_type, floor, callback, on_fail, with_replay](const BackendError& error) {
        // A floor for the top 100 goes again with the replay that reached it; the game goes on
        // meanwhile, and the server checks it later.
        if (error.code == "replay_required" && !with_replay && replay_source) {
          // The source hands over the replay through a callback, with null when it has none. The
          // second PostScore runs with with_replay set, so another refusal ends in on_fail instead
          // of asking again.
          replay_source(ranking_type, floor,
                        [this, ranking_type, floor, callback, on_fail](std::shared_ptr<const std::vector<uint8_t>> r) {
                          if (r == nullptr) {
                            Log::Warning("スコアの送信に失敗しました\nこの階に届いたリプレイがありません");
                            CallBack(on_fail);
                            return;
                          }
                          PostScore(ranking_type, floor, callback, on_fail, std::move(r));
                        });
          return;
        }
        error.Log("スコアの送信に失敗しました");
        CallBack(on_fail);
      },
      std::move(replay));
}

void ServerManager::FetchRanking(eRankingType ranking_type, Callback callback, Callback on_fail)
{
  const Timed timed(*this);
  if (!IsBoard(ranking_type)) {
    return;
  }
  if (!CanUseBoards()) {
    CallBack(on_fail);
    return;
  }
  // Copied now, so the rows are matched with the player who asked even if the profile's id changes
  // before the answer.
  const std::string master_id = DataManager::Instance->master_id;
  backend->GetBoard(
      GetRankingName(GetBoardDate(ranking_type)), 0, 100,
      [this, ranking_type, master_id, callback](const std::vector<BackendBoardEntry>& entries) {
        OnFetched(ranking_type, master_id, entries, callback);
      },
      [on_fail](const BackendError& error) {
        error.Log("ランキングの取得に失敗しました");
        CallBack(on_fail);
      });
}

void ServerManager::OnFetched(eRankingType ranking_type, const std::string& master_id,
                              const std::vector<BackendBoardEntry>& entries, Callback callback)
{
  const size_t i = Index(ranking_type);
  std::vector<RankingData>& list = rankingDataList[i];
  list.clear();
  current_rank[i] = -1;
  int counter = 1;
  int place = 0;
  // No floor before the first row: the first row is always place 1, whatever its floor.
  std::optional<int> previous;
  bool found = false;
  for (const BackendBoardEntry& e : entries) {
    // Equal floors share a place and the next lower floor skips ahead by the rows between: 50, 50,
    // 40 get places 1, 1 and 3.
    if (!previous || e.value != *previous) {
      place = counter;
    }
    list.emplace_back(place, e.name, e.value, e.player_id, e.replay, e.waiting);
    // The first row with the player's id decides the rank; without a known id no row is taken for
    // the player's.
    if (!found && !master_id.empty() && e.player_id == master_id) {
      current_rank[i] = place;
      found = true;
    }
    counter += 1;
    previous = e.value;
  }
  // Set before the callback runs, so that it can already read the new list.
  IsRankingDataValid[i] = true;
  CheckPosts();
  // The player is not among the rows fetched. The callback then waits for FetchRank, so it finds
  // the rank settled as well as the list.
  if (current_rank[i] == -1) {
    FetchRank(ranking_type, callback);
  } else {
    CallBack(callback);
  }
}

std::string ServerManager::TakeUnconfirmedNotice()
{
  // Reading clears the flag, so one finding is told once; the answer is empty when there is
  // nothing to tell.
  const bool tell = unconfirmed;
  unconfirmed = false;
  return tell ? UNCONFIRMED_NOTICE : "";
}

// Looks for posts whose check has ended since the last look. told_post has two uses: normally it
// is the highest post number already dealt with, and below zero it marks a request under way,
// which keeps two from overlapping.
void ServerManager::CheckPosts()
{
  if (told_post < 0) {
    return; // a request is under way
  }
  const int since = told_post;
  // Both outcomes below put the number back; if one did not, the mark would block all later
  // checks.
  told_post = -1;
  backend->GetPosts(
      [this, since](const std::vector<BackendPost>& posts) {
        told_post = since;
        for (const BackendPost& p : posts) {
          // Posts still waiting do not raise the number. With since at 5, post 8 waiting and post
          // 7 unconfirmed, told_post becomes 7 and the notice is set, and post 8 is looked at
          // again next time.
          if (p.post > since && p.status != "waiting") {
            told_post = std::max(told_post, p.post);
            if (p.status == "unconfirmed") {
              unconfirmed = true;
            }
          }
        }
        if (unconfirmed) {
          Log::Info(UNCONFIRMED_NOTICE);
        }
      },
      [this, since](const BackendError&) { told_post = since; });
}

void ServerManager::FetchRank(eRankingType ranking_type, Callback callback)
{
  const size_t i = Index(ranking_type);
  const int date = GetBoardDate(ranking_type);
  // With no floor recorded for this date there is no entry to look up, so the request is spared.
  if (SaveManager::Instance->GetServerFloor(date) == 0) {
    current_rank[i] = -1;
    CallBack(callback);
    return;
  }
  backend->GetAround(
      GetRankingName(date), 1,
      [this, i, callback](const std::vector<BackendBoardEntry>& entries) {
        // The player's own entry comes first and its position counts from 0: position 120 is rank
        // 121.
        current_rank[i] = entries.empty() ? -1 : entries.front().position + 1;
        CallBack(callback);
      },
      [this, i, callback](const BackendError&) {
        // The callback still runs, because the list fetched before is valid; only the rank is
        // unknown.
        current_rank[i] = -1;
        CallBack(callback);
      });
}

bool ServerManager::GetRankingDataValid(eRankingType ranking_type) const
{
  // IsBoard is tested as well, since Index alone would answer for slot 0 when the type is unknown.
  return IsBoard(ranking_type) && IsRankingDataValid[Index(ranking_type)];
}

void ServerManager::RankingDataValidReset()
{
  // Only the marks are reset; the lists and ranks keep their old contents until the next fetch.
  IsRankingDataValid.fill(false);
}

const std::vector<RankingData>& ServerManager::GetRankingList(eRankingType ranking_type) const
{
  return rankingDataList[Index(ranking_type)];
}

int ServerManager::GetRank(eRankingType ranking_type) const
{
  return current_rank[Index(ranking_type)];
}

void ServerManager::DownloadReplay(int64_t replay, std::function<void(const std::string& bytes)> on_done,
                                   std::function<void(bool gone)> on_fail)
{
  const Timed timed(*this);
  if (!backend->IsOnline() || !NetworkReachability::IsReachable()) {
    // Deferred to the next Pump so that the caller never gets its answer before this method has
    // returned, just as with a real request. false means the replay may still exist.
    backend->Defer([on_fail] {
      if (on_fail) {
        on_fail(false);
      }
    });
    return;
  }
  backend->GetReplay(
      replay,
      [on_done](const std::string& bytes) {
        if (on_done) {
          on_done(bytes);
        }
      },
      [on_fail](const BackendError& error) {
        Log::Warning("リプレイの取得に失敗しました\n" + error.report);
        if (on_fail) {
          // Only a 404 says the replay is gone; after any other failure a later try may succeed.
          on_fail(error.status == 404);
        }
      });
}

void ServerManager::SetName(const std::string& name)
{
  const Timed timed(*this);
  // The name is kept locally first, so it also changes offline. When the server answers, the form
  // it stored replaces this one.
  DataManager::Instance->SetPlayerName(name);
  if (!backend->IsOnline() || !NetworkReachability::IsReachable()) {
    return;
  }
  backend->SetName(
      name, [](const std::string& stored) { DataManager::Instance->SetPlayerName(stored); },
      [](const BackendError& error) { error.Log("ユーザ名の更新に失敗しました"); });
}

std::string ServerManager::GeneratePassword()
{
  return SecureRandom::FromAlphabet(ID_ALPHABET, TRANSFER_PSW_LENGTH);
}

std::string ServerManager::TrimInput(const std::string& text)
{
  // Spaces, tabs, line breaks, and the ideographic space a Japanese keyboard types.
  static constexpr std::string_view IDEOGRAPHIC_SPACE = "\xE3\x80\x80";
  static constexpr std::string_view BLANKS = " \t\r\n";
  // The view is narrowed by one blank per pass, from either end, until neither end has one; blanks
  // inside the text stay. The ideographic space is three bytes in UTF-8, so it is matched whole
  // instead of being listed among the single-byte blanks.
  std::string_view v = text;
  for (;;) {
    if (!v.empty() && BLANKS.find(v.front()) != std::string_view::npos) {
      v.remove_prefix(1);
    } else if (!v.empty() && BLANKS.find(v.back()) != std::string_view::npos) {
      v.remove_suffix(1);
    } else if (v.starts_with(IDEOGRAPHIC_SPACE)) {
      v.remove_prefix(IDEOGRAPHIC_SPACE.size());
    } else if (v.ends_with(IDEOGRAPHIC_SPACE)) {
      v.remove_suffix(IDEOGRAPHIC_SPACE.size());
    } else {
      return std::string(v);
    }
  }
}

bool ServerManager::IsAlphabetText(const std::string& text, int length)
{
  // Counts bytes, not characters: a full-width letter, three bytes in UTF-8, makes the text too
  // long.
  if (static_cast<int>(text.size()) != length) {
    return false;
  }
  const std::string_view alphabet = ID_ALPHABET;
  for (char c : text) {
    if (alphabet.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// Joins the save's export lines with line breaks, none after the last. On failure it returns false
// and leaves text untouched.
bool ServerManager::BuildTransferText(std::string& text)
{
  std::vector<std::string> lines;
  try {
    SaveManager::Instance->GetTransferSQL(lines);
  } catch (const SqliteException& e) {
    Log::Error(std::string("セーブデータを書き出せません: ") + e.what());
    return false;
  }
  text.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      text += '\n';
    }
    text += lines[i];
  }
  return true;
}

void ServerManager::MakeTransferData(Callback callback, Callback callback_fail)
{
  const Timed timed(*this);
  transfer_psw = GeneratePassword();
  if (transfer_psw.empty()) {
    Log::Error("引継ぎパスワードを作れません (安全な乱数がありません)");
    CallBack(callback_fail);
    return;
  }
  std::string text;
  if (!BuildTransferText(text)) {
    transfer_psw.clear();
    CallBack(callback_fail);
    return;
  }
  // The outcomes keep their own copy because another call may replace transfer_psw before the
  // answer comes. The comparison in the failure branch then spares the newer password.
  const std::string psw = transfer_psw;
  backend->IssueTransfer(
      psw, text,
      [psw, callback] {
        SaveManager* save = SaveManager::Instance;
        // Saved only after the server has taken the snapshot. Awake needs the password and the
        // date together to show it again on the same day.
        save->SetData(eMainField::TRANSFER_PSW, psw);
        save->SetData(eMainField::TRANSFER_MAKE_DATE, SystemServices::GetDateNumber());
        CallBack(callback);
      },
      [this, psw, callback_fail](const BackendError& error) {
        error.Log("引継ぎデータの登録に失敗しました");
        // The backend never had this password: it must not be shown as one to write down.
        if (transfer_psw == psw) {
          transfer_psw.clear();
        }
        CallBack(callback_fail);
      });
}

void ServerManager::Transfer(const std::string& id, const std::string& psw, Callback callback_error,
                             Callback callback_use)
{
  // Blanks picked up while typing or pasting are removed first, since the check below demands the
  // exact length.
  const std::string transfer_id = TrimInput(id);
  const std::string password = TrimInput(psw);
  if (!IsAlphabetText(transfer_id, CUSTOM_ID_LENGTH) || !IsAlphabetText(password, TRANSFER_PSW_LENGTH)) {
    // Nothing was sent and the session is still the device's own: no sign-in back is needed.
    Log::Warning("引継ぎ: IDかパスワードの形が正しくありません");
    backend->Defer([callback_error] { CallBack(callback_error); });
    return;
  }
  if (!backend->IsOnline()) {
    Log::Warning("引継ぎ: オフラインのため実行できません");
    backend->Defer([callback_error] { CallBack(callback_error); });
    return;
  }
  // Reports the error first and then signs in again under the device's own identifier.
  auto invalid = [this, callback_error] {
    CallBack(callback_error);
    ReLogin();
  };
  // The transfer ID and the password alone open the transfer; the ID signs in nothing.
  backend->OpenTransfer(
      transfer_id, password,
      [this, password, callback_error, callback_use](const BackendTransferOpen& open) {
        // A used transfer carries no snapshot, so nothing is applied and the caller is told
        // through its own callback.
        if (open.used) {
          CallBack(callback_use);
          ReLogin();
          return;
        }
        ApplyTransfer(password, open.snapshot, open.device_secret, callback_error);
      },
      [this, invalid, callback_error](const BackendError& error) {
        if (error.IsOutage()) {
          // Nothing was looked at and the session is still the device's own: the data may well be
          // good once the server answers, and signing in again now would fail the same way.
          error.Log("引継ぎ: サーバーに届きません");
          // Set before the callback, which can then call TakeTransferOutage to tell an outage from
          // wrong data.
          transfer_outage = true;
          CallBack(callback_error);
          return;
        }
        Log::Warning("引継ぎ: データが見つかりません\n" + error.report);
        invalid();
      });
}

bool ServerManager::TakeTransferOutage()
{
  // Reading clears the flag, so an old outage is not mistaken for the reason of a later failure.
  const bool outage = transfer_outage;
  transfer_outage = false;
  return outage;
}

void ServerManager::ApplyTransfer(const std::string& psw, const std::string& snapshot, const std::string& device_secret,
                                  Callback callback_error)
{
  // One transaction: every line is checked before any runs, the values must pass the same range
  // checks as a loaded save, and a failure anywhere leaves the file exactly as it was. Today's
  // date goes in as the run date inside the same transaction.
  const SaveManager::eApplyResult result =
      SaveManager::Instance->ApplyTransfer(snapshot, SystemServices::GetDateNumber());
  // Opening an unused transfer has already moved the session to the sender's account, so a failed
  // apply must sign back in. That works because KeepDeviceSecret has not run yet and the save
  // still holds this device's own secret.
  if (result != SaveManager::eApplyResult::TYPE_APPLIED) {
    Log::Warning("引継ぎ: 受け取ったデータを適用できません。セーブは元のままです");
    CallBack(callback_error);
    ReLogin();
    return;
  }
  // The profile row is now the sender's; this device signs in to that account with its own secret.
  KeepDeviceSecret(device_secret);
  Log::Info("引継ぎ: データを適用しました。次の起動から有効です");
  // Both outcomes quit. The save has already been changed, so a missing mark on the server does
  // not undo the transfer.
  backend->MarkTransferUsed(
      psw, snapshot, [this] { QuitApplication(); },
      [this](const BackendError& error) {
        Log::Warning("引継ぎ: 実行済みの印を付けられませんでした\n" + error.report);
        QuitApplication();
      });
}

// Returns the session to the account in the profile, without creating one. Without it, later
// requests such as the backup could go to the account a transfer had opened. If the sign-in fails,
// the game quits.
void ServerManager::ReLogin()
{
  backend->Login(
      DataManager::Instance->custom_id, false,
      [](const BackendLoginResult& result) {
        if (!result.device_secret.empty()) {
          KeepDeviceSecret(result.device_secret);
        }
      },
      [this](const BackendError& error) {
        Log::Error("オンラインサービスへのサインインに失敗しました\n" + error.report);
        QuitApplication();
      },
      LoadDeviceSecret());
}

std::string ServerManager::LoadDeviceSecret()
{
  // The device secret lives in the SUB_TEXT1 field. The empty string, also given when there is no
  // SaveManager, means to Login that there is no secret.
  return SaveManager::Instance != nullptr ? SaveManager::Instance->GetString(SaveManager::eMainField::SUB_TEXT1) : "";
}

void ServerManager::KeepDeviceSecret(const std::string& secret)
{
  if (SaveManager::Instance != nullptr) {
    SaveManager::Instance->SetData(SaveManager::eMainField::SUB_TEXT1, secret);
  }
}

void ServerManager::MakeBackup()
{
  const Timed timed(*this);
  std::string text;
  // If the save can't be read out, nothing is sent and the earlier backup stays in place.
  if (!BuildTransferText(text)) {
    return;
  }
  backend->PutData(
      BACKUP_KEY, text, [] {},
      [](const BackendError& error) { Log::Warning("バックアップに失敗しました\n" + error.report); });
}

void ServerManager::QuitApplication()
{
  // Set even when no engine is running, so the wish to quit is still on record.
  quit_requested = true;
  if (Engine* engine = Engine::Get()) {
    engine->Quit();
  }
}

void ServerManager::OnApplicationQuit()
{
  if (quitting || !backend) {
    return;
  }
  // Set before the wait: WaitIdle runs outcomes, and one of them may call QuitApplication again.
  quitting = true;
  const auto start = std::chrono::steady_clock::now();
  if (backend->IsOnline()) {
    MakeBackup();
  }
  // Waits for everything pending, not only the backup, and runs the outcomes here. It must come
  // before Shutdown, which drops whatever is still in flight.
  const bool finished = backend->WaitIdle(std::chrono::milliseconds(QUIT_WAIT_MS));
  backend->Shutdown();
  last_quit_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!finished) {
    Log::Warning("オンライン: 終了時の送信を待ち切れませんでした (" + std::to_string(QUIT_WAIT_MS) + " ms)");
  }
}
