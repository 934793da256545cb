// The contract of each operation of docs/server-api.md, against a real server on each storage.
#include "ServerFixture.h"

#include <algorithm>
#include <random>

using json = nlohmann::json;

namespace {
// Each TEST_P of this class runs once per storage kind, with a folder and storage of its own.
class ApiTest : public ServerFixture, public ::testing::WithParamInterface<eStorage>
{
protected:
  // Has to come before StartServer, which falls back to SQLite when no storage was chosen.
  void SetUp() override { UseStorage(GetParam()); }
};

// Lists the player ids in the order of the answer, so one comparison checks both who is on the
// page and in what order.
std::vector<std::string> Ids(const Answer& a)
{
  std::vector<std::string> out;
  for (const auto& e : a.body["entries"]) {
    out.push_back(e["player_id"].get<std::string>());
  }
  return out;
}
} // namespace

TEST_P(ApiTest, SignInCreatesFindsAndRefuses)
{
  ServerProcess& server = StartServer();
  const std::string id = TestClient::NewCustomId();
  TestClient first(server.Port());
  const Answer created = first.Login(id, true);
  ASSERT_EQ(created.status, 200);
  EXPECT_TRUE(created.body["created"].get<bool>());
  EXPECT_GT(created.body["expires_in"].get<int>(), 0);

  // Creation asked under a taken identifier by another device: nothing is signed in, and
  // nothing says whose it is.
  const std::string secret = TestClient::DeviceSecret(id);
  ASSERT_FALSE(secret.empty()) << "creation gives the device its secret";
  TestClient other_device(server.Port());
  const Answer taken = other_device.CallRaw("POST", "/v1/login", json{{"custom_id", id}, {"create", true}}.dump(), "");
  EXPECT_EQ(taken.status, 200);
  EXPECT_EQ(taken.body, (json{{"created", false}}));
  // The identifier alone, or with a wrong secret, signs in nothing, from the account's making
  // on (the game keeps its secret): it is shown on the transfer screen and in support mails.
  for (const json& body : {json{{"custom_id", id}}, json{{"custom_id", id}, {"secret", "wrong"}},
                           json{{"custom_id", id}, {"secret", secret + "x"}}}) {
    const Answer refused = other_device.CallRaw("POST", "/v1/login", body.dump(), "");
    EXPECT_EQ(refused.status, 404) << body;
    EXPECT_FALSE(refused.body.contains("token"));
  }
  EXPECT_EQ(other_device.CallRaw("POST", "/v1/login", json{{"custom_id", id}, {"secret", 5}}.dump(), "").status, 400);

  // The device with the secret signs in again, with a session of its own.
  TestClient again(server.Port());
  const Answer existing = again.Login(id, false);
  ASSERT_EQ(existing.status, 200);
  EXPECT_FALSE(existing.body["created"].get<bool>());
  EXPECT_FALSE(existing.body.contains("device_secret")) << "a device keeps its secret";
  EXPECT_EQ(existing.body["player_id"], created.body["player_id"]);
  EXPECT_NE(again.token, first.token);
  TestClient stranger(server.Port());
  const Answer unknown = stranger.Login(TestClient::NewCustomId(), false);
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.Code(), "not_found");

  // Both sessions act for the one account.
  ASSERT_EQ(first.Post("Ranking_0", 7).status, 200);
  const Answer around = again.Call("GET", "/v1/boards/Ranking_0/around");
  ASSERT_EQ(around.body["entries"].size(), 1u);
  EXPECT_EQ(around.body["entries"][0]["value"], 7);
}

