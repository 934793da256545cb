// The game program itself: `--record` writes a session's replay and `--replay` plays it back and
// checks it, headless and in the window (under the virtual X server of the ctest entry
// test_replay_windowed), with the exit codes a script relies on.

#include "OutsideClose.h"
#include "ReplaySession.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace test_util;
namespace fs = std::filesystem;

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

// Starts the game with `args` (after the assets) and waits until it plays (its save is open).
// Gives the process, or -1 when it could not be started.
pid_t StartPlaying(const std::string& args, const std::string& data_dir, std::chrono::steady_clock::time_point give_up)
{
  const std::string command = std::string("exec '") + SORANO_BINARY + "' --quiet --assets '" + AssetDir() + "' " + args;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  while (pid > 0 && !fs::exists(data_dir + "/sorano.db-wal") && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return pid;
}

// The wait status of `pid` once it ended, or -1 when it was still running at `give_up` (it is
// killed then).
int WaitForQuit(pid_t pid, std::chrono::steady_clock::time_point give_up)
{
  int status = -1;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status;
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

// A headless run stops on SIGTERM and SIGINT as a window's close stops it: the replay and the
// capture are written, the save is closed (folded back into the one file) and the exit code is 0.
TEST(ReplayCommandLine, AHeadlessRunStopsCleanlyWhenSignalled)
{
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
    const std::string dir = MakeTempDir("signal_" + std::to_string(sig));
    // Signalled once it plays, long before the thousand runs could end.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const pid_t pid = StartPlaying("--headless --selfplay --runs 1000 --seed 5 --data-dir '" + dir +
                                       "/data' --record '" + dir + "/session.replay' --capture '" + dir + "/shot.png'",
                                   dir + "/data", give_up);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, sig), 0);
    const int status = WaitForQuit(pid, give_up);
    ASSERT_NE(status, -1) << "the run did not stop when signalled";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of stopping";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GT(fs::file_size(dir + "/session.replay"), 0u);
    EXPECT_GT(fs::file_size(dir + "/shot.png"), 0u);
    EXPECT_FALSE(fs::exists(dir + "/data/sorano.db-wal")) << "the save was left open";
    ReplayFile replay;
    std::string error;
    EXPECT_TRUE(replay.Load(dir + "/session.replay", error)) << error;
  }
}

TEST(ReplayWindowed, AWindowSessionReplaysHeadlessAndAHeadlessOneInTheWindow)
{
  if (!Windowed()) {
    GTEST_SKIP() << "runs under the virtual X server (ctest test_replay_windowed)";
  }
  RecordAndReplay("replay_window_to_headless", false, true, 900);
  RecordAndReplay("replay_headless_to_window", true, false, 900);
}

// Closing the window from outside is a quit like any other: the window manager's close (its
// WM_DELETE_WINDOW message), or the connection to the display cut (the client killed, as a
// desktop's "force quit" does). The replay is written, the save closed, the exit code 0.
namespace {
void CloseFromOutside(bool kill_client)
{
  const std::string dir = MakeTempDir(kill_client ? "closed_killed" : "closed_by_manager");
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const pid_t pid = StartPlaying("--selfplay --runs 1000 --seed 5 --offline --data-dir '" + dir + "/data' --record '" +
                                     dir + "/session.replay'",
                                 dir + "/data", give_up);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(CloseWindowOf(pid, kill_client)) << "no window of the game";
  const int status = WaitForQuit(pid, give_up);
  ASSERT_NE(status, -1) << "the game did not quit when its window was closed";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(dir + "/data/sorano.db-wal")) << "the save was left open";
  ReplayFile replay;
  std::string error;
  EXPECT_TRUE(replay.Load(dir + "/session.replay", error)) << error;
}
} // namespace

TEST(ReplayWindowed, AWindowClosedByTheWindowManagerEndsAsAQuit)
{
  if (!Windowed()) {
    GTEST_SKIP() << "runs under the virtual X server (ctest test_replay_windowed)";
  }
  CloseFromOutside(false);
}

// The quit must send nothing more to the dead display: hiding the window, for one, waits for an
// answer that never comes.
TEST(ReplayWindowed, ACutDisplayConnectionEndsAsAQuit)
{
  if (!Windowed()) {
    GTEST_SKIP() << "runs under the virtual X server (ctest test_replay_windowed)";
  }
  CloseFromOutside(true);
}
