// The game's online side against the real sorano-server on a free loopback port, with data
// folders as devices: sign-in, the cheat flag, posting and fetching boards, shared places, the
// device transfer with its failures, and the backup at quit.

#include "OnlineTestUtil.h"
#include "ServerSuite.h"
#include "TestServer.h"
#include "game/GameManager.h"
#include "platform/io/SystemServices.h"
#include "save/SqliteException.h"

#include <optional>

using namespace online_test;
using eMainField = SaveManager::eMainField;

namespace {
// Joins the save's transfer lines with single newlines and no trailing one. The transfer test
// compares this text byte for byte with the backup the server holds, so another separator here
// would break that check.
std::string TransferText(SaveManager& save)
{
  std::vector<std::string> lines;
  save.GetTransferSQL(lines);
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += (i > 0 ? "\n" : "") + lines[i];
  }
  return text;
}
/// `text` with cell `cell` of the profile row's insert line replaced by `value`.
std::string WithProfileCell(const std::string& text, int cell, const std::string& value)
{
  const std::string head = "INSERT INTO t0 values (";
  size_t at = text.find(head);
  // Without a profile row the text comes back unchanged. The snapshot cases built with this would
  // then lack their bad value, and the error they expect would not come.
  if (at == std::string::npos) {
    return text;
  }
  // From here `at` stands on the opening quote of the current cell, beginning with cell 0. The
  // loop has no end of its own, so `cell` must be an index the row really has.
  at += head.size();
  for (int i = 0;; ++i) {
    // A cell: a quote, its text with inner quotes doubled, a quote.
    size_t end = at + 1;
    // A quote closes the cell unless another quote follows; a doubled one is skipped as a pair.
    // For "a""b" with `at` 0, `end` goes 1, 2, 4, 5 and stops on the last quote. An empty cell
    // stops at once, with `end` at 1.
    while (end < text.size() && !(text[end] == '"' && (end + 1 >= text.size() || text[end + 1] != '"'))) {
      end += text[end] == '"' ? 2 : 1;
    }
    if (i == cell) {
      // `end` is on the closing quote, so the text resumes with the comma or bracket after it.
      // `value` goes in as it is: a quote inside it would have to be doubled by the caller.
      return text.substr(0, at) + "\"" + value + "\"" + text.substr(end + 1);
    }
    at = end + 2; // past the quote and the comma
  }
}
} // namespace

class OnlineServer : public ServerSuite
{
protected:
  // The request log is one static object for the whole test program. What an earlier test left in
  // it, such as a backup at quit, is dropped here, because tests read entries like sent[0] by
  // position.
  void SetUp() override
  {
    ServerSuite::SetUp();
    Sent().Take();
  }
};

TEST_F(OnlineServer, TheFirstStartCreatesAndStoresBothIdentifiersTheSecondCreatesNothing)
{
  Device device("first_start", Online());
  device.Start();
  const std::string custom_id = device.Save().GetString(eMainField::CUSTOM_ID);
  const std::string master_id = device.Save().GetString(eMainField::MASTER_ID);
  EXPECT_TRUE(ServerManager::IsAlphabetText(custom_id, 16)) << custom_id;
  EXPECT_FALSE(master_id.empty());
  // Start has already waited for the pending requests, so the log holds the whole start. Sign-in
  // lines carry their body, which is why the create flag can be read from sent[0].
  std::vector<std::string> sent = Sent().Take();
  ASSERT_EQ(CountPrefix(sent, "POST /v1/login"), 1);
  EXPECT_NE(sent[0].find("\"create\":true"), std::string::npos);
  device.Quit();
  // Comparing the whole list, not a prefix count, also rules out a further request at quit, such
  // as a second sign-in.
  EXPECT_EQ(Sent().Take(), std::vector<std::string>{"PUT /v1/data/Backup"}) << "the backup at quit";

  device.Start();
  sent = Sent().Take();
  ASSERT_EQ(CountPrefix(sent, "POST /v1/login"), 1);
  EXPECT_NE(sent[0].find("\"create\":false"), std::string::npos) << sent[0];
  EXPECT_EQ(CountPrefix(sent, "GET /v1/data?keys=cheat"), 1);
  EXPECT_EQ(device.Save().GetString(eMainField::CUSTOM_ID), custom_id);
  EXPECT_EQ(device.Save().GetString(eMainField::MASTER_ID), master_id);
  EXPECT_EQ(device.Data().cheat_flag, 0);
  // The device keeps the secret the server gave it, and no transfer text carries it.
  const std::string secret = device.Save().GetString(eMainField::SUB_TEXT1);
  EXPECT_FALSE(secret.empty());
  EXPECT_EQ(TransferText(device.Save()).find(secret), std::string::npos);
  device.Quit();

  // The stored identifier and the device's secret name the same account on the server.
  OtherPlayer again(server->url, custom_id, secret);
  EXPECT_EQ(again.player_id, master_id);
}

