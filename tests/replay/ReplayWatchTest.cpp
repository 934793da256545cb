// Watching a board's run: a row whose replay the server keeps offers it, the download plays over
// the player's screen through the game's own program on a save of its own, with stop, speed and a
// skip to the last floors; the player's save is the same byte for byte afterwards, and nothing but
// the download goes to the server. A missing or damaged file says so and loses nothing.

#include "app/ReplayWatch.h"
#include "WatchBoard.h"
#include "online/ServerManager.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/WindowKeys.h"
#include "support/GameTestUtil.h"
#include "windows/ScriptRankingDetail.h"
#include "windows/ScriptWindowRanking.h"
#include "windows/WindowManager.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

using namespace test_util;

namespace {
using namespace watch_board;

class ReplayWatchTest : public GameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_FALSE(RecordedReplay().empty());
    settings.network.answer = true;
    settings.online.offline = false;
    settings.transport = [this](const BackendSettings&) {
      auto t = std::make_unique<BoardTransport>();
      transport = t.get();
      return t;
    };
    settings.replay_program = program;
    GameFixture::SetUp();
  }

  ReplayWatch* Watch() const { return dynamic_cast<ReplayWatch*>(ReplayViewer::Get()); }
  ScriptWindowRanking* Ranking() const
  {
    return WindowManager::Instance->window_ranking->GetComponent<ScriptWindowRanking>();
  }
  void Press(const Button* button)
  {
    WindowKeys::Press(button);
    Step(2);
  }
  /// Steps frames, giving the player program real time to answer, until `done` or `seconds` of
  /// real time have passed.
  bool WaitFor(const std::function<bool()>& done, double seconds = 30.0)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      Step(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  void OpenBoard()
  {
    WindowManager::Instance->ShowRanking(false);
    ASSERT_TRUE(WaitFor([&] { return !Ranking()->IsLoading(); }, 10.0));
  }

  BoardTransport* transport = nullptr;
  std::string program = SORANO_BINARY; ///< what plays the replays
};

// A player program that ends before it plays anything.
class ReplayWatchBrokenTest : public ReplayWatchTest
{
protected:
  void SetUp() override
  {
    program = "/bin/false";
    ReplayWatchTest::SetUp();
  }
};

/// The SQLite file without its change counter (bytes 24 to 27) and the version stamp that goes
/// with it (92 to 99).
std::string WithoutCounters(std::string file)
{
  if (file.size() >= 100) {
    std::fill(file.begin() + 24, file.begin() + 28, '\0');
    std::fill(file.begin() + 92, file.begin() + 100, '\0');
  }
  return file;
}
} // namespace

TEST_F(ReplayWatchTest, ARowWithAReplayPlaysItOverTheScreenAndTheSaveStaysAsItWas)
{
  OpenBoard();
  ScriptWindowRanking* ranking = Ranking();
  const auto& rows = ranking->ranking_detail_list;
  EXPECT_TRUE(rows[0]->button_watch->GetObject()->IsActiveSelf()) << "a kept replay is offered";
  EXPECT_FALSE(rows[3]->button_watch->GetObject()->IsActiveSelf());
  EXPECT_TRUE(rows[3]->text_waiting->GetObject()->IsActiveSelf()) << "the player's own floor being checked";
  EXPECT_EQ(rows[3]->text_waiting->GetText(), ScriptRankingDetail::TEXT_WAITING);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(rows[i]->text_waiting->GetObject()->IsActiveSelf());
  }

  const std::string save_path = Paths::Data("sorano.db");
  const std::string save_before = WithoutCounters(ReadBytes(save_path));
  const size_t requests_before = transport->Requests().size();
  ReplayWatch* watch = Watch();
  ASSERT_NE(watch, nullptr);

  Press(rows[0]->button_watch);
  ASSERT_TRUE(watch->IsOpen());
  ASSERT_TRUE(WaitFor([&] { return watch->GetShownFrames() >= 3; })) << watch->GetMessage();
  EXPECT_TRUE(watch->GetMessage().empty());
  EXPECT_EQ(watch->GetTotalFrames(), 9147);
  EXPECT_TRUE(watch->image_replay->GetObject()->IsActiveSelf());
  EXPECT_EQ(watch->image_replay->sprite.GetPixelSize().x, 540.0f);

  // Faster: each picture is at least eight frames further on.
  for (int speed : {2, 4, 8}) {
    Press(watch->button_replay_speed);
    EXPECT_EQ(watch->GetSpeed(), speed);
  }
  const int shown = watch->GetShownFrames();
  const int64_t played = watch->GetPlayedFrames();
  ASSERT_TRUE(WaitFor([&] { return watch->GetShownFrames() >= shown + 5; }));
  EXPECT_GE(watch->GetPlayedFrames() - played, 8 * (watch->GetShownFrames() - shown - 1));

  // To the last floors, ahead without drawing, then on at the speed chosen to the end.
  Press(watch->button_replay_skip);
  EXPECT_TRUE(watch->IsSkipping());
  ASSERT_TRUE(WaitFor([&] { return !watch->IsSkipping(); }));
  EXPECT_GE(watch->GetPlayedFrames(), watch->GetTotalFrames() - 1 - ReplayWatch::SKIP_TAIL_FRAMES);
  ASSERT_TRUE(WaitFor([&] { return watch->IsEnded(); }, 90.0));
  EXPECT_EQ(watch->GetPlayedFrames(), watch->GetTotalFrames());
  EXPECT_TRUE(watch->IsMatched()) << "the run came out as it was recorded";

  // Escape stops it, and the board is there again.
  engine->GetInput().PushKey(eKey::TYPE_ESCAPE);
  Step(3);
  EXPECT_FALSE(watch->IsOpen());
  EXPECT_TRUE(ranking->IsShown());

  const std::vector<std::string> requests = transport->Requests();
  ASSERT_EQ(requests.size(), requests_before + 1);
  EXPECT_EQ(requests.back(), "GET /v1/replays/42") << "the download and nothing else";
  EXPECT_TRUE(WithoutCounters(ReadBytes(save_path)) == save_before) << "the player's save is untouched";
}

