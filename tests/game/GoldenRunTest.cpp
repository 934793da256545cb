// The golden run: the bot plays two minutes of a seeded game and the end state is pinned here
// by value. Any change of the simulation (physics, draws, rules, timings, the bot's aim) moves
// these numbers; when the change is meant, run this test, read the new values from its output
// and write them below in the same commit, saying why the game plays differently now.

#include "app/SelfPlay.h"
#include "support/GameTestUtil.h"

#include <cmath>
#include <cstdint>
#include <string>

using namespace test_util;

namespace {
constexpr uint64_t GOLDEN_SEED = 20261223;
constexpr int GOLDEN_FRAMES = 7200;

// The end state after GOLDEN_FRAMES frames.
constexpr int GOLDEN_FLOOR = 26;
constexpr int GOLDEN_SCORE = 1151;
constexpr int GOLDEN_HP = 8;
constexpr uint64_t GOLDEN_FIELD_HASH = 4015491317399633324ull;

/// FNV-1a over the field: every ball's id, size, kind, lock count and place (to a thousandth of a
/// unit), then the enemy's HP and turn count and the next ball id.
uint64_t FieldHash()
{
  uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](int64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
      hash *= 1099511628211ull;
    }
  };
  for (const ScriptBall* ball : BallManager::Instance->ball_list) {
    const Vec3 p = ball->GetObject()->GetPosition();
    mix(ball->GetId());
    mix(ball->GetValue());
    mix(static_cast<int64_t>(ball->GetBallType()));
    mix(ball->GetLock() ? ball->lock_count : -1);
    mix(std::llround(p.x * 1000.0f));
    mix(std::llround(p.y * 1000.0f));
  }
  const EnemyManager* enemy = EnemyManager::Instance;
  mix(enemy->hp);
  mix(enemy->attack_rest_count);
  mix(BallManager::Instance->id);
  return hash;
}

class GoldenRun : public GameFixture
{
protected:
  void SetUp() override
  {
    seed = GOLDEN_SEED;
    GameFixture::SetUp();
  }
};
} // namespace

TEST_F(GoldenRun, ASeededRunEndsWhereItAlwaysHas)
{
  SelfPlay bot(*engine, GOLDEN_SEED);
  bot.measure_wall_time = false;
  for (int f = 0; f < GOLDEN_FRAMES && !bot.IsFailed(); ++f) {
    engine->StepFrame(FRAME);
    bot.AfterFrame();
  }
  ASSERT_FALSE(bot.IsFailed()) << bot.GetFailure();

  const DataManager* data = DataManager::Instance;
  const uint64_t field = FieldHash();
  const std::string seen = "floor " + std::to_string(data->floor) + " score " + std::to_string(data->score) + " hp " +
                           std::to_string(data->hp) + " field " + std::to_string(field) + "ull";
  EXPECT_EQ(data->floor, GOLDEN_FLOOR) << seen;
  EXPECT_EQ(data->score, GOLDEN_SCORE) << seen;
  EXPECT_EQ(data->hp, GOLDEN_HP) << seen;
  EXPECT_EQ(field, GOLDEN_FIELD_HASH) << seen << "\n" << FieldSnapshot();
}