TEST_F(OnlineServer, ASaveFromBeforeDeviceSecretsSignsInAndIsGivenOne)
{
  // A device and its account as an older build and server left them: no secret on either side.
  Device device("old_save", Online());
  device.Start();
  const std::string custom_id = device.Save().GetString(eMainField::CUSTOM_ID);
  const std::string master_id = device.Save().GetString(eMainField::MASTER_ID);
  // SUB_TEXT1 is the save field that holds the device secret. It is emptied before the quit
  // because Save() goes through the running game's SaveManager.
  device.Save().SetData(eMainField::SUB_TEXT1, std::string());
  device.Quit();
  ASSERT_TRUE(server->ForgetDeviceSecrets());
  // Drops the requests of the first start and its quit, so that sent[0] below is the next start's
  // sign-in.
  Sent().Take();

  // The next start signs in as before, unseen, and keeps the secret it is given.
  device.Start();
  std::vector<std::string> sent = Sent().Take();
  ASSERT_EQ(CountPrefix(sent, "POST /v1/login"), 1);
  EXPECT_EQ(sent[0].find("\"secret\""), std::string::npos) << "an old save has no secret to send";
  EXPECT_EQ(CountPrefix(sent, "GET /v1/data?keys=cheat"), 1) << "signed in";
  const std::string secret = device.Save().GetString(eMainField::SUB_TEXT1);
  EXPECT_FALSE(secret.empty());
  EXPECT_EQ(device.Save().GetString(eMainField::CUSTOM_ID), custom_id);
  device.Quit();
  Sent().Take();

  // From then on it signs in with the secret; the identifier alone signs in nothing.
  device.Start();
  sent = Sent().Take();
  ASSERT_EQ(CountPrefix(sent, "POST /v1/login"), 1);
  EXPECT_NE(sent[0].find("\"secret\""), std::string::npos);
  EXPECT_EQ(CountPrefix(sent, "GET /v1/data?keys=cheat"), 1);
  EXPECT_EQ(device.Save().GetString(eMainField::SUB_TEXT1), secret);
  device.Quit();
  BackendSettings settings;
  settings.server_url = server->url;
  // A bare client that has the identifier but no secret. Both callbacks set `done`, but just the
  // failure one fills `refused`, so the status below tells a refusal from a success.
  BackendClient stranger(settings, std::make_unique<HttplibTransport>(server->url));
  bool done = false;
  BackendError refused;
  stranger.Login(
      custom_id, false, [&](const BackendLoginResult&) { done = true; },
      [&](const BackendError& e) {
        refused = e;
        done = true;
      });
  ASSERT_TRUE(PumpUntil(stranger, [&] { return done; }));
  EXPECT_EQ(refused.status, 404);
  EXPECT_FALSE(master_id.empty());
}

