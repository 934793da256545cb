/*
 * Builds the server from its settings and supplies what the route tables share: wrapped handlers,
 * sign-in checks, rate limits, client addresses and JSON answers. The constructor goes from the
 * storage pool to the stores on it, then the verifier, then the HTTP front, and adds the routes
 * last because they need the front's router. Run() binds, starts the sweeper thread and the
 * verifiers, and stays in the front until it ends. A request enters through Route()'s wrapper,
 * which turns exceptions into 500 answers and then counts and logs the result. The stopping flag
 * ends both the sweep loop and the wait in RunVerifiers().
 */
#include "GameServer.h"

#include "ApiRoutes.h"
#include "ConsoleRoutes.h"
#include "Log.h"
#include "PlayRoutes.h"
#include "PostgresConnection.h"
#include "SecretTools.h"
#include "SqliteConnection.h"
#include "Verifier.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <netdb.h>
#include <sstream>
#include <thread>
#include <unistd.h>

using json = nlohmann::json;

namespace {
// In bytes, after the trailing blanks are cut. The error text in ReadKeyFile() spells the number
// out again, so the two change together.
constexpr size_t OPERATOR_KEY_MIN = 24;

// Gives the file's content less its trailing blanks. A throw from here ends construction of the
// server, while CheckConfig() catches it and lists it as a problem.
std::string ReadKeyFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read the operator key file " + path);
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string key = text.str();
  // A text editor's final newline would otherwise become part of the key and no request could
  // match it. The length is tested after this: 23 characters and a newline make 24 bytes, yet are
  // refused. Leading blanks stay in the key.
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r' || key.back() == ' ')) {
    key.pop_back();
  }
  if (key.size() < OPERATOR_KEY_MIN) {
    throw std::runtime_error("the operator key in " + path + " is shorter than 24 characters");
  }
  return key;
}

// Accepts a literal IPv4 or IPv6 address and looks no name up; empty text fails both parses. The
// buffer has the size of the larger, IPv6 form, and its content is thrown away, since only the
// success of the parse counts.
bool IsAddress(const std::string& text)
{
  unsigned char bytes[sizeof(in6_addr)];
  return inet_pton(AF_INET, text.c_str(), bytes) == 1 || inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

// The error code for answers the router makes by itself; handlers pass their own code to Fail(). A
// status that is not listed becomes "internal".
const char* StatusCode(int status)
{
  switch (status) {
  case 400: return "bad_request";
  case 401: return "unauthorized";
  case 403: return "forbidden";
  case 404: return "not_found";
  case 409: return "conflict";
  case 413: return "too_large";
  case 429: return "rate_limited";
  case 503: return "unavailable";
  default: return "internal";
  }
}
} // namespace