TEST_P(ApiTest, BoardKeepsHighestAndOrdersTies)
{
  ServerProcess& server = StartServer();
  const std::string board = DayBoard();
  auto a = NewPlayer(server);
  auto b = NewPlayer(server);
  auto c = NewPlayer(server);
  auto d = NewPlayer(server);
  auto e = NewPlayer(server);

  EXPECT_EQ(a->Post(board, 30).body["value"], 30);
  EXPECT_EQ(b->Post(board, 25).body["value"], 25);
  EXPECT_EQ(c->Post(board, 10).body["value"], 10);
  EXPECT_EQ(d->Post(board, 20).body["value"], 20);
  // c reaches 25 after b did, e after c; a lower or equal post changes nothing.
  EXPECT_EQ(c->Post(board, 25).body["value"], 25);
  EXPECT_EQ(e->Post(board, 25).body["value"], 25);
  const Answer lower = a->Post(board, 3);
  EXPECT_EQ(lower.status, 200);
  EXPECT_EQ(lower.body["value"], 30);
  EXPECT_EQ(b->Post(board, 25).body["value"], 25);

  const Answer page = a->Call("GET", "/v1/boards/" + board);
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(Ids(page),
            (std::vector<std::string>{a->player_id, b->player_id, c->player_id, e->player_id, d->player_id}));
  for (size_t i = 0; i < page.body["entries"].size(); ++i) {
    EXPECT_EQ(page.body["entries"][i]["position"], i);
  }
  EXPECT_EQ(page.body["entries"][0]["value"], 30);
  EXPECT_EQ(page.body["entries"][4]["value"], 20);

  const Answer middle = a->Call("GET", "/v1/boards/" + board + "?start=2&count=2");
  EXPECT_EQ(Ids(middle), (std::vector<std::string>{c->player_id, e->player_id}));
  EXPECT_EQ(middle.body["entries"][0]["position"], 2);
  EXPECT_TRUE(a->Call("GET", "/v1/boards/" + board + "?start=5").body["entries"].empty());

  const Answer own = e->Call("GET", "/v1/boards/" + board + "/around");
  ASSERT_EQ(own.body["entries"].size(), 1u);
  EXPECT_EQ(own.body["entries"][0]["player_id"], e->player_id);
  EXPECT_EQ(own.body["entries"][0]["position"], 3);
  const Answer first = a->Call("GET", "/v1/boards/" + board + "/around?count=2");
  EXPECT_EQ(Ids(first), (std::vector<std::string>{a->player_id, b->player_id}));
  EXPECT_EQ(first.body["entries"][0]["position"], 0);

  // A board never used before: empty, then started by the first post.
  const std::string tomorrow = DayBoard(1);
  const Answer fresh = a->Call("GET", "/v1/boards/" + tomorrow);
  EXPECT_EQ(fresh.status, 200);
  EXPECT_TRUE(fresh.body["entries"].empty());
  EXPECT_TRUE(a->Call("GET", "/v1/boards/" + tomorrow + "/around").body["entries"].empty());
  EXPECT_EQ(d->Post(tomorrow, 4).status, 200);
  EXPECT_EQ(Ids(a->Call("GET", "/v1/boards/" + tomorrow)), std::vector<std::string>{d->player_id});
  // Boards are apart: d is first there and last on the other.
  EXPECT_EQ(d->Call("GET", "/v1/boards/" + board + "/around").body["entries"][0]["position"], 4);
}

TEST_P(ApiTest, PlayerDataNamesAndEntryRemoval)
{
  ServerProcess& server = StartServer();
  auto p = NewPlayer(server);
  auto other = NewPlayer(server);
  const json backup{{"value", "DELETE FROM t0\nINSERT INTO t0 values (\"a\"\"b\")"}};
  EXPECT_EQ(p->Call("PUT", "/v1/data/Backup", &backup).status, 200);
  const json note{{"value", "日本語"}};
  EXPECT_EQ(p->Call("PUT", "/v1/data/Note_1", &note).status, 200);
  const json replaced{{"value", "second"}};
  EXPECT_EQ(p->Call("PUT", "/v1/data/Note_1", &replaced).status, 200);

  EXPECT_EQ(p->Call("PUT", "/v1/data/Note_2", &backup).status, 200);

  // The backup is written, never read back: it holds the profile's last transfer password.
  const Answer all = p->Call("GET", "/v1/data");
  EXPECT_EQ(all.body["data"], (json{{"Note_1", "second"}, {"Note_2", backup["value"]}}));
  const Answer named = p->Call("GET", "/v1/data?keys=cheat,Backup,Note_2");
  EXPECT_EQ(named.body["data"], (json{{"Note_2", backup["value"]}}));
  EXPECT_TRUE(other->Call("GET", "/v1/data").body["data"].empty());

  const json name{{"name", "   ソラ"}};
  const Answer set = p->Call("PUT", "/v1/name", &name);
  EXPECT_EQ(set.status, 200);
  EXPECT_EQ(set.body["name"], "   ソラ");
  p->Post("Ranking_0", 9);
  p->Post(DayBoard(), 9);
  other->Post("Ranking_0", 5);
  EXPECT_EQ(p->Call("GET", "/v1/boards/Ranking_0").body["entries"][0]["name"], "   ソラ");

  const Answer removed = p->Call("DELETE", "/v1/entries");
  EXPECT_EQ(removed.body["removed"], 2);
  EXPECT_EQ(Ids(p->Call("GET", "/v1/boards/Ranking_0")), std::vector<std::string>{other->player_id});
  EXPECT_EQ(other->Call("GET", "/v1/boards/Ranking_0/around").body["entries"][0]["position"], 0);
  EXPECT_TRUE(p->Call("GET", "/v1/boards/" + DayBoard()).body["entries"].empty());
  EXPECT_EQ(p->Call("DELETE", "/v1/entries").body["removed"], 0);
}