// A floor the server's check refused is said once over the board, and no more than that.
TEST_F(ReplayWatchTest, AnUnconfirmedFloorIsSaidOverTheBoard)
{
  DisplayObject* notes = Layout::RequireObject(Layout::GetScreenRoot(), "canvas_note");
  const auto shown = [&] {
    std::vector<Text*> labels;
    notes->GetComponentsInChildren<Text>(labels);
    return std::count_if(labels.begin(), labels.end(),
                         [](const Text* t) { return t->GetText() == ServerManager::UNCONFIRMED_NOTICE; });
  };
  OpenBoard();
  ASSERT_TRUE(WaitFor([&] { return shown() > 0; }, 5.0)) << "the notice over the board";
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(ServerManager::Instance->TakeUnconfirmedNotice(), "") << "said once";
}

TEST_F(ReplayWatchTest, StopEndsAPlaybackAtOnce)
{
  OpenBoard();
  ReplayWatch* watch = Watch();
  Press(Ranking()->ranking_detail_list[0]->button_watch);
  ASSERT_TRUE(WaitFor([&] { return watch->GetShownFrames() >= 1; }));
  Press(watch->button_replay_stop);
  EXPECT_FALSE(watch->IsOpen());
  EXPECT_FALSE(watch->GetObject()->IsActiveSelf());
  // A late answer of the stopped program changes nothing.
  Step(30);
  EXPECT_FALSE(watch->IsOpen());
}

TEST_F(ReplayWatchTest, AReplayGoneOrDamagedSaysSoAndLosesNothing)
{
  OpenBoard();
  ReplayWatch* watch = Watch();
  const struct
  {
    int row;
    const char* message;
  } cases[] = {
      {1, ScriptWindowRanking::TEXT_REPLAY_GONE},
      {2, ReplayWatch::TEXT_DAMAGED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Press(Ranking()->ranking_detail_list[c.row]->button_watch);
    ASSERT_TRUE(WaitFor([&] { return !watch->GetMessage().empty(); }, 10.0));
    EXPECT_EQ(watch->GetMessage(), c.message);
    EXPECT_EQ(watch->text_replay_message->GetText(), c.message);
    EXPECT_FALSE(watch->button_replay_skip->GetObject()->IsActiveSelf());
    Press(watch->button_replay_stop);
    EXPECT_FALSE(watch->IsOpen());
    EXPECT_TRUE(Ranking()->IsShown());
  }
}

TEST_F(ReplayWatchBrokenTest, APlaybackThatBreaksOffSaysSo)
{
  OpenBoard();
  ReplayWatch* watch = Watch();
  Press(Ranking()->ranking_detail_list[0]->button_watch);
  ASSERT_TRUE(WaitFor([&] { return !watch->GetMessage().empty(); }, 10.0));
  EXPECT_EQ(watch->GetMessage(), ReplayWatch::TEXT_BROKEN_OFF);
  Press(watch->button_replay_stop);
  EXPECT_FALSE(watch->IsOpen());
}