// The settings are copied into the object first, and everything below reads that copy. An
// exception thrown in here means there is no server at all, so a setting that cannot work shows
// before anything listens.
GameServer::GameServer(const ServerSettings& settings_)
    : settings(settings_), limiter(settings_.rate_per_second, settings_.rate_burst)
{
  Log::eLevel level = Log::eLevel::TYPE_INFO;
  Log::ParseLevel(settings.log_level, level);
  Log::SetLevel(level);
  if (!settings.operator_key_file.empty()) {
    operator_key = ReadKeyFile(settings.operator_key_file);
  }

  ConnectionPool::Factory factory;
  // The prefix "sqlite:" is 7 characters long, so "sqlite:game.db" opens game.db. Any other
  // setting goes to PostgreSQL with its first 9 characters dropped, the length of "postgres:".
  // CheckConfig() splits the setting in the same way and has to follow a change here.
  if (settings.storage.rfind("sqlite:", 0) == 0) {
    const std::string path = settings.storage.substr(7);
    // Made once, outside the factory, so that the connections it builds all hold the same mutex.
    // One made inside the lambda would be private to its connection and keep nobody else waiting.
    auto writer = std::make_shared<std::mutex>();
    factory = [path, writer] { return std::make_unique<SqliteConnection>(path, writer); };
  } else {
    const std::string conninfo = settings.storage.substr(9);
    factory = [conninfo] { return std::make_unique<PostgresConnection>(conninfo); };
  }
  pool = std::make_unique<ConnectionPool>(factory, static_cast<size_t>(settings.connections));
  // Feeds the time spent waiting for a connection and the time it was held into the metrics at the
  // end of a lease.
  pool->on_lease_end = [this](double wait, double held) { metrics.CountStorage(wait, held); };
  store = std::make_unique<GameStore>(*pool);
  proofs = std::make_unique<ProofStore>(*pool);
  accepted_builds = settings.accepted_builds;
  if (!settings.verifier.empty()) {
    Verifier::Program program{settings.verifier, settings.verifier_assets};
    // A configured list of builds wins. The verifier is asked for its own build when that list is
    // empty, and without an answer there would be no build to accept replays from, so start-up
    // fails.
    if (accepted_builds.empty()) {
      const std::string own = Verifier::BuildOf(program);
      if (own.empty()) {
        throw std::runtime_error("the verifier " + settings.verifier + " does not say its build (--build-id)");
      }
      accepted_builds.push_back(own);
    }
    Verifier::Limits limits;
    limits.seconds = settings.verify_seconds;
    // The shifts turn megabytes and kilobytes into bytes: 512 << 20 is 536870912 and 64 << 10 is
    // 65536. The lease goes from seconds to milliseconds.
    limits.memory_bytes = settings.verify_memory_mb << 20;
    limits.output_bytes = settings.verify_output_kb << 10;
    limits.lease_ms = settings.lease_seconds * 1000;
    verifier = std::make_unique<Verifier>(*proofs, program, limits);
  }

  HttpFront::Limits limits;
  limits.max_connections = settings.max_connections;
  limits.max_connections_per_address = settings.max_connections_per_address;
  limits.idle_seconds = settings.idle_seconds;
  limits.header_seconds = settings.header_seconds;
  limits.body_seconds = settings.body_seconds;
  limits.write_seconds = settings.write_seconds;
  limits.queue_seconds = settings.queue_seconds;
  limits.body_limit = settings.body_limit;
  limits.threads = settings.threads;
  // Many clients arrive through one proxy's address, so a cap per address would hit them all
  // together.
  limits.unlimited_addresses = settings.trusted_proxies;
  front = std::make_unique<HttpFront>(limits);
  // A borrowed pointer into the front, which keeps ownership. Route() registers through it, so it
  // has to be set before the three Register() calls below.
  http = &front->Router();
  http->set_payload_max_length(settings.body_limit);
  // What the router writes into keep-alive answers; the front enforces both.
  http->set_keep_alive_timeout(settings.idle_seconds);
  http->set_keep_alive_max_count(static_cast<size_t>(limits.keep_alive_requests));
  // Answers httplib makes itself (no route, body too large) get the same error body as ours.
  http->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // The router also calls this handler for error answers that Fail() has already filled in;
    // those keep their body.
    if (res.body.empty()) {
      // A known path asked with the wrong method (405) is answered like an unknown one: 404,
      // "not_found", "no such operation".
      const int status = res.status == 400 || res.status == 413 ? res.status : (res.status == 405 ? 404 : res.status);
      Fail(res, status, StatusCode(status),
           status == 413 ? "the request body is over the limit"
                         : (status == 404 ? "no such operation" : "the request could not be read"));
    }
  });
  ApiRoutes::Register(*this);
  ConsoleRoutes::Register(*this);
  PlayRoutes::Register(*this);
  Route("GET", "/metrics", "/metrics",
        [this](const httplib::Request& req, httplib::Response& res) { ServeMetrics(req, res); });
}

// Defined here because the header only declares Verifier, and a unique_ptr needs the complete type
// to destroy what it owns.
GameServer::~GameServer() = default;

