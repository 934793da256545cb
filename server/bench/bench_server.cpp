// Load figures of sorano-server on loopback: sign-ins, posts, top-100 pages and around-player
// reads per second with p50 and p99 latency, on boards of the given sizes and storages, and the
// time the server takes to start on such a board. Prints figures; asserts nothing.
//
//   bench_server [--storage sqlite,postgres] [--entries 10000,1000000] [--clients 8]
//                [--seconds 5] [--cores 0,1] [--setups direct1,nginx1,nginx3]
// --setups: straight at N processes' first one (directN), or through nginx with TLS in front of
// N processes (nginxN, scripts/stack.sh front); more than one process needs PostgreSQL.
// --cores runs the server under taskset on those cores (run the benchmark itself on others:
// taskset -c 2-5 bench_server --cores 0,1).
#include "BoardIndex.h"
#include "ConnectionPool.h"
#include "GameStore.h"
#include "PostgresConnection.h"
#include "SecretTools.h"
#include "SqliteConnection.h"

#include "PgCluster.h"
#include "ServerProcess.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {
// The single board of the whole benchmark: Load puts every entry on it, and the post, top-100 and
// around operations all work on it, so the name must stay the same for both.
const std::string BOARD = "Ranking_0";
// 8 digits, 24 small and 24 capital letters make 56 characters, the number written out in BenchId;
// a change in length must be made there too. The first character, '2', serves as zero.
const std::string ALPHABET = "23456789abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";

/// The custom identifier of the i-th loaded player: i in base 56 over the identifier alphabet.
std::string BenchId(int64_t i)
{
  // Starts as sixteen zeros, so player 0 is "2222222222222222" and every identifier has the same
  // length.
  std::string id(16, ALPHABET[0]);
  // Fills the digits from the right. For i = 60: 60 % 56 = 4 puts '6' last, then 60 / 56 = 1 puts
  // '3' before it, giving "2222222222222236". An int64_t needs at most 11 such digits, so none is
  // cut off.
  for (int k = 15; k >= 0 && i > 0; --k) {
    id[static_cast<size_t>(k)] = ALPHABET[static_cast<size_t>(i % 56)];
    i /= 56;
  }
  return id;
}

/// The device secret of player `i`, as the server would have given it.
std::string BenchSecret(int64_t i)
{
  // Derived from `i` alone, so that Load can store its hash and the clients can later send the
  // same secret without any list being passed between them.
  return "bench-device-" + std::to_string(i);
}

// Cuts at commas: "sqlite,postgres" gives two items. Empty text gives none, a comma at the end
// adds none, and two commas in a row give an empty item.
std::vector<std::string> Split(const std::string& text)
{
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    out.push_back(item);
  }
  return out;
}

