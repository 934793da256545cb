// Scale-out: three server processes behind nginx on one PostgreSQL under a mixed load of
// sign-ins, posts, top-100 pages and around-me reads; one process is killed with SIGKILL half way.
// No acknowledged post may be lost, only requests in flight at the kill may fail, and the others
// carry the load on. Prints p50 and p99 per operation (figures, never asserted).
//
// SORANO_DEPLOY_LOAD_SECONDS sets the load's length (default 10). With SORANO_DEPLOY_BENCH=1 the
// benchmark runs instead: the same load without a kill, straight at one process and through the
// proxy with one and with three processes.
#include "deploy/Stack.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {
constexpr int CLIENTS = 12;
const std::string BOARD = "Ranking_0";
const char* const OPERATIONS[] = {"sign-in", "post", "top-100", "around-me"};

double LoadSeconds()
{
  const char* given = std::getenv("SORANO_DEPLOY_LOAD_SECONDS");
  const double s = given != nullptr ? std::atof(given) : 0.0;
  return s > 0.0 ? s : 10.0;
}

std::string NewCustomId(std::mt19937_64& rng)
{
  static const std::string ALPHABET = "23456789abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
  std::string id;
  for (int i = 0; i < 16; ++i) {
    id += ALPHABET[rng() % ALPHABET.size()];
  }
  return id;
}

struct Failure
{
  Clock::time_point start;
  Clock::time_point end;
  std::string what;
};

/// One simulated player: its own account and connection, posting ever higher floors.
struct Player
{
  std::string custom_id;
  std::string token;
  int64_t acknowledged = 0; ///< the highest post the server answered 200
  int64_t attempted = 0;    ///< the highest post sent at all
};

struct LoadResult
{
  std::map<std::string, std::vector<double>> latencies_ms; // per operation, successes only
  std::vector<Failure> failures;
  std::vector<Player> players;
  std::vector<int64_t> after_kill; // per client: requests answered after the kill
  double seconds = 0;
};

std::unique_ptr<httplib::Client> Connect(const std::string& url, const std::string& ca_file)
{
  auto c = std::make_unique<httplib::Client>(url);
  if (!ca_file.empty()) {
    c->set_ca_cert_path(ca_file);
    c->enable_server_certificate_verification(true);
  }
  c->set_keep_alive(true);
  c->set_tcp_nodelay(true);
  c->set_connection_timeout(10);
  c->set_read_timeout(10);
  c->set_write_timeout(10);
  return c;
}

/// Runs the mixed load (or only sign-ins) for `seconds` against `url`; calls `midway` once half
/// way through and returns the moment it did.
LoadResult RunLoad(const std::string& url, const std::string& ca_file, double seconds,
                   const std::function<void()>& midway, Clock::time_point* midway_at, bool only_sign_ins = false)
{
  LoadResult out;
  out.players.resize(CLIENTS);
  out.after_kill.assign(CLIENTS, 0);
  std::mutex mutex;
  std::atomic<bool> killed{false};
  const auto begin = Clock::now();
  const auto end = begin + std::chrono::duration<double>(seconds);

  auto client = [&](int index) {
    std::mt19937_64 rng(static_cast<uint64_t>(index) * 7919 + 1);
    Player& me = out.players[static_cast<size_t>(index)];
    me.custom_id = NewCustomId(rng);
    auto http = Connect(url, ca_file);
    std::map<std::string, std::vector<double>> mine;
    std::vector<Failure> failed;
    auto timed = [&](const char* op, auto call) {
      const auto t0 = Clock::now();
      httplib::Result r = call();
      const auto t1 = Clock::now();
      if (r && r->status == 200) {
        mine[op].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        if (killed.load()) {
          out.after_kill[static_cast<size_t>(index)] += 1;
        }
        return json::parse(r->body, nullptr, false);
      }
      failed.push_back(
          {t0, t1,
           std::string(op) + ": " +
               (r ? std::to_string(r->status) + " " + r->body.substr(0, 120) : httplib::to_string(r.error()))});
      return json();
    };
    auto login = [&](bool create) {
      const json body{{"custom_id", me.custom_id}, {"create", create}};
      const json a = timed("sign-in", [&] { return http->Post("/v1/login", body.dump(), "application/json"); });
      if (a.is_object() && a.contains("token")) {
        me.token = a["token"];
      }
    };
    for (int tries = 0; tries < 5 && me.token.empty(); ++tries) {
      login(true);
    }
    for (int64_t step = 0; Clock::now() < end; ++step) {
      const httplib::Headers auth{{"Authorization", "Bearer " + me.token}};
      switch (only_sign_ins ? 0 : step % 10) {
      case 0: login(false); break;
      case 1:
      case 3:
      case 5:
      case 7:
      case 8: {
        const int64_t value = me.attempted + 1;
        me.attempted = value;
        const json body{{"board", BOARD}, {"value", value}};
        const json a = timed("post", [&] { return http->Post("/v1/stats", auth, body.dump(), "application/json"); });
        if (a.is_object() && a.value("value", int64_t{0}) >= value) {
          me.acknowledged = value;
        }
        break;
      }
      case 2:
      case 6: timed("top-100", [&] { return http->Get("/v1/boards/" + BOARD + "?start=0&count=100", auth); }); break;
      default: timed("around-me", [&] { return http->Get("/v1/boards/" + BOARD + "/around?count=10", auth); }); break;
      }
    }
    const std::lock_guard<std::mutex> lock(mutex);
    for (auto& [op, v] : mine) {
      auto& all = out.latencies_ms[op];
      all.insert(all.end(), v.begin(), v.end());
    }
    out.failures.insert(out.failures.end(), failed.begin(), failed.end());
  };

  std::vector<std::thread> threads;
  for (int i = 0; i < CLIENTS; ++i) {
    threads.emplace_back(client, i);
  }
  if (midway) {
    std::this_thread::sleep_until(begin + std::chrono::duration<double>(seconds / 2));
    *midway_at = Clock::now();
    midway();
    killed = true;
  }
  for (std::thread& t : threads) {
    t.join();
  }
  out.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  return out;
}

