// Running the server: settings, a crash, a clean stop under load, several processes on one
// PostgreSQL.
#include "ServerFixture.h"

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>

using json = nlohmann::json;

namespace {
/// Runs the server binary to its end; returns the exit status and what it printed.
int RunServer(const std::string& args, std::string& output)
{
  // The command goes through the shell, so arguments may carry their own quotes, and 2>&1 puts
  // error messages into the same pipe as normal output.
  const std::string command = ServerProcess::Binary() + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  output.clear();
  // fread gives 0 once the write end of the pipe is closed, so the whole output is collected
  // before pclose waits for the exit status.
  for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;) {
    output.append(buffer, n);
  }
  const int status = pclose(pipe);
  // pclose returns a wait status, not the exit code: an exit with 2 has to be unpacked by
  // WEXITSTATUS. An end by a signal becomes -1, which matches no status the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class OperationsTest : public ServerFixture
{
};
} // namespace

TEST_F(OperationsTest, SettingsAndHelp)
{
  std::string out;
  EXPECT_EQ(RunServer("--help", out), 0);
  EXPECT_NE(out.find("--storage"), std::string::npos);
  EXPECT_NE(out.find("default 127.0.0.1"), std::string::npos);
  const std::string folder = ServerProcess::TempFolder("settings");
  const std::string short_key = folder + "/short.key";
  // The temporary stream is destroyed at the end of the statement, so the key is flushed and
  // closed before a server process reads it.
  std::ofstream(short_key) << "tooshort\n";
  // Status 2 stands for a command line that is wrong in itself, such as a port over 65535 or an
  // option without its value. Status 1 stands for well-formed settings that fail when used: a key
  // too short, a missing key file, a folder that does not exist.
  const std::pair<std::string, int> bad[] = {
      {"--port abc", 2},
      {"--port 70000", 2},
      {"--storage mysql:x", 2},
      {"--rate -1", 2},
      {"--nonsense 1", 2},
      {"--port", 2},
      {"--port 0 --storage sqlite:" + folder + "/a.db --operator-key-file " + short_key, 1},
      {"--port 0 --storage sqlite:" + folder + "/a.db --operator-key-file " + folder + "/missing.key", 1},
      {"--port 0 --storage sqlite:" + folder + "/no/such/folder/a.db", 1},
  };
  for (const auto& [args, status] : bad) {
    EXPECT_EQ(RunServer(args, out), status) << args << "\n" << out;
    // A bare exit status is not enough: each refusal must also print something.
    EXPECT_FALSE(out.empty()) << args;
  }
  std::filesystem::remove_all(folder);

  // Loopback by default, and the health check needs no sign-in.
  ServerProcess& server = StartServer();
  EXPECT_NE(server.LogText().find("listening on 127.0.0.1:"), std::string::npos);
  TestClient c(server.Port());
  const Answer health = c.Call("GET", "/v1/health");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body["status"], "ok");
  EXPECT_EQ(c.Call("GET", "/v2/health").status, 404);
}

TEST_F(OperationsTest, AcknowledgedWritesSurviveAKill)
{
  // This server and the one started after the kill must work on the same storage; the rest of the
  // test compares what the two return.
  ServerProcess& first = StartServer();
  const std::string id = TestClient::NewCustomId();
  TestClient c(first.Port());
  ASSERT_EQ(c.Login(id, true).status, 200);
  // Every post is acknowledged before the next is sent, so 20 is both the last and the highest
  // value the server has confirmed.
  for (int floor = 1; floor <= 20; ++floor) {
    ASSERT_EQ(c.Post("Ranking_0", floor).status, 200);
  }
  // The text looks like SQL on purpose: it must come back unchanged, as data.
  const json note{{"value", "DELETE FROM t0"}};
  ASSERT_EQ(c.Call("PUT", "/v1/data/Note", &note).status, 200);
  // Killed right after the last 200, without a clean stop, so anything acknowledged must already
  // be in the storage by now.
  first.Kill();

  ServerProcess& second = StartServer();
  TestClient again(second.Port());
  ASSERT_EQ(again.Login(id, false).status, 200);
  EXPECT_EQ(again.player_id, c.player_id);
  EXPECT_EQ(again.Call("GET", "/v1/boards/Ranking_0/around").body["entries"][0]["value"], 20);
  EXPECT_EQ(again.Call("GET", "/v1/data").body["data"]["Note"], "DELETE FROM t0");
  // The session of the killed process is still good: sessions live in the storage.
  TestClient old_session(second.Port());
  // Only the token is carried over; this client never signs in to the second process.
  old_session.token = c.token;
  EXPECT_EQ(old_session.Call("GET", "/v1/data").status, 200);
}

