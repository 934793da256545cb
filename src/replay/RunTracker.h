#pragma once
// The runs of a session as the reports show them, read from the game after every frame. A run
// begins where the last one ended (the first at start-up) and ends when the next one starts
// (retry, or the developer key), with the numbers of the frame before the restart; the run under
// way when the session stops ends there. A run is finished once it reached the result. The
// self-play bot, the replay recorder and the replay player count runs with this one tracker, so
// that a run's report reads the same however it was played.

#include <cstdint>
#include <vector>

/// One run, as the report line shows it.
struct RunReport
{
  int floor = 0;
  int turns = 0; ///< balls dropped
  int merges = 0;
  int exp = 0; ///< the run's EXP score
  int kills = 0;
  int64_t frames = 0;
  double wall_seconds = 0.0; ///< 0 when wall time is not measured
  bool finished = false;     ///< it reached the result (false: cut short by a restart or a quit)

  /// The numbers a replay must reproduce (everything but the wall time).
  bool SameAs(const RunReport& other) const;
};

class RunTracker
{
public:
  RunTracker();

  /// Call once after every frame, with the game's managers in place.
  void AfterFrame();
  /// Ends the run under way, when one reached play (at quit, at a replay's end).
  void FinishOpenRun();

  /// True between a run's first frame of play and its end.
  bool IsInRun() const { return m_in_run; }
  const std::vector<RunReport>& GetRuns() const { return m_runs; }
  /// Frames of the run under way.
  int64_t GetRunFrames() const { return m_frames; }

  /// Whether wall time is measured (off for reports that must match byte for byte).
  bool measure_wall_time = false;

private:
  RunReport Read() const;
  void Finish(RunReport run);

  std::vector<RunReport> m_runs;
  RunReport m_last; // the numbers after the previous frame
  bool m_in_run = false;
  bool m_reached_result = false;
  int64_t m_frames = 0;
  int m_merges_at_start = 0;
  int m_drops_at_start = 0;
  double m_started = 0.0;
};
