// The enemy's numbers by floor, and the name tables' loading.

#include "enemy/EnemyManager.h"
#include "enemy/EnemyNameTable.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "support/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {
using eEnemyType = EnemyManager::eEnemyType;

// Checks EnemyManager's status numbers and the loading of the enemy name table. The status tests
// call static functions with the floor, the attack base b and the draw r passed in, so no engine
// or random source is involved. FLOOR_TABLE holds the numbers before the draw, TurnChange adds the
// turn rule by enemy kind, and later tests apply r and sweep many floors. The name table test
// writes its own file, points the asset directory at it and collects error lines through a log
// listener.
struct FloorRow
{
  int floor;
  eEnemyType type;
  int hp_before_r;
  std::array<int, 5> atk_before_r; // for b = 5, 6, 7, 8, 9
};

// HP after the kind factor and attack after the floor scaling, before the toughness draw.
const FloorRow FLOOR_TABLE[] = {
    {1, eEnemyType::TYPE_NORMAL, 50, {5, 6, 7, 8, 9}},
    {5, eEnemyType::TYPE_MID_BOSS, 100, {5, 6, 7, 8, 9}},
    // Mid bosses where twice the floor's scaling shows: a monster of floor 15 would hit 5 to 9.
    {15, eEnemyType::TYPE_MID_BOSS, 104, {5, 6, 8, 9, 10}},
    {25, eEnemyType::TYPE_MID_BOSS, 108, {6, 7, 8, 10, 11}},
    {95, eEnemyType::TYPE_MID_BOSS, 130, {9, 11, 13, 15, 17}},
    {105, eEnemyType::TYPE_MID_BOSS, 134, {10, 12, 14, 16, 18}},
    {295, eEnemyType::TYPE_MID_BOSS, 198, {19, 23, 27, 31, 35}},
    {10, eEnemyType::TYPE_BIG_BOSS, 153, {5, 6, 8, 9, 10}},
    {20, eEnemyType::TYPE_BIG_BOSS, 159, {6, 7, 9, 10, 11}},
    {99, eEnemyType::TYPE_NORMAL, 66, {7, 8, 10, 11, 13}},
    {100, eEnemyType::TYPE_BIG_BOSS, 198, {12, 15, 17, 20, 22}},
    {300, eEnemyType::TYPE_BIG_BOSS, 300, {27, 33, 38, 44, 49}},
};

int TurnChange(eEnemyType type)
{
  return type == eEnemyType::TYPE_BIG_BOSS ? -2 : type == eEnemyType::TYPE_MID_BOSS ? -1 : 0;
}
} // namespace

TEST(EnemyStatus, FloorsGiveTheTableValuesBeforeTheToughnessDraw)
{
  for (const FloorRow& row : FLOOR_TABLE) {
    EXPECT_EQ(EnemyManager::GetEnemyType(row.floor), row.type) << "floor " << row.floor;
    for (int b = 5; b <= 9; ++b) {
      // r = 1 leaves both numbers as they were before the draw.
      const EnemyManager::Status s = EnemyManager::GetStatus(row.floor, b, 1.0f);
      EXPECT_EQ(s.max_hp, row.hp_before_r) << "floor " << row.floor << " b " << b;
      // b runs from 5 to 9 and the array from 0 to 4, hence b - 5: on floor 100, b = 7 reads index
      // 2, which is 17.
      EXPECT_EQ(s.atk, row.atk_before_r[static_cast<size_t>(b - 5)]) << "floor " << row.floor << " b " << b;
      EXPECT_EQ(s.attack_max_count, b + TurnChange(row.type)) << "floor " << row.floor << " b " << b;
    }
  }
}