// Goes on after a problem, so that one run lists everything found. It binds no port and creates no
// tables. The report is assigned at the end whether or not there were problems.
std::vector<std::string> GameServer::CheckConfig(const ServerSettings& settings, std::string& report)
{
  std::vector<std::string> problems;
  std::ostringstream out;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  // Resolves the address without binding it, so a port that is already in use shows only when
  // Run() tries.
  if (getaddrinfo(settings.address.c_str(), std::to_string(settings.port).c_str(), &hints, &found) != 0) {
    problems.push_back("the address " + settings.address + " cannot be listened on");
  } else {
    freeaddrinfo(found);
    out << "listen: " << settings.address << ":" << settings.port << "\n";
  }
  if (settings.operator_key_file.empty()) {
    out << "console: off (no operator key file)\n";
  } else {
    try {
      ReadKeyFile(settings.operator_key_file);
      out << "console: on, key in " << settings.operator_key_file << "\n";
    } catch (const std::exception& e) {
      problems.push_back(e.what());
    }
    // Tested even when the key file was bad, so both problems appear in the same run.
    for (const char* page : {"index.html", "console.css", "console.js"}) {
      if (!std::ifstream(settings.console_dir + "/" + page)) {
        problems.push_back("the console's page " + settings.console_dir + "/" + page + " cannot be read");
      }
    }
  }
  try {
    std::unique_ptr<SqlConnection> connection;
    if (settings.storage.rfind("sqlite:", 0) == 0) {
      const std::string path = settings.storage.substr(7);
      // A missing SQLite file is not opened here; what matters then is whether its folder can be
      // written to. The path is made absolute first because a bare "game.db" has an empty parent
      // path, whereas from the working directory /srv it gives /srv.
      if (!std::filesystem::exists(path)) {
        const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
        if (access(folder.c_str(), W_OK) != 0) {
          problems.push_back("the database file " + path + " is missing and cannot be made in " + folder.string());
        } else {
          out << "storage: sqlite file " << path << ", made at the first start\n";
        }
      } else {
        connection = std::make_unique<SqliteConnection>(path, std::make_shared<std::mutex>());
      }
    } else {
      connection = std::make_unique<PostgresConnection>(settings.storage.substr(9));
    }
    // Null when the SQLite file is still to be made, which was reported above. The catalogue is
    // asked for the players table before its rows are counted, because counting in a table that
    // does not exist would be an error on a database not yet used.
    if (connection) {
      connection->Execute("SELECT 1");
      const bool made = !connection
                             ->Execute(connection->Dialect() == SqlConnection::eDialect::TYPE_SQLITE
                                           ? "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'players'"
                                           : "SELECT tablename FROM pg_tables WHERE tablename = 'players'")
                             .rows.empty();
      const int64_t players = made ? connection->Execute("SELECT COUNT(*) FROM players").Int() : 0;
      out << "storage: " << (connection->Dialect() == SqlConnection::eDialect::TYPE_SQLITE ? "sqlite" : "postgres")
          << " answers, " << (made ? std::to_string(players) + " players" : "tables made at the first start") << "\n";
    }
  } catch (const std::exception& e) {
    problems.push_back(e.what());
  }
  auto list = [](const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& i : items) {
      text += (text.empty() ? "" : ",") + i;
    }
    return text.empty() ? std::string("none") : text;
  };
  out << "trusted proxies: " << list(settings.trusted_proxies) << "\n";
  out << "metrics readable from: " << list(settings.metrics_from) << "\n";
  out << "connections: at most " << settings.max_connections << ", " << settings.max_connections_per_address
      << " per address\n";
  report = out.str();
  return problems;
}