/// Fills a fresh storage with `n` players, each with one entry on BOARD, written straight into
/// the tables in large batches (the same rows the server would make, counts included).
void Load(ConnectionPool& pool, int64_t n)
{
  // Built for its effect on the storage only: the inserts below need the tables to be there.
  GameStore schema(pool);
  Transaction tx(pool, Transaction::eMode::TYPE_WRITE);
  // The fixed seed gives the same values for the same `n`, so both storages are measured on equal
  // boards.
  std::mt19937_64 rng(42);
  // Collects the count of each (level, prefix) cell over all players, so that each cell is written
  // once at the end instead of being updated for every entry.
  std::map<std::pair<int, int64_t>, int64_t> counts;
  const int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // Rows per statement. The widest rows bind 5 parameters, so a full batch binds 5,000; databases
  // limit that number, which bounds how far this can be raised.
  constexpr int64_t BATCH = 1000;
  for (int64_t from = 0; from < n; from += BATCH) {
    std::string players = "INSERT INTO players (player_id, id_hash, name, created_at, last_login) VALUES ";
    std::string entries = "INSERT INTO entries (board, player_id, value, ord, reached_at, hidden) VALUES ";
    std::string secrets = "INSERT INTO device_secrets (secret_hash, player_id, created_at) VALUES ";
    std::vector<SqlValue> pp;
    std::vector<SqlValue> ep;
    std::vector<SqlValue> sp;
    // The last batch may be short: with n = 2,500 the batches hold 1,000, 1,000 and 500 rows.
    for (int64_t i = from; i < std::min(n, from + BATCH); ++i) {
      char pid[32];
      // The player id is `i` as 16 hex digits with leading zeros: 255 becomes "00000000000000ff".
      std::snprintf(pid, sizeof(pid), "%016llx", static_cast<unsigned long long>(i));
      const int64_t value = 1 + static_cast<int64_t>(rng() % 200);
      // Entries take the order numbers 1 to n, as if the players had posted one after another.
      const int64_t key = BoardIndex::OrderKey(value, i + 1);
      // One entry counts in every cell its key belongs to; leaving one out would make the counts
      // disagree with the entries.
      for (const auto& cell : BoardIndex::CountCells(key)) {
        counts[cell] += 1;
      }
      // An empty parameter list marks the first row of the batch, the one without a comma before
      // it. The same test serves the other two statements.
      players += pp.empty() ? "(?, ?, ?, ?, ?)" : ", (?, ?, ?, ?, ?)";
      entries += ep.empty() ? "(?, ?, ?, ?, ?, 0)" : ", (?, ?, ?, ?, ?, 0)";
      // The tables hold hashes, while the clients sign in with the plain identifier and secret.
      // The "account:" and "device:" prefixes are part of what is hashed, so a sign-in works only
      // if they agree with the server's.
      pp.insert(pp.end(),
                {std::string(pid), SecretTools::Hash("account:" + BenchId(i)), "bench " + std::to_string(i), now, now});
      ep.insert(ep.end(), {BOARD, std::string(pid), value, key, now});
      secrets += sp.empty() ? "(?, ?, ?)" : ", (?, ?, ?)";
      sp.insert(sp.end(), {SecretTools::Hash("device:" + BenchSecret(i)), std::string(pid), now});
    }
    tx.Execute(players, pp);
    tx.Execute(entries, ep);
    tx.Execute(secrets, sp);
  }
  // Order numbers up to n are taken, so the first real post must get n + 1.
  tx.Execute("INSERT INTO board_seq (board, next) VALUES (?, ?)", {BOARD, n + 1});
  // Copied out of the map to be cut into batches by index.
  std::vector<std::pair<std::pair<int, int64_t>, int64_t>> cells(counts.begin(), counts.end());
  for (size_t from = 0; from < cells.size(); from += BATCH) {
    std::string sql = "INSERT INTO rank_counts (board, level, prefix, n) VALUES ";
    std::vector<SqlValue> params;
    for (size_t i = from; i < std::min(cells.size(), from + BATCH); ++i) {
      sql += params.empty() ? "(?, ?, ?, ?)" : ", (?, ?, ?, ?)";
      params.insert(params.end(),
                    {BOARD, static_cast<int64_t>(cells[i].first.first), cells[i].first.second, cells[i].second});
    }
    tx.Execute(sql, params);
  }
  // PostgreSQL plans queries from gathered statistics, which a bulk load leaves out of date;
  // gathering them now keeps the first measurements from running on poor plans.
  if (pool.Dialect() == SqlConnection::eDialect::TYPE_POSTGRES) {
    tx.Execute("ANALYZE");
  }
  tx.Commit();
}

// Result of one operation. A call that failed counts in the rate and the percentiles as well as in
// `errors`.
struct Figures
{
  double per_second = 0;
  double p50_ms = 0;
  double p99_ms = 0;
  int64_t errors = 0;
};

/// Where the load goes: a process's port, or nginx's https address with its authority.
struct Target
{
  int port = 0;
  std::string url; ///< "https://127.0.0.1:PORT" through nginx; empty: straight at `port`
  std::string ca_file;

