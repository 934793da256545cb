#pragma once
// A whole game, headless, for play tests: the engine, the screen built from the real layout,
// a seeded generator, and the player's pointer.

#include "EngineTestUtil.h"
#include "app/Application.h"
#include "enemy/EnemyManager.h"
#include "game/BallManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

namespace test_util {
using eGameType = GameManager::eGameType;
using eBallType = ScriptBall::eBallType;

/// The point the tests press to touch the field (below the launcher, above the pile).
constexpr Vec2 FIELD_POINT = {0.0f, 0.2f};

/// Everything a player could see of the run under way, folded into one line.
inline std::string FieldSnapshot()
{
  std::ostringstream out;
  const DataManager* data = DataManager::Instance;
  const EnemyManager* enemy = EnemyManager::Instance;
  out << "floor " << data->floor << " score " << data->score << " hp " << data->hp << " enemy " << enemy->hp << "/"
      << enemy->max_hp << " turns left " << enemy->attack_rest_count << " next id " << BallManager::Instance->id;
  for (const ScriptBall* ball : BallManager::Instance->ball_list) {
    const Vec3 p = ball->GetObject()->GetPosition();
    out << " [" << ball->GetId() << ":" << ball->GetValue() << "@" << p.x << "," << p.y << "]";
  }
  return out.str();
}

class GameFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
    Random::Seed(seed);
    engine = MakeHeadlessEngine(::testing::UnitTest::GetInstance()->current_test_info()->name(), width, height,
                                settings.network);
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(Application::BuildScene(*engine, settings));
    if (skip_tutorial) {
      // A profile that has seen the first-run tutorial; it removes itself at its first frame.
      DataManager::Instance->SetTutorial(1);
    }
    Step(2);
  }
  void TearDown() override
  {
    engine.reset();
    Log::SetConsoleLevel(eLogLevel::TYPE_INFO);
  }

  void Step(int frames) { StepFrames(*engine, frames); }
  void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds * 60.0f))); }

  void Tap(Vec2 world)
  {
    engine->GetInput().PushPointerDownWorld(world);
    engine->GetInput().PushPointerUpWorld(world);
    Step(1);
  }
  /// Starts the run from the title with a tap on the field. The finger is still down when the
  /// first ball comes into hand, so the release drops it; its turn is over when this returns.
  void StartRun()
  {
    Tap(FIELD_POINT);
    StepSeconds(0.4f);
  }
  /// Aims at world x and drops the ball in hand, as a player does.
  void DropAt(float x)
  {
    Input& input = engine->GetInput();
    input.PushPointerDownWorld(FIELD_POINT);
    Step(1);
    input.PushPointerMoveWorld({x, FIELD_POINT.y});
    Step(4);
    input.PushPointerUpWorld({x, FIELD_POINT.y});
    Step(1);
  }

  /// A ball put straight onto the field (as a merge would), held in place when `hold` is set.
  ScriptBall* PlaceBall(int value, Vec2 position, eBallType type = eBallType::TYPE_NORMAL, bool hold = true)
  {
    BallManager* balls = BallManager::Instance;
    DisplayObject* object = ObjectPool::Get()->Take("Ball");
    auto* ball = object->GetComponent<ScriptBall>();
    ball->SetData(balls->id++, value, position, false, type);
    balls->ball_list.push_back(ball);
    if (hold) {
      ball->m_rididbody_2d->SetGravityScale(0.0f);
      ball->m_rididbody_2d->SetVelocity({0, 0});
      ball->m_rididbody_2d->AddForce({0, -10.0f}); // cancel the merge hop
    }
    return ball;
  }

  int ActiveCount(const char* template_name) const { return ObjectPool::Get()->GetActiveCount(template_name); }

  uint64_t seed = 12345;
  bool skip_tutorial = true; ///< false: a fresh profile, the tutorial runs
  int width = 540;           ///< the headless screen
  int height = 960;
  /// What the scene is built with (offline, house ads, the default links); set before SetUp.
  GameSettings settings;
  std::unique_ptr<Engine> engine;
};
} // namespace test_util