// Wall-clock time, because these values are stored as expiry and creation times and must still
// mean the same after a restart or on another server. Durations, as in Route(), use the steady
// clock instead.
int64_t GameServer::NowMs()
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Wraps the handler and adds it to the router. The wrapper keeps `method` as a bare pointer, so it
// must outlive the server, as a string literal does. A method other than the four below registers
// nothing.
void GameServer::Route(const char* method, const std::string& pattern, const std::string& name, Handler handler)
{
  Handler wrapped = [this, name, method, handler = std::move(handler)](const httplib::Request& req,
                                                                       httplib::Response& res) {
    const auto started = std::chrono::steady_clock::now();
    try {
      // An exception that reaches this point replaces whatever the handler had put in the answer.
      // The client gets the same general text for both kinds; the details go to the log alone.
      handler(req, res);
    } catch (const StoreError& e) {
      Log::Error(std::string(method) + " " + name + ": storage failed: " + e.what());
      Fail(res, 500, "internal", "the server could not complete the request; nothing was changed");
    } catch (const std::exception& e) {
      Log::Error(std::string(method) + " " + name + ": " + e.what());
      Fail(res, 500, "internal", "the server could not complete the request; nothing was changed");
    }
    // Taken after the catch blocks, so a request whose handler threw is counted and logged with
    // its 500. A duration of 0.01234 seconds is logged as 12.34ms.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    metrics.CountRequest(name, method, res.status, seconds);
    // The access log: the route's name stands for the path, which can hold a transfer password;
    // no header, query or body is written.
    char took[32];
    std::snprintf(took, sizeof(took), " %.2fms", seconds * 1000);
    Log::Info("access " + ClientAddress(req) + " " + method + " " + name + " " + std::to_string(res.status) + took);
  };
  const std::string m = method;
  if (m == "GET") {
    http->Get(pattern, wrapped);
  } else if (m == "POST") {
    http->Post(pattern, wrapped);
  } else if (m == "PUT") {
    http->Put(pattern, wrapped);
  } else if (m == "DELETE") {
    http->Delete(pattern, wrapped);
  }
}

// An address that is not listed gets the same 404 as an unknown path, so the answer does not show
// that the metrics exist. Addresses are compared as text, and an empty list refuses everyone.
void GameServer::ServeMetrics(const httplib::Request& req, httplib::Response& res)
{
  const std::string from = ClientAddress(req);
  const auto& allowed = settings.metrics_from;
  if (std::find(allowed.begin(), allowed.end(), from) == allowed.end()) {
    Fail(res, 404, "not_found", "no such operation");
    return;
  }
  // The front keeps the connection counts itself, so they are fetched at the moment of the request
  // and handed to Text() beside the server's own metrics.
  const HttpFront::Counters& seen = front->Seen();
  Metrics::Outside outside;
  outside.open_connections = seen.open;
  outside.accepted_connections = seen.accepted;
  outside.requests_read = seen.requests;
  outside.limits = {{"connections_total_cap", seen.refused_total_cap},
                    {"connections_address_cap", seen.refused_address_cap},
                    {"connection_timeouts", seen.timed_out},
                    {"queue_wait", seen.queue_dropped},
                    {"memory_budget", seen.over_budget}};
  res.status = 200;
  res.set_content(metrics.Text(outside), "text/plain; version=0.0.4; charset=utf-8");
}

// Writes compact JSON. Bytes that are not valid UTF-8, say in a player's name, become the
// replacement character; with the library's default the dump would throw and the whole answer
// would be lost.
void GameServer::Reply(httplib::Response& res, int status, const json& body)
{
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json; charset=utf-8");
}

// The one shape of error bodies, for example {"error":{"code":"not_found","message":"no such
// operation"}}.
void GameServer::Fail(httplib::Response& res, int status, const std::string& code, const std::string& message)
{
  Reply(res, status, json{{"error", {{"code", code}, {"message", message}}}});
}

// Take() gives 0 when the request may pass, otherwise the wait that is sent as Retry-After. After
// false the 429 is already written, so the caller just returns.
bool GameServer::Admit(const std::string& bucket, httplib::Response& res)
{
  const int wait = limiter.Take(bucket);
  if (wait == 0) {
    return true;
  }
  metrics.CountLimit("rate");
  res.set_header("Retry-After", std::to_string(wait));
  Fail(res, 429, "rate_limited", "too many requests; try again later");
  return false;
}