TEST_P(ApiTest, TransferIssueLookUpAndUse)
{
  ServerProcess& server = StartServer();
  const std::string id = TestClient::NewCustomId();
  TestClient old_device(server.Port());
  ASSERT_EQ(old_device.Login(id, true).status, 200);
  const std::string psw = TestClient::NewPassword();
  const std::string text = "DELETE FROM t0\nINSERT INTO t0 values (\"名\"\"前\")";
  TestClient::AddSecret(text);
  const json issue{{"snapshot", text}};
  EXPECT_EQ(old_device.Call("PUT", "/v1/transfers/" + psw, &issue).status, 200);
  EXPECT_EQ(old_device.Call("PUT", "/v1/transfers/" + psw, &issue).status, 409);
  // An earlier password, never applied, stays usable next to the new one.
  const std::string older = TestClient::NewPassword();
  EXPECT_EQ(old_device.Call("PUT", "/v1/transfers/" + older, &issue).status, 200);
  // The snapshot is not player data: nothing lists the passwords.
  EXPECT_EQ(old_device.Call("GET", "/v1/data").body["data"], json::object());

  // The new device has the transfer ID and the password, nothing else: the ID alone opens
  // nothing, a wrong password neither; the right one gives the snapshot, a session and the new
  // device's own secret.
  TestClient new_device(server.Port());
  const std::string open_body = json{{"custom_id", id}}.dump();
  EXPECT_EQ(new_device.CallRaw("POST", "/v1/transfers/" + TestClient::NewPassword() + "/open", open_body, "").status,
            404);
  EXPECT_EQ(
      new_device
          .CallRaw("POST", "/v1/transfers/" + psw + "/open", json{{"custom_id", TestClient::NewCustomId()}}.dump(), "")
          .status,
      404);
  const Answer found = new_device.CallRaw("POST", "/v1/transfers/" + psw + "/open", open_body, "");
  ASSERT_EQ(found.status, 200);
  EXPECT_FALSE(found.body["used"].get<bool>());
  EXPECT_EQ(found.body["snapshot"], text);
  EXPECT_EQ(found.body["player_id"], old_device.player_id);
  new_device.token = found.body["token"].get<std::string>();
  TestClient::AddSecret(new_device.token);
  const std::string new_secret = found.body["device_secret"].get<std::string>();
  TestClient::AddSecret(new_secret);
  EXPECT_NE(new_secret, TestClient::DeviceSecret(id));
  EXPECT_EQ(new_device.Call("GET", "/v1/transfers/" + psw).body["snapshot"], text);
  EXPECT_EQ(new_device.Call("GET", "/v1/transfers/" + TestClient::NewPassword()).status, 404);

  const json applied{{"snapshot", "@" + text}};
  EXPECT_EQ(new_device.Call("POST", "/v1/transfers/" + psw + "/use", &applied).status, 200);
  const Answer again = new_device.Call("POST", "/v1/transfers/" + psw + "/use", &applied);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.Code(), "conflict");
  const Answer used = new_device.Call("GET", "/v1/transfers/" + psw);
  EXPECT_EQ(used.status, 200);
  EXPECT_TRUE(used.body["used"].get<bool>());
  EXPECT_FALSE(used.body.contains("snapshot"));
  EXPECT_EQ(new_device.Call("POST", "/v1/transfers/" + TestClient::NewPassword() + "/use", &applied).status, 404);
  EXPECT_FALSE(new_device.Call("GET", "/v1/transfers/" + older).body["used"].get<bool>());

  // A used transfer opens no session; both devices sign in with their own secrets.
  const Answer used_open = new_device.CallRaw("POST", "/v1/transfers/" + psw + "/open", open_body, "");
  EXPECT_EQ(used_open.body, (json{{"used", true}}));
  for (const std::string& secret : {new_secret, TestClient::DeviceSecret(id)}) {
    TestClient device(server.Port());
    const Answer signed_in =
        device.CallRaw("POST", "/v1/login", json{{"custom_id", id}, {"secret", secret}}.dump(), "");
    EXPECT_EQ(signed_in.status, 200);
    EXPECT_EQ(signed_in.body["player_id"], old_device.player_id);
    TestClient::AddSecret(signed_in.body.value("token", ""));
  }

  // Another account cannot reach the snapshot under the same password.
  auto stranger = NewPlayer(server);
  EXPECT_EQ(stranger->Call("GET", "/v1/transfers/" + older).status, 404);
}