  // Makes a new client on each call, so every thread can have a connection of its own. Through
  // nginx the certificate is checked against the front's own authority file.
  std::unique_ptr<httplib::Client> Connect() const
  {
    if (url.empty()) {
      return std::make_unique<httplib::Client>("127.0.0.1", port);
    }
    auto c = std::make_unique<httplib::Client>(url);
    c->set_ca_cert_path(ca_file);
    c->enable_server_certificate_verification(true);
    return c;
  }
};

/// `clients` threads run `op` back to back for `seconds`; each op returns the HTTP status.
Figures Measure(const Target& target, int clients, double seconds, int64_t players,
                const std::function<int(httplib::Client&, std::mt19937_64&, const std::vector<std::string>&)>& op)
{
  // One list per client, all made before the threads start: each thread appends only to its own,
  // so no lock disturbs the timing.
  std::vector<std::vector<double>> latencies(static_cast<size_t>(clients));
  std::atomic<int64_t> errors{0};
  std::vector<std::thread> threads;
  // With `go`, a starting gate: clients report here once signed in, and none begins to measure
  // until all have.
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      const auto client = target.Connect();
      httplib::Client& http = *client;
      // One connection serves all calls of a client, so the figures show requests and not repeated
      // connecting or TLS handshakes.
      http.set_keep_alive(true);
      http.set_tcp_nodelay(true);
      // Each client draws its own sequence (seeds 1, 7920, 15839, …), which is the same again for
      // every operation and run.
      std::mt19937_64 rng(static_cast<uint64_t>(c) * 7919 + 1);
      // Each client signs in as a few players first.
      std::vector<std::string> tokens;
      for (int k = 0; k < 16; ++k) {
        const int64_t who = static_cast<int64_t>(rng() % static_cast<uint64_t>(players));
        // With `create` false the player must already exist, so `players` must not exceed the
        // number loaded.
        const json body{{"custom_id", BenchId(who)}, {"secret", BenchSecret(who)}, {"create", false}};
        auto r = http.Post("/v1/login", body.dump(), "application/json");
        if (r && r->status == 200) {
          tokens.push_back(json::parse(r->body)["token"].get<std::string>());
        }
      }
      ++ready;
      while (!go) {
        std::this_thread::yield();
      }
      const auto end = Clock::now() + std::chrono::duration<double>(seconds);
      auto& mine = latencies[static_cast<size_t>(c)];
      while (Clock::now() < end) {
        const auto t0 = Clock::now();
        // Without a token the operation is not called, since Bearer would divide by zero; status 0
        // then counts as an error.
        const int status = tokens.empty() ? 0 : op(http, rng, tokens);
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (status != 200) {
          ++errors;
        }
      }
    });
  }
  // The sign-ins happen before this gate opens and so stay out of the figures.
  while (ready < clients) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  go = true;
  for (auto& t : threads) {
    t.join();
  }
  std::vector<double> all;
  for (auto& l : latencies) {
    all.insert(all.end(), l.begin(), l.end());
  }
  std::sort(all.begin(), all.end());
  Figures f;
  f.errors = errors;
  if (!all.empty()) {
    // Divides by the nominal time, though a call begun just before the end is still finished and
    // counted.
    f.per_second = static_cast<double>(all.size()) / seconds;
    // Percentiles are read by index from the sorted list: of 200 latencies, p50 is at index 100
    // and p99 at index 198. With no latencies all figures stay 0.
    f.p50_ms = all[all.size() / 2];
    f.p99_ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  }
  return f;
}

// Picks one of the client's players at random for each call; `tokens` must not be empty.
httplib::Headers Bearer(const std::vector<std::string>& tokens, std::mt19937_64& rng)
{
  return {{"Authorization", "Bearer " + tokens[rng() % tokens.size()]}};
}
} // namespace

