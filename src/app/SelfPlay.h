#pragma once
// Self-play: a bot that plays whole runs through the same pointer input a player uses (press and
// drag on the field to aim, release to drop; the first press on the title starts a run), checks
// the game's invariants every frame, and reports each run. Used by `--selfplay` (headless or in
// the window), the soak tests and the frame benchmark.
//
// The bot steers only through Input; it reads the field to choose where to drop (towards a
// resting ball of the same size high in the pile, else the lowest column, away from the dead
// line), never moves a ball itself. At the end of a run it plays through the windows as a player
// would: on the first defeat it watches the video to continue when one is ready and gives up
// otherwise, confirms the default name, waits for the result window's retry and presses it. Its
// own choices draw from a generator of its own, never the game's, so that a recording of its
// input replays without the bot.

#include "app/SelfPlayRules.h"
#include "replay/RunTracker.h"

#include <cstdint>
#include <string>
#include <vector>

class DisplayObject;
class Engine;

class SelfPlay
{
public:
  /// `seed` seeds the bot's own choices (ties between equally low columns).
  explicit SelfPlay(Engine& engine, uint64_t seed = 1);

  /// Call once after every frame: checks the invariants, then queues the next input.
  void AfterFrame();

  /// True once a breach was found (the message says which) or the wanted runs are done.
  bool IsFailed() const { return !m_failure.empty(); }
  const std::string& GetFailure() const { return m_failure; }
  const std::vector<RunReport>& GetRuns() const { return m_tracker.GetRuns(); }
  /// Frames of the run under way.
  int64_t GetRunFrames() const { return m_tracker.GetRunFrames(); }

  /// The report line of a run and the summary line, as printed.
  static std::string FormatRun(int index, const RunReport& run);
  static std::string FormatSummary(const std::vector<RunReport>& runs);

  /// Longest a single run may last before the bot calls it stuck (frames).
  int64_t max_run_frames = 60 * 60 * 60;
  /// Whether wall time is measured (off for reports that must match byte for byte).
  bool measure_wall_time = true;

private:
  enum class eStep
  {
    TYPE_IDLE,
    TYPE_PRESSED,
    TYPE_DRAGGED,
  };

  void CheckInvariants();
  void Fail(const std::string& message);
  void Steer();
  float ChooseDropX();
  uint32_t NextBits();
  /// Presses and releases at a layout element's place; true once it was pressed.
  void Tap(const DisplayObject* target);
  void SteerWindows();
  /// Taps through the first-run tutorial; false when none is running.
  bool SteerTutorial();

  Engine& m_engine;
  RunTracker m_tracker;
  SelfPlayRules m_rules;
  std::string m_failure;
  eStep m_step = eStep::TYPE_IDLE;
  float m_target_x = 0.0f;
  int m_wait_frames = 0;
  int64_t m_errors_at_start = 0;
  int m_result_frames = 0;
  size_t m_runs_seen = 0;
  uint64_t m_bits_state = 0; // the bot's own generator (splitmix64)
  int m_window_frames = 0;   // frames the open window has had to settle
  int m_movie_presses = 0;   // video requests in this game over
};