TEST_F(OperationsTest, StopFinishesRequestsInFlight)
{
  // Six clients against four request threads, so that requests can be both running and waiting
  // when the stop comes.
  ServerProcess& server = StartServer({"--threads", "4"});
  constexpr int CLIENTS = 6;
  std::vector<std::unique_ptr<TestClient>> clients;
  std::vector<std::string> ids;
  for (int i = 0; i < CLIENTS; ++i) {
    ids.push_back(TestClient::NewCustomId());
    clients.push_back(std::make_unique<TestClient>(server.Port()));
    ASSERT_EQ(clients.back()->Login(ids.back(), true).status, 200);
  }
  std::atomic<bool> go{true};
  std::atomic<int> broken{0};
  // Each thread writes only its own element and the main thread reads them after the joins, so the
  // elements need no atomics.
  std::vector<int64_t> acknowledged(CLIENTS, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < CLIENTS; ++i) {
    threads.emplace_back([&, i] {
      // Floors only rise, so the last acknowledged one is also the client's highest.
      for (int64_t floor = 1; go; ++floor) {
        const Answer a = clients[i]->Post("Ranking_0", floor);
        if (a.status == 200) {
          acknowledged[i] = floor;
        } else if (a.status != 0) {
          ++broken; // an answer other than success or a refused connection
        }
        // Status 0 means that no HTTP answer came; the server is going away, so this client ends
        // its loop.
        if (a.status == 0) {
          return;
        }
      }
    });
  }
  // Gives each client time for at least one acknowledged post, which the check for a value above 0
  // relies on later.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  // The flag is still set here, so the clients keep posting throughout the stop; clearing it first
  // would test a stop without load.
  EXPECT_EQ(server.Stop(), 0);
  go = false;
  for (auto& t : threads) {
    t.join();
  }
  EXPECT_EQ(broken.load(), 0);
  EXPECT_NE(server.LogText().find("stopped"), std::string::npos);

  ServerProcess& again = StartServer();
  for (int i = 0; i < CLIENTS; ++i) {
    TestClient c(again.Port());
    ASSERT_EQ(c.Login(ids[i], false).status, 200);
    ASSERT_GT(acknowledged[i], 0);
    // A lower bound and not an equality: a post may be stored although its answer never arrived.
    // With 57 acknowledged, a stored 58 is fine and a stored 56 is a lost write.
    EXPECT_GE(c.Call("GET", "/v1/boards/Ranking_0/around").body["entries"][0]["value"].get<int64_t>(), acknowledged[i]);
  }
}

TEST_F(OperationsTest, ManyRequestsOnFewConnections)
{
  // More requests at once than database connections: each must wait its turn, never for ever.
  ServerProcess& server = StartServer({"--threads", "12", "--connections", "2"});
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 12; ++i) {
    threads.emplace_back([&] {
      for (int k = 0; k < 10; ++k) {
        TestClient c(server.Port());
        // A round counts only if all three requests succeed, so a single request that fails for
        // want of a connection shows in the total.
        if (c.Login(TestClient::NewCustomId(), true).status == 200 && c.Post("Ranking_0", k).status == 200 &&
            c.Call("GET", "/v1/boards/Ranking_0/around").status == 200) {
          ++ok;
        }
      }
    });
  }
  for (auto& t : threads) {
    t.join();
  }
  // 12 threads of 10 rounds each make 120, every round with a new player.
  EXPECT_EQ(ok.load(), 120);
  TestClient c(server.Port());
  c.Login(TestClient::NewCustomId(), true);
  // 120 players have posted, so a page of 100 must come back full.
  EXPECT_EQ(c.Call("GET", "/v1/boards/Ranking_0?count=100").body["entries"].size(), 100u);
}