TEST_F(OnlineServer, OnlyACheatValueOfExactlyOneBarsTheBoards)
{
  struct Case
  {
    std::optional<std::string> cheat;
    int flag;
  };
  // The value must match "1" exactly: " 1" is not trimmed and "true" is not converted. An empty
  // string is a written value, while nullopt stands for a key that was not written at all.
  const Case cases[] = {{"1", 1}, {"0", 0}, {"true", 0}, {" 1", 0}, {"", 0}, {std::nullopt, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cheat.value_or("(never set)"));
    // The device goes out of scope at the end of each pass, which quits it and deletes its folder.
    // The next case therefore begins with a new account and cannot inherit a flag, though the name
    // is the same.
    Device device("cheat", Online());
    device.Start();
    const std::string master_id = device.Data().master_id;
    device.Quit();
    // An empty optional differs from "1" and is false as a condition, so the nullopt case skips
    // both branches, while the empty string takes the second.
    if (c.cheat == "1") {
      ASSERT_TRUE(server->FlagCheat(master_id));
    } else if (c.cheat) {
      ASSERT_TRUE(server->WriteCheatValue(master_id, *c.cheat));
    }
    // The value is written between two starts because the game asks for it when it signs in.
    device.Start();
    EXPECT_EQ(device.Data().cheat_flag, c.flag);
    Sent().Take();
    int called = 0;
    device.Server().SaveHighScore(eRankingType::TYPE_TOTAL, 12, [&] { ++called; });
    device.Settle();
    const std::vector<std::string> sent = Sent().Take();
    EXPECT_EQ(CountPrefix(sent, "POST /v1/stats"), c.flag == 1 ? 0 : 1);
    // A barred device gets no callback either, so a caller cannot rely on it to learn that the
    // call is over.
    EXPECT_EQ(called, c.flag == 1 ? 0 : 1);
  }
}

