#pragma once
// The real play screen for the enemy's tests: every manager is awake and GameManager has set up
// floor 1 in the title. Helpers set up a floor, put the run in play and make the enemy act.

#include "enemy/EnemyManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "support/GameTestUtil.h"

class EnemyScene : public test_util::GameFixture
{
protected:
  void SetUp() override
  {
    GameFixture::SetUp();
    enemy = EnemyManager::Instance;
    data = DataManager::Instance;
    game = GameManager::Instance;
    ASSERT_NE(enemy, nullptr);
  }

  void Seconds(float seconds) { StepSeconds(seconds); }

  /// Outside play the enemy's hits change no HP and shots do no damage.
  void SetPlaying(bool playing)
  {
    game->game_type = playing ? GameManager::eGameType::TYPE_PLAY : GameManager::eGameType::TYPE_TITLE;
  }

  /// The enemy of `floor`, set up as after a kill.
  void InitFloor(int floor)
  {
    data->floor = floor;
    enemy->Init();
  }

  /// One action of the enemy, as on the drop that empties its counter.
  void Act()
  {
    enemy->attack_rest_count = 1;
    enemy->NextTurn();
  }

  EnemyManager* enemy = nullptr;
  DataManager* data = nullptr;
  GameManager* game = nullptr;
};