TEST_F(OperationsTest, TwoProcessesShareOnePostgres)
{
  UseStorage(eStorage::TYPE_POSTGRES);
  // Both processes get the same operator arguments and, through the fixture, the same database.
  const std::vector<std::string> key = OperatorArgs();
  ServerProcess& a = StartServer(key);
  ServerProcess& b = StartServer(key);
  ASSERT_TRUE(a.IsUp() && b.IsUp());

  // Players post through A while others post through B, at the same time.
  std::vector<std::unique_ptr<TestClient>> through_a;
  std::vector<std::unique_ptr<TestClient>> through_b;
  for (int i = 0; i < 6; ++i) {
    through_a.push_back(NewPlayer(a));
    through_b.push_back(NewPlayer(b));
  }
  std::vector<std::thread> posters;
  for (int i = 0; i < 6; ++i) {
    posters.emplace_back([&, i] {
      for (int floor = 1; floor <= 10; ++floor) {
        // The best values are 10, 20, 30, 10, 20, 30 for A's players and 10, 20, 10, 20, 10, 20
        // for B's, so the top is 30 and there are many ties. EXPECT is used because an ASSERT
        // would only leave the lambda.
        EXPECT_EQ(through_a[i]->Post("Ranking_0", floor * (i % 3 + 1)).status, 200);
        EXPECT_EQ(through_b[i]->Post("Ranking_0", floor * (i % 2 + 1)).status, 200);
      }
    });
  }
  for (auto& t : posters) {
    t.join();
  }
  const Answer page_a = through_a[0]->Call("GET", "/v1/boards/Ranking_0");
  const Answer page_b = through_b[0]->Call("GET", "/v1/boards/Ranking_0");
  // Twelve players posted ten times each, yet each holds one entry.
  ASSERT_EQ(page_a.body["entries"].size(), 12u);
  // Whole bodies are compared, so both processes must also put players with equal values in the
  // same order.
  EXPECT_EQ(page_a.body, page_b.body);
  EXPECT_EQ(page_a.body["entries"][0]["value"], 30);

  // A session made by A is good on B, and positions agree whichever process answers.
  TestClient on_b(b.Port());
  on_b.token = through_a[3]->token;
  EXPECT_EQ(on_b.Call("GET", "/v1/boards/Ranking_0/around").body,
            through_a[3]->Call("GET", "/v1/boards/Ranking_0/around").body);

  // Wrong passwords counted by A lock the account on B too.
  for (int i = 0; i < 10; ++i) {
    // Each new password matches no transfer, so it is answered 404 and counted as a wrong try;
    // after ten of them the next try gets 429.
    ASSERT_EQ(through_a[1]->Call("GET", "/v1/transfers/" + TestClient::NewPassword()).status, 404);
  }
  TestClient walker_b(b.Port());
  walker_b.token = through_a[1]->token;
  EXPECT_EQ(walker_b.Call("GET", "/v1/transfers/" + TestClient::NewPassword()).status, 429);

  // An operator's flag set through A hides the player from B's boards.
  const json flag{{"cheat", true}};
  ASSERT_EQ(Operator(a, "PUT",
                     "/console/api/players/" + page_b.body["entries"][0]["player_id"].get<std::string>() + "/cheat",
                     &flag)
                .status,
            200);
  const Answer after = through_b[0]->Call("GET", "/v1/boards/Ranking_0");
  // One of the twelve is hidden, and the positions close up: the next player moves to position 0.
  ASSERT_EQ(after.body["entries"].size(), 11u);
  EXPECT_NE(after.body["entries"][0]["player_id"], page_b.body["entries"][0]["player_id"]);
  EXPECT_EQ(after.body["entries"][0]["position"], 0);
}