TEST_F(OnlineServer, OnlyImprovementsArePostedAndBoardsAreFetchedWhenAsked)
{
  // Set before the start, since the day's board name and the save's floor record follow the date.
  // The suite shares one server, so this test takes dates that the other board tests here do not
  // use and finds its daily boards empty.
  SystemServices::SetDateOverride(20261101);
  Device device("posts", Online());
  device.Start();
  ServerManager& online = device.Server();
  using eType = eRankingType;
  struct Case
  {
    const char* what;
    eType type;
    int floor;
    bool with_callback;
    int posts;   // POST /v1/stats sent
    int fetches; // board pages fetched
    int called;
  };
  // The cases run in order on one device and build on each other. The first leaves a record of 5,
  // so 5 and 3 are not posted again, while the 8 at the end beats it and is. The callback is what
  // asks for a fetch: today's 7 is posted and fetched, the first 5 just posted.
  const Case cases[] = {
      {"first all-time floor", eType::TYPE_TOTAL, 5, false, 1, 0, 0},
      {"the same floor again, with a callback", eType::TYPE_TOTAL, 5, true, 0, 1, 1},
      {"a lower floor", eType::TYPE_TOTAL, 3, true, 0, 1, 1},
      {"floor 0 only fetches", eType::TYPE_TOTAL, 0, true, 0, 1, 1},
      {"floor 0 without a callback does nothing", eType::TYPE_TOTAL, 0, false, 0, 0, 0},
      {"yesterday's board is never posted to", eType::TYPE_YESTERDAY, 9, true, 0, 0, 0},
      {"today's first floor", eType::TYPE_DAILY, 7, true, 1, 1, 1},
      {"a higher all-time floor", eType::TYPE_TOTAL, 8, false, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int called = 0;
    online.SaveHighScore(c.type, c.floor, c.with_callback ? ServerManager::Callback([&] { ++called; }) : nullptr);
    device.Settle();
    const std::vector<std::string> sent = Sent().Take();
    EXPECT_EQ(CountPrefix(sent, "POST /v1/stats"), c.posts);
    EXPECT_EQ(CountPrefix(sent, "GET /v1/boards/"), c.fetches);
    EXPECT_EQ(called, c.called);
  }
  // The record is kept per board: key 0 for the all-time board, the date number for a day's board.
  // 20261031 is the day before 20261101 and stays 0, because the 9 offered for yesterday was
  // dropped.
  EXPECT_EQ(device.Save().GetServerFloor(0), 8);
  EXPECT_EQ(device.Save().GetServerFloor(20261101), 7);
  EXPECT_EQ(device.Save().GetServerFloor(20261031), 0);
  EXPECT_EQ(online.GetRank(eType::TYPE_DAILY), 1);
  ASSERT_EQ(online.GetRankingList(eType::TYPE_DAILY).size(), 1u);
  EXPECT_EQ(online.GetRankingList(eType::TYPE_DAILY)[0].floor, 7);
  EXPECT_EQ(online.GetRankingList(eType::TYPE_DAILY)[0].userid, device.Data().master_id);

  // The next day starts today's board afresh; yesterday's is read, and the player, who never
  // posted to it, gets no place without an own-row request.
  SystemServices::SetDateOverride(20261102);
  int called = 0;
  online.FetchRanking(eType::TYPE_YESTERDAY, [&] { ++called; });
  // The same 7 as the day before counts as an improvement again, since the record for 20261102
  // starts at 0.
  online.SaveHighScore(eType::TYPE_DAILY, 7, [&] { ++called; });
  device.Settle();
  const std::vector<std::string> sent = Sent().Take();
  EXPECT_EQ(called, 2);
  // The question mark ends the board name, so this counts page requests and leaves out an own-row
  // request, which goes on with "/around".
  EXPECT_EQ(CountPrefix(sent, "GET /v1/boards/Ranking_20261101?"), 1);
  EXPECT_EQ(CountPrefix(sent, "POST /v1/stats"), 1);
  EXPECT_EQ(CountPrefix(sent, "GET /v1/boards/Ranking_20261102?"), 1);
  EXPECT_EQ(CountPrefix(sent, "GET /v1/boards/Ranking_20261101/around"), 0);
  EXPECT_EQ(online.GetRank(eType::TYPE_YESTERDAY), 1) << "yesterday's board holds the 7 of the day before";
  EXPECT_EQ(device.Save().GetServerFloor(20261102), 7);
}

TEST_F(OnlineServer, EqualFloorsSharePlacesAndThePlayerFindsTheirRow)
{
  SystemServices::SetDateOverride(20261110);
  const std::string board = "Ranking_20261110";
  // Three other players reach 30, 25 and 20 before the device reaches 25.
  const int others_floors[] = {30, 25, 20};
  int n = 0;
  for (int floor : others_floors) {
    // Ten equal characters after "shared" give the 16 an identifier needs: "shared2222222222",
    // then the same with 3 and 4. The digits start at 2 because 0 and 1 are not in the identifier
    // alphabet.
    OtherPlayer other(server->url, "shared" + std::string(10, "23456789ab"[n++]));
    EXPECT_TRUE(other.Run([&](auto ok, auto fail) { other.client->PostStat(board, floor, ok, fail); }));
  }
  Device device("places", Online());
  device.Start();
  int called = 0;
  device.Server().SaveHighScore(eRankingType::TYPE_DAILY, 25, [&] { ++called; });
  device.Settle();
  ASSERT_EQ(called, 1);
  const std::vector<RankingData>& rows = device.Server().GetRankingList(eRankingType::TYPE_DAILY);
  ASSERT_EQ(rows.size(), 4u);
  // Equal floors share a place, and the next place counts the rows above it: 30 is first, both 25s
  // are second, and 20 is fourth with three rows ahead.
  const int places[] = {1, 2, 2, 4};
  const int floors[] = {30, 25, 25, 20};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].rank, places[i]) << i;
    EXPECT_EQ(rows[i].floor, floors[i]) << i;
  }
  EXPECT_EQ(rows[2].userid, device.Data().master_id) << "the earlier 25 stands first";
  EXPECT_EQ(device.Server().GetRank(eRankingType::TYPE_DAILY), 2);
  EXPECT_TRUE(device.Server().GetRankingDataValid(eRankingType::TYPE_DAILY));
  device.Server().RankingDataValidReset();
  EXPECT_FALSE(device.Server().GetRankingDataValid(eRankingType::TYPE_DAILY));
}