// The cheap tests come first: the header's form, then the limit for the address, and only then the
// storage. A flood of invented tokens is thus slowed before it costs queries. The account's own
// limit can come only once the session has told whose it is. The prefixes "address:" and
// "account:" keep the two kinds of bucket apart.
std::optional<std::string> GameServer::Authenticate(const httplib::Request& req, httplib::Response& res)
{
  const std::string header = req.get_header_value("Authorization");
  const std::string prefix = "Bearer ";
  // "Bearer " with nothing after it is 7 characters long and fails the first test. The cap of 512
  // bounds what gets hashed.
  if (header.size() <= prefix.size() || header.compare(0, prefix.size(), prefix) != 0 || header.size() > 512) {
    Fail(res, 401, "unauthorized", "sign in first");
    return std::nullopt;
  }
  if (!Admit("address:" + ClientAddress(req), res)) {
    return std::nullopt;
  }
  // The sessions table holds hashes of tokens, so the token is hashed before it is looked up.
  std::optional<std::string> player = store->SessionPlayer(SecretTools::Hash(header.substr(prefix.size())), NowMs());
  if (!player) {
    Fail(res, 401, "unauthorized", "the session is unknown or has expired; sign in again");
    return std::nullopt;
  }
  if (!Admit("account:" + *player, res)) {
    return std::nullopt;
  }
  return player;
}

// The body is parsed after the sign-in check, so a stranger with a broken body gets 401 and not
// 400, and `body` stays untouched.
std::optional<std::string> GameServer::AuthenticateWithBody(const httplib::Request& req, httplib::Response& res,
                                                            json& body)
{
  std::optional<std::string> player = Authenticate(req, res);
  if (player && !ParseBody(req, res, body)) {
    return std::nullopt;
  }
  return player;
}

// Compares text, so a proxy has to be configured in the spelling in which the connection reports
// it.
bool GameServer::IsTrustedProxy(const std::string& address) const
{
  return std::find(settings.trusted_proxies.begin(), settings.trusted_proxies.end(), address) !=
         settings.trusted_proxies.end();
}

std::string GameServer::ClientAddress(const httplib::Request& req) const
{
  if (!IsTrustedProxy(req.remote_addr)) {
    return req.remote_addr;
  }
  // X-Forwarded-For lists the addresses the request came through, each hop adding the one it
  // saw; anyone can write its start. Read from its end, the first address that is not one of
  // our proxies is the client our proxies saw.
  std::string hops;
  // A request may carry the header on several lines. Joined in order with commas they read as one
  // list, whose end is the hop nearest to us.
  const size_t lines = req.get_header_value_count("X-Forwarded-For");
  for (size_t i = 0; i < lines; ++i) {
    hops += (i == 0 ? "" : ",") + req.get_header_value("X-Forwarded-For", i);
  }
  size_t end = hops.size();
  while (!hops.empty()) {
    const size_t comma = hops.rfind(',', end == 0 ? 0 : end - 1);
    const size_t from = comma == std::string::npos ? 0 : comma + 1;
    std::string hop = hops.substr(from, end - from);
    // A hop of nothing but blanks comes out empty: the first erase removes it all, and in the
    // second npos + 1 wraps round to 0, which is a valid position.
    hop.erase(0, hop.find_first_not_of(" \t"));
    hop.erase(hop.find_last_not_of(" \t") + 1);
    if (!IsTrustedProxy(hop)) {
      // The first hop that is not ours decides, even when it is no address. The peer's address is
      // used then, rather than anything further left, where the sender could have written what it
      // liked.
      return IsAddress(hop) ? hop : req.remote_addr;
    }
    if (comma == std::string::npos) {
      break;
    }
    end = comma;
  }
  // Reached when the header is absent or names nobody but our own proxies.
  const std::string real = req.get_header_value("X-Real-IP");
  return IsAddress(real) ? real : req.remote_addr;
}

// The optional fields are left out rather than sent as 0 or false, so a reader takes a missing
// "replay" or "waiting" as no. The list starts as an array so that an empty board gives [] and not
// null.
json GameServer::EntriesJson(const std::vector<BoardEntry>& entries)
{
  json list = json::array();
  for (const BoardEntry& e : entries) {
    json row{{"position", e.position}, {"player_id", e.player_id}, {"name", e.name}, {"value", e.value}};
    if (e.replay_id > 0) {
      row["replay"] = e.replay_id;
    }
    if (e.waiting) {
      row["waiting"] = true;
    }
    list.push_back(std::move(row));
  }
  return json{{"entries", list}};
}

