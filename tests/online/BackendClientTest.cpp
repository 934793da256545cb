// The backend client against a fake server: answers that break the contract fail cleanly with a
// report, an expired session is renewed unseen, a stalled server times out, nothing reaches the
// game thread outside Pump, and no report carries a secret.

#include "online/BackendClient.h"
#include "FakeServer.h"
#include "OnlineTestUtil.h"
#include "online/desktop/HttplibTransport.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

using online_test::PumpUntil;

namespace {
using namespace std::chrono_literals;

// Test values that are searched for later in reports and log lines, so they must not occur there
// by chance, as a common word would.
const std::string CUSTOM_ID = "abcdefghijkmnpqr";
const std::string PASSWORD = "Zx23456Y";

// Builds a client over the real HTTP transport, so the tests exchange actual requests with the
// fake server. The address goes in twice, to the settings and to the transport, and both must name
// the same server.
std::unique_ptr<BackendClient> MakeClient(const std::string& url, double timeout = 5.0)
{
  BackendSettings settings;
  settings.server_url = url;
  settings.timeout_seconds = timeout;
  // 65536 bytes, which the 200 KiB sign-in body exceeds. The 300 KiB replay exceeds it too and
  // must still arrive.
  settings.max_response_bytes = 64 * 1024;
  return std::make_unique<BackendClient>(settings, std::make_unique<HttplibTransport>(url));
}

// What one call came to. The callbacks write into it by reference, so a test must pump until Done
// before reading it. Successes are counted, not flagged, so that a callback that ran twice shows
// as 2 where 1 is expected.
struct Outcome
{
  int ok = 0;
  std::optional<BackendError> error;
  bool Done() const { return ok > 0 || error.has_value(); }
};
} // namespace