TEST_F(OnlineServer, APlayerBelowTheFetchedRowsGetsTheServersPosition)
{
  SystemServices::SetDateOverride(20261111);
  const std::string board = "Ranking_20261111";
  Device device("below", Online());
  device.Start();
  // Without a callback this posts and does not fetch. The 3 lies below the 10 to 14 that the
  // others get, so the device ends up last.
  device.Server().SaveHighScore(eRankingType::TYPE_DAILY, 3);
  device.Settle();
  // A hundred players above the device fill the fetched page.
  for (int i = 0; i < 100; ++i) {
    std::string id = "bzzzz";
    // Writes i in base 7, lowest digit first, with the characters 2 to 8, until the identifier has
    // 16. For i = 10 the digits are 3 and 1, giving "bzzzz53222222222". Three digits cover 343
    // values, so the hundred identifiers differ.
    for (int k = i; id.size() < 16; k /= 7) {
      id += "23456789"[k % 7];
    }
    OtherPlayer other(server->url, id);
    EXPECT_TRUE(other.Run([&](auto ok, auto fail) { other.client->PostStat(board, 10 + i % 5, ok, fail); }));
  }
  Sent().Take();
  int called = 0;
  device.Server().FetchRanking(eRankingType::TYPE_DAILY, [&] { ++called; });
  device.Settle();
  EXPECT_EQ(called, 1);
  EXPECT_EQ(device.Server().GetRankingList(eRankingType::TYPE_DAILY).size(), 100u);
  // The page of 100 rows does not contain the device, so its place takes one more request; with a
  // hundred players above it, that place is 101.
  EXPECT_EQ(CountPrefix(Sent().Take(), "GET /v1/boards/" + board + "/around"), 1);
  EXPECT_EQ(device.Server().GetRank(eRankingType::TYPE_DAILY), 101);
}

TEST_F(OnlineServer, TheSaveMovesFromOneDeviceToAnotherOnce)
{
  // Quotes, a comma, an apostrophe and brackets have a meaning in SQL text, and leading spaces are
  // easily trimmed away, so this name shows whether the quoting survives the whole trip.
  const std::string quoted_name = R"(   "Sora", it's (me))";
  Device a("transfer_a", Online());
  a.Start();
  a.Server().SetName(quoted_name);
  a.Data().AddMaxHp(7);
  a.Server().SaveHighScore(eRankingType::TYPE_TOTAL, 12);
  a.Settle();
  int issued = 0;
  a.Server().MakeTransferData([&] { ++issued; });
  a.Settle();
  ASSERT_EQ(issued, 1);
  const std::string psw = a.Server().GetTransferPsw();
  ASSERT_TRUE(ServerManager::IsAlphabetText(psw, 8));
  EXPECT_EQ(a.Save().GetString(eMainField::TRANSFER_PSW), psw);
  EXPECT_EQ(a.Save().GetInt(eMainField::TRANSFER_MAKE_DATE), SystemServices::GetDateNumber());
  // Copied now because the accessors read the running game's singletons. For the same reason one
  // device runs at a time: A has to quit before B starts.
  const std::string a_id = a.Data().custom_id;
  const std::string a_master = a.Data().master_id;
  const int a_max_hp = a.Data().max_hp;
  a.Quit();
  a.Start();
  EXPECT_EQ(a.Server().GetTransferPsw(), psw) << "the password is shown again the same day";
  a.Quit();
  // Moves the game to the day after the password was issued. The override is cleared again before
  // B starts, so B runs on the real date.
  SystemServices::SetDateOverride(SystemServices::AddDays(SystemServices::GetDateNumber(), 1));
  a.Start();
  EXPECT_EQ(a.Server().GetTransferPsw(), "") << "and no longer the next day";
  a.Quit();
  SystemServices::ClearDateOverride();

  Device b("transfer_b", Online());
  b.Start();
  const std::string b_id = b.Data().custom_id;
  struct Failure
  {
    const char* what;
    std::string id;
    std::string psw;
  };
  // Both pairs have the right length and characters, so it is the server that refuses them. They
  // come before the real transfer, which shows that a wrong password does not use up the right
  // one.
  const Failure failures[] = {
      {"a wrong password", a_id, "Zz22Zz22"},
      {"an unknown ID", "unknwn2345678923", psw},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    Sent().Take();
    int errors = 0;
    int used = 0;
    b.Server().Transfer(
        f.id, f.psw, [&] { ++errors; }, [&] { ++used; });
    b.Settle();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(used, 0);
    EXPECT_FALSE(b.IsQuitRequested());
    // Signed back in under B's own identifier.
    const std::vector<std::string> sent = Sent().Take();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().rfind("POST /v1/login", 0), 0u);
    EXPECT_NE(sent.back().find(b_id), std::string::npos);
  }

  int errors = 0;
  int used = 0;
  // The spaces, tab and line ends around the input have to be trimmed. Success calls neither
  // callback: it shows in the quit request, and the next start runs on the moved save.
  b.Server().Transfer(
      " " + a_id + "\n", "\t" + psw + "  \r\n", [&] { ++errors; }, [&] { ++used; });
  b.Settle();
  EXPECT_EQ(errors + used, 0);
  EXPECT_TRUE(b.IsQuitRequested());
  b.Quit();

  b.Start();
  EXPECT_EQ(b.Data().custom_id, a_id);
  EXPECT_EQ(b.Data().master_id, a_master);
  EXPECT_EQ(b.Data().player_name, quoted_name);
  EXPECT_EQ(b.Data().max_hp, a_max_hp);
  EXPECT_EQ(b.Save().GetServerFloor(0), 12);
  EXPECT_EQ(b.Save().GetInt(eMainField::TRANSFER_RUN_DATE), SystemServices::GetDateNumber());
  // Taken while B still runs, because the quit destroys its SaveManager. The quit must back up
  // exactly this text.
  const std::string b_text = TransferText(b.Save());
  b.Quit();

  // The backup at B's quits went to the account B is now signed in to: A's.
  EXPECT_EQ(server->ReadPlayerValue(a_master, ServerManager::BACKUP_KEY), b_text);

  // The same password a second time, from a third device.
  Device c("transfer_c", Online());
  c.Start();
  // The counters are shared with the attempt above. A password that was already used has an
  // outcome of its own: the last callback is called and not the error one.
  errors = used = 0;
  c.Server().Transfer(
      a_id, psw, [&] { ++errors; }, [&] { ++used; });
  c.Settle();
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(used, 1);
  EXPECT_FALSE(c.IsQuitRequested());
}