TEST_P(ApiTest, QuotasRefuseAndStoreNothing)
{
  const std::vector<std::string> quota = {"--keys-per-account", "3",   "--account-bytes",     "1000",
                                          "--value-limit",      "600", "--transfers-per-day", "2"};
  ServerProcess& server = StartServer(quota);
  auto p = NewPlayer(server);
  auto put = [&](const std::string& key, const std::string& value) {
    const json body{{"value", value}};
    return p->Call("PUT", "/v1/data/" + key, &body);
  };
  auto refused = [](const Answer& a, int status) {
    EXPECT_EQ(a.status, status);
    EXPECT_EQ(a.Code(), "over_quota");
    EXPECT_FALSE(a.body["error"]["message"].get<std::string>().empty());
  };
  std::string kana;
  for (int i = 0; i < 200; ++i) {
    kana += "ソ"; // 600 bytes in UTF-8, 200 characters
  }
  ASSERT_EQ(put("A", kana).status, 200);
  ASSERT_EQ(put("B", std::string(100, 'b')).status, 200);
  ASSERT_EQ(put("C", std::string(100, 'c')).status, 200);
  refused(put("D", "d"), 413);
  EXPECT_EQ(put("C", "c").status, 200); // a key already there is no new key
  // 601 + 101 + 2 bytes held; 301 more bytes are over 1000, counted in bytes, not characters.
  ASSERT_EQ(put("C", std::string(100, 'c')).status, 200);
  refused(put("B", kana.substr(0, 300)), 413);
  EXPECT_EQ(p->Call("GET", "/v1/data").body["data"]["B"], std::string(100, 'b'));

  // Snapshots count with the data; transfers a day are counted apart.
  const json big{{"snapshot", std::string(250, 's')}};
  const json small{{"snapshot", std::string(50, 's')}};
  const std::string first = TestClient::NewPassword();
  refused(p->Call("PUT", "/v1/transfers/" + TestClient::NewPassword(), &big), 413);
  ASSERT_EQ(p->Call("PUT", "/v1/transfers/" + first, &small).status, 200);
  ASSERT_EQ(p->Call("PUT", "/v1/transfers/" + TestClient::NewPassword(), &small).status, 200);
  const Answer third = p->Call("PUT", "/v1/transfers/" + TestClient::NewPassword(), &small);
  refused(third, 429);
  EXPECT_FALSE(third.retry_after.empty());
  // The used mark keeps the text as applied only when it fits; otherwise it is not made.
  const json grown{{"snapshot", "@" + std::string(200, 's')}};
  refused(p->Call("POST", "/v1/transfers/" + first + "/use", &grown), 413);
  EXPECT_FALSE(p->Call("GET", "/v1/transfers/" + first).body["used"].get<bool>());
  const json applied{{"snapshot", "@" + std::string(50, 's')}};
  EXPECT_EQ(p->Call("POST", "/v1/transfers/" + first + "/use", &applied).status, 200);

  // A lower quota than an account already holds: reading all of it is refused, not built.
  ASSERT_EQ(server.Stop(), 0);
  std::vector<std::string> lower = quota;
  lower[3] = "500";
  ServerProcess& again = StartServer(lower);
  TestClient reader(again.Port());
  reader.token = p->token;
  refused(reader.Call("GET", "/v1/data"), 413);
  EXPECT_EQ(reader.Call("GET", "/v1/data?keys=B,C").body["data"].size(), 2u);
}

