// Paths of the play screen around a floor's end: EXP items paying the floor's value into the run's
// score, and an enemy's death cancelling what it had set in motion.

#include "game/ItemManager.h"
#include "platform/render/Text.h"
#include "support/GameTestUtil.h"

using namespace test_util;

namespace {
// Runs short pieces of real play and checks what is left when things in flight arrive or are
// called off. Items must pay into the score on landing, not when they are added, and an enemy's
// death must empty the shot list and release locked balls before its attacks can do damage.
class PlayPaths : public GameFixture
{
};
} // namespace

TEST_F(PlayPaths, ExpItemsLandingRaiseTheScoreByTheFloorsValue)
{
  StartRun();
  DataManager* data = DataManager::Instance;
  // An item is worth 1 on floors 1 to 10, one more every ten floors from there.
  const std::pair<int, int> values[] = {{1, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}, {100, 10}, {101, 11}};
  for (const auto& [floor, value] : values) {
    data->floor = floor;
    const int before = data->score;
    ItemManager::Instance->AddItem({0.0f, -2.0f, 0.0f}, 5, 1.0f);
    StepSeconds(0.1f);
    EXPECT_EQ(data->score, before) << "the items are still flying";
    StepSeconds(1.5f);
    EXPECT_EQ(data->score, before + 5 * value) << "floor " << floor;
    EXPECT_EQ(GameManager::Instance->text_score->GetText(), std::to_string(data->score));
  }
}

TEST_F(PlayPaths, AnEnemysDeathCancelsBarrageShotsInFlightAndClearsLocks)
{
  StartRun();
  DataManager* data = DataManager::Instance;
  data->max_hp = 100;
  data->hp = 100;
  ScriptBall* locked = PlaceBall(2, {1.5f, -4.0f});
  locked->LockOn(false);
  ScriptBall* burst = PlaceBall(3, {-1.5f, -3.0f});
  BallManager::Instance->EnemyShot(burst, burst->GetObject()->GetPosition());
  // The ball is removed only after its position has been read for the shots.
  BallManager::Instance->RemoveBall(burst);
  ASSERT_FALSE(BallManager::Instance->shot_enemy_list.empty());
  const int shots = ActiveCount("EnemyShot");

  EnemyManager::Instance->TakeDamage(EnemyManager::Instance->hp);
  EXPECT_TRUE(BallManager::Instance->shot_enemy_list.empty());
  EXPECT_LT(ActiveCount("EnemyShot"), shots);
  EXPECT_FALSE(locked->GetLock());
  // Long enough for a shot that was not cancelled to arrive and lower the HP from 100.
  StepSeconds(2.0f);
  EXPECT_EQ(data->hp, 100) << "no cancelled shot lands";
}
