// The server's security, one case per rule, each against a fresh server on each storage.
#include "ServerFixture.h"

#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

using json = nlohmann::json;

namespace {
// Runs a table of rules against a live server process, once for each storage kind. A rule is a
// plain function that gets the fixture and a server already started with that rule's arguments,
// and talks to it over HTTP through test clients. The parameterised test picks the storage, builds
// the arguments, starts the server and only then calls the rule. The name is declared ahead
// because the table's entry type mentions the fixture, while the fixture's base class needs that
// entry type complete.
class SecurityTest;
struct SecurityCase
{
  const char* name;
  std::vector<std::string> args;
  void (*run)(SecurityTest& t, ServerProcess& server);
};

// The rules are free functions, so the using declarations make the fixture members they need
// public here. A rule that needs another fixture member needs another line among them.
class SecurityTest : public ServerFixture, public ::testing::WithParamInterface<std::tuple<SecurityCase, eStorage>>
{
public:
  using ServerFixture::DayBoard;
  using ServerFixture::folder;
  using ServerFixture::NewPlayer;
  using ServerFixture::Operator;
  using ServerFixture::operator_key;
  using ServerFixture::storage_kind;
  // Reads in binary so that no byte is translated before the search. A file that cannot be opened
  // gives an empty string, so a missing write-ahead log simply adds nothing.
  std::string FileBytes(const std::string& name)
  {
    std::ifstream in(folder + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The assertion returns from this helper only. If the flag cannot be set, the calling rule is
  // marked failed but still runs on.
  void Flag(ServerProcess& server, const std::string& player, bool cheat)
  {
    const json body{{"cheat", cheat}};
    ASSERT_EQ(Operator(server, "PUT", "/console/api/players/" + player + "/cheat", &body).status, 200);
  }
};

// Keeps the order in which the server listed the entries, so comparing the result checks the
// ranking as well as who is on the board.
std::vector<std::string> Ids(const Answer& a)
{
  std::vector<std::string> out;
  for (const auto& e : a.body["entries"]) {
    out.push_back(e["player_id"].get<std::string>());
  }
  return out;
}

// Puts an identifier, a session token and a transfer password into the server, then searches the
// raw database files for each of them.
void StoresOnlyHashes(SecurityTest& t, ServerProcess& server)
{
  if (t.storage_kind != eStorage::TYPE_SQLITE) {
    GTEST_SKIP() << "reads the SQLite file";
  }
  const std::string id = TestClient::NewCustomId();
  TestClient c(server.Port());
  ASSERT_EQ(c.Login(id, true).status, 200);
  const std::string psw = TestClient::NewPassword();
  const json issue{{"snapshot", "DELETE FROM t0"}};
  ASSERT_EQ(c.Call("PUT", "/v1/transfers/" + psw, &issue).status, 200);
  // The server has to be down before the files are read, and an exit code other than 0 fails the
  // rule here.
  ASSERT_EQ(server.Stop(), 0);
  // In write-ahead mode recent rows may still be in the log and not yet in the main file, so both
  // are searched as one string.
  const std::string bytes = t.FileBytes("game.db") + t.FileBytes("game.db-wal");
  // The player id is stored in clear and must be found. Without this check the three searches
  // below would also pass on an empty or wrong file.
  EXPECT_NE(bytes.find(c.player_id), std::string::npos);
  EXPECT_EQ(bytes.find(id), std::string::npos);
  EXPECT_EQ(bytes.find(c.token), std::string::npos);
  EXPECT_EQ(bytes.find(psw), std::string::npos);
}

// Tries seven unusable headers on nine routes, 63 calls in all, and expects the same 401 with the
// same code from each.
void RefusesWithoutValidToken(SecurityTest&, ServerProcess& server)
{
  TestClient c(server.Port());
  ASSERT_EQ(c.Login(TestClient::NewCustomId(), true).status, 200);
  // The near misses matter most: the real token under another scheme, the real token with no
  // scheme, and the real token with one character added.
  const std::string headers[] = {
      "", "Bearer", "Bearer ", "Bearer nonsense", "Basic " + c.token, c.token, "Bearer " + c.token + "x"};
  const std::pair<const char*, const char*> calls[] = {
      {"GET", "/v1/data"},       {"PUT", "/v1/data/Backup"},        {"POST", "/v1/stats"},
      {"PUT", "/v1/name"},       {"GET", "/v1/boards/Ranking_0"},   {"GET", "/v1/boards/Ranking_0/around"},
      {"DELETE", "/v1/entries"}, {"GET", "/v1/transfers/abcdefgh"}, {"POST", "/v1/transfers/abcdefgh/use"},
  };
  for (const std::string& h : headers) {
    for (const auto& [method, path] : calls) {
      // One body carries the fields of several routes. Its value "x" is not a number, which earns
      // a signed-in player a 400 on /v1/stats, so a 401 there shows that the token is checked
      // before the body.
      const Answer a = c.CallRaw(method, path, R"({"value":"x","board":"Ranking_0","name":"abc","snapshot":"x"})", h);
      EXPECT_EQ(a.status, 401) << method << " " << path << " with '" << h << "'";
      EXPECT_EQ(a.Code(), "unauthorized");
    }
  }
  EXPECT_TRUE(c.Call("GET", "/v1/boards/Ranking_0").body["entries"].empty());
}

void TokensExpire(SecurityTest&, ServerProcess& server)
{
  TestClient c(server.Port());
  const std::string id = TestClient::NewCustomId();
  ASSERT_EQ(c.Login(id, true).status, 200);
  EXPECT_EQ(c.Call("GET", "/v1/data").status, 200);
  // The case starts the server with sessions of 2 seconds, so 2100 ms is just past the end. Change
  // the two numbers together.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(c.Call("GET", "/v1/data").status, 401);
  // Signing in without the create flag succeeds only if the account outlived its session.
  ASSERT_EQ(c.Login(id, false).status, 200);
  EXPECT_EQ(c.Call("GET", "/v1/data").status, 200);
}

// "vip" is reserved by this case's --reserved-keys argument, while "cheat" is reserved although
// the argument does not name it.
void ReservedKeysStayWithOperators(SecurityTest& t, ServerProcess& server)
{
  auto p = t.NewPlayer(server);
  const json value{{"value", "0"}};
  // Refused before an operator ever set it, and afterwards.
  for (const char* key : {"cheat", "vip"}) {
    const Answer a = p->Call("PUT", std::string("/v1/data/") + key, &value);
    EXPECT_EQ(a.status, 403) << key;
    EXPECT_EQ(a.Code(), "forbidden");
  }
  // A key that was never set is left out of the answer, so the refused writes above must leave an
  // empty object.
  EXPECT_EQ(p->Call("GET", "/v1/data?keys=cheat").body["data"], json::object());
  t.Flag(server, p->player_id, true);
  // The operator sends the boolean true and the player reads back the string "1". The player's own
  // "0" is refused on the next line and must not replace it.
  EXPECT_EQ(p->Call("GET", "/v1/data?keys=cheat").body["data"], (json{{"cheat", "1"}}));
  EXPECT_EQ(p->Call("PUT", "/v1/data/cheat", &value).status, 403);
  EXPECT_EQ(p->Call("GET", "/v1/data").body["data"], (json{{"cheat", "1"}}));
  // Keys are exact: another spelling is the player's own.
  EXPECT_EQ(p->Call("PUT", "/v1/data/Cheat", &value).status, 200);
}

// The cheater has the higher score on both boards, one posted before the flag and one after, so a
// board that failed to hide either would list the cheater first.
void FlaggedAccountsLeaveTheBoards(SecurityTest& t, ServerProcess& server)
{
  auto honest = t.NewPlayer(server);
  auto cheater = t.NewPlayer(server);
  cheater->Post("Ranking_0", 99);
  honest->Post("Ranking_0", 10);
  t.Flag(server, cheater->player_id, true);
  // Posts after the flag are kept out too.
  const std::string today = SecurityTest::DayBoard();
  cheater->Post(today, 50);
  honest->Post(today, 5);
  for (const std::string& board : {std::string("Ranking_0"), today}) {
    EXPECT_EQ(Ids(honest->Call("GET", "/v1/boards/" + board)), std::vector<std::string>{honest->player_id});
    // Positions count from 0 and skip hidden players: 10 points rank first although the flagged
    // account has 99.
    EXPECT_EQ(honest->Call("GET", "/v1/boards/" + board + "/around").body["entries"][0]["position"], 0);
    EXPECT_TRUE(cheater->Call("GET", "/v1/boards/" + board + "/around").body["entries"].empty());
  }
  t.Flag(server, cheater->player_id, false);
  // The 50 points posted while flagged were kept and only hidden, so they come back above the
  // honest 5 once the flag is cleared.
  EXPECT_EQ(Ids(honest->Call("GET", "/v1/boards/" + today)),
            (std::vector<std::string>{cheater->player_id, honest->player_id}));
}

void WrongPasswordsLockTheAccount(SecurityTest&, ServerProcess& server)
{
  const std::string id = TestClient::NewCustomId();
  TestClient owner(server.Port());
  ASSERT_EQ(owner.Login(id, true).status, 200);
  const std::string psw = TestClient::NewPassword();
  const json issue{{"snapshot", "DELETE FROM t0"}};
  ASSERT_EQ(owner.Call("PUT", "/v1/transfers/" + psw, &issue).status, 200);

  // A second client on the same account makes the guesses, with a session of its own.
  TestClient walker(server.Port());
  ASSERT_EQ(walker.Login(id, false).status, 200);
  // Ten misses are still answered 404, and it is the lookup after them that meets the lock. Fewer
  // rounds would leave the account open and the checks below would fail.
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(walker.Call("GET", "/v1/transfers/" + TestClient::NewPassword()).status, 404);
  }
  // Even the right password is refused now, from this address and from another one, and no
  // other route (issue, use) answers either.
  const Answer locked = walker.Call("GET", "/v1/transfers/" + psw);
  EXPECT_EQ(locked.status, 429);
  EXPECT_EQ(locked.Code(), "rate_limited");
  // The wait must be at least 3500 seconds, a little over 58 minutes. The bound is a minimum
  // because the remaining time shrinks while the test runs.
  EXPECT_GE(std::stoi(locked.retry_after), 3500);
  EXPECT_EQ(walker.CallFrom("127.0.0.2", "GET", "/v1/transfers/" + psw).status, 429);
  EXPECT_EQ(walker.Call("PUT", "/v1/transfers/" + psw, &issue).status, 429);
  EXPECT_EQ(walker.Call("POST", "/v1/transfers/" + psw + "/use", &issue).status, 429);
  // Another account, from another address, is not affected.
  TestClient other(server.Port());
  ASSERT_EQ(other.Login(TestClient::NewCustomId(), true).status, 200);
  // The password is right but belongs to another account, so the answer is 404: a lookup finds
  // only the caller's own transfers, and this caller is not locked.
  EXPECT_EQ(other.CallFrom("127.0.0.3", "GET", "/v1/transfers/" + psw).status, 404);
}

// Counterpart of the lock rule: five accounts with two misses each make the same ten misses that
// lock a single account, yet nobody may be locked.
void WrongPasswordsNeverLockOthers(SecurityTest& t, ServerProcess& server)
{
  // Ten wrong guesses spread over five accounts from one address (a proxy, a mobile network).
  for (int i = 0; i < 5; ++i) {
    auto p = t.NewPlayer(server);
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(p->Call("GET", "/v1/transfers/" + TestClient::NewPassword()).status, 404);
    }
  }
  // Another player there still issues, looks up and uses its own transfer, and its own wrong
  // guesses are its own.
  auto fresh = t.NewPlayer(server);
  const std::string psw = TestClient::NewPassword();
  const json issue{{"snapshot", "DELETE FROM t0"}};
  EXPECT_EQ(fresh->Call("PUT", "/v1/transfers/" + psw, &issue).status, 200);
  // A wrong guess goes between issuing and looking up, to show that one miss of its own does not
  // stop the player either.
  EXPECT_EQ(fresh->Call("GET", "/v1/transfers/" + TestClient::NewPassword()).status, 404);
  EXPECT_EQ(fresh->Call("GET", "/v1/transfers/" + psw).status, 200);
  EXPECT_EQ(fresh->Call("POST", "/v1/transfers/" + psw + "/use", &issue).status, 200);
}

// With a rate of 0.001 a second and a burst of 2, a spent request takes about 1000 seconds to come
// back, so within the test each address has exactly two.
void ForwardedAddressOnlyFromTrustedProxies(SecurityTest&, ServerProcess& server)
{
  // --trusted-proxies 127.0.0.2, and two requests per address or account in all.
  int next_address = 30;
  // Each call makes a new account and signs it in from an address not used before, starting at
  // 127.0.0.30. Neither the account's allowance nor the sign-in can then cause a 429, which leaves
  // the address under test as the only reason.
  auto call = [&](const std::string& from, const std::string& headers) {
    TestClient c(server.Port());
    const std::string login = json{{"custom_id", TestClient::NewCustomId()}, {"create", true}}.dump();
    const Answer signed_in = c.CallFrom("127.0.0." + std::to_string(next_address++), "POST", "/v1/login", "", login);
    EXPECT_EQ(signed_in.status, 200);
    c.token = signed_in.body.value("token", "");
    TestClient::AddSecret(c.token);
    return c.CallFrom(from, "GET", "/v1/data", headers).status;
  };
  const std::string player = "X-Forwarded-For: 198.51.100.7\r\n";
  EXPECT_EQ(call("127.0.0.2", player), 200);
  EXPECT_EQ(call("127.0.0.2", player), 200);
  // The third request for the same forwarded player is over the burst of 2, although each of the
  // three came from a different account.
  EXPECT_EQ(call("127.0.0.2", player), 429);
  // Its forged start of the list does not help; the other players behind the proxy are apart.
  EXPECT_EQ(call("127.0.0.2", "X-Forwarded-For: 203.0.113.1, 198.51.100.7\r\n"), 429);
  EXPECT_EQ(call("127.0.0.2", "X-Forwarded-For: 198.51.100.8\r\n"), 200);
  EXPECT_EQ(call("127.0.0.2", "X-Forwarded-For: 203.0.113.9, 198.51.100.8, 127.0.0.2\r\n"), 200);
  EXPECT_EQ(call("127.0.0.2", "X-Real-IP: 198.51.100.9\r\n"), 200);
  // From anyone else the headers count for nothing.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(call("127.0.0.3", "X-Forwarded-For: 203.0.113." + std::to_string(i) + "\r\nX-Real-IP: 203.0.113." +
                                    std::to_string(i) + "\r\n"),
              i < 2 ? 200 : 429);
  }
}