TEST_F(OperationsTest, CheckConfigFindsWhatWouldStopAStart)
{
  const std::string folder = ServerProcess::TempFolder("check");
  const std::string key = folder + "/operator.key";
  std::ofstream(key) << "a-key-long-enough-for-the-console\n";
  std::string out;
  // Both good cases name a database that does not exist yet. The PostgreSQL settings are quoted
  // for the shell because they contain spaces, and names under .invalid are reserved never to
  // resolve.
  const std::pair<std::string, int> cases[] = {
      {"--storage sqlite:" + folder + "/new.db", 0},
      {"--storage sqlite:" + folder + "/new.db --operator-key-file " + key, 0},
      {"--storage sqlite:" + folder + "/new.db --operator-key-file " + folder + "/missing.key", 1},
      {"--storage sqlite:" + folder + "/new.db --operator-key-file " + key + " --console-dir " + folder, 1},
      {"--storage sqlite:" + folder + "/no/such/folder/a.db", 1},
      {"--storage 'postgres:host=127.0.0.1 port=1 dbname=none'", 1},
      {"--storage sqlite:" + folder + "/new.db --address no.such.host.invalid", 1},
  };
  for (const auto& [args, status] : cases) {
    EXPECT_EQ(RunServer("--check-config " + args, out), status) << args << "\n" << out;
    // The printed verdict must agree with the exit status.
    EXPECT_NE(out.find(status == 0 ? "configuration ok" : "configuration has problems"), std::string::npos) << out;
  }
  // A check makes nothing.
  EXPECT_FALSE(std::filesystem::exists(folder + "/new.db"));
  std::filesystem::remove_all(folder);
}

TEST_F(OperationsTest, MetricsAndAccessLog)
{
  ServerProcess& server = StartServer({"--trusted-proxies", "127.0.0.1"});
  auto p = NewPlayer(server);
  // One accepted and one refused post make the two counters below exactly 1.
  ASSERT_EQ(p->Post("Ranking_0", 3).status, 200);
  EXPECT_EQ(p->Post(DayBoard(-5), 3).status, 403);
  TestClient scraper(server.Port());
  std::string text;
  {
    httplib::Client raw("127.0.0.1", server.Port());
    const auto r = raw.Get("/metrics");
    ASSERT_TRUE(r);
    text = r->body;
    // rfind from position 0 tests for a prefix, so parameters after the version are allowed.
    EXPECT_EQ(r->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
  }
  // The newline after each value is part of the match, so a count of 10 cannot pass for 1.
  for (const char* line :
       {"sorano_requests_total{route=\"/v1/stats\",method=\"POST\",status=\"200\"} 1\n",
        "sorano_requests_total{route=\"/v1/stats\",method=\"POST\",status=\"403\"} 1\n",
        "sorano_limits_hit_total{kind=\"board_closed\"} 1\n", "sorano_request_seconds_count{route=\"/v1/login\"} 1\n",
        "# TYPE sorano_open_connections gauge\n", "# TYPE sorano_storage_seconds histogram\n",
        "sorano_request_errors_total 0\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  EXPECT_EQ(text.find("sorano_storage_seconds_count 0\n"), std::string::npos);
  // Only the configured addresses read it: not another machine, nor one behind the proxy.
  EXPECT_EQ(scraper.CallFrom("127.0.0.2", "GET", "/metrics").status, 404);
  // The connection comes from a trusted proxy, so the forwarded address counts as the client's,
  // and that one may not read the metrics.
  EXPECT_EQ(scraper.CallFrom("127.0.0.1", "GET", "/metrics", "X-Forwarded-For: 203.0.113.5\r\n").status, 404);

  // One access line per request, with the client's address and the route, never the path.
  const std::string psw = TestClient::NewPassword();
  EXPECT_EQ(p->Call("GET", "/v1/transfers/" + psw).status, 404);
  // Read after the last request, so that the lines of all the calls above can be found in it.
  const std::string log = server.LogText();
  for (const char* line : {"access 127.0.0.1 POST /v1/login 200 ", "access 127.0.0.1 POST /v1/stats 403 ",
                           "access 127.0.0.2 GET /metrics 404 ", "access 203.0.113.5 GET /metrics 404 ",
                           "access 127.0.0.1 GET /v1/transfers/{password} 404 "}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // Searches the whole log, not just the access lines, so the password may not appear in any other
  // message either.
  EXPECT_EQ(log.find(psw), std::string::npos);
}
