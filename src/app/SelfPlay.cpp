#include "app/SelfPlay.h"

#include "app/SelfPlayAds.h"
#include "enemy/EnemyManager.h"
#include "enemy/ScriptEnemyLogDetail.h"
#include "game/BallManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/ScriptEnemyShot.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/layout/Layout.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/pool/PooledObject.h"
#include "platform/render/Image.h"
#include "platform/scene/DisplayObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Input.h"
#include "services/AdmobManager.h"
#include "windows/ScriptTutorial.h"
#include "windows/ScriptWindowContinue.h"
#include "windows/ScriptWindowInputName.h"
#include "windows/ScriptWindowResult.h"
#include "windows/WindowManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
using eGameType = GameManager::eGameType;

// The field as the bot sees it (world units).
constexpr float FIELD_HALF_WIDTH = 2.95f;
constexpr float PRESS_Y = 0.2f; // where the bot touches the field: below the launcher, above the pile
// Frames a window is given to slide in before the bot reads it, as a player would look first.
constexpr int WINDOW_SETTLE_FRAMES = 40;
// Longest the bot waits in the game over or the result before it calls the windows stuck.
constexpr int WINDOW_STUCK_FRAMES = 60 * 60;

template <class T> T* WindowOf(DisplayObject* root)
{
  return root != nullptr ? root->GetComponent<T>() : nullptr;
}

bool IsVideoReady()
{
  const AdmobManager* ads = AdmobManager::Instance;
  return ads != nullptr && ads->rewardedAd != nullptr && ads->rewardedAd->CanShowAd();
}

bool IsFinite(Vec3 p)
{
  return std::isfinite(p.x) && std::isfinite(p.y);
}
} // namespace

SelfPlay::SelfPlay(Engine& engine, uint64_t seed) : m_engine(engine), m_bits_state(seed)
{
  m_errors_at_start = Log::GetCount(eLogLevel::TYPE_ERROR);
}