// Every row gets its own server and client, so no session or connection carries over from the row
// before.
TEST(BackendClient, AnswersOutsideTheContractFailWithAReport)
{
  struct Case
  {
    const char* name;
    int status;
    std::string body;
    const char* code;
  };
  // The rows with status 200 can only be refused for their body. For the other two the status
  // decides: a fault that brings its own code passes it on ("internal"), and one with an empty
  // body gets a code made from the status, 503 becoming "http_503".
  const Case cases[] = {
      {"not JSON", 200, "<html>hello</html>", "bad_answer"},
      {"a list", 200, "[1, 2]", "bad_answer"},
      {"no token", 200, R"({"player_id": "p1", "created": true})", "bad_answer"},
      {"created as text", 200, R"({"player_id": "p1", "created": "yes", "token": "t"})", "bad_answer"},
      {"empty token", 200, R"({"player_id": "p1", "created": false, "token": ""})", "bad_answer"},
      {"huge body", 200, std::string(200 * 1024, ' ') + "{}", "bad_answer"},
      {"server fault", 500, R"({"error": {"code": "internal", "message": "disk full"}})", "internal"},
      {"error without body", 503, "", "http_503"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the client, so it is destroyed after it and the client never outlives its
    // server.
    FakeServer fake;
    fake.server.Post("/v1/login",
                     [&](const httplib::Request&, httplib::Response& res) { Reply(res, c.status, c.body); });
    auto client = MakeClient(fake.Start());
    Outcome out;
    client->Login(
        CUSTOM_ID, true, [&](const BackendLoginResult&) { ++out.ok; }, [&](const BackendError& e) { out.error = e; });
    // A failed ASSERT leaves the whole test, so the remaining rows are not run. The one on the
    // error below also guards the reads through it.
    ASSERT_TRUE(PumpUntil(*client, [&] { return out.Done(); }));
    EXPECT_EQ(out.ok, 0);
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(out.error->code, c.code);
    // The report has to say which operation failed, not just the code.
    EXPECT_NE(out.error->report.find("sign-in"), std::string::npos) << out.error->report;
  }
}

// One bad entry fails the whole answer: the success callback must not run with the entry left out
// or patched up.
TEST(BackendClient, BoardEntriesAreCheckedOneByOne)
{
  struct Case
  {
    const char* name;
    const char* entries;
    bool ok;
    // The defaults are what the client must fill in when the answer leaves the fields out, as the
    // "good" row does: no replay is 0, and not waiting.
    int64_t replay = 0;
    bool waiting = false;
  };
  // The large replay number is 2^33 + 1; cut to 32 bits it would come out as 1. A replay of 0 is
  // refused when sent, which keeps 0 free to mean "none". The value 2147483648 is one more than a
  // signed 32-bit integer holds. Types are strict: 1 is not true and "7" is not a number.
  const Case cases[] = {
      {"good", R"([{"position": 0, "player_id": "a", "name": "x", "value": 30}])", true},
      {"with a replay", R"([{"position": 0, "player_id": "a", "name": "x", "value": 30, "replay": 8589934593}])", true,
       8589934593},
      {"waiting", R"([{"position": 0, "player_id": "a", "name": "x", "value": 30, "waiting": true}])", true, 0, true},
      {"replay 0", R"([{"position": 0, "player_id": "a", "name": "x", "value": 3, "replay": 0}])", false},
      {"replay as text", R"([{"position": 0, "player_id": "a", "name": "x", "value": 3, "replay": "7"}])", false},
      {"waiting as 1", R"([{"position": 0, "player_id": "a", "name": "x", "value": 3, "waiting": 1}])", false},
      {"empty", "[]", true},
      {"value over 32 bits", R"([{"position": 0, "player_id": "a", "name": "x", "value": 2147483648}])", false},
      {"negative position", R"([{"position": -1, "player_id": "a", "name": "x", "value": 3}])", false},
      {"name missing", R"([{"position": 0, "player_id": "a", "value": 3}])", false},
      {"value as text", R"([{"position": 0, "player_id": "a", "name": "x", "value": "3"}])", false},
      {"entry not an object", "[7]", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeServer fake;
    // The handler also checks the request: start 0 and count 100, as passed to GetBoard, must
    // arrive as query parameters.
    fake.server.Get(R"(/v1/boards/Ranking_0)", [&](const httplib::Request& req, httplib::Response& res) {
      EXPECT_EQ(req.get_param_value("start"), "0");
      EXPECT_EQ(req.get_param_value("count"), "100");
      Reply(res, 200, std::string(R"({"entries": )") + c.entries + "}");
    });
    auto client = MakeClient(fake.Start());
    Outcome out;
    std::vector<BackendBoardEntry> got;
    client->GetBoard(
        "Ranking_0", 0, 100,
        [&](const std::vector<BackendBoardEntry>& entries) {
          got = entries;
          ++out.ok;
        },
        [&](const BackendError& e) { out.error = e; });
    ASSERT_TRUE(PumpUntil(*client, [&] { return out.Done(); }));
    EXPECT_EQ(out.ok == 1, c.ok);
    // The "empty" row succeeds with no entries, so there is no first entry to look at.
    if (c.ok && !got.empty()) {
      EXPECT_EQ(got[0].replay, c.replay);
      EXPECT_EQ(got[0].waiting, c.waiting);
    }
    if (!c.ok) {
      EXPECT_EQ(out.error->code, "bad_answer");
    }
  }
}

TEST(BackendClient, AReplayDownloadsAsBytesLargerThanAnyJsonAnswer)
{
  // Bytes that are no JSON, with a zero inside, longer than the client's limit for JSON answers.
  std::string file(300 * 1024, '\x1a');
  // Passing the bytes through a C string anywhere would cut the file to its first 10.
  file[10] = '\0';
  FakeServer fake;
  fake.server.Get(R"(/v1/replays/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.matches[1] == "42") {
      res.set_content(file, "application/octet-stream");
    } else {
      Reply(res, 404, R"({"error": {"code": "not_found", "message": "no such replay"}})");
    }
  });
  auto client = MakeClient(fake.Start());
  std::string got;
  Outcome out;
  client->GetReplay(
      42,
      [&](const std::string& bytes) {
        got = bytes;
        ++out.ok;
      },
      [&](const BackendError& e) { out.error = e; });
  ASSERT_TRUE(PumpUntil(*client, [&] { return out.Done(); }));
  EXPECT_EQ(out.ok, 1);
  // Compared as a plain bool, so a mismatch does not print two 300 KiB strings.
  EXPECT_TRUE(got == file);

  // A refused download on the same client: its error answer is still read as JSON, giving the
  // server's own code beside the status.
  Outcome gone;
  client->GetReplay(
      43, [&](const std::string&) { ++gone.ok; }, [&](const BackendError& e) { gone.error = e; });
  ASSERT_TRUE(PumpUntil(*client, [&] { return gone.Done(); }));
  ASSERT_TRUE(gone.error.has_value());
  EXPECT_EQ(gone.error->status, 404);
  EXPECT_EQ(gone.error->code, "not_found");
}

