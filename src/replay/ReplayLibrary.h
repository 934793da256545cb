#pragma once
// The replays the game keeps by itself in the data folder's "replays" folder: the sessions of
// the last KEEP_LAST runs ("run-<number>-<date>.replay", numbered in the order they ended) and,
// per board day, the best run (the highest floor, then the most EXP): "best-<date>.replay" for
// today's and yesterday's boards and "best-all-time.replay" for the all-time board. Older run
// files, the best files of other days and parts of writes cut short are deleted as new ones are
// kept.
//
// Each file is a whole session up to the end of its run (see ReplayFile), so it replays the runs
// before it as well.

#include <string>
#include <vector>

class ReplayFile;

class ReplayLibrary
{
public:
  static constexpr int KEEP_LAST = 10;

  explicit ReplayLibrary(std::string folder) : m_folder(std::move(folder)) {}

  /// Keeps `file`, whose last run just ended on board day `today`, and prunes. False with a
  /// message when a file could not be written (the game goes on; the replay is lost).
  bool Keep(const ReplayFile& file, int today, std::string& error);

  /// The kept run files, oldest first (full paths).
  std::vector<std::string> GetRunFiles() const;
  /// The best file of board day `date` (0: all time).
  std::string GetBestPath(int date) const;

private:
  void KeepBest(const ReplayFile& file, int date, std::string& error, bool& ok) const;
  void Prune(int today) const;

  std::string m_folder;
};
