// The game program itself: `--record` writes a session's replay and `--replay` plays it back and
// checks it, headless and in the window (under the virtual X server of the ctest entry
// test_replay_windowed), with the exit codes a script relies on.

#include "ReplaySession.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

using namespace test_util;

namespace {
struct Result
{
  int code = -1;
  std::string output; ///< stdout and stderr
};

Result RunGame(const std::string& args)
{
  const std::string command =
      std::string("'") + SORANO_BINARY + "' --quiet --assets '" + AssetDir() + "' " + args + " 2>&1";
  Result result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return result;
  }
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
    result.output.append(buffer, n);
  }
  const int status = ::pclose(pipe);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The report lines ("run N: …") of a program's output, in order.
std::string Reports(const std::string& output)
{
  std::string lines;
  size_t at = 0;
  while ((at = output.find("run ", at)) != std::string::npos) {
    const size_t end = output.find('\n', at);
    if (at == 0 || output[at - 1] == '\n') {
      lines += output.substr(at, end - at) + "\n";
    }
    at = end == std::string::npos ? output.size() : end;
  }
  return lines;
}

// Records a bot session of `frames` frames (in the window unless `headless`) and replays it
// (headless or not): both print the same reports, and the replay says it matched. Returns the
// file.
std::string RecordAndReplay(const std::string& name, bool record_headless, bool replay_headless, int frames)
{
  const std::string dir = MakeTempDir(name);
  const std::string file = dir + "/session.replay";
  const Result recorded =
      RunGame(std::string(record_headless ? "--headless " : "") + "--selfplay --seed 41 --runs 5 --frames " +
              std::to_string(frames) + " --data-dir '" + dir + "/data' --record '" + file + "'");
  EXPECT_EQ(recorded.code, 0) << recorded.output;
  const Result replayed = RunGame(std::string(replay_headless ? "--headless " : "") + "--replay '" + file + "'");
  EXPECT_EQ(replayed.code, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("replay matches the recording"), std::string::npos) << replayed.output;
  // The recording's last line is the bot's summary; its report lines hold the finished runs.
  const std::string played = Reports(replayed.output);
  EXPECT_EQ(played.substr(0, Reports(recorded.output).size()), Reports(recorded.output)) << replayed.output;
  return file;
}

bool Windowed()
{
  return std::getenv("SORANO_WINDOWED_TEST") != nullptr;
}
} // namespace

TEST(ReplayCommandLine, ARecordedSessionReplaysAndAChangedOneExitsNonZero)
{
  const std::string file = RecordAndReplay("replay_cli", true, true, 15000);

  // The same file with a run's floor changed plays, and the program says what differs.
  ReplayFile replay;
  std::string error;
  ASSERT_TRUE(replay.Load(file, error)) << error;
  ASSERT_GE(replay.runs.size(), 2u) << "a run ended by its retry and the one the quit cut short";
  EXPECT_TRUE(replay.runs[0].finished);
  replay.runs[0].floor += 1;
  ASSERT_TRUE(replay.Save(file, error)) << error;
  const Result changed = RunGame("--headless --replay '" + file + "'");
  EXPECT_EQ(changed.code, ReplayPlayer::EXIT_MISMATCH) << changed.output;
  EXPECT_NE(changed.output.find("replay does not match the recording:\nrun 1: played floor"), std::string::npos)
      << changed.output;

  const Result bad = RunGame("--headless --replay '" + MakeTempDir("replay_cli_none") + "/none.replay'");
  EXPECT_EQ(bad.code, ReplayPlayer::EXIT_REFUSED) << bad.output;
  EXPECT_NE(bad.output.find("replay refused: cannot read the replay"), std::string::npos) << bad.output;
}

TEST(ReplayWindowed, AWindowSessionReplaysHeadlessAndAHeadlessOneInTheWindow)
{
  if (!Windowed()) {
    GTEST_SKIP() << "runs under the virtual X server (ctest test_replay_windowed)";
  }
  RecordAndReplay("replay_window_to_headless", false, true, 900);
  RecordAndReplay("replay_headless_to_window", true, false, 900);
}