// The expected course is: sign-in gives token1, the read with it gets 401, a second sign-in gives
// token2, and the repeated read succeeds. The caller sees a single success and no error.
TEST(BackendClient, AnExpiredSessionIsRenewedUnderTheSameIdentifier)
{
  FakeServer fake;
  std::vector<std::string> logins; // bodies of the sign-ins the server saw
  std::atomic<int> data_reads{0};
  fake.server.Post("/v1/login", [&](const httplib::Request& req, httplib::Response& res) {
    // Stored before the answer is built, so the size in the token is already this sign-in's
    // number: token1, then token2.
    logins.push_back(req.body);
    Reply(res, 200,
          R"({"player_id": "p1", "created": false, "token": "token)" + std::to_string(logins.size()) +
              R"(", "expires_in": 3600})");
  });
  fake.server.Get("/v1/data", [&](const httplib::Request& req, httplib::Response& res) {
    ++data_reads;
    // Only the second session is still valid: the first one has expired.
    if (req.get_header_value("Authorization") != "Bearer token2") {
      Reply(res, 401, R"({"error": {"code": "unauthorized", "message": "session expired"}})");
      return;
    }
    Reply(res, 200, R"({"data": {"cheat": "0"}})");
  });
  auto client = MakeClient(fake.Start());
  Outcome login;
  client->Login(
      CUSTOM_ID, true, [&](const BackendLoginResult&) { ++login.ok; }, [&](const BackendError& e) { login.error = e; });
  ASSERT_TRUE(PumpUntil(*client, [&] { return login.Done(); }));
  ASSERT_EQ(login.ok, 1);

  Outcome read;
  std::map<std::string, std::string> data;
  client->GetData(
      {"cheat"},
      [&](const std::map<std::string, std::string>& d) {
        data = d;
        ++read.ok;
      },
      [&](const BackendError& e) { read.error = e; });
  // Waiting for the pending count as well makes sure that no call is still under way when the
  // requests are counted.
  ASSERT_TRUE(PumpUntil(*client, [&] { return read.Done() && client->GetPendingCount() == 0; }));
  EXPECT_EQ(read.ok, 1);
  EXPECT_FALSE(read.error.has_value());
  EXPECT_EQ(data["cheat"], "0");
  EXPECT_EQ(data_reads.load(), 2);
  ASSERT_EQ(logins.size(), 2u);
  // The renewal signs in to the same account and never creates one.
  EXPECT_NE(logins[1].find(CUSTOM_ID), std::string::npos);
  // The test's own sign-in passed true, so false can only come from the renewal. The search text
  // has no space after the colon and so relies on the body being compact JSON.
  EXPECT_NE(logins[1].find("\"create\":false"), std::string::npos) << logins[1];
}