// Eight devices on one account race to mark the same transfer used. Exactly one may win and the
// other seven must be told of the conflict.
void UsedMarkIsCompareAndSet(SecurityTest& t, ServerProcess& server)
{
  auto p = t.NewPlayer(server);
  const std::string psw = TestClient::NewPassword();
  const json issue{{"snapshot", "DELETE FROM t0"}};
  ASSERT_EQ(p->Call("PUT", "/v1/transfers/" + psw, &issue).status, 200);
  std::atomic<int> done{0};
  std::atomic<int> conflicts{0};
  std::vector<std::thread> devices;
  for (int i = 0; i < 8; ++i) {
    // The index is captured by value because the loop goes on changing it. The rest is captured by
    // reference, which holds because every thread is joined before those variables go out of
    // scope.
    devices.emplace_back([&, i] {
      TestClient c(server.Port());
      c.token = p->token;
      const json applied{{"snapshot", "@device " + std::to_string(i)}};
      // Only 200 and 409 are counted. Any other status adds 0 to the conflicts, so a single server
      // error would give 1 and 6 and fail the totals below.
      const int status = c.Call("POST", "/v1/transfers/" + psw + "/use", &applied).status;
      (status == 200 ? done : conflicts) += status == 200 || status == 409 ? 1 : 0;
    });
  }
  for (auto& d : devices) {
    d.join();
  }
  EXPECT_EQ(done.load(), 1);
  EXPECT_EQ(conflicts.load(), 7);
  EXPECT_TRUE(p->Call("GET", "/v1/transfers/" + psw).body["used"].get<bool>());
  // A used transfer cannot be issued afresh over its mark either.
  EXPECT_EQ(p->Call("PUT", "/v1/transfers/" + psw, &issue).status, 409);
}