TEST_F(OnlineServer, ASnapshotThatFailsAnywhereLeavesTheFileByteIdentical)
{
  OtherPlayer sender(server->url, "sender2345678abc");
  Device b("bad_snapshot", Online());
  b.Start();
  std::string good = TransferText(b.Save());
  struct Case
  {
    const char* what;
    std::string snapshot;
  };
  // The snapshots break at different depths: on the second line after a valid DELETE, on a surplus
  // row after a complete text, or on a value in a well-formed row. An import that kept its early
  // steps would be caught. The number of an eMainField doubles as its cell index in the profile
  // row.
  const Case cases[] = {
      {"a line that is no transfer line", "DELETE FROM t1\nDROP TABLE t0"},
      {"a statement the database rejects", "DELETE FROM t1\nINSERT INTO t1 values (\"1\")"},
      {"a table left without its rows", "DELETE FROM t0"},
      {"the right lines, then one more", good + "\nINSERT INTO t2 values (\"9\",\"9\",\"9\")"},
      {"an empty text", ""},
      {"a maximum HP out of range", WithProfileCell(good, static_cast<int>(eMainField::MAX_HP), "-5")},
      {"a volume out of range", WithProfileCell(good, static_cast<int>(eMainField::SE), "11")},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Seven characters plus one letter make the required 8 and give each case its own password.
    // The letters are enough for eight cases.
    const std::string psw = "Bad2345" + std::string(1, "abcdefgh"[n++]);
    ASSERT_TRUE(sender.Run([&](auto ok, auto fail) { sender.client->IssueTransfer(psw, c.snapshot, ok, fail); }))
        << sender.last_error.report;
    // The file and its write-ahead log: a commit of the open store sits in one or the other.
    const std::string before = ReadBytes(b.SavePath()) + ReadBytes(b.SavePath() + "-wal");
    int errors = 0;
    b.Server().Transfer(
        "sender2345678abc", psw, [&] { ++errors; }, [] {});
    b.Settle();
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(b.IsQuitRequested());
    EXPECT_EQ(ReadBytes(b.SavePath()) + ReadBytes(b.SavePath() + "-wal"), before);
  }
}