// Texts one storage would keep and the other cut or change: refused alike, with a message,
// and nothing stored.
TEST_P(ApiTest, TextsBothStoragesKeepAlike)
{
  ServerProcess& server = StartServer();
  auto p = NewPlayer(server);
  const json name{{"name", "   ab"}};
  ASSERT_EQ(p->Call("PUT", "/v1/name", &name).status, 200);
  const std::string nul("a\0b", 3);
  struct Case
  {
    const char* what;
    const char* method;
    std::string path;
    json body;
  };
  const std::string psw = TestClient::NewPassword();
  const Case cases[] = {
      {"a value with a NUL", "PUT", "/v1/data/Backup", {{"value", nul}}},
      {"a snapshot with a NUL", "PUT", "/v1/transfers/" + psw, {{"snapshot", nul}}},
      {"a name with a NUL", "PUT", "/v1/name", {{"name", "abc" + nul}}},
      {"a right-to-left override", "PUT", "/v1/name", {{"name", "\u202E"}}},
      {"an override inside a name", "PUT", "/v1/name", {{"name", "abc\u202Edef"}}},
      {"an isolate inside a name", "PUT", "/v1/name", {{"name", "ab\u2067c\u2069"}}},
      {"zero-width spaces only", "PUT", "/v1/name", {{"name", "\u200B\u200B\u200B"}}},
      {"spaces only", "PUT", "/v1/name", {{"name", "   "}}},
      {"ideographic spaces only", "PUT", "/v1/name", {{"name", "\u3000\u3000\u3000"}}},
      {"fillers only", "PUT", "/v1/name", {{"name", "\u3164\u3164\uFFA0"}}},
      {"a joiner and a byte-order mark", "PUT", "/v1/name", {{"name", "\u200D\uFEFF\u2060"}}},
  };
  for (const Case& c : cases) {
    const Answer a = p->Call(c.method, c.path, &c.body);
    EXPECT_EQ(a.status, 400) << c.what;
    EXPECT_EQ(a.Code(), "bad_request") << c.what;
    EXPECT_FALSE(a.body["error"]["message"].get<std::string>().empty()) << c.what;
  }
  EXPECT_TRUE(p->Call("GET", "/v1/data").body["data"].empty());
  EXPECT_EQ(p->Call("GET", "/v1/transfers/" + psw).status, 404);
  ASSERT_EQ(p->Post("Ranking_0", 1).status, 200);
  EXPECT_EQ(p->Call("GET", "/v1/boards/Ranking_0").body["entries"][0]["name"], "   ab");
  // Visible names keep their invisible parts: the joiners of a family emoji, a leading space.
  for (const std::string& kept : {std::string("\U0001F468\u200D\U0001F469\u200D\U0001F467"), std::string(" \u200Bx")}) {
    const json body{{"name", kept}};
    const Answer a = p->Call("PUT", "/v1/name", &body);
    EXPECT_EQ(a.status, 200) << kept;
    EXPECT_EQ(a.body["name"], kept);
  }
}

