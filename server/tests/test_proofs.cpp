// Top floors proven by their replays: the game records a seeded run, posts of it wait, the game
// plays them as the verifier, and edited or oversized ones are refused with their reasons.
#include "GameStore.h"
#include "ProofStore.h"
#include "ReplayCheck.h"
#include "ServerFixture.h"
#include "SqliteConnection.h"

#include <httplib.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#ifdef SORANO_GAME_BIN
namespace {
using json = nlohmann::json;

std::string ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// The session of one seeded self-play run (floor 30), recorded once per test program.
const std::string& RecordedRun()
{
  static const std::string bytes = [] {
    const std::string dir = ServerProcess::TempFolder("recorded");
    const std::string command = std::string(SORANO_GAME_BIN) +
                                " --headless --quiet --selfplay --seed 7 --runs 1 --data-dir " + dir +
                                "/data --record " + dir + "/run.replay > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return ReadAll(dir + "/run.replay");
  }();
  return bytes;
}

uint32_t Le32(const std::string& b, size_t at)
{
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + static_cast<size_t>(i)])) << (8 * i);
  }
  return v;
}

void PutLe32(std::string& b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; ++i) {
    b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  }
}

/// Where the profile's maximum HP sits in the file's head.
size_t MaxHpAt(const std::string& b)
{
  size_t at = 8 + 4;
  at += 4 + Le32(b, at); // build
  at += 8 + 4 + 1;       // seed, date, ads
  at += 4 + Le32(b, at); // name
  return at + 4;         // after exp
}

void FixFileCrc(std::string& b)
{
  const size_t body = b.size() - 4;
  PutLe32(b, body, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(b.data()), static_cast<uInt>(body))));
}

uint64_t Varint(const std::string& t, size_t& at)
{
  uint64_t v = 0;
  for (int shift = 0; at < t.size(); shift += 7) {
    const auto byte = static_cast<unsigned char>(t[at++]);
    v |= static_cast<uint64_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) {
      break;
    }
  }
  return v;
}

/// The recorded run with one drop in the middle of play moved by 90 pixels, its sizes and checksums made right again:
/// a well-formed file of another play.
std::string MoveOneInput(std::string b)
{
  size_t at = MaxHpAt(b) + 4 + 5 * 4 + 6 * 4;
  const uint32_t runs = Le32(b, at);
  at += 4 + runs * (5 * 4 + 8 + 1) + 8;
  const uint32_t tape_size = Le32(b, at);
  const uint32_t packed_size = Le32(b, at + 8);
  std::string tape(tape_size, '\0');
  uLongf unpacked = tape_size;
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(tape.data()), &unpacked,
                       reinterpret_cast<const Bytef*>(b.data() + at + 12), packed_size),
            Z_OK);
  // Walk the frames (docs/replay-format.md) to the pointer's items (tags 2, 3 and 4: press,
  // move and release, x and y as float32).
  std::vector<std::pair<uint64_t, size_t>> pointer;
  for (size_t i = 0; i < tape.size();) {
    Varint(tape, i); // the frame's length
    for (uint64_t tag = Varint(tape, i); tag != 0 && i < tape.size(); tag = Varint(tape, i)) {
      if (tag == 1 || tag == 10 || tag == 11 || tag == 12) {
        Varint(tape, i);
        Varint(tape, i);
      } else if (tag >= 2 && tag <= 4) {
        pointer.emplace_back(tag, i);
        i += 8;
      } else if (tag == 5) {
        i += 12;
      } else if (tag == 6) {
        Varint(tape, i);
      } else if (tag == 7 || tag == 8) {
        i += Varint(tape, i);
      } else {
        i += 1;
      }
    }
  }
  // One whole drop, from a press in the middle of play to its release, moves sideways.
  size_t item = pointer.size() / 2;
  while (item < pointer.size() && pointer[item].first != 2) {
    ++item;
  }
  EXPECT_LT(item, pointer.size());
  for (; item < pointer.size(); ++item) {
    float x = 0;
    std::memcpy(&x, tape.data() + pointer[item].second, sizeof(x));
    x = x > 270 ? x - 90 : x + 90;
    std::memcpy(tape.data() + pointer[item].second, &x, sizeof(x));
    if (pointer[item].first == 4) {
      break;
    }
  }
  std::string packed(compressBound(static_cast<uLong>(tape.size())), '\0');
  uLongf packed_length = packed.size();
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_length, reinterpret_cast<const Bytef*>(tape.data()),
            static_cast<uLong>(tape.size()), 9);
  packed.resize(packed_length);
  PutLe32(b, at, static_cast<uint32_t>(tape.size()));
  PutLe32(b, at + 4,
          static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(tape.data()), static_cast<uInt>(tape.size()))));
  PutLe32(b, at + 8, static_cast<uint32_t>(packed.size()));
  b = b.substr(0, at + 12) + packed + b.substr(at + 12 + packed_size);
  FixFileCrc(b);
  return b;
}