double Percentile(std::vector<double> v, double p)
{
  if (v.empty()) {
    return 0;
  }
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void PrintFigures(const std::string& label, const LoadResult& r)
{
  std::printf("%s (%d clients, %.1f s)\n", label.c_str(), CLIENTS, r.seconds);
  for (const char* op : OPERATIONS) {
    const auto it = r.latencies_ms.find(op);
    const std::vector<double> none;
    const std::vector<double>& v = it != r.latencies_ms.end() ? it->second : none;
    if (v.empty()) {
      continue;
    }
    std::printf("  %-10s %7zu ok  %8.1f /s  p50 %6.2f ms  p99 %6.2f ms\n", op, v.size(),
                static_cast<double>(v.size()) / r.seconds, Percentile(v, 0.50), Percentile(v, 0.99));
  }
  std::printf("  failures: %zu\n", r.failures.size());
  std::fflush(stdout);
}

/// Opens `count` connections to `port` that never send a byte, then times one sign-in (2 s at
/// most); returns the milliseconds, or -1 when it got no answer in time.
double SignInBesideIdleSockets(const std::string& url, const std::string& ca_file, int port, int count)
{
  std::vector<int> idle;
  for (int i = 0; i < count; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
      if (fd >= 0) {
        close(fd);
      }
      break;
    }
    idle.push_back(fd);
  }
  std::this_thread::sleep_for(200ms);
  auto http = Connect(url, ca_file);
  http->set_connection_timeout(2);
  http->set_read_timeout(2);
  std::mt19937_64 rng(static_cast<uint64_t>(count));
  const json body{{"custom_id", NewCustomId(rng)}, {"create", true}};
  const auto t0 = Clock::now();
  const auto r = http->Post("/v1/login", body.dump(), "application/json");
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  for (int fd : idle) {
    close(fd);
  }
  return r && r->status == 200 ? ms : -1;
}

/// Each player's value on the board, as the board now keeps it.
int64_t BoardValue(const std::string& url, const std::string& ca_file, const Player& p)
{
  auto http = Connect(url, ca_file);
  const json body{{"custom_id", p.custom_id}, {"create", false}};
  auto r = http->Post("/v1/login", body.dump(), "application/json");
  if (!r || r->status != 200) {
    return -1;
  }
  const std::string token = json::parse(r->body)["token"];
  r = http->Get("/v1/boards/" + BOARD + "/around?count=1", {{"Authorization", "Bearer " + token}});
  if (!r || r->status != 200) {
    return -1;
  }
  const json entries = json::parse(r->body)["entries"];
  return entries.empty() ? 0 : entries[0]["value"].get<int64_t>();
}
} // namespace

