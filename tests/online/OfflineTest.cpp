// Without the online side (--offline) or without a server at the configured address, the game
// plays on: nothing waits for the network, posts and fetches never call back, and quit is quick.

#include "OnlineTestUtil.h"
#include "TestServer.h"
#include "game/GameManager.h"

using namespace online_test;

class Offline : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
    Sent().Take();
  }
  void TearDown() override { Log::SetConsoleLevel(eLogLevel::TYPE_INFO); }

  /// Plays a short run to its end on the running device, as far as the game-over post.
  static void PlayToGameOver(Device& device)
  {
    GameManager* game = GameManager::Instance;
    game->Play();
    test_util::StepFrames(*device.engine, 60);
    // The floor is set by hand because a run of 60 frames can't be relied on to climb. It must be
    // above 0, as a floor of 0 is never posted and the game over would then prove nothing.
    DataManager::Instance->floor = 3;
    game->TakeDamage(100000);
    test_util::StepFrames(*device.engine, 30);
    game->GameOver(false);
    test_util::StepFrames(*device.engine, 90);
  }
};

TEST_F(Offline, WithTheOnlineSideOffNothingIsSentAndTheGamePlaysOn)
{
  Device device("offline", OnlineAt(""));
  device.Start();
  EXPECT_FALSE(device.Server().GetBackend().IsOnline());
  PlayToGameOver(device);
  int called = 0;
  device.Server().SaveHighScore(eRankingType::TYPE_TOTAL, 9, [&] { ++called; });
  device.Server().FetchRanking(eRankingType::TYPE_YESTERDAY, [&] { ++called; });
  device.Server().SetName("   Sora");
  device.Settle();
  EXPECT_EQ(called, 0);
  EXPECT_EQ(device.Data().player_name, "   Sora") << "the name is kept locally";
  EXPECT_EQ(device.Save().GetServerFloor(0), 0);
  EXPECT_EQ(device.Save().GetString(SaveManager::eMainField::CUSTOM_ID), "");
  device.Quit();
  EXPECT_TRUE(Sent().Take().empty());
}

TEST_F(Offline, WithoutAServerTheGamePlaysOnAndQuitsAtOnce)
{
  Device device("no_server", OnlineAt("http://127.0.0.1:" + std::to_string(FreePort())));
  const int64_t errors = Log::GetCount(eLogLevel::TYPE_ERROR);
  const int64_t warnings = Log::GetCount(eLogLevel::TYPE_WARNING);
  device.Start();
  // A server that cannot be reached is an outage to play through, not a fault.
  EXPECT_GT(Log::GetCount(eLogLevel::TYPE_WARNING), warnings) << "the failed sign-in is logged";
  EXPECT_EQ(device.Save().GetString(SaveManager::eMainField::CUSTOM_ID), "");
  PlayToGameOver(device);
  int called = 0;
  device.Server().SaveHighScore(eRankingType::TYPE_TOTAL, 9, [&] { ++called; });
  device.Settle();
  EXPECT_EQ(called, 0);
  EXPECT_EQ(device.Save().GetServerFloor(0), 0) << "a failed post stores nothing";
  EXPECT_EQ(Log::GetCount(eLogLevel::TYPE_ERROR), errors) << "no outage is logged as an error";
  device.Quit();
  RecordProperty("quit_ms", std::to_string(device.last_quit_ms));
  const std::vector<std::string> sent = Sent().Take();
  EXPECT_EQ(CountPrefix(sent, "PUT /v1/data/Backup"), 1) << "the backup is still tried";
}

TEST_F(Offline, AServerThatNeverAnswersDoesNotHoldTheQuit)
{
  // A socket that takes connections and never answers: every request stays in flight.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  ASSERT_EQ(::listen(s, 16), 0);
  socklen_t len = sizeof(a);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  Device device("silent", OnlineAt("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)), 30.0));
  device.engine = test_util::MakeHeadlessEngine("online_scratch", 540, 960, device.settings.network);
  Paths::SetDataDir(device.dir);
  ASSERT_TRUE(Application::BuildScene(*device.engine, device.settings));
  test_util::StepFrames(*device.engine, 10);
  EXPECT_EQ(device.Server().GetBackend().GetPendingCount(), 1) << "the sign-in is still in flight";
  const int64_t warnings = Log::GetCount(eLogLevel::TYPE_WARNING);
  device.Quit();
  EXPECT_GT(Log::GetCount(eLogLevel::TYPE_WARNING), warnings) << "the quit says it stopped waiting";
  RecordProperty("quit_ms", std::to_string(device.last_quit_ms));
  ::close(s);
}