void LimitsAreAnswered(SecurityTest& t, ServerProcess& server)
{
  auto p = t.NewPlayer(server);
  // One byte over 4 MiB, that is 4194305 bytes, the smallest value that must be refused.
  const std::string big(4 * 1024 * 1024 + 1, 'x');
  const json too_long{{"value", big}};
  EXPECT_EQ(p->Call("PUT", "/v1/data/Backup", &too_long).status, 413);
  const json snapshot{{"snapshot", big}};
  EXPECT_EQ(p->Call("PUT", "/v1/transfers/" + TestClient::NewPassword(), &snapshot).status, 413);
  // Nine MiB of spaces is not valid JSON, yet the answer must be 413 and not the 400 for a
  // malformed body, so size is judged first.
  const Answer huge = p->CallRaw("PUT", "/v1/data/Backup", std::string(9 * 1024 * 1024, ' '), "Bearer " + p->token);
  EXPECT_EQ(huge.status, 413);
  EXPECT_EQ(huge.Code(), "too_large");
  // The largest value that is allowed fits, even when all of it must be escaped in JSON.
  const json largest{{"value", std::string(4 * 1024 * 1024, '"')}};
  EXPECT_EQ(p->Call("PUT", "/v1/data/Backup", &largest).status, 200);

  // Length is counted in characters, not bytes: the 32 kana take 96 bytes in UTF-8 and pass, and
  // one more is refused. Control characters such as a newline or 0x7f are refused at any length.
  const std::pair<std::string, int> names[] = {
      {"abc", 200},
      {"   ab", 200},
      {std::string(32, 'n'), 200},
      {"ソラノタマソラノタマソラノタマソラノタマソラノタマソラノタマソラ", 200},
      {std::string(33, 'n'), 400},
      {"ソラノタマソラノタマソラノタマソラノタマソラノタマソラノタマソラノ", 400},
      {"", 400},
      {"ab\ncd", 400},
      {"ab\x7f", 400},
  };
  for (const auto& [name, status] : names) {
    const json body{{"name", name}};
    EXPECT_EQ(p->Call("PUT", "/v1/name", &body).status, status) << name;
  }
  // Every query here must be refused with 400 instead of being corrected to something near it: a
  // count of 101 is not cut to 100, and an empty key between commas is not skipped.
  const std::string queries[] = {"/v1/boards/Ranking_1",
                                 "/v1/boards/ranking_0",
                                 "/v1/boards/Ranking_2026122",
                                 "/v1/boards/Ranking_0?count=101",
                                 "/v1/boards/Ranking_0?count=0",
                                 "/v1/boards/Ranking_0?start=-1",
                                 "/v1/boards/Ranking_0/around?count=x",
                                 "/v1/data?keys=a,,b",
                                 "/v1/data?keys=bad-key",
                                 "/v1/transfers/abc",
                                 "/v1/transfers/abcdefgl"};
  for (const std::string& q : queries) {
    EXPECT_EQ(p->Call("GET", q).status, 400) << q;
  }
}