// Runs every combination of storage, board size and setup. A board is loaded once per storage and
// size, then each setup starts its own servers on it, so posts made under one setup are still
// there for the next. Set-up failures end the run; failed requests are only counted.
int main(int argc, char** argv)
{
  std::vector<std::string> storages{"sqlite"};
  std::vector<int64_t> sizes{10000};
  int clients = 8;
  double seconds = 5;
  std::string cores;
  std::vector<std::string> setups{"direct1"};
  // Options are read as pairs of name and value, so a last name without a value is not looked at.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--storage") {
      storages = Split(value);
    } else if (name == "--entries") {
      sizes.clear();
      for (const std::string& s : Split(value)) {
        sizes.push_back(std::stoll(s));
      }
    } else if (name == "--clients") {
      clients = std::stoi(value);
    } else if (name == "--seconds") {
      seconds = std::stod(value);
    } else if (name == "--cores") {
      cores = value;
    } else if (name == "--setups") {
      setups = Split(value);
    } else {
      std::fprintf(stderr, "unknown option %s\n", name.c_str());
      return 2;
    }
  }
  std::vector<std::string> prefix;
  if (!cores.empty()) {
    // Goes in front of the server's command line; with no --cores it stays empty.
    prefix = {"taskset", "-c", cores};
  }
  std::printf("sorano-server load, %d clients, %.0f s per operation, server cores: %s\n", clients, seconds,
              cores.empty() ? "any" : cores.c_str());
  std::printf("%-9s %9s %-8s %-10s %10s %9s %9s %7s\n", "storage", "entries", "setup", "operation", "per_second",
              "p50_ms", "p99_ms", "errors");
  for (const std::string& storage : storages) {
    for (const int64_t n : sizes) {
      const std::string folder = ServerProcess::TempFolder("bench");
      // nginx may run as another user (when this runs as root): it must pass through.
      chmod(folder.c_str(), 0711);
      std::string storage_setting; // the server's --storage value
      std::vector<std::pair<std::string, std::string>> env;
      ConnectionPool::Factory factory;
      // Any storage name other than "sqlite" is treated as PostgreSQL.
      if (storage == "sqlite") {
        storage_setting = "sqlite:" + folder + "/bench.db";
        const std::string path = folder + "/bench.db";
        // The pool below holds a single connection, so there is no other writer to share this
        // mutex with.
        factory = [path] { return std::make_unique<SqliteConnection>(path, std::make_shared<std::mutex>()); };
      } else {
        const std::string conninfo = PgCluster::Instance().FreshDatabase();
        if (conninfo.empty()) {
          return 1;
        }
        storage_setting = "postgres:" + conninfo;
        env = PgCluster::Instance().Environment();
        const std::string full = conninfo + " password=" + PgCluster::Instance().Password();
        factory = [full] { return std::make_unique<PostgresConnection>(full); };
      }
      const auto load_start = Clock::now();
      {
        // The block closes the loading connection before any server opens the same storage.
        ConnectionPool pool(factory, 1);
        Load(pool, n);
      }
      const double load_s = std::chrono::duration<double>(Clock::now() - load_start).count();

      for (const std::string& setup : setups) {
        const bool through_nginx = setup.rfind("nginx", 0) == 0;
        // Skips the word "nginx" (5 letters) or "direct" (6) and reads the number: "nginx3" gives
        // 3. A missing number reads as 0 and is raised to 1.
        const int processes = std::max(1, std::atoi(setup.c_str() + (through_nginx ? 5 : 6)));
        // The start time covers launching all processes, nginx too if used, up to the first
        // healthy answer.
        const auto start = Clock::now();
        std::vector<std::unique_ptr<ServerProcess>> servers;
        std::string ports;
        for (int k = 0; k < processes; ++k) {
          servers.push_back(std::make_unique<ServerProcess>(
              folder, std::vector<std::string>{"--storage", storage_setting, "--rate", "0", "--log-level", "warn"}, env,
              prefix));
          if (!servers.back()->IsUp()) {
            std::fprintf(stderr, "%s\n", servers.back()->error.c_str());
            return 1;
          }
          // Each port brings its own leading space, so the list can be appended to the script's
          // arguments as it is.
          ports += " " + std::to_string(servers.back()->Port());
        }
        // A direct setup loads only the first process, however many are started.
        Target target{servers.front()->Port(), "", ""};
        const std::string front = folder + "/front";
        if (through_nginx) {
          // The script's output is sent to stderr, to keep it out of the table of figures on
          // stdout.
          const std::string command =
              "bash '" SORANO_SERVER_TESTS_DIR "/../../scripts/stack.sh' front '" + front + "'" + ports + " >&2";
          std::ifstream url;
          if (std::system(command.c_str()) == 0) {
            url.open(front + "/url");
          }
          // One test covers both failures: a script that failed leaves the stream unopened, and an
          // empty file yields no address.
          if (!(url >> target.url)) {
            std::fprintf(stderr, "nginx did not come up\n");
            return 1;
          }
          target.ca_file = front + "/ca.pem";
        }
        {
          // Asks along the same path the load will take, so through nginx the answer proves the
          // front as well as a server behind it.
          const auto probe = target.Connect();
          while (true) {
            auto r = probe->Get("/v1/health");
            if (r && r->status == 200) {
              break;
            }
          }
        }
        const double start_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("%-9s %9lld %-8s %-10s %10s %9.1f %9s %7s   (bulk load %.1f s)\n", storage.c_str(),
                    static_cast<long long>(n), setup.c_str(), "start", "-", start_ms, "-", "-", load_s);

        const std::string page_path = "/v1/boards/" + BOARD + "?count=100";
        const std::string around_path = "/v1/boards/" + BOARD + "/around";
        // The order matters: posts run before the two reads, which therefore see the board as the
        // posts left it.
        const std::pair<const char*,
                        std::function<int(httplib::Client&, std::mt19937_64&, const std::vector<std::string>&)>>
            ops[] = {
                {"sign-in",
                 [n](httplib::Client& h, std::mt19937_64& rng, const std::vector<std::string>&) {
                   const int64_t who = static_cast<int64_t>(rng() % static_cast<uint64_t>(n));
                   const json body{{"custom_id", BenchId(who)}, {"secret", BenchSecret(who)}, {"create", false}};
                   auto r = h.Post("/v1/login", body.dump(), "application/json");
                   // No response at all becomes status 0, which Measure counts as an error like
                   // any status but 200.
                   return r ? r->status : 0;
                 }},
                {"post",
                 [](httplib::Client& h, std::mt19937_64& rng, const std::vector<std::string>& t) {
                   // Loaded values run from 1 to 200 and posted ones from 1 to 220, so some posts
                   // exceed every loaded entry.
                   const json body{{"board", BOARD}, {"value", 1 + static_cast<int64_t>(rng() % 220)}};
                   auto r = h.Post("/v1/stats", Bearer(t, rng), body.dump(), "application/json");
                   return r ? r->status : 0;
                 }},
                {"top-100",
                 [&page_path](httplib::Client& h, std::mt19937_64& rng, const std::vector<std::string>& t) {
                   auto r = h.Get(page_path.c_str(), Bearer(t, rng));
                   return r ? r->status : 0;
                 }},
                {"around",
                 [&around_path](httplib::Client& h, std::mt19937_64& rng, const std::vector<std::string>& t) {
                   auto r = h.Get(around_path.c_str(), Bearer(t, rng));
                   return r ? r->status : 0;
                 }},
            };
        for (const auto& [name, op] : ops) {
          const Figures f = Measure(target, clients, seconds, n, op);
          std::printf("%-9s %9lld %-8s %-10s %10.0f %9.2f %9.2f %7lld\n", storage.c_str(), static_cast<long long>(n),
                      setup.c_str(), name, f.per_second, f.p50_ms, f.p99_ms, static_cast<long long>(f.errors));
          // Shows each row as soon as it is measured, also when the output goes to a pipe or file.
          std::fflush(stdout);
        }
        if (through_nginx) {
          // The front is stopped while its servers still run, and before its folder is removed.
          std::system(("bash '" SORANO_SERVER_TESTS_DIR "/../../scripts/stack.sh' stop '" + front + "'").c_str());
        }
        // Ends this setup's servers before the next setup starts its own on the same storage.
        servers.clear();
      }
      std::filesystem::remove_all(folder);
    }
  }
  return 0;
}