// The write is answered 401 each time and the renewal 404. The write goes out twice and the
// sign-ins stop at two, so a refused renewal cannot start an endless round. The caller gets the
// write's "unauthorized", not the renewal's "not_found".
TEST(BackendClient, ASessionThatCannotBeRenewedFailsOnce)
{
  FakeServer fake;
  std::atomic<int> logins{0};
  std::atomic<int> writes{0};
  fake.server.Post("/v1/login", [&](const httplib::Request&, httplib::Response& res) {
    // The first sign-in works; the account is gone by the time of the renewal.
    if (++logins == 1) {
      Reply(res, 200, R"({"player_id": "p1", "created": true, "token": "t1", "expires_in": 1})");
    } else {
      Reply(res, 404, R"({"error": {"code": "not_found", "message": "no account"}})");
    }
  });
  fake.server.Put(R"(/v1/data/Backup)", [&](const httplib::Request&, httplib::Response& res) {
    ++writes;
    Reply(res, 401, R"({"error": {"code": "unauthorized", "message": "expired"}})");
  });
  auto client = MakeClient(fake.Start());
  Outcome login;
  client->Login(
      CUSTOM_ID, true, [&](const BackendLoginResult&) { ++login.ok; }, [&](const BackendError& e) { login.error = e; });
  ASSERT_TRUE(PumpUntil(*client, [&] { return login.Done(); }));
  Outcome write;
  client->PutData(
      "Backup", "DELETE FROM t0", [&] { ++write.ok; }, [&](const BackendError& e) { write.error = e; });
  ASSERT_TRUE(PumpUntil(*client, [&] { return write.Done() && client->GetPendingCount() == 0; }));
  ASSERT_TRUE(write.error.has_value());
  EXPECT_EQ(write.error->code, "unauthorized");
  EXPECT_EQ(logins.load(), 2);
  EXPECT_EQ(writes.load(), 2);
}

TEST(BackendClient, AStalledServerTimesOutAndNothingArrivesOutsidePump)
{
  FakeServer fake;
  std::atomic<bool> release{false};
  fake.server.Get("/v1/data", [&](const httplib::Request&, httplib::Response& res) {
    // Holds the answer back until the test releases it, so the client's 0.3 second limit must run
    // out first.
    while (!release) {
      std::this_thread::sleep_for(5ms);
    }
    Reply(res, 200, R"({"data": {}})");
  });
  auto client = MakeClient(fake.Start(), 0.3);
  Outcome out;
  client->GetData(
      {}, [&](const std::map<std::string, std::string>&) { ++out.ok; }, [&](const BackendError& e) { out.error = e; });
  // The call returned at once; without a Pump nothing ever runs on this thread.
  std::this_thread::sleep_for(600ms);
  // The 600 ms slept are twice the time limit, yet the call still counts as pending: its failure
  // is delivered, and the count lowered, only by a Pump.
  EXPECT_FALSE(out.Done());
  EXPECT_EQ(client->GetPendingCount(), 1);
  ASSERT_TRUE(PumpUntil(*client, [&] { return out.Done(); }));
  // The handler's loop has no other way out, so it is released once the timeout has been
  // delivered.
  release = true;
  ASSERT_TRUE(out.error.has_value());
  EXPECT_EQ(out.error->code, "transport");
  EXPECT_EQ(client->GetPendingCount(), 0);
}

// The two secrets travel differently, the identifier in a request body and the password in the
// path of the address, and the server repeats both in its error messages.
TEST(BackendClient, ReportsNeverCarrySecrets)
{
  FakeServer fake;
  // A careless server echoing what it was sent, in its error message and its body.
  fake.server.Post("/v1/login", [&](const httplib::Request& req, httplib::Response& res) {
    const std::string id = nlohmann::json::parse(req.body).value("custom_id", "");
    Reply(res, 400, R"({"error": {"code": "bad_request", "message": "cannot use )" + id + R"("}})");
  });
  fake.server.Get(R"(/v1/transfers/([A-Za-z0-9]+))", [&](const httplib::Request& req, httplib::Response& res) {
    Reply(res, 404,
          R"({"error": {"code": "not_found", "message": "no transfer )" + std::string(req.matches[1]) + R"("}})");
  });
  std::vector<std::string> lines;
  // The listener writes into a local vector, so it has to be removed before that vector goes out
  // of scope. Each line is copied, since a string_view does not own its text.
  Log::SetListener([&](eLogLevel, std::string_view line) { lines.emplace_back(line); });
  auto client = MakeClient(fake.Start());
  Outcome login;
  Outcome lookup;
  client->Login(
      CUSTOM_ID, false, [&](const BackendLoginResult&) { ++login.ok; },
      [&](const BackendError& e) { login.error = e; });
  client->LookupTransfer(
      PASSWORD, [&](const BackendTransferLookup&) { ++lookup.ok; }, [&](const BackendError& e) { lookup.error = e; });
  ASSERT_TRUE(PumpUntil(*client, [&] { return login.Done() && lookup.Done(); }));
  Log::SetListener({});
  ASSERT_TRUE(login.error && lookup.error);
  for (const std::string& text : {login.error->report, lookup.error->report}) {
    EXPECT_EQ(text.find(CUSTOM_ID), std::string::npos) << text;
    EXPECT_EQ(text.find(PASSWORD), std::string::npos) << text;
    // The mask must be there: leaving the server's message out altogether would pass the two
    // checks above but not this one.
    EXPECT_NE(text.find("***"), std::string::npos) << text;
  }
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(CUSTOM_ID), std::string::npos) << line;
    EXPECT_EQ(line.find(PASSWORD), std::string::npos) << line;
  }
}