uint32_t SelfPlay::NextBits()
{
  uint64_t z = (m_bits_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

void SelfPlay::Fail(const std::string& message)
{
  if (m_failure.empty()) {
    m_failure = "frame " + std::to_string(Time::GetFrameCount()) + ": " + message;
  }
}

void SelfPlay::CheckInvariants()
{
  const BallManager* balls = BallManager::Instance;
  const DataManager* data = DataManager::Instance;
  const EnemyManager* enemy = EnemyManager::Instance;
  if (balls == nullptr || data == nullptr || enemy == nullptr || GameManager::Instance == nullptr) {
    Fail("a manager is missing");
    return;
  }
  if (Log::GetCount(eLogLevel::TYPE_ERROR) > m_errors_at_start) {
    Fail("an error was logged (see the log above)");
    return;
  }
  for (size_t i = 0; i < balls->ball_list.size(); ++i) {
    const ScriptBall* ball = balls->ball_list[i];
    if (ball == nullptr) {
      Fail("a ball on the field went back to the pool while still listed");
      return;
    }
    const DisplayObject* object = ball->GetObject();
    if (std::count(balls->ball_list.begin(), balls->ball_list.end(), ball) != 1) {
      Fail("ball " + std::to_string(ball->GetId()) + " is listed more than once");
      return;
    }
    if (!object->IsActiveSelf() || object->GetComponent<PooledObject>() == nullptr) {
      Fail("ball " + std::to_string(ball->GetId()) + " on the field is back in the pool");
      return;
    }
    const Vec3 p = object->GetPosition();
    // The continue ball pierces everything, the floor too, and leaves a second after its drop.
    const bool piercing = ball->GetBallType() == ScriptBall::eBallType::TYPE_CONTINUE;
    if (!IsFinite(p) || std::fabs(p.x) > FIELD_HALF_WIDTH + 0.3f || (p.y < -6.0f && !piercing) || p.y > 8.0f) {
      Fail("ball " + std::to_string(ball->GetId()) + " left the field at (" + std::to_string(p.x) + ", " +
           std::to_string(p.y) + ")");
      return;
    }
  }
  if (balls->m_ball != nullptr && !balls->m_ball->GetObject()->IsActiveSelf()) {
    Fail("the ball in hand is back in the pool");
    return;
  }
  for (const ScriptEnemyShot* shot : balls->shot_enemy_list) {
    if (shot == nullptr || !shot->GetObject()->IsActiveSelf()) {
      Fail("a barrage shot in flight is back in the pool");
      return;
    }
  }
  for (const ScriptEnemyLogDetail* line : enemy->log_list) {
    if (!line->GetObject()->IsActiveSelf()) {
      Fail("a line of the enemy's log is back in the pool");
      return;
    }
  }
  if (data->hp < 0 || data->hp > data->max_hp) {
    Fail("player HP " + std::to_string(data->hp) + " outside 0.." + std::to_string(data->max_hp));
    return;
  }
  if (enemy->hp < 0 || enemy->hp > enemy->max_hp) {
    Fail("enemy HP " + std::to_string(enemy->hp) + " outside 0.." + std::to_string(enemy->max_hp));
    return;
  }
  if (enemy->attack_rest_count < 0 || enemy->attack_rest_count > enemy->attack_max_count) {
    Fail("turn counter " + std::to_string(enemy->attack_rest_count) + " outside 0.." +
         std::to_string(enemy->attack_max_count));
    return;
  }
  const std::string breach = m_rules.Check();
  if (!breach.empty()) {
    Fail(breach);
  }
}

float SelfPlay::ChooseDropX()
{
  const BallManager* balls = BallManager::Instance;
  const GameManager* game = GameManager::Instance;
  const int in_hand = balls->m_ball != nullptr ? balls->m_ball->GetValue() : 0;

  // A resting ball of the same size near the top of the pile, not too close to the dead line.
  float best_x = 0.0f;
  float best_y = -1e9f;
  for (const ScriptBall* ball : balls->ball_list) {
    const Vec3 p = ball->GetObject()->GetPosition();
    const bool resting = ball->m_rididbody_2d == nullptr || ball->m_rididbody_2d->GetVelocity().Length() < 0.3f;
    if (ball->GetValue() == in_hand && resting && p.y > best_y && p.y < game->dead_line - 0.2f) {
      best_x = p.x;
      best_y = p.y;
    }
  }
  if (best_y > -1e8f) {
    return std::clamp(best_x, -BallManager::DRAG_RANGE, BallManager::DRAG_RANGE);
  }
  // Otherwise the lowest column of the pile (ties broken by the bot's generator).
  float lowest = 1e9f;
  float lowest_x = 0.0f;
  for (float x = -BallManager::DRAG_RANGE; x <= BallManager::DRAG_RANGE + 1e-3f; x += 0.3f) {
    float top = -5.0f;
    for (const ScriptBall* ball : balls->ball_list) {
      const Vec3 p = ball->GetObject()->GetPosition();
      const float r = 0.29f * ScriptBall::GetScale(ball->GetValue());
      if (std::fabs(p.x - x) < r) {
        top = std::max(top, p.y + r);
      }
    }
    const float score = top + Random::RangeFrom([this] { return NextBits(); }, 0.0f, 0.05f);
    if (score < lowest) {
      lowest = score;
      lowest_x = x;
    }
  }
  return lowest_x;
}

void SelfPlay::Steer()
{
  Input& input = m_engine.GetInput();
  GameManager* game = GameManager::Instance;
  BallManager* balls = BallManager::Instance;

  if (game->IsGameType(eGameType::TYPE_TITLE) && SteerTutorial()) {
    return;
  }
  if (game->IsGameType(eGameType::TYPE_TITLE)) {
    if (m_step == eStep::TYPE_IDLE && ++m_wait_frames > 10) {
      input.PushPointerDownWorld({0.0f, PRESS_Y});
      input.PushPointerUpWorld({0.0f, PRESS_Y});
      m_wait_frames = 0;
    }
    return;
  }
  if (game->IsGameType(eGameType::TYPE_GAMEOVER) || game->IsGameType(eGameType::TYPE_RESULT)) {
    if (m_step != eStep::TYPE_IDLE) {
      // The run ended under the finger: lift it first, or the next press would be a second
      // finger and go nowhere.
      input.PushPointerUpWorld({m_target_x, PRESS_Y});
      m_step = eStep::TYPE_IDLE;
      m_wait_frames = 0;
      return;
    }
    SteerWindows();
    return;
  }
  m_result_frames = 0;
  m_movie_presses = 0;
  if (!game->IsGameType(eGameType::TYPE_PLAY)) {
    return;
  }
  switch (m_step) {
  case eStep::TYPE_IDLE:
    // A drag cut off by the game over stays marked until the next release; only a finger that is
    // really down stops the bot.
    if (balls->is_ready && !(balls->is_drag && input.IsPressed()) && ++m_wait_frames > 6) {
      m_target_x = ChooseDropX();
      input.PushPointerDownWorld({0.0f, PRESS_Y});
      m_step = eStep::TYPE_PRESSED;
      m_wait_frames = 0;
    }
    break;
  case eStep::TYPE_PRESSED:
    input.PushPointerMoveWorld({m_target_x, PRESS_Y});
    m_step = eStep::TYPE_DRAGGED;
    break;
  case eStep::TYPE_DRAGGED:
    // Let the ball follow the finger (0.05 s) before letting go.
    if (++m_wait_frames > 4) {
      input.PushPointerUpWorld({m_target_x, PRESS_Y});
      m_step = eStep::TYPE_IDLE;
      m_wait_frames = 0;
    }
    break;
  }
}

bool SelfPlay::SteerTutorial()
{
  const auto* tutorial = Layout::GetScreenRoot()->GetComponentInChildren<ScriptTutorial>();
  if (tutorial == nullptr || !tutorial->IsRunning()) {
    return false;
  }
  Input& input = m_engine.GetInput();
  if (!tutorial->IsPlayOk()) {
    // A player reads the message a moment and taps anywhere.
    if (++m_wait_frames > 20) {
      input.PushPointerDownWorld({0.0f, 0.0f});
      input.PushPointerUpWorld({0.0f, 0.0f});
      m_wait_frames = 0;
    }
    return true;
  }
  // The scripted drops, each a little to the side of the last, through the tutorial's launcher.
  if (!tutorial->is_ready || ++m_wait_frames < 12) {
    return true;
  }
  const float x = -1.6f + 0.8f * static_cast<float>(tutorial->ball_list.size());
  input.PushPointerDownWorld({0.0f, PRESS_Y});
  input.PushPointerMoveWorld({x, PRESS_Y});
  input.PushPointerUpWorld({x, PRESS_Y});
  m_wait_frames = 0;
  return true;
}

void SelfPlay::Tap(const DisplayObject* target)
{
  const Vec3 p = target->GetPosition();
  Input& input = m_engine.GetInput();
  input.PushPointerDownWorld({p.x, p.y});
  input.PushPointerUpWorld({p.x, p.y});
  m_window_frames = 0;
}

void SelfPlay::SteerWindows()
{
  const WindowManager* windows = WindowManager::Instance;
  if (++m_result_frames > WINDOW_STUCK_FRAMES) {
    Fail("the run's end did not reach a retry within " + std::to_string(WINDOW_STUCK_FRAMES) + " frames");
    return;
  }
  auto* retry_window = WindowOf<ScriptWindowContinue>(windows->window_continue);
  auto* name_window = WindowOf<ScriptWindowInputName>(windows->window_input_name);
  auto* result_window = WindowOf<ScriptWindowResult>(windows->window_result);
  const bool any_shown = (retry_window != nullptr && retry_window->IsShown()) ||
                         (name_window != nullptr && name_window->IsShown()) ||
                         (result_window != nullptr && result_window->IsShown());
  if (!any_shown) {
    m_window_frames = 0;
    return;
  }
  // A video on screen stops the clock; the bot waits for it like a player.
  if (AdmobManager::Instance != nullptr && AdmobManager::Instance->IsShowing()) {
    return;
  }
  if (++m_window_frames < WINDOW_SETTLE_FRAMES) {
    return;
  }
  if (retry_window != nullptr && retry_window->IsShown()) {
    if (retry_window->IsClosing()) {
      return;
    }
    // The one continue: by video on the first try when a video is ready, else give up.
    if (m_movie_presses == 0 && IsVideoReady()) {
      m_movie_presses += 1;
      Tap(retry_window->button_movie->GetObject());
    } else {
      Tap(retry_window->button_give_up->GetObject());
    }
    return;
  }
  if (name_window != nullptr && name_window->IsShown()) {
    Tap(name_window->button_name_ok->GetObject());
    return;
  }
  if (result_window == nullptr || !result_window->IsShown() || !result_window->IsSequenceDone()) {
    return;
  }
  if (result_window->image_review->GetObject()->IsActiveSelf()) {
    Tap(result_window->button_review_later->GetObject());
    return;
  }
  // The retry button pops up from nothing; a player presses it once it is there.
  if (!result_window->button_retry->interactable ||
      result_window->button_retry->GetObject()->GetLocalScale().x < 0.99f) {
    return;
  }
  Tap(result_window->button_retry->GetObject());
}

void SelfPlay::AfterFrame()
{
  if (IsFailed()) {
    return;
  }
  m_tracker.measure_wall_time = measure_wall_time;
  m_tracker.AfterFrame();
  if (m_tracker.GetRuns().size() > m_runs_seen) {
    m_runs_seen = m_tracker.GetRuns().size();
    m_step = eStep::TYPE_IDLE;
  }
  CheckInvariants();
  if (IsFailed()) {
    return;
  }
  if (m_tracker.GetRunFrames() > max_run_frames) {
    Fail("a run lasted more than " + std::to_string(max_run_frames) + " frames");
    return;
  }
  if (SelfPlayAds::WatchVideo(m_engine)) {
    return;
  }
  Steer();
}

std::string SelfPlay::FormatRun(int index, const RunReport& run)
{
  char line[256];
  const int n =
      std::snprintf(line, sizeof(line), "run %d: floor %d, turns %d, merges %d, exp %d, kills %d, frames %lld", index,
                    run.floor, run.turns, run.merges, run.exp, run.kills, static_cast<long long>(run.frames));
  std::string text(line, static_cast<size_t>(std::max(n, 0)));
  if (run.wall_seconds > 0.0) {
    std::snprintf(line, sizeof(line), ", wall %.2f s", run.wall_seconds);
    text += line;
  }
  return text;
}

std::string SelfPlay::FormatSummary(const std::vector<RunReport>& runs)
{
  long long frames = 0;
  long long turns = 0;
  int best = 0;
  double floors = 0.0;
  double wall = 0.0;
  for (const RunReport& r : runs) {
    frames += r.frames;
    turns += r.turns;
    best = std::max(best, r.floor);
    floors += r.floor;
    wall += r.wall_seconds;
  }
  const double game_seconds = static_cast<double>(frames) / 60.0;
  char line[256];
  const int n =
      std::snprintf(line, sizeof(line), "summary: %zu runs, best floor %d, mean floor %.2f, turns %lld, frames %lld",
                    runs.size(), best, runs.empty() ? 0.0 : floors / static_cast<double>(runs.size()), turns, frames);
  std::string text(line, static_cast<size_t>(std::max(n, 0)));
  if (wall > 0.0) {
    // Wall time is measured only without a seed, so that seeded reports match byte for byte.
    std::snprintf(line, sizeof(line), ", wall %.2f s (%.0fx real time)", wall, game_seconds / wall);
    text += line;
  }
  return text;
}
