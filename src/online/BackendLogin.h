#pragma once
// Signs the device in to the online backend once per start, under the custom identifier of the
// profile; on the first start it draws a new identifier and creates the account. It also reads
// the one flag with which the backend's operators bar an account from the boards ("cheat").
// Nothing waits for it: play starts at once and the online features work once it succeeded.

#include "online/BackendClient.h"
#include "platform/scene/Component.h"

#include <string>

class BackendLogin : public Component
{
public:
  SORANO_COMPONENT(BackendLogin)

  /// Starts the sign-in (ServerManager and DataManager must be awake, as the layout's order makes
  /// them). Offline it only notes that the game plays offline.
  void Awake() override;

  /// One sign-in attempt, under the stored identifier or a freshly drawn one.
  void Login();
  /// The identifier to sign in with; sets _shouldCreateAccount when it is a new one.
  std::string LoadCustomID();
  /// 16 characters of the identifier alphabet from the system's secure generator; empty only when
  /// the system cannot supply random bytes.
  static std::string GenerateCustomID();
  void OnLoginSuccess(const BackendLoginResult& result);
  void OnLoginFailure(const BackendError& error);

  /// How many sign-in attempts this component has made (tests).
  int GetAttemptCount() const { return attempt_count; }

private:
  bool _shouldCreateAccount = false;
  std::string _customID;
  int attempt_count = 0;
};