// Many players, ties and raises, some flagged and removed: every page and every player's own
// position agree with the board order computed here.
TEST_P(ApiTest, PositionsMatchTheBoardOrder)
{
  ServerProcess& server = StartServer(OperatorArgs());
  const std::string board = "Ranking_0";
  // The fixed seed repeats the same picks and values in each run, so a failure can be reproduced.
  std::mt19937 rng(20261224);
  const int players = GetParam() == eStorage::TYPE_SQLITE ? 300 : 150;
  struct Model
  {
    std::unique_ptr<TestClient> client;
    // -1 stands for no entry on the board. It is below any posted value, so even a first post of 0
    // counts as a raise.
    int64_t value = -1;
    // The clock value at the last raise; the smaller one wins a tie.
    int64_t reached = 0;
    bool hidden = false;
  };
  std::vector<Model> model;
  int64_t clock = 0;
  for (int i = 0; i < players; ++i) {
    model.push_back(Model{NewPlayer(server)});
  }
  // Three posts per player on average, 900 in all on SQLite. Players are drawn at random, so some
  // may never post and keep -1.
  for (int round = 0; round < 3 * players; ++round) {
    Model& m = model[rng() % model.size()];
    // Mostly small floors with many ties, a few values spread over the whole range.
    const int64_t value = rng() % 8 == 0 ? static_cast<int64_t>(rng() % 2147483647u) : rng() % 12;
    ASSERT_EQ(m.client->Post(board, value).status, 200);
    // Only a strict raise moves the time. A player who reached 5 at clock 3 and posts 5 again
    // stays at 3.
    if (value > m.value) {
      m.value = value;
      m.reached = ++clock;
    }
  }
  // The same player may be drawn more than once, so between one and ten end up hidden.
  for (int i = 0; i < 10; ++i) {
    Model& m = model[rng() % model.size()];
    const json flag{{"cheat", true}};
    ASSERT_EQ(Operator(server, "PUT", "/console/api/players/" + m.client->player_id + "/cheat", &flag).status, 200);
    m.hidden = true;
  }
  // The loop above flagged at least one player, so the search finds one and the dereference is
  // valid.
  Model& cleared = *std::find_if(model.begin(), model.end(), [](const Model& m) { return m.hidden; });
  const json unflag{{"cheat", false}};
  ASSERT_EQ(Operator(server, "PUT", "/console/api/players/" + cleared.client->player_id + "/cheat", &unflag).status,
            200);
  // Value and time are left as they were: clearing the flag must bring the entry back to its old
  // place among ties.
  cleared.hidden = false;
  for (int i = 0; i < 5; ++i) {
    Model& m = model[rng() % model.size()];
    // Players who are flagged or have no entry are passed over, so at most five entries are
    // removed.
    if (m.value >= 0 && !m.hidden) {
      ASSERT_EQ(m.client->Call("DELETE", "/v1/entries").status, 200);
      m.value = -1;
    }
  }

  // Holds addresses of model's elements, which stay valid because model does not grow from here
  // on.
  std::vector<const Model*> order;
  for (const Model& m : model) {
    if (m.value >= 0 && !m.hidden) {
      order.push_back(&m);
    }
  }
  // Higher values first, then the earlier time. Two raises never share a clock value, so no two
  // entries compare equal and the order has a single outcome.
  std::sort(order.begin(), order.end(), [](const Model* x, const Model* y) {
    return x->value != y->value ? x->value > y->value : x->reached < y->reached;
  });
  std::vector<std::string> pages;
  // Reads the board in pages of 37 until one comes back short. With 148 entries, four full pages
  // are followed by an empty fifth, which ends the loop.
  for (size_t start = 0;; start += 37) {
    const Answer page =
        model[0].client->Call("GET", "/v1/boards/" + board + "?start=" + std::to_string(start) + "&count=37");
    ASSERT_EQ(page.status, 200);
    for (size_t i = 0; i < page.body["entries"].size(); ++i) {
      // Positions run on across pages: the third entry of the page starting at 37 must say 39.
      ASSERT_EQ(page.body["entries"][i]["position"], start + i);
      pages.push_back(page.body["entries"][i]["player_id"]);
    }
    if (page.body["entries"].size() < 37) {
      break;
    }
  }
  std::vector<std::string> expected;
  for (const Model* m : order) {
    expected.push_back(m->client->player_id);
  }
  // Comparing the whole list shows missing, repeated and misplaced players at once, and so also
  // that flagged players are absent from the pages.
  ASSERT_EQ(pages, expected);
  for (const Model& m : model) {
    const Answer own = m.client->Call("GET", "/v1/boards/" + board + "/around");
    // Searches by address, which works because m refers to the element in model and is not a copy.
    const auto at = std::find(order.begin(), order.end(), &m);
    // Not in the order means flagged, removed or never posted; each of these must get an empty
    // answer.
    if (at == order.end()) {
      EXPECT_TRUE(own.body["entries"].empty());
    } else {
      ASSERT_EQ(own.body["entries"].size(), 1u);
      // The index in the sorted list is the expected position, since both count from 0.
      EXPECT_EQ(own.body["entries"][0]["position"], at - order.begin());
      EXPECT_EQ(own.body["entries"][0]["value"], m.value);
    }
  }
}

// Creates both variants of each test. The function supplies the readable suffix, so a run is
// listed as ending in Sqlite or Postgres instead of 0 or 1.
INSTANTIATE_TEST_SUITE_P(Storage, ApiTest, ::testing::Values(eStorage::TYPE_SQLITE, eStorage::TYPE_POSTGRES),
                         [](const auto& info) { return info.param == eStorage::TYPE_SQLITE ? "Sqlite" : "Postgres"; });
