#pragma once
// The game's side of the online backend's HTTP contract (docs/server-api.md), asynchronous.
//
// Every operation is started on the game thread and returns at once; the exchange runs on the
// transport (worker threads on the desktop), where the answer is also read and checked against
// the contract. The outcome (exactly one of on_ok or on_fail) is queued and runs on the game
// thread inside Pump(), which ServerManager calls once per frame, so game code never locks and
// never waits for the network.
//
// Sessions: Login remembers the identifier it signed in with. When the server answers 401 to any
// later request (the session expired), the client signs in again under that identifier, without
// creation, and repeats the request once; callers never see it. An answer that is not what the
// contract says (not JSON, a missing or mistyped field, a body over the size limit) fails with a
// report. Reports never hold an identifier, password, token or snapshot.

#include "online/HttpTransport.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/// Why an operation failed: the HTTP status (0 when no answer came), the contract's error code
/// ("not_found", or "transport", "bad_answer", "offline" of our own) and a printable report.
struct BackendError
{
  int status = 0;
  std::string code;
  std::string report;

  /// True when the server could not be reached (no answer, or the proxy in front found it down):
  /// an outage the game plays on through, not a fault.
  bool IsOutage() const { return code == "transport" || status == 502 || status == 503 || status == 504; }
  /// Logs `what` and the report: a warning for an outage, an error otherwise.
  void Log(const std::string& what) const;
};

struct BackendLoginResult
{
  std::string player_id;     ///< the server's own identifier of the account (not a secret)
  bool created = false;      ///< true when this call created the account
  bool signed_in = false;    ///< false only when creation was asked under an identifier already taken
  std::string device_secret; ///< given when the account was created, or a save from before secrets
                             ///< signed in: the device keeps it and signs in with it from then on
};

/// What opening a transfer with the transfer ID and its password gives a new device.
struct BackendTransferOpen
{
  bool used = false;
  std::string snapshot;      ///< the transfer text; empty when used
  std::string device_secret; ///< this device's own secret for that account; empty when used
};

/// One entry of a board page, in board order.
struct BackendBoardEntry
{
  int position = 0; ///< 0-based, never shared between equal values
  std::string player_id;
  std::string name;
  int value = 0;
  int64_t replay = 0;   ///< the id of the verified replay the server keeps for this entry; 0 when none
  bool waiting = false; ///< the asking player's own entry, not yet verified
};

/// One of the player's posts that needed its replay (GET /v1/posts): never why it was refused.
struct BackendPost
{
  int post = 0;
  std::string board;
  int value = 0;
  std::string status; ///< "waiting", "verified" or "unconfirmed"
};

struct BackendTransferLookup
{
  bool used = false;
  std::string snapshot; ///< the transfer text; empty when used
};

/// Where and how the game reaches its backend.
struct BackendSettings
{
  std::string server_url = "http://127.0.0.1:8787"; ///< scheme, host and port
  std::string ca_file;           ///< https: the authorities to trust instead of the system's (a test stack's)
  bool offline = false;          ///< no request is ever sent
  double timeout_seconds = 10.0; ///< per request: connecting, each read and write
  size_t max_response_bytes = 2u * 1024u * 1024u; ///< longer answers fail as bad answers

  /// The default address, then SORANO_SERVER from the environment, then `command_line` when not
  /// empty, in rising weight.
  static std::string ChooseServerUrl(const std::string& command_line);
  /// The host part of server_url ("127.0.0.1", "[::1]", "example.org"); empty when none.
  std::string GetHost() const;
};

class BackendClient
{
public:
  template <class T> using OnOk = std::function<void(const T&)>;
  using OnDone = std::function<void()>;
  using OnFail = std::function<void(const BackendError&)>;

  /// `transport` null means offline: every operation then fails with code "offline" at the next
  /// Pump, without touching the network.
  BackendClient(const BackendSettings& settings, std::unique_ptr<HttpTransport> transport);
  ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  /// False when the game runs offline.
  bool IsOnline() const;