void BoardsAreRealDays(SecurityTest& t, ServerProcess& server)
{
  // Today's board and the all-time board take posts; a day's board is open from a day before to
  // a day after the server's day (the clock difference of time zones and devices).
  auto p = t.NewPlayer(server);
  // The expected status tells three cases apart: 200 for an open board, 403 for a real day that is
  // closed, and 400 for a date that does not exist, such as month 13, month 00 or 30 February. The
  // relative offsets stand a midnight passing between building the name and posting: 1 becomes 0
  // and stays open, 3 becomes 2 and stays closed.
  const std::pair<std::string, int> posts[] = {
      {"Ranking_0", 200},
      {SecurityTest::DayBoard(), 200},
      {SecurityTest::DayBoard(1), 200},
      {SecurityTest::DayBoard(-2), 403},
      {SecurityTest::DayBoard(3), 403},
      {"Ranking_20261224", 403},
      {"Ranking_20991231", 403},
      {"Ranking_20261399", 400},
      {"Ranking_99999999", 400},
      {"Ranking_20260230", 400},
      {"Ranking_20250229", 400},
      {"Ranking_20260001", 400},
      {"Ranking_00001231", 400},
  };
  for (const auto& [board, status] : posts) {
    const Answer a = p->Post(board, 5);
    EXPECT_EQ(a.status, status) << board;
    // An accepted post carries no error code, so an empty string is expected with 200.
    EXPECT_EQ(a.Code(), status == 200 ? "" : status == 403 ? "board_closed" : "bad_request") << board;
    // A closed day's board still reads; a day that never was does not.
    EXPECT_EQ(p->Call("GET", "/v1/boards/" + board).status, status == 400 ? 400 : 200) << board;
  }
  // 29 February of a leap year is a day like any other.
  EXPECT_EQ(p->Post("Ranking_20280229", 5).status, 403);
  EXPECT_EQ(p->Call("GET", "/v1/boards/Ranking_20280229").status, 200);
  EXPECT_TRUE(p->Call("GET", "/v1/boards/Ranking_20261224").body["entries"].empty());
}