std::string TodayBoard()
{
  const std::time_t at = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&at, &utc);
  char date[16];
  std::strftime(date, sizeof(date), "%Y%m%d", &utc);
  return std::string("Ranking_") + date;
}

Answer PostWithReplay(TestClient& c, const std::string& board, int64_t value, const std::string& replay)
{
  const json body{{"board", board}, {"value", value}, {"replay", ReplayCheck::Base64(replay)}};
  return c.Call("POST", "/v1/stats", &body);
}

class ProofTest : public ServerFixture, public ::testing::WithParamInterface<eStorage>
{
protected:
  void SetUp() override
  {
    UseStorage(GetParam());
    ASSERT_FALSE(RecordedRun().empty());
  }

  std::vector<std::string> VerifierArgs(std::vector<std::string> more = {})
  {
    std::vector<std::string> args = OperatorArgs();
    args.insert(args.end(), {"--verifier", SORANO_GAME_BIN, "--lease-seconds", "2"});
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  /// The post's row in the console once it is decided (waits up to a minute).
  json Decided(ServerProcess& server, int64_t value, const std::string& player)
  {
    for (int i = 0; i < 600; ++i) {
      const Answer a = Operator(server, "GET", "/console/api/posts");
      for (const json& p : a.body["posts"]) {
        if (p["player_id"] == player && p["value"] == value && p["status"] != "waiting") {
          return p;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return json();
  }
};

TEST_P(ProofTest, TopFloorWaitsThenIsVerifiedAndShownToOthers)
{
  ServerProcess& server = StartServer(VerifierArgs());
  auto poster = NewPlayer(server);
  auto other = NewPlayer(server);
  const std::string board = DayBoard();
  const std::string signed_run = ReplayCheck::Sign(RecordedRun(), poster->token);

  EXPECT_EQ(poster->Post(board, 30).Code(), "replay_required");
  const Answer posted = PostWithReplay(*poster, board, 30, signed_run);
  ASSERT_EQ(posted.status, 200);
  EXPECT_EQ(posted.body["waiting"], true);
  // Not handed to others before it stands.
  EXPECT_EQ(other->Call("GET", "/v1/replays/1").status, 404);

  // Waiting: the poster sees it marked, the others not at all.
  const Answer own = poster->Call("GET", "/v1/boards/" + board);
  ASSERT_EQ(own.body["entries"].size(), 1u);
  EXPECT_EQ(own.body["entries"][0]["value"], 30);
  EXPECT_EQ(own.body["entries"][0]["waiting"], true);
  EXPECT_FALSE(own.body["entries"][0].contains("replay"));
  EXPECT_EQ(poster->Call("GET", "/v1/boards/" + board + "/around").body["entries"][0]["waiting"], true);
  EXPECT_TRUE(other->Call("GET", "/v1/boards/" + board).body["entries"].empty());

  const json decided = Decided(server, 30, poster->player_id);
  ASSERT_EQ(decided["status"], "verified") << decided.dump();
  EXPECT_EQ(decided["floor"], 30);

  const Answer shown = other->Call("GET", "/v1/boards/" + board);
  ASSERT_EQ(shown.body["entries"].size(), 1u);
  EXPECT_FALSE(shown.body["entries"][0].contains("waiting"));
  const int64_t replay = shown.body["entries"][0].value("replay", int64_t{0});
  ASSERT_GT(replay, 0);
  EXPECT_FALSE(poster->Call("GET", "/v1/boards/" + board).body["entries"][0].contains("waiting"));

  httplib::Client http("127.0.0.1", server.Port());
  const auto file = http.Get("/v1/replays/" + std::to_string(replay), {{"Authorization", "Bearer " + other->token}});
  ASSERT_TRUE(file);
  EXPECT_EQ(file->status, 200);
  EXPECT_EQ(file->get_header_value("Content-Type"), "application/octet-stream");
  EXPECT_EQ(file->body, signed_run);
  EXPECT_EQ(other->Call("GET", "/v1/replays/999999").status, 404);
  EXPECT_EQ(http.Get("/v1/replays/" + std::to_string(replay))->status, 401);
  EXPECT_EQ(poster->Call("GET", "/v1/posts").body["posts"][0]["status"], "verified");

  // The console hands the kept replay out and can play it again.
  EXPECT_EQ(Operator(server, "POST", "/console/api/posts/" + decided["post_id"].dump() + "/verify").status, 200);
  EXPECT_EQ(Decided(server, 30, poster->player_id)["status"], "verified");
}

// The game itself: a seeded self-play run posts its floor to both boards, is asked for the
// replay, sends it signed, and both posts are verified and shown to another player.
TEST_P(ProofTest, ASelfPlayRunPostsItsReplayAndIsVerified)
{
  ServerProcess& server = StartServer(VerifierArgs());
  const std::string command = std::string(SORANO_GAME_BIN) +
                              " --headless --quiet --selfplay --seed 7 --runs 1 --data-dir " + folder +
                              "/game --server http://127.0.0.1:" + std::to_string(server.Port()) + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  json posts;
  for (int i = 0; i < 600; ++i) {
    posts = Operator(server, "GET", "/console/api/posts?status=verified").body["posts"];
    if (posts.size() == 2) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(posts.size(), 2u) << Operator(server, "GET", "/console/api/posts").body.dump();
  auto other = NewPlayer(server);
  for (const std::string& board : {std::string("Ranking_0"), TodayBoard()}) {
    const Answer shown = other->Call("GET", "/v1/boards/" + board);
    ASSERT_EQ(shown.body["entries"].size(), 1u) << board;
    EXPECT_EQ(shown.body["entries"][0]["value"], 30) << board;
    EXPECT_GT(shown.body["entries"][0].value("replay", int64_t{0}), 0) << board;
  }
}

TEST_P(ProofTest, EditedReplaysAreRefusedWithTheirReason)
{
  ServerProcess& server = StartServer(VerifierArgs());
  const std::string board = DayBoard();
  std::string raised = RecordedRun();
  const size_t hp = MaxHpAt(raised);
  PutLe32(raised, hp, Le32(raised, hp) + 5);
  FixFileCrc(raised);
  std::string foreign = RecordedRun();
  foreign.replace(foreign.find("sorano "), 7, "sorano!");
  FixFileCrc(foreign);
  struct Case
  {
    const char* name;
    std::string replay;
    int64_t value;
    bool other_session;
    const char* reason;
  };
  const Case cases[] = {
      {"an input moved", MoveOneInput(RecordedRun()), 30, false, "plays differently from its own record"},
      {"maximum HP raised", raised, 30, false, "maximum HP 25, the backup allows 20"},
      {"the floor raised by one", RecordedRun(), 31, false, "reached floor 30, the post says 31"},
      {"another player's session", RecordedRun(), 30, true, "signed by another session"},
      {"a build not taken", foreign, 30, false, "a build the server does not take"},
  };
  auto stranger = NewPlayer(server);
  for (const Case& c : cases) {
    auto player = NewPlayer(server);
    const std::string& signer = c.other_session ? stranger->token : player->token;
    // The player is told the same as for a good replay.
    const Answer a = PostWithReplay(*player, board, c.value, ReplayCheck::Sign(c.replay, signer));
    EXPECT_EQ(a.status, 200) << c.name;
    EXPECT_EQ(a.body["waiting"], true) << c.name;
    const json decided = Decided(server, c.value, player->player_id);
    EXPECT_EQ(decided["status"], "refused") << c.name;
    EXPECT_NE(decided.value("reason", std::string()).find(c.reason), std::string::npos)
        << c.name << ": " << decided.dump();
    EXPECT_EQ(player->Call("GET", "/v1/posts").body["posts"][0]["status"], "unconfirmed") << c.name;
    EXPECT_TRUE(stranger->Call("GET", "/v1/boards/" + board).body["entries"].empty()) << c.name;
  }
}

TEST_P(ProofTest, VerifierKilledMidReplayLeavesThePostToAnother)
{
  ServerProcess& first = StartServer(VerifierArgs());
  auto poster = NewPlayer(first);
  const std::string board = DayBoard();
  ASSERT_EQ(PostWithReplay(*poster, board, 30, ReplayCheck::Sign(RecordedRun(), poster->token)).status, 200);
  // Killed while the game plays the replay (it takes a second or two).
  bool taken = false;
  for (int i = 0; i < 100 && !taken; ++i) {
    const Answer a = Operator(first, "GET", "/console/api/posts?status=waiting");
    taken = !a.body["posts"].empty() && a.body["posts"][0]["attempts"] == 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(taken);
  first.Kill();
  ServerProcess& second = StartServer(VerifierArgs());
  const json decided = Decided(second, 30, poster->player_id);
  EXPECT_EQ(decided["status"], "verified") << decided.dump();
  EXPECT_EQ(decided["attempts"], 2);
  const Answer posts = Operator(second, "GET", "/console/api/posts");
  EXPECT_EQ(posts.body["posts"].size(), 1u);
  EXPECT_EQ(second.LogText().find("verified") != std::string::npos, true);
}

// The game itself over its time: a replay that plays longer than the limit is refused, and the
// verifier goes on to the next post.
TEST_P(ProofTest, AReplayLongerThanTheTimeLimitIsRefused)
{
  ServerProcess& server = StartServer(VerifierArgs({"--verify-seconds", "1"}));
  auto player = NewPlayer(server);
  ASSERT_EQ(PostWithReplay(*player, TodayBoard(), 30, ReplayCheck::Sign(RecordedRun(), player->token)).status, 200);
  const json decided = Decided(server, 30, player->player_id);
  EXPECT_NE(decided.value("reason", std::string()).find("longer than 1 s"), std::string::npos) << decided.dump();
  auto next = NewPlayer(server);
  ASSERT_EQ(PostWithReplay(*next, TodayBoard(), 31, ReplayCheck::Sign(RecordedRun(), next->token)).status, 200);
  EXPECT_EQ(Decided(server, 31, next->player_id)["status"], "refused");
}

INSTANTIATE_TEST_SUITE_P(Storage, ProofTest, ::testing::Values(eStorage::TYPE_SQLITE, eStorage::TYPE_POSTGRES),
                         [](const auto& info) { return info.param == eStorage::TYPE_SQLITE ? "Sqlite" : "Postgres"; });

/// A verifier that misbehaves as a game never should, by the mode its folder names: it hangs,
/// floods its output or takes memory. The limits refuse each, and the next post is still taken.
TEST(ProofLimitsTest, HungFloodingOrGreedyVerifiersAreRefusedWithinLimits)
{
  const std::string dir = ServerProcess::TempFolder("limits");
  const std::string script = dir + "/verifier.sh";
  {
    std::ofstream out(script);
    out << "#!/bin/sh\n"
           "if [ \"$1\" = --build-id ]; then echo 'sorano 0.1.0, box2d 2.4.0'; exit 0; fi\n"
           "case $(cat "
        << dir
        << "/mode) in\n"
           "  hang) exec sleep 600 ;;\n"
           "  flood) exec yes flood ;;\n"
           "  memory) exec python3 -c 'import time; a = bytearray(400 << 20); a[::4096] = b\"x\" * len(a[::4096]); "
           "time.sleep(600)' ;;\n"
           "esac\n";
  }
  ASSERT_EQ(std::system(("chmod +x " + script).c_str()), 0);
  const std::string key = TestClient::NewCustomId() + TestClient::NewCustomId();
  std::ofstream(dir + "/operator.key") << key << "\n";
  ServerProcess server(dir, {"--storage", "sqlite:" + dir + "/game.db", "--rate", "0", "--operator-key-file",
                             dir + "/operator.key", "--verifier", script, "--verify-seconds", "3", "--verify-memory-mb",
                             "200", "--verify-output-kb", "16", "--replays-per-day", "2"});
  ASSERT_TRUE(server.IsUp()) << server.error;
  std::string replay = RecordedRun();
  replay.replace(replay.find("box2d 2.4."), 11, "box2d 2.4.0");
  FixFileCrc(replay);
  const struct
  {
    const char* mode;
    const char* reason;
  } cases[] = {{"hang", "played longer than 3 s"},
               {"flood", "printed more than 16384 bytes"},
               {"memory", "took more than 200 MiB"}};
  for (const auto& c : cases) {
    std::ofstream(dir + "/mode") << c.mode << "\n";
    TestClient player(server.Port());
    ASSERT_EQ(player.Login(TestClient::NewCustomId(), true).status, 200);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(PostWithReplay(player, TodayBoard(), 30, ReplayCheck::Sign(replay, player.token)).status, 200);
    json decided;
    for (int i = 0; i < 200 && decided.is_null(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      const Answer a =
          TestClient(server.Port()).CallRaw("GET", "/console/api/posts?status=refused", "", "Bearer " + key);
      for (const json& p : a.body["posts"]) {
        if (p["player_id"] == player.player_id) {
          decided = p;
        }
      }
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_NE(decided.value("reason", std::string()).find(c.reason), std::string::npos) << c.mode << decided.dump();
    std::printf("[ figure ] %s refused after %.1f s\n", c.mode, took);
  }
  // A replay of 100 MB is turned away before it is read: the answer comes to the headers alone.
  TestClient player(server.Port());
  ASSERT_EQ(player.Login(TestClient::NewCustomId(), true).status, 200);
  const int fd = TestClient::ConnectFrom("127.0.0.1", server.Port());
  ASSERT_GE(fd, 0);
  const std::string head = "POST /v1/stats HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + player.token +
                           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(140u << 20) +
                           "\r\n\r\n";
  ASSERT_EQ(send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
  char answer[256] = {0};
  ASSERT_GT(recv(fd, answer, sizeof(answer) - 1, 0), 12);
  close(fd);
  EXPECT_EQ(std::string(answer).substr(9, 3), "413") << answer;
  EXPECT_EQ(TestClient(server.Port()).Call("GET", "/v1/health").status, 200);

  // An account's replays a day are counted: the third is refused and nothing is stored.
  std::ofstream(dir + "/mode") << "hang\n";
  for (int value : {31, 32}) {
    EXPECT_EQ(PostWithReplay(player, TodayBoard(), value, ReplayCheck::Sign(replay, player.token)).status, 200);
  }
  const Answer third = PostWithReplay(player, TodayBoard(), 33, ReplayCheck::Sign(replay, player.token));
  EXPECT_EQ(third.status, 429);
  EXPECT_EQ(third.Code(), "over_quota");
}
} // namespace
#endif

namespace {
/// Retention: the replays of a board's top 100 stay, one that fell out goes once the retention
/// time has passed, a waiting post's stays whatever its place.
TEST(ProofRetentionTest, OnlyTheTopHundredsReplaysStayPastTheRetention)
{
  const std::string dir = ServerProcess::TempFolder("retention");
  const std::string path = dir + "/store.db";
  auto writer = std::make_shared<std::mutex>();
  ConnectionPool pool([path, writer] { return std::make_unique<SqliteConnection>(path, writer); }, 2);
  GameStore store(pool);
  ProofStore proofs(pool);
  const std::string board = "Ranking_0";
  std::vector<int64_t> replay_of(102);
  for (int64_t value = 1; value <= 101; ++value) {
    const std::string player = "p" + std::to_string(value);
    proofs.AddPost({board, player, value, "replay " + std::to_string(value), "build", ""}, value);
    const auto job = proofs.Take("test", 1000, 5000);
    ASSERT_TRUE(job.has_value());
    ASSERT_TRUE(proofs.Decide(job->post_id, "test", true, "", value, 10, 2000));
    replay_of[static_cast<size_t>(value)] = proofs.List("verified", 0, 1)[0].replay_id;
  }
  // A waiting post of the lowest value: its replay is needed until it is played.
  proofs.AddPost({board, "late", 1, "late replay", "build", ""}, 3000);
  EXPECT_EQ(proofs.SweepReplays(10000, 1000), 0); // marks the 101st
  EXPECT_EQ(proofs.SweepReplays(10500, 1000), 0); // within the retention time
  EXPECT_EQ(proofs.SweepReplays(11000, 1000), 1);
  EXPECT_FALSE(proofs.Replay(replay_of[1]).has_value());
  EXPECT_EQ(proofs.Replay(replay_of[2]), "replay 2");
  EXPECT_EQ(proofs.Replay(replay_of[101]), "replay 101");
  EXPECT_EQ(proofs.List("waiting", 0, 1)[0].replay_bytes, 11);
  std::vector<BoardEntry> lowest(1);
  lowest[0].player_id = "p1";
  lowest[0].value = 1;
  EXPECT_TRUE(proofs.ProvenReplays(board, lowest).empty());
  std::filesystem::remove_all(dir);
}
} // namespace
