#pragma once
// The game's online side: posts the player's best floors to the three online boards, fetches a
// board's top rows with the player's own place, sends the display name, issues and applies device
// transfers and backs the save up when the application quits.
//
// Every request is asynchronous (BackendClient); outcomes run on the game thread during this
// component's Update, which comes right after DataManager's in the managers' order. A callback
// given to an operation takes no arguments; the caller reads results through the getters. Offline
// (no network, --offline, or no server configured), posts, fetches and the name upload are
// skipped and their callbacks never come.

#include "game/RankingType.h"
#include "game/RunBoard.h"
#include "online/BackendClient.h"
#include "online/RankingData.h"
#include "platform/scene/Manager.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ServerManager : public Manager<ServerManager>, public RunBoard
{
public:
  SORANO_COMPONENT(ServerManager)

  using Callback = std::function<void()>;

  /// The alphabet of custom identifiers and transfer passwords: 2-9, a-z without l and o, A-Z
  /// without I and O.
  static constexpr const char* ID_ALPHABET = "23456789abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
  static constexpr int CUSTOM_ID_LENGTH = 16;
  static constexpr int TRANSFER_PSW_LENGTH = 8;
  /// The player-data key the save is backed up under at every quit.
  static constexpr const char* BACKUP_KEY = "Backup";
  /// How long the quit waits for the backup before it quits anyway.
  static constexpr int QUIT_WAIT_MS = 2000;

  /// Makes the transport for `settings` in place of the HTTP one (tests put a fake or a counting
  /// one underneath).
  using TransportFactory = std::function<std::unique_ptr<HttpTransport>(const BackendSettings&)>;

  /// Where the backend is and how to reach it, fixed for this manager's life; the composition
  /// root hands them over from the game's settings. The defaults play offline, so that a scene
  /// built by a test never reaches for a server by accident.
  explicit ServerManager(BackendSettings settings = OfflineSettings(), TransportFactory transport = {});
  /// Settings with `offline` set.
  static BackendSettings OfflineSettings();

  /// Registers the single instance, makes the backend client and loads today's transfer password.
  void Awake() override;
  /// Runs the online outcomes that arrived since the last frame.
  void Update() override;
  void OnDestroy() override;

  /// The client every online request goes through; valid from Awake until the quit.
  BackendClient& GetBackend() { return *backend; }
  const BackendClient& GetBackend() const { return *backend; }

  /// Posts `floor` to the board when it beats this profile's posted floor there; with a callback,
  /// then fetches the board and calls back. Yesterday's board is never posted to. `on_fail` runs
  /// instead when nothing can be sent (offline, a flagged account) or the post or fetch fails.
  void SaveHighScore(eRankingType ranking_type, int floor, Callback callback = {}, Callback on_fail = {});
  /// SaveHighScore without callbacks: the all-time post as a run ends (GameManager's GameOver).
  void PostFloor(eRankingType ranking_type, int floor) override { SaveHighScore(ranking_type, floor); }
  /// Hands the session replay that reached `floor` on the board to `give` (null when there is
  /// none), at the end of a frame; filled by the composition root from the replay recorder.
  using ReplaySource = std::function<void(eRankingType ranking_type, int floor,
                                          std::function<void(std::shared_ptr<const std::vector<uint8_t>>)> give)>;
  /// Where a floor for a board's top 100 finds its replay; without one such a post fails.
  void SetReplaySource(ReplaySource source) { replay_source = std::move(source); }
  /// The text to show the player once after a floor of theirs could not be confirmed by its
  /// replay (what the server says of it, and all it says), or empty; taking it clears it. The
  /// posts are asked about each time a board has been fetched.
  std::string TakeUnconfirmedNotice();
  /// True once after a transfer's error callback that came of an unreachable server (no answer,
  /// or the server's gateway down) rather than of bad data; the caller says the network is needed.
  bool TakeTransferOutage();
  static constexpr const char* UNCONFIRMED_NOTICE = "記録を確認できませんでした";
  /// Fetches the board's top 100 rows and the player's place, then calls back; `on_fail` as for
  /// SaveHighScore.
  void FetchRanking(eRankingType ranking_type, Callback callback, Callback on_fail = {});
  /// True once the board's rows were fetched since the last RankingDataValidReset: the ranking
  /// window then shows them without fetching again.
  bool GetRankingDataValid(eRankingType ranking_type) const;
  /// All three boards count as not fetched again (the ranking window, each time it opens).
  void RankingDataValidReset();
  /// The last fetched rows of the board; owned here, valid until the board is fetched again.
  const std::vector<RankingData>& GetRankingList(eRankingType ranking_type) const;
  /// The player's place on the board as last determined; -1 when none or the lookup failed.
  int GetRank(eRankingType ranking_type) const;
  /// Downloads the kept replay `replay` (a board row's id) and hands its bytes to `on_done`. On
  /// failure `on_fail` runs, with `gone` true when the server no longer keeps it (404); offline
  /// it runs at the next frame. Nothing is stored.
  void DownloadReplay(int64_t replay, std::function<void(const std::string& bytes)> on_done,
                      std::function<void(bool gone)> on_fail);
  /// Stores the name in the profile at once; when the network is reachable also sends it as the
  /// backend display name and stores the name the backend returns.
  void SetName(const std::string& name);

  /// Removes this player's entries from every online board and, once the backend has done so,
  /// forgets the floors this profile posted (so later runs post again) and calls `on_done` with
  /// the number of entries removed. The local best lists stay. Unreachable network or a failed
  /// request: nothing changes and `on_fail` runs (at once when offline).
  void DeleteRanking(std::function<void(int removed)> on_done, Callback on_fail);

  /// The transfer password issued today on this device, or the empty text.
  const std::string& GetTransferPsw() const { return transfer_psw; }
  /// A new password: 8 characters of ID_ALPHABET from the system's secure generator (empty only
  /// when the system cannot supply random bytes).
  static std::string GeneratePassword();
  /// Issues a password and stores the save's snapshot under it; calls `callback` once the backend
  /// has it. When the upload fails the password is forgotten again (GetTransferPsw is empty) and
  /// `callback_fail` runs.
  void MakeTransferData(Callback callback, Callback callback_fail = {});
  /// Applies the snapshot stored under `psw` in the account of transfer ID `id` and quits the
  /// application. On failure calls `callback_error` (invalid data) or `callback_use` (already
  /// used), then signs back in under the device's own identifier. `id` and `psw` are trimmed of
  /// surrounding spaces and line breaks; a wrong length or a character outside the alphabet is
  /// invalid data without a request.
  void Transfer(const std::string& id, const std::string& psw, Callback callback_error, Callback callback_use);
  /// Signs in again under the device's own identifier and secret; quits the application when
  /// that fails.
  void ReLogin();
  /// The secret this device signs in with (SUB_TEXT1 of the profile, which no transfer text
  /// carries); empty before the server gave one.
  static std::string LoadDeviceSecret();
  /// Keeps the secret the server gave this device, at once.
  static void KeepDeviceSecret(const std::string& secret);
  /// Uploads the save's snapshot under "Backup" of the signed-in account; the result is ignored.
  void MakeBackup();
  /// The application quits: the backup is sent and waited for at most QUIT_WAIT_MS, then the
  /// transport stops. Called once by the composition root.
  void OnApplicationQuit();

  /// True once a transfer or a failed sign-in back asked the application to quit.
  bool IsQuitRequested() const { return quit_requested; }
  /// Real time the game thread spent in this component since start (starting requests, running
  /// their outcomes), in seconds; for the frame-budget figures.
  double GetOnlineSeconds() const { return online_seconds; }
  /// How long the last OnApplicationQuit took, in milliseconds.
  double GetLastQuitMs() const { return last_quit_ms; }

  /// `text` without surrounding spaces, tabs and line breaks.
  static std::string TrimInput(const std::string& text);
  /// True when `text` has `length` characters, all of ID_ALPHABET.
  static bool IsAlphabetText(const std::string& text, int length);

private:
  std::string GetRankingName(int date) const;
  void FetchRank(eRankingType ranking_type, Callback callback);
  int GetBoardDate(eRankingType ranking_type) const;
  void OnFetched(eRankingType ranking_type, const std::string& master_id, const std::vector<BackendBoardEntry>& entries,
                 Callback callback);
  bool CanUseBoards() const;
  bool BuildTransferText(std::string& text);
  void ApplyTransfer(const std::string& psw, const std::string& snapshot, const std::string& device_secret,
                     Callback callback_error);
  void QuitApplication();
  /// Asks which of the player's proven posts could not be confirmed since the last time.
  void CheckPosts();
  /// Posts `floor` (with `replay` when given) and stores it as posted once the server has it.
  void PostScore(eRankingType ranking_type, int floor, Callback callback, Callback on_fail,
                 std::shared_ptr<const std::vector<uint8_t>> replay);

  BackendSettings m_settings;           // from the composition root, read by Awake
  TransportFactory m_transport_factory; // empty: the HTTP transport
  std::unique_ptr<BackendClient> backend;
  ReplaySource replay_source;
  bool transfer_outage = false; // the last transfer failed on an unreachable server
  int told_post = 0;            // the newest post whose verdict the player has been told
  bool unconfirmed = false;     // a post newer than that could not be confirmed
  std::array<std::vector<RankingData>, 3> rankingDataList;
  std::array<bool, 3> IsRankingDataValid = {false, false, false};
  std::array<int, 3> current_rank = {0, 0, 0};
  std::string transfer_psw;
  bool quitting = false;
  bool quit_requested = false;
  double last_quit_ms = 0.0;
  double online_seconds = 0.0;
  int timing_depth = 0; // only the outermost timed call counts

  /// Adds the real time of the outermost timed call to online_seconds.
  class Timed
  {
  public:
    explicit Timed(ServerManager& owner);
    ~Timed();

  private:
    ServerManager& owner;
    std::chrono::steady_clock::time_point start;
  };
};