TEST(ScaleOut, AKilledProcessLosesNoAcknowledgedPost)
{
  if (std::getenv("SORANO_DEPLOY_BENCH") != nullptr) {
    GTEST_SKIP() << "the benchmark runs instead";
  }
  Stack stack(3);
  ASSERT_TRUE(stack.IsUp()) << stack.error;
  Clock::time_point kill_at;
  Clock::time_point dead_at;
  const LoadResult r = RunLoad(
      stack.Url(), stack.CaFile(), LoadSeconds(),
      [&] {
        stack.KillServer(2);
        dead_at = Clock::now();
      },
      &kill_at);
  PrintFigures("through nginx, 3 processes, one killed half way", r);

  // Only requests under way at the kill fail: each began before the process was gone (the kill
  // takes a moment, during which its socket still takes connections) and ended after the kill.
  EXPECT_LE(r.failures.size(), static_cast<size_t>(CLIENTS));
  std::printf("the kill took %.1f ms\n", std::chrono::duration<double, std::milli>(dead_at - kill_at).count());
  for (const Failure& f : r.failures) {
    EXPECT_TRUE(f.start <= dead_at && f.end >= kill_at)
        << f.what << " began " << std::chrono::duration<double>(f.start - dead_at).count()
        << " s after the process was gone";
  }
  for (int i = 0; i < CLIENTS; ++i) {
    EXPECT_GT(r.after_kill[static_cast<size_t>(i)], 0) << "client " << i << " got no answer after the kill";
  }
  // Every acknowledged post is on the board; a post that failed may or may not have landed.
  for (const Player& p : r.players) {
    ASSERT_GT(p.acknowledged, 0);
    const int64_t kept = BoardValue(stack.Url(), stack.CaFile(), p);
    EXPECT_GE(kept, p.acknowledged);
    EXPECT_LE(kept, p.attempted);
  }
}

TEST(ScaleOut, Benchmark)
{
  if (std::getenv("SORANO_DEPLOY_BENCH") == nullptr) {
    GTEST_SKIP() << "set SORANO_DEPLOY_BENCH=1 for the figures";
  }
  const double seconds = LoadSeconds();
  {
    Stack one(1);
    ASSERT_TRUE(one.IsUp()) << one.error;
    PrintFigures("straight at 1 process (http)",
                 RunLoad("http://127.0.0.1:" + std::to_string(one.ServerPort(1)), "", seconds, nullptr, nullptr));
    PrintFigures("through nginx, 1 process", RunLoad(one.Url(), one.CaFile(), seconds, nullptr, nullptr));
    PrintFigures("sign-ins only, through nginx, 1 process",
                 RunLoad(one.Url(), one.CaFile(), seconds / 3, nullptr, nullptr, true));
    // How many connections may sit open and silent before a sign-in waits.
    const std::string direct = "http://127.0.0.1:" + std::to_string(one.ServerPort(1));
    for (int n : {4, 7, 8, 16}) {
      std::printf("idle sockets straight at the process: %5d -> sign-in %8.1f ms (-1: none in 2 s)\n", n,
                  SignInBesideIdleSockets(direct, "", one.ServerPort(1), n));
      // The process holds a silent socket until its own read timeout.
      std::this_thread::sleep_for(6s);
    }
    for (int n : {200, 1000, 4000, 8000}) {
      std::printf("idle sockets at nginx:                %5d -> sign-in %8.1f ms (-1: none in 2 s)\n", n,
                  SignInBesideIdleSockets(one.Url(), one.CaFile(), one.ProxyPort(), n));
    }
    std::fflush(stdout);
  }
  Stack three(3);
  ASSERT_TRUE(three.IsUp()) << three.error;
  PrintFigures("through nginx, 3 processes", RunLoad(three.Url(), three.CaFile(), seconds, nullptr, nullptr));
  PrintFigures(
      "sign-ins only, straight at 1 process (http)",
      RunLoad("http://127.0.0.1:" + std::to_string(three.ServerPort(1)), "", seconds / 3, nullptr, nullptr, true));
  PrintFigures("sign-ins only, through nginx, 3 processes",
               RunLoad(three.Url(), three.CaFile(), seconds / 3, nullptr, nullptr, true));
}