void RateLimitsAnswer429(SecurityTest&, ServerProcess& server)
{
  // --rate 1 --burst 4. One account from six fresh addresses: its own bucket runs out.
  TestClient a(server.Port());
  ASSERT_EQ(a.Login(TestClient::NewCustomId(), true).status, 200);
  int refused = 0;
  // The account has a burst of 4 and earns one request a second. Six quick calls should therefore
  // see refusals, and asking for only one leaves room for some refill on a slow machine.
  for (int i = 2; i < 8; ++i) {
    const Answer r = a.CallFrom("127.0.0." + std::to_string(i), "GET", "/v1/data");
    refused += r.status == 429 ? 1 : 0;
  }
  EXPECT_GE(refused, 1);
  // Many accounts from one address: the address's bucket runs out, with Retry-After.
  refused = 0;
  std::string retry;
  for (int i = 0; i < 6; ++i) {
    TestClient b(server.Port());
    // A new account each time, so the account's own allowance cannot be what runs out.
    const Answer r = b.Login(TestClient::NewCustomId(), true);
    if (r.status == 429) {
      ++refused;
      retry = r.retry_after;
      EXPECT_EQ(r.Code(), "rate_limited");
    }
  }
  // The first sign-in of this rule already took one of the address's four requests, so about three
  // of these six are refused. Asking for two allows for one request earned back meanwhile.
  EXPECT_GE(refused, 2);
  ASSERT_FALSE(retry.empty());
  // A wait of 0 would tell the client to try again at once and be refused again.
  EXPECT_GE(std::stoi(retry), 1);
}

