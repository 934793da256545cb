/*
 * Watches the game's state once per frame and cuts the session into runs. Play opens a run, the
 * result marks it as reached, and the title seen while a run is open closes it. Each frame's
 * numbers are stored in m_last, because the restart has already reset them when the title is
 * noticed.
 */
#include "replay/RunTracker.h"

#include "game/BallManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"

#include <chrono>

namespace {
double Now()
{
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}
} // namespace

bool RunReport::SameAs(const RunReport& other) const
{
  return floor == other.floor && turns == other.turns && merges == other.merges && exp == other.exp &&
         kills == other.kills && frames == other.frames && finished == other.finished;
}

RunTracker::RunTracker() : m_started(Now())
{
}

RunReport RunTracker::Read() const
{
  RunReport run;
  const DataManager* data = DataManager::Instance;
  const BallManager* balls = BallManager::Instance;
  if (data != nullptr) {
    run.floor = data->floor;
    run.exp = data->score;
    // Floor 1 has no kills yet; floor 5 gives 4.
    run.kills = data->floor - 1;
  }
  if (balls != nullptr) {
    // Counted from the baseline taken when the previous run ended: 55 now and 40 then gives 15.
    run.merges = balls->merge_count - m_merges_at_start;
    run.turns = balls->drop_count - m_drops_at_start;
  }
  run.frames = m_frames;
  return run;
}

void RunTracker::Finish(RunReport run)
{
  run.finished = m_reached_result;
  run.wall_seconds = measure_wall_time ? Now() - m_started : 0.0;
  m_runs.push_back(run);
  m_in_run = false;
  m_reached_result = false;
  m_frames = 0;
  m_started = Now();
  if (const BallManager* balls = BallManager::Instance) {
    m_merges_at_start = balls->merge_count;
    m_drops_at_start = balls->drop_count;
  }
}

void RunTracker::AfterFrame()
{
  using eGameType = GameManager::eGameType;
  // Counted before the state is looked at: a restart noticed on frame 601 reports the 600 in
  // m_last.
  m_frames += 1;
  const GameManager* game = GameManager::Instance;
  if (game == nullptr) {
    return;
  }
  if (m_in_run && game->IsGameType(eGameType::TYPE_TITLE)) {
    // A new run began this frame and reset the numbers, so the last frame's stand.
    Finish(m_last);
    m_frames = 1; // this frame is the new run's first
    return;
  }
  if (game->IsGameType(eGameType::TYPE_PLAY)) {
    m_in_run = true;
  }
  if (m_in_run && game->IsGameType(eGameType::TYPE_RESULT)) {
    m_reached_result = true;
  }
  m_last = Read();
}

void RunTracker::FinishOpenRun()
{
  if (m_in_run) {
    Finish(Read());
  }
}