// Offline the client takes a null transport. The failure still does not run inside the call
// itself: it waits for Pump, which returns 1 for the one call it finished, so callers meet the
// same order of events as online.
TEST(BackendClient, OfflineEveryCallFailsAtTheNextPumpWithoutTheNetwork)
{
  BackendSettings settings;
  settings.offline = true;
  BackendClient client(settings, nullptr);
  EXPECT_FALSE(client.IsOnline());
  Outcome out;
  client.PostStat(
      "Ranking_0", 3, [&](int) { ++out.ok; }, [&](const BackendError& e) { out.error = e; });
  EXPECT_FALSE(out.Done());
  EXPECT_EQ(client.Pump(), 1);
  ASSERT_TRUE(out.error.has_value());
  EXPECT_EQ(out.error->code, "offline");
}

TEST(BackendSettings, ServerAddressFromCommandLineEnvironmentOrDefault)
{
  // The variable may be set in the shell that runs the tests, which would hide the default.
  unsetenv("SORANO_SERVER");
  EXPECT_EQ(BackendSettings::ChooseServerUrl(""), "http://127.0.0.1:8787");
  setenv("SORANO_SERVER", "http://10.0.0.5:9000", 1);
  EXPECT_EQ(BackendSettings::ChooseServerUrl(""), "http://10.0.0.5:9000");
  // The variable is still set here, so this shows that the command line wins over it.
  EXPECT_EQ(BackendSettings::ChooseServerUrl("http://127.0.0.1:1234"), "http://127.0.0.1:1234");
  // The environment belongs to the whole process and would otherwise reach later tests.
  unsetenv("SORANO_SERVER");

  // Plain http only reaches a server on this machine; anything else must be https.
  struct Case
  {
    const char* url;
    // Whether the address is well formed: http or https, a host, perhaps a port, and no path
    // beyond a single slash. Whether it may be used is the separate field below.
    bool valid;
    bool allowed;
    const char* host;
  };
  // Two rows begin with a loopback name but go on as a domain elsewhere; comparing only the start
  // of the host would let plain http through to them. With https the host does not matter.
  const Case cases[] = {
      {"http://127.0.0.1:8787", true, true, "127.0.0.1"},
      {"https://example.org", true, true, "example.org"},
      {"http://[::1]:8787/", true, true, "[::1]"},
      {"http://localhost:8787", true, true, "localhost"},
      {"http://127.0.0.2", true, true, "127.0.0.2"},
      {"http://10.0.0.5:9000", true, false, "10.0.0.5"},
      {"http://example.org", true, false, "example.org"},
      {"http://127.0.0.1.example.org", true, false, "127.0.0.1.example.org"},
      {"http://localhost.example.org:8787", true, false, "localhost.example.org"},
      {"https://127.0.0.1:8443", true, true, "127.0.0.1"},
      {"ftp://example.org", false, false, "example.org"},
      {"127.0.0.1:8787", false, false, "127.0.0.1"},
      {"http://host:8787/v1", false, false, "host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(HttplibTransport::IsValidServerUrl(c.url), c.valid);
    // CheckServerUrl answers with a text, and an empty one means the address is allowed.
    EXPECT_EQ(HttplibTransport::CheckServerUrl(c.url).empty(), c.allowed);
    BackendSettings s;
    s.server_url = c.url;
    // The host is also expected from addresses that are refused, such as one without a scheme. An
    // IPv6 host keeps its brackets, and the port is dropped.
    EXPECT_EQ(s.GetHost(), c.host);
  }
}
