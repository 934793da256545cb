// The replays the game keeps by itself: the last ten runs, and the best run of each board day
// (today's, yesterday's, all time), older ones pruned.

#include "replay/ReplayLibrary.h"
#include "replay/ReplayFile.h"
#include "support/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace test_util;

namespace {
ReplayFile RunWithFloor(int floor, int exp = 0)
{
  ReplayFile file;
  file.build_id = "test";
  RunReport run;
  run.floor = floor;
  run.exp = exp;
  run.finished = true;
  file.runs.push_back(run);
  return file;
}

RunReport Kept(const std::string& path)
{
  ReplayFile file;
  std::string error;
  if (!file.Load(path, error) || file.GetLastRun() == nullptr) {
    RunReport none;
    none.floor = -1;
    return none;
  }
  return *file.GetLastRun();
}

int KeptFloor(const std::string& path)
{
  return Kept(path).floor;
}
} // namespace

TEST(ReplayLibrary, KeepsTheLastTenRunsAndTheBestOfEachBoardDay)
{
  const std::string folder = MakeTempDir("replay_library") + "/replays";
  ReplayLibrary library(folder);
  std::string error;
  const int day = 20261224;
  const int floors[] = {3, 8, 5, 8, 2, 7, 1, 4, 6, 2, 3, 5};
  for (int floor : floors) {
    ASSERT_TRUE(library.Keep(RunWithFloor(floor), day, error)) << error;
  }
  std::vector<std::string> runs = library.GetRunFiles();
  ASSERT_EQ(runs.size(), 10u);
  EXPECT_EQ(std::filesystem::path(runs.front()).filename(), "run-000003-20261224.replay");
  EXPECT_EQ(KeptFloor(runs.back()), 5);
  EXPECT_EQ(KeptFloor(library.GetBestPath(day)), 8) << "the first of two equal floors stays";
  EXPECT_EQ(KeptFloor(library.GetBestPath(0)), 8);

  // A better run by EXP on an equal floor replaces the best; the next day starts its own.
  ASSERT_TRUE(library.Keep(RunWithFloor(8, 50), day, error)) << error;
  EXPECT_EQ(Kept(library.GetBestPath(day)).exp, 50);
  ASSERT_TRUE(library.Keep(RunWithFloor(4), day + 1, error)) << error;
  EXPECT_EQ(KeptFloor(library.GetBestPath(day + 1)), 4);
  EXPECT_EQ(KeptFloor(library.GetBestPath(day)), 8) << "yesterday's board is still shown";
  ASSERT_TRUE(library.Keep(RunWithFloor(9), day + 2, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(library.GetBestPath(day))) << "the day before yesterday is pruned";
  EXPECT_EQ(KeptFloor(library.GetBestPath(day + 1)), 4);
  EXPECT_EQ(KeptFloor(library.GetBestPath(0)), 9);
  EXPECT_EQ(library.GetRunFiles().size(), 10u);

  // A kept best that cannot be read any more gives way; a write cut short is cleared away.
  const std::string part = folder + "/run-000099-20261226.replay.part";
  std::filesystem::copy_file(library.GetBestPath(0), part);
  std::filesystem::resize_file(library.GetBestPath(0), 20);
  ASSERT_TRUE(library.Keep(RunWithFloor(1), day + 2, error)) << error;
  EXPECT_EQ(KeptFloor(library.GetBestPath(0)), 1);
  EXPECT_FALSE(std::filesystem::exists(part));
}