TEST_F(OnlineServer, TheGameOverPostsTheAllTimeFloor)
{
  Device device("game_over", Online());
  device.Start();
  Sent().Take();
  GameManager* game = GameManager::Instance;
  game->Play();
  test_util::StepFrames(*device.engine, 30);
  // A new device's all-time record is 0, so a floor of 4 is an improvement and is posted once.
  DataManager::Instance->floor = 4;
  game->GameOver(false);
  device.Settle();
  EXPECT_EQ(CountPrefix(Sent().Take(), "POST /v1/stats"), 1);
  EXPECT_EQ(device.Save().GetServerFloor(0), 4);
}

TEST_F(OnlineServer, NoSecretReachesTheLog)
{
  std::vector<std::string> lines;
  // Set before the first start, so that lines logged at sign-in are searched too. The text is
  // copied because the view need not stay valid after the call.
  Log::SetListener([&](eLogLevel, std::string_view line) { lines.emplace_back(line); });
  Device a("secrets_a", Online());
  a.Start();
  a.Server().MakeTransferData([] {});
  a.Settle();
  const std::string psw = a.Server().GetTransferPsw();
  const std::string a_id = a.Data().custom_id;
  const std::string a_text = TransferText(a.Save());
  a.Quit();
  Device b("secrets_b", Online());
  b.Start();
  const std::string b_id = b.Data().custom_id;
  // The refused transfer comes first and the successful one after it, so the log lines of both
  // outcomes are searched.
  b.Server().Transfer(
      a_id, "Zz22Zz22", [] {}, [] {});
  b.Settle();
  b.Server().Transfer(
      a_id, psw, [] {}, [] {});
  b.Settle();
  b.Quit();
  // The listener holds a reference to `lines`, so it has to go before they do. It is removed ahead
  // of the assertion below, which can leave the test early.
  Log::SetListener({});
  ASSERT_FALSE(lines.empty());
  const std::string secrets[] = {a_id, b_id, psw, "INSERT INTO", a_text.substr(0, 30)};
  for (const std::string& line : lines) {
    for (const std::string& s : secrets) {
      EXPECT_EQ(line.find(s), std::string::npos) << line;
    }
  }
}

TEST_F(OnlineServer, AnExpiredSessionIsRenewedUnseen)
{
  // Declared before the device, so that it outlives it and still answers the backup at quit.
  TestServer short_lived;
  ASSERT_TRUE(short_lived.Start("short_session", {"--session-seconds", "1"})) << short_lived.error;
  Device device("renewal", OnlineAt(short_lived.url));
  device.Start();
  Sent().Take();
  // Longer than the one-second session, so the token from the start has run out when the score is
  // posted.
  std::this_thread::sleep_for(1500ms);
  int called = 0;
  device.Server().SaveHighScore(eRankingType::TYPE_TOTAL, 6, [&] { ++called; });
  device.Settle();
  EXPECT_EQ(called, 1);
  EXPECT_EQ(device.Save().GetServerFloor(0), 6);
  const std::vector<std::string> sent = Sent().Take();
  // Below the game's logic: the refused post, the sign-in again under the same identifier, the
  // post repeated.
  EXPECT_EQ(CountPrefix(sent, "POST /v1/stats"), 2);
  ASSERT_EQ(CountPrefix(sent, "POST /v1/login"), 1);
  // The order gives the index: the refused post is sent[0], the sign-in sent[1] and the repeated
  // post sent[2].
  EXPECT_NE(sent[1].find("\"create\":false"), std::string::npos) << sent[1];
  EXPECT_NE(sent[1].find(device.Data().custom_id), std::string::npos);
  device.Quit();
}

TEST_F(OnlineServer, AFailedSignInBackAfterATransferAttemptQuits)
{
  Device device("relogin_fails", Online());
  device.Start();
  // This device's own account is gone from the server (another server, a reset, ...).
  device.Data().SetCustomID("gxne23456789wabc");
  int errors = 0;
  device.Server().Transfer(
      "unknwn2345678923", "Zz22Zz22", [&] { ++errors; }, [] {});
  device.Settle();
  // The failed transfer is reported once, and the failed sign-in back adds no second error. It
  // shows in the quit request instead, unlike in the transfer test, where B gets back in and keeps
  // running.
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(device.IsQuitRequested());
}