// Parses without exceptions, so a broken or empty body becomes a 400 here instead of a 500 in
// Route(). Valid JSON that is an array or a plain value is refused too, because handlers look up
// fields by name.
bool GameServer::ParseBody(const httplib::Request& req, httplib::Response& res, json& body)
{
  body = json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    Fail(res, 400, "bad_request", "the body is not a JSON object");
    return false;
  }
  return true;
}

bool GameServer::Run()
{
  // The port that Bind() returns, not the one in the settings, goes to the log and the port file.
  const int port = front->Bind(settings.address, settings.port);
  if (port <= 0) {
    Log::Error("cannot listen on " + settings.address + ":" + std::to_string(settings.port));
    return false;
  }
  Log::Info("listening on " + settings.address + ":" + std::to_string(port) + " (" +
            (pool->Dialect() == SqlConnection::eDialect::TYPE_SQLITE ? "sqlite" : "postgres") + " storage" +
            (operator_key.empty() ? ", console off" : ", console on") + ")");
  // The port file says the server is up, so it comes after everything start-up logs: a script
  // that waits for it finds the log complete.
  if (!settings.port_file.empty()) {
    // The temporary stream closes at the end of its statement, so the number is written out before
    // the rename. The rename then puts the finished file in place in one step, and a waiting
    // script never reads half of it.
    const std::string temp = settings.port_file + ".tmp";
    std::ofstream(temp) << port << "\n";
    std::rename(temp.c_str(), settings.port_file.c_str());
  }
  // Started only after the bind has succeeded: the early return above must not leave a running
  // thread behind, since destroying one that was not joined ends the process.
  std::thread sweeper([this] { SweepLoop(); });
  if (verifier) {
    verifier->Start(settings.verifiers);
  }
  front->Run();
  // Set again here in case the front ended without Stop(); the join below would otherwise wait for
  // ever.
  stopping = true;
  if (verifier) {
    verifier->Stop();
  }
  sweeper.join();
  Log::Info("stopped");
  return true;
}

// The flag releases the sweeper and RunVerifiers(); the front's own Stop() is what lets Run() come
// back.
void GameServer::Stop()
{
  stopping = true;
  front->Stop();
}

// Starts neither the front nor the sweeper, so old rows are not cleared by a process in this mode.
// The flag is polled, and a stop is noticed after about 100 ms.
void GameServer::RunVerifiers()
{
  if (!verifier) {
    Log::Error("--verify-only needs --verifier");
    return;
  }
  Log::Info("verifying only: " + std::to_string(settings.verifiers) + " verifiers");
  verifier->Start(settings.verifiers);
  while (!stopping) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  verifier->Stop();
  Log::Info("stopped");
}

void GameServer::SweepReplays()
{
  const int64_t dropped = proofs->SweepReplays(NowMs(), settings.replay_retention_seconds * 1000);
  if (dropped > 0) {
    Log::Info("dropped " + std::to_string(dropped) + " replays out of every top 100");
  }
}

void GameServer::SweepLoop()
{
  // Expired sessions and old counts go once a minute; the wait is cut short by Stop().
  int64_t next = NowMs() + 60000;
  while (!stopping) {
    // Short naps, so that the join in Run() waits a fraction of a second and not up to a minute.
    // The first sweep comes a minute after the start.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (NowMs() < next) {
      continue;
    }
    // Moved on before the work, so a sweep that fails is tried again after a minute instead of at
    // the next nap.
    next = NowMs() + 60000;
    try {
      store->Sweep(NowMs(), settings.guess_window_seconds * 1000);
      SweepReplays();
    } catch (const std::exception& e) {
      Log::Warn(std::string("sweep failed: ") + e.what());
    }
  }
}
