// A recorded session plays back exactly from its file: the bot's runs come out with the same
// reports and the field ends in the same state, whether the frames ran at a steady 1/60 s or
// at the uneven pace of a window; and a recording that does not fit what it plays is caught.

#include "ReplaySession.h"

#include "platform/io/NetworkReachability.h"
#include "services/AdmobManager.h"

#include <cmath>

using namespace test_util;

namespace {
float Steady(int64_t)
{
  return FRAME;
}

// A window's pace: jitter around 1/60 s, a dropped frame now and then, a long hitch, an empty frame.
float Uneven(int64_t f)
{
  if (f % 97 == 0) {
    return 0.0f;
  }
  if (f % 251 == 0) {
    return 0.09f;
  }
  if (f % 13 == 0) {
    return 2.0f / 60.0f;
  }
  return 1.0f / 60.0f + 0.0011f * std::sin(static_cast<float>(f) * 0.7f);
}

void SavedAndLoaded(ReplayFile& file)
{
  const std::string path = MakeTempDir("replay_file") + "/session.replay";
  std::string error;
  ASSERT_TRUE(file.Save(path, error)) << error;
  ReplayFile loaded;
  ASSERT_TRUE(loaded.Load(path, error)) << error;
  EXPECT_EQ(loaded.tape, file.tape);
  EXPECT_EQ(loaded.profile, file.profile);
  file = std::move(loaded);
}
} // namespace

TEST(ReplayPlay, ARecordedBotSessionReplaysExactlyFromItsFile)
{
  // Two whole runs, each ended by the result window's retry, and part of a third, cut short by
  // the end of the session.
  RecordedSession recorded = RecordBotSession("replay_bot", 20261224, 2, 600, Steady);
  ASSERT_EQ(recorded.file.runs.size(), 3u);
  EXPECT_TRUE(recorded.file.runs[0].finished && recorded.file.runs[1].finished);
  EXPECT_FALSE(recorded.file.runs[2].finished);
  EXPECT_GT(recorded.file.runs[1].merges, 10);
  SavedAndLoaded(recorded.file);

  const PlayedSession played = PlayBack("replay_bot_play", recorded.file);
  EXPECT_EQ(played.differences, "");
  EXPECT_EQ(played.end_state, recorded.end_state);
  ASSERT_EQ(played.runs.size(), 3u);
  for (size_t i = 0; i < played.runs.size(); ++i) {
    EXPECT_EQ(SelfPlay::FormatRun(static_cast<int>(i) + 1, played.runs[i]),
              SelfPlay::FormatRun(static_cast<int>(i) + 1, recorded.file.runs[i]));
  }
}

TEST(ReplayPlay, ASessionThroughTheFirstRunTutorialReplaysExactly)
{
  // A fresh profile: the bot taps and drops through the tutorial, then plays a run.
  RecordedSession recorded = RecordBotSession("replay_tutorial", 31, 1, 60, Steady, "", true);
  ASSERT_GE(recorded.file.runs.size(), 1u);
  EXPECT_EQ(recorded.file.profile.tutorial, 0);
  const PlayedSession played = PlayBack("replay_tutorial_play", recorded.file);
  EXPECT_EQ(played.differences, "");
  EXPECT_EQ(played.end_state, recorded.end_state);
}

TEST(ReplayPlay, UnevenWindowFramesReplayAtASteadyStep)
{
  RecordedSession recorded = RecordBotSession("replay_uneven", 77, 1, 120, Uneven);
  ASSERT_FALSE(recorded.file.runs.empty());
  // The recorded pace is not the player's steady 1/60 s, so only the tape can make them agree.
  EXPECT_GT(std::fabs(recorded.game_time - static_cast<double>(recorded.file.frame_count) / 60.0), 1.0);
  SavedAndLoaded(recorded.file);

  const PlayedSession played = PlayBack("replay_uneven_play", recorded.file);
  EXPECT_EQ(played.differences, "");
  EXPECT_EQ(played.end_state, recorded.end_state);
  EXPECT_DOUBLE_EQ(played.game_time, recorded.game_time);
}

TEST(ReplayPlay, ARecordingThatDoesNotFitWhatPlaysIsCaught)
{
  const RecordedSession recorded = RecordBotSession("replay_changed", 5, 1, 1, Steady);
  ASSERT_EQ(recorded.file.runs.size(), 1u);

  struct Case
  {
    const char* name;
    void (*change)(ReplayFile&);
    const char* message;
  };
  const Case cases[] = {
      {"a report that was not played", [](ReplayFile& f) { f.runs[0].floor += 1; }, "run 1: played floor"},
      {"a run that never came", [](ReplayFile& f) { f.runs.push_back(f.runs[0]); }, "run 2: recorded"},
      {"another starting profile", [](ReplayFile& f) { f.profile.max_hp = 60; }, "run 1: played"},
      {"another seed", [](ReplayFile& f) { f.seed += 1; }, "run 1: played"},
  };
  for (const Case& c : cases) {
    ReplayFile changed = recorded.file;
    c.change(changed);
    const PlayedSession played = PlayBack("replay_changed_play", changed);
    EXPECT_NE(played.differences.find(c.message), std::string::npos) << c.name << ": " << played.differences;
  }
}

TEST(ReplayPlay, TheNetworkIsAnsweredAsTheRecordingWas)
{
  // Recorded with the network up and videos in stock, so the bot continues by video; played back
  // with the network down, the recorded answers still bring the videos.
  GameSettings up;
  up.ads.mode = eAdMode::TYPE_READY;
  up.network.answer = true;
  RecordedSession recorded = RecordBotSession("replay_network", 9, 1, 1, Steady, "", false, up);
  ASSERT_FALSE(recorded.file.answers.empty());
  ASSERT_FALSE(recorded.file.runs.empty());

  NetworkSettings down;
  down.answer = false;
  const PlayedSession played = PlayBack("replay_network_play", recorded.file, down);
  EXPECT_EQ(played.differences, "");
  EXPECT_EQ(played.end_state, recorded.end_state);

  // Without its answers the same input meets no video and the run comes out otherwise.
  ReplayFile unanswered = recorded.file;
  unanswered.answers.clear();
  EXPECT_NE(PlayBack("replay_network_none", unanswered, down).differences, "");
}