void MalformedInputChangesNothing(SecurityTest& t, ServerProcess& server)
{
  auto p = t.NewPlayer(server);
  // One valid score is stored first, so that the end of the rule can tell whether a refused
  // request altered it.
  ASSERT_EQ(p->Post("Ranking_0", 5).status, 200);
  // The numeric cases sit at the edges: 2147483648 is one more than a signed 32-bit integer holds,
  // and 18446744073709551615 is the largest unsigned 64-bit value, which turns into -1 if it is
  // cast to a signed one.
  const std::pair<const char*, const char*> bad[] = {
      {"/v1/stats", "{"},
      {"/v1/stats", "[]"},
      {"/v1/stats", "null"},
      {"/v1/stats", R"({"board":"Ranking_0"})"},
      {"/v1/stats", R"({"board":"Ranking_0","value":"50"})"},
      {"/v1/stats", R"({"board":"Ranking_0","value":50.5})"},
      {"/v1/stats", R"({"board":"Ranking_0","value":-1})"},
      {"/v1/stats", R"({"board":"Ranking_0","value":2147483648})"},
      {"/v1/stats", R"({"board":"Ranking_0","value":18446744073709551615})"},
      {"/v1/stats", R"({"board":0,"value":50})"},
      {"/v1/stats", R"({"board":"Ranking_0'; DROP TABLE entries; --","value":50})"},
      {"/v1/login", R"({"custom_id":"abc","create":true})"},
      {"/v1/login", R"({"custom_id":"abcdefghijkmnpq0","create":true})"},
      {"/v1/login", R"({"custom_id":"abcdefghijkmnpqr","create":"yes"})"},
  };
  for (const auto& [path, body] : bad) {
    const Answer a = p->CallRaw("POST", path, body, "Bearer " + p->token);
    EXPECT_EQ(a.status, 400) << path << " " << body;
    EXPECT_EQ(a.Code(), "bad_request");
    EXPECT_FALSE(a.body["error"]["message"].get<std::string>().empty());
  }
  // Each body goes to both routes. The number 5 is the wrong type for a data value, and for the
  // name route the "name" field is missing altogether.
  for (const char* body : {"{", R"({"value":5})", R"({"value":null})"}) {
    EXPECT_EQ(p->CallRaw("PUT", "/v1/data/Backup", body, "Bearer " + p->token).status, 400) << body;
    EXPECT_EQ(p->CallRaw("PUT", "/v1/name", body, "Bearer " + p->token).status, 400) << body;
  }
  const Answer page = p->Call("GET", "/v1/boards/Ranking_0");
  // A single entry that still has the value 5 shows that none of the refused posts, several of
  // which carried 50, reached the board.
  ASSERT_EQ(page.body["entries"].size(), 1u);
  EXPECT_EQ(page.body["entries"][0]["value"], 5);
  EXPECT_TRUE(p->Call("GET", "/v1/data").body["data"].empty());
}

void ConsoleNeedsTheOperatorKey(SecurityTest& t, ServerProcess& server)
{
  auto p = t.NewPlayer(server);
  p->Post("Ranking_0", 3);
  // The last two differ from the real key by one character added at the end or one taken from the
  // front, so comparing only a part of the key would let one of them in.
  const std::string wrong[] = {"", "Bearer " + p->token, "Bearer " + t.operator_key + "x",
                               "Bearer " + t.operator_key.substr(1)};
  for (const std::string& h : wrong) {
    TestClient c(server.Port());
    EXPECT_EQ(c.CallRaw("GET", "/console/api/summary", "", h).status, 401) << h;
    EXPECT_EQ(c.CallRaw("PUT", "/console/api/players/" + p->player_id + "/cheat", R"({"cheat":true})", h).status, 401);
    EXPECT_EQ(c.CallRaw("DELETE", "/console/api/boards/Ranking_0/entries/" + p->player_id, "", h).status, 401);
  }
  // This one check covers both writes above: a delete would have removed the entry, and a cheat
  // flag would have hidden it.
  EXPECT_EQ(p->Call("GET", "/v1/boards/Ranking_0").body["entries"].size(), 1u);
  EXPECT_EQ(t.Operator(server, "GET", "/console/api/summary").body["players"], 1);
}

// Ending a player's sessions must cut off that player and nobody else, and a player's token must
// not be able to ask for it.
void OperatorsEndSessions(SecurityTest& t, ServerProcess& server)
{
  auto p = t.NewPlayer(server);
  TestClient second(server.Port());
  second.token = p->token;
  auto other = t.NewPlayer(server);
  const Answer ended = t.Operator(server, "POST", "/console/api/players/" + p->player_id + "/sessions/revoke");
  ASSERT_EQ(ended.status, 200);
  // The answer counts the sessions ended. The player signed in once, so it is 1.
  EXPECT_EQ(ended.body["revoked"], 1);
  EXPECT_EQ(p->Call("GET", "/v1/data").status, 401);
  EXPECT_EQ(other->Call("GET", "/v1/data").status, 200);
  EXPECT_EQ(t.Operator(server, "POST", "/console/api/players/0123456789abcdef/sessions/revoke").status, 404);
  TestClient c(server.Port());
  EXPECT_EQ(
      c.CallRaw("POST", "/console/api/players/" + other->player_id + "/sessions/revoke", "", "Bearer " + other->token)
          .status,
      401);
  EXPECT_EQ(other->Call("GET", "/v1/data").status, 200);
}

/// Signs in through the API by hand: the identifier and, when not empty, the device secret.
Answer SignIn(ServerProcess& server, const std::string& id, const std::string& secret)
{
  // No create flag is sent, so this can only sign in to an existing account and never makes one by
  // accident.
  json body{{"custom_id", id}};
  if (!secret.empty()) {
    body["secret"] = secret;
  }
  // A fresh client and an empty header are used so that no earlier token takes part. The callers
  // read the secret from the answer, because nothing is kept between calls.
  TestClient c(server.Port());
  const Answer a = c.CallRaw("POST", "/v1/login", body.dump(), "");
  for (const char* field : {"token", "device_secret"}) {
    if (a.body.is_object() && a.body.contains(field)) {
      TestClient::AddSecret(a.body[field].get<std::string>());
    }
  }
  return a;
}

/// A new account signed in by `owner`, made one from before device secrets, which had none (by
/// hand in the SQLite file); returns its identifier.
std::string OldAccount(SecurityTest& t, TestClient& owner)
{
  const std::string id = TestClient::NewCustomId();
  // EXPECT is used throughout because ASSERT returns without a value, which does not compile in a
  // function that returns a string.
  EXPECT_EQ(owner.Login(id, true).status, 200);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open((t.folder + "/game.db").c_str(), &db), SQLITE_OK);
  // The server is running and has the same file open, so its writes may hold the lock. Wait up to
  // 5 seconds for it instead of failing at once.
  sqlite3_busy_timeout(db, 5000);
  // Clears the whole table, which is enough because the server is fresh and this is its only
  // account.
  EXPECT_EQ(sqlite3_exec(db, "DELETE FROM device_secrets", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  return id;
}

void OldSavesSignInOnceByTheirIdentifier(SecurityTest& t, ServerProcess& server)
{
  if (t.storage_kind != eStorage::TYPE_SQLITE) {
    GTEST_SKIP() << "makes an old account by hand in the SQLite file";
  }
  TestClient owner(server.Port());
  const std::string id = OldAccount(t, owner);
  // Its device signs in by the identifier and is given a secret; an old build, which keeps
  // none, goes on signing in so. Once a device has signed in with its secret, the identifier
  // alone is nothing.
  const Answer first = SignIn(server, id, "");
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.body["player_id"], owner.player_id);
  const std::string secret = first.body.value("device_secret", "");
  ASSERT_FALSE(secret.empty());
  // A second sign-in by identifier stands for a build that threw its secret away. It works only
  // because no secret has been used yet, so it must come before the next line.
  const Answer old_build = SignIn(server, id, "");
  EXPECT_EQ(old_build.status, 200);
  EXPECT_EQ(SignIn(server, id, secret).status, 200);
  // The secret handed out in the second sign-in is valid beside the first, so a new one does not
  // replace those given earlier.
  EXPECT_EQ(SignIn(server, id, old_build.body.value("device_secret", "")).status, 200) << "each device its own";
  EXPECT_EQ(SignIn(server, id, "").status, 404);
  // A device that already proves itself by a secret is not given another.
  EXPECT_FALSE(SignIn(server, id, secret).body.contains("device_secret"));
}

void OldSavesSignInNoMoreWhenTurnedOff(SecurityTest& t, ServerProcess& server)
{
  if (t.storage_kind != eStorage::TYPE_SQLITE) {
    GTEST_SKIP() << "makes an old account by hand in the SQLite file";
  }
  TestClient owner(server.Port());
  // The same kind of account that the rule above lets in is refused here, with the 404 also given
  // once the identifier alone has stopped working.
  EXPECT_EQ(SignIn(server, OldAccount(t, owner), "").status, 404);
}

void OperatorsRecoverAnAccount(SecurityTest& t, ServerProcess& server)
{
  const std::string id = TestClient::NewCustomId();
  TestClient owner(server.Port());
  ASSERT_EQ(owner.Login(id, true).status, 200);
  const json backup{{"value", "DELETE FROM t0"}};
  ASSERT_EQ(owner.Call("PUT", "/v1/data/Backup", &backup).status, 200);
  auto without_backup = t.NewPlayer(server);
  // Recovery works by turning the stored backup into a transfer, so a player without a backup gets
  // 409.
  EXPECT_EQ(t.Operator(server, "POST", "/console/api/players/" + without_backup->player_id + "/recovery").status, 409);

  // Every old secret and session ends; the password the operator mails opens the backup as a
  // transfer, which gives the player's device a new secret.
  const Answer recovery = t.Operator(server, "POST", "/console/api/players/" + owner.player_id + "/recovery");
  ASSERT_EQ(recovery.status, 200);
  const std::string psw = recovery.body["password"].get<std::string>();
  TestClient::AddSecret(psw);
  // The two refusals differ: the old device secret no longer signs in, which is 404, and the
  // session that was open no longer counts, which is 401.
  EXPECT_EQ(SignIn(server, id, TestClient::DeviceSecret(id)).status, 404);
  EXPECT_EQ(owner.Call("GET", "/v1/transfers/" + psw).status, 401);
  TestClient device(server.Port());
  // Opening needs no token, since the player has none left. The password in the path and the
  // identifier in the body stand in for it, and the answer brings the backup, a new secret and a
  // new session.
  const Answer opened = device.CallRaw("POST", "/v1/transfers/" + psw + "/open", json{{"custom_id", id}}.dump(), "");
  ASSERT_EQ(opened.status, 200);
  EXPECT_EQ(opened.body["snapshot"], "DELETE FROM t0");
  const std::string secret = opened.body["device_secret"].get<std::string>();
  TestClient::AddSecret(secret);
  TestClient::AddSecret(opened.body["token"].get<std::string>());
  EXPECT_EQ(SignIn(server, id, secret).status, 200);
  EXPECT_EQ(without_backup->Call("GET", "/v1/data").status, 200) << "other players are untouched";
}

void ConsoleIsOffWithoutAKey(SecurityTest&, ServerProcess& server)
{
  TestClient c(server.Port());
  EXPECT_EQ(c.CallRaw("GET", "/console/", "", "").status, 404);
  // With the console off, an empty key must not match a key that was never set. The answer is 404,
  // as if the route did not exist, and not 401.
  EXPECT_EQ(c.CallRaw("GET", "/console/api/summary", "", "Bearer ").status, 404);
}

// The second field holds the extra server arguments a rule depends on, and its body is written for
// those exact numbers. The names become test names, so they must be unique and hold only letters,
// digits and underscores.
const SecurityCase CASES[] = {
    {"StoresOnlyHashes", {}, StoresOnlyHashes},
    {"RefusesWithoutValidToken", {}, RefusesWithoutValidToken},
    {"TokensExpire", {"--session-seconds", "2"}, TokensExpire},
    {"ReservedKeysStayWithOperators", {"--reserved-keys", "vip"}, ReservedKeysStayWithOperators},
    {"FlaggedAccountsLeaveTheBoards", {}, FlaggedAccountsLeaveTheBoards},
    {"WrongPasswordsLockTheAccount", {}, WrongPasswordsLockTheAccount},
    {"WrongPasswordsNeverLockOthers", {}, WrongPasswordsNeverLockOthers},
    {"ForwardedAddressOnlyFromTrustedProxies",
     {"--trusted-proxies", "127.0.0.2", "--rate", "0.001", "--burst", "2"},
     ForwardedAddressOnlyFromTrustedProxies},
    {"UsedMarkIsCompareAndSet", {}, UsedMarkIsCompareAndSet},
    {"LimitsAreAnswered", {}, LimitsAreAnswered},
    {"BoardsAreRealDays", {}, BoardsAreRealDays},
    {"RateLimitsAnswer429", {"--rate", "1", "--burst", "4"}, RateLimitsAnswer429},
    {"MalformedInputChangesNothing", {}, MalformedInputChangesNothing},
    {"ConsoleNeedsTheOperatorKey", {}, ConsoleNeedsTheOperatorKey},
    {"OperatorsEndSessions", {}, OperatorsEndSessions},
    {"OldSavesSignInOnceByTheirIdentifier", {}, OldSavesSignInOnceByTheirIdentifier},
    {"OldSavesSignInNoMoreWhenTurnedOff", {"--legacy-sign-in", "off"}, OldSavesSignInNoMoreWhenTurnedOff},
    {"OperatorsRecoverAnAccount", {}, OperatorsRecoverAnAccount},
    {"ConsoleIsOffWithoutAKey", {"--no-console"}, ConsoleIsOffWithoutAKey},
};
} // namespace