  /// POST /v1/login with the device's secret (empty: a new account, or a save from before
  /// secrets). On a sign-in later requests act for this account, and a renewal uses the same
  /// identifier and secret (the one given, when one is).
  void Login(const std::string& custom_id, bool create, OnOk<BackendLoginResult> on_ok, OnFail on_fail,
             const std::string& secret = "");
  /// GET /v1/data with the keys wanted (empty: all). Keys without a value are missing.
  void GetData(const std::vector<std::string>& keys, OnOk<std::map<std::string, std::string>> on_ok, OnFail on_fail);
  /// PUT /v1/data/{key}.
  void PutData(const std::string& key, const std::string& value, OnDone on_ok, OnFail on_fail);
  /// POST /v1/stats; on_ok gets the value the board keeps. A value for a board's top 100 fails
  /// with code "replay_required" (428) unless `replay` is given: the session replay that reached
  /// it, which goes signed by the session the request is sent under (ReplaySignature); the
  /// server then keeps the post waiting until the replay has played.
  void PostStat(const std::string& board, int value, OnOk<int> on_ok, OnFail on_fail,
                std::shared_ptr<const std::vector<uint8_t>> replay = nullptr);
  /// GET /v1/boards/{board}: `count` entries from `start`.
  void GetBoard(const std::string& board, int start, int count, OnOk<std::vector<BackendBoardEntry>> on_ok,
                OnFail on_fail);
  /// GET /v1/boards/{board}/around: the signed-in player's entry first; empty when none.
  void GetAround(const std::string& board, int count, OnOk<std::vector<BackendBoardEntry>> on_ok, OnFail on_fail);
  /// GET /v1/replays/{id}: the kept replay's file, as bytes (up to MAX_REPLAY_BYTES; a longer
  /// answer fails as a bad answer). 404 ("not_found") when it was dropped or never was.
  void GetReplay(int64_t id, OnOk<std::string> on_ok, OnFail on_fail);
  /// The largest replay file a download accepts (the largest a replay may be).
  static constexpr size_t MAX_REPLAY_BYTES = 64u << 20;
  /// GET /v1/posts: the signed-in player's posts that needed their replay, newest first.
  void GetPosts(OnOk<std::vector<BackendPost>> on_ok, OnFail on_fail);
  /// DELETE /v1/entries: removes the signed-in player's entries from every board; on_ok gets how
  /// many were removed.
  void RemoveEntries(OnOk<int> on_ok, OnFail on_fail);
  /// PUT /v1/name; on_ok gets the name as stored.
  void SetName(const std::string& name, OnOk<std::string> on_ok, OnFail on_fail);
  /// PUT /v1/transfers/{password}: stores an unused snapshot.
  void IssueTransfer(const std::string& password, const std::string& snapshot, OnDone on_ok, OnFail on_fail);
  /// GET /v1/transfers/{password} in the signed-in account.
  void LookupTransfer(const std::string& password, OnOk<BackendTransferLookup> on_ok, OnFail on_fail);
  /// POST /v1/transfers/{password}/open with the transfer ID: the snapshot; when it is unused
  /// later requests act for that account (to mark it used), under this device's new secret.
  void OpenTransfer(const std::string& custom_id, const std::string& password, OnOk<BackendTransferOpen> on_ok,
                    OnFail on_fail);
  /// POST /v1/transfers/{password}/use: marks the snapshot used (only an unused one).
  void MarkTransferUsed(const std::string& password, const std::string& snapshot, OnDone on_ok, OnFail on_fail);

  /// Queues `outcome` to run at the next Pump, like the outcome of a request (a refusal made
  /// without asking the server still reaches its caller at the usual point of the frame).
  void Defer(std::function<void()> outcome);

  /// Runs the outcomes that arrived since the last call, on the calling (game) thread, in arrival
  /// order. Returns how many ran.
  int Pump();
  /// Operations started and not yet delivered by Pump.
  int GetPendingCount() const;
  /// Pumps until nothing is pending or `limit` has passed; true when nothing is pending, or at
  /// once when the transport's answers cannot come while it waits (a browser's page, which goes
  /// on after the program's loop: its requests finish there). Only for the application's quit,
  /// where a short wait for the backup is allowed.
  bool WaitIdle(std::chrono::milliseconds limit);
  /// Stops the transport: what is still in flight is dropped and its outcome never runs.
  void Shutdown();

private:
  struct Shared;
  struct Call;

  static std::shared_ptr<Call> MakeCall(const char* what, const char* method, std::string path, std::string body,
                                        OnFail on_fail);
  void Start(std::shared_ptr<Call> call);
  void SendCall(const std::shared_ptr<Call>& call, bool may_renew);
  void Finish(const std::shared_ptr<Call>& call, HttpResponse response, bool may_renew);
  void Deliver(std::function<void()> outcome);
  HttpRequest MakeLoginRequest(const std::string& custom_id, const std::string& secret, bool create) const;

  BackendSettings settings;
  std::shared_ptr<Shared> shared; // reached from transport threads; outlives a late completion
  int pending_count = 0;          // game thread only
};