TEST(EnemyStatus, ToughnessDrawTradesAttackForHp)
{
  // The worked example: floor 10, b = 7, r = 1.5.
  const EnemyManager::Status example = EnemyManager::GetStatus(10, 7, 1.5f);
  // 153 × 1.5 = 229.5 gives 229, and 8 ÷ 1.5 = 5.33 gives 5: both are cut, not rounded. The turn
  // count ignores r: 7 - 2 = 5 for a big boss.
  EXPECT_EQ(example.max_hp, 229);
  EXPECT_EQ(example.atk, 5);
  EXPECT_EQ(example.attack_max_count, 5);

  // r = 2 with the smallest attack: 5 ÷ 2 = 2.5 gives 2.
  const EnemyManager::Status weakest = EnemyManager::GetStatus(1, 5, 2.0f);
  EXPECT_EQ(weakest.max_hp, 100);
  EXPECT_EQ(weakest.atk, 2);

  // The HP formula steps from 50 to 51 between floors 5 and 6, and floor 11 is still 51.
  EXPECT_EQ(EnemyManager::GetStatus(4, 5, 1.0f).max_hp, 50);
  // Floor 5 is left out because it is a mid boss with 100 HP in the table, which would hide the
  // step of the plain formula.
  EXPECT_EQ(EnemyManager::GetStatus(6, 5, 1.0f).max_hp, 51);
  EXPECT_EQ(EnemyManager::GetStatus(11, 5, 1.0f).max_hp, 51);
  EXPECT_EQ(EnemyManager::GetStatus(12, 5, 1.0f).max_hp, 52);
}

TEST(EnemyStatus, NoEnemyEverHasZeroAttackOrTooLittleHp)
{
  // nextafter gives the largest float below 2, so the upper end of the draw is tried both just
  // under and exactly at 2.
  const float draws[] = {1.0f, 1.25f, 1.5f, 1.75f, std::nextafter(2.0f, 1.0f), 2.0f};
  for (int floor = 1; floor <= 1000; ++floor) {
    const eEnemyType type = EnemyManager::GetEnemyType(floor);
    for (int b = 5; b <= 9; ++b) {
      for (float r : draws) {
        const EnemyManager::Status s = EnemyManager::GetStatus(floor, b, r);
        // ASSERT stops at the first bad combination; with 30,000 of them, EXPECT could flood the
        // output.
        ASSERT_GE(s.atk, 1) << "floor " << floor << " b " << b << " r " << r;
        ASSERT_GE(s.max_hp, 50) << "floor " << floor << " b " << b << " r " << r;
        ASSERT_EQ(s.attack_max_count, b + TurnChange(type)) << "floor " << floor;
      }
    }
  }
}

TEST(EnemyNameTable, WrongCountIsReportedWithFileAndCount)
{
  const std::string dir = test_util::MakeTempDir("enemy_names");
  std::filesystem::create_directories(dir + "/Data");
  // Windows line ends and the final newline must not count as names.
  std::ofstream(dir + "/Data/names.txt") << "スライム\r\nゴブリン\r\nコウモリ\r\n";
  Paths::SetAssetDir(dir);

  std::vector<std::string> errors;
  Log::SetListener([&](eLogLevel level, std::string_view line) {
    if (level == eLogLevel::TYPE_ERROR) {
      errors.emplace_back(line);
    }
  });
  const std::vector<std::string> exact = EnemyNameTable::Load("Data/names.txt", 3);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(exact, (std::vector<std::string>{"スライム", "ゴブリン", "コウモリ"}));

  const std::vector<std::string> short_table = EnemyNameTable::Load("Data/names.txt", 355);
  // A wrong count is an error in the log only: the three names that were read are still returned.
  EXPECT_EQ(short_table.size(), 3u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Data/names.txt"), std::string::npos) << errors[0];
  // The spaces matter: a bare 3 would also be found in the expected count 355.
  EXPECT_NE(errors[0].find(" 3 "), std::string::npos) << errors[0];

  EXPECT_TRUE(EnemyNameTable::Load("Data/missing.txt", 155).empty());
  // One more error in total, so a missing file is reported once, with no second line about its
  // count.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("missing.txt"), std::string::npos) << errors[1];
  // The listener refers to the local `errors`, so it must be gone before that vector is.
  Log::SetListener({});
}