TEST_P(SecurityTest, Holds)
{
  const SecurityCase& c = std::get<0>(GetParam());
  UseStorage(std::get<1>(GetParam()));
  std::vector<std::string> args = c.args;
  // "--no-console" is a marker for this test and is not passed to the server: it is cleared below
  // and the operator's arguments are left out. It is recognised only when it stands alone, so a
  // case cannot combine it with other arguments.
  const bool console = !(args.size() == 1 && args[0] == "--no-console");
  if (!console) {
    args.clear();
  } else {
    const auto key = OperatorArgs();
    args.insert(args.end(), key.begin(), key.end());
  }
  ServerProcess& server = StartServer(args);
  ASSERT_TRUE(server.IsUp());
  // A failed assertion or a skip inside the rule returns only from the rule, so nothing that
  // depends on its success may follow here.
  c.run(*this, server);
}

// Pairs each of the 19 cases with both storages, 38 tests in all.
INSTANTIATE_TEST_SUITE_P(Rule, SecurityTest,
                         ::testing::Combine(::testing::ValuesIn(CASES),
                                            ::testing::Values(eStorage::TYPE_SQLITE, eStorage::TYPE_POSTGRES)),
                         [](const auto& info) {
                           // Gives names such as TokensExpire_Sqlite, so one rule can be filtered
                           // on one storage.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == eStorage::TYPE_SQLITE ? "_Sqlite" : "_Postgres");
                         });
