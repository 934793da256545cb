#pragma once

#include "GameStore.h"
#include "HttpFront.h"
#include "Metrics.h"
#include "ProofStore.h"
#include "RateLimiter.h"
#include "ServerSettings.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

/// The HTTP side of the backend: the player API under /v1/ and the operators' console, over one
/// GameStore. Every request is checked for who asks before the store is touched.
class GameServer
{
public:
  /// Opens the storage and readies the routes. Throws StoreError or std::runtime_error on a
  /// setting that cannot work (a storage that does not open, a short operator key).
  explicit GameServer(const ServerSettings& settings);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  /// Binds and serves until Stop(); false when the address cannot be bound.
  bool Run();
  /// Stops accepting; requests in flight are finished before Run() returns. Any thread.
  void Stop();

  // For the route tables (ApiRoutes, ConsoleRoutes).
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  /// Registers a route; `name` is what the log shows instead of the path (paths can hold a
  /// transfer password).
  void Route(const char* method, const std::string& pattern, const std::string& name, Handler handler);
  static void Reply(httplib::Response& res, int status, const nlohmann::json& body);
  static void Fail(httplib::Response& res, int status, const std::string& code, const std::string& message);
  /// The client's address: the peer's, or when the peer is one of the trusted proxies the one
  /// it forwarded (X-Forwarded-For, else X-Real-IP). Never taken from anyone else's headers.
  std::string ClientAddress(const httplib::Request& req) const;
  bool IsTrustedProxy(const std::string& address) const;
  /// A refusal by a limit, for /metrics ("guesses", "quota", "board_closed", …).
  void CountLimit(const std::string& kind) { metrics.CountLimit(kind); }
  /// Checks everything the settings name without serving: the operator key and the console's
  /// files, the storage (reached and answering; a SQLite file yet to be made: its folder), the
  /// address. Returns the problems found, none when it may start; `report` says what it found.
  static std::vector<std::string> CheckConfig(const ServerSettings& settings, std::string& report);
  /// Refuses with 429 when the bucket is empty; true when the request may go on.
  bool Admit(const std::string& bucket, httplib::Response& res);
  /// The player of the request's session; answers 401 (or 429) and gives none otherwise.
  std::optional<std::string> Authenticate(const httplib::Request& req, httplib::Response& res);
  /// Authenticate() and then ParseBody(): the player when both pass.
  std::optional<std::string> AuthenticateWithBody(const httplib::Request& req, httplib::Response& res,
                                                  nlohmann::json& body);
  /// Board rows as the API hands them out: {"entries": [...]}.
  static nlohmann::json EntriesJson(const std::vector<BoardEntry>& entries);
  /// Parses the body as a JSON object; answers 400 and gives false otherwise.
  static bool ParseBody(const httplib::Request& req, httplib::Response& res, nlohmann::json& body);
  static int64_t NowMs();

  GameStore& Store() { return *store; }
  ProofStore& Proofs() { return *proofs; }
  /// The builds whose replays are taken (the setting, else the verifier's own build).
  const std::vector<std::string>& AcceptedBuilds() const { return accepted_builds; }
  /// True when a value for a board's top 100 needs its replay (the setting, or a verifier here).
  bool NeedsProofs() const
  {
    return settings.proofs == "on" || (settings.proofs == "auto" && !settings.verifier.empty());
  }
  /// The verifiers alone, without HTTP, until Stop() (--verify-only).
  void RunVerifiers();
  /// Keeps the replays each board's top 100 stands on and drops the rest after the retention
  /// time; the sweep calls it once a minute.
  void SweepReplays();
  const ServerSettings& Settings() const { return settings; }
  const std::string& OperatorKey() const { return operator_key; }

private:
  void SweepLoop();
  void ServeMetrics(const httplib::Request& req, httplib::Response& res);

  ServerSettings settings;
  std::string operator_key;
  std::unique_ptr<ConnectionPool> pool;
  std::unique_ptr<GameStore> store;
  std::unique_ptr<ProofStore> proofs;
  std::unique_ptr<class Verifier> verifier;
  std::vector<std::string> accepted_builds;
  std::unique_ptr<HttpFront> front;
  httplib::Server* http = nullptr; ///< the front's router
  RateLimiter limiter;
  Metrics metrics;
  std::atomic<bool> stopping{false};
};
