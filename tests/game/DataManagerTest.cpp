// The run and profile numbers: best lists, HP bounds, the day check, and that every profile
// change reaches the save file at once.

#include "platform/core/Paths.h"
#include "platform/io/SystemServices.h"
#include "platform/layout/Layout.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "save/SaveManager.h"
#include "support/GameTestUtil.h"

#include <sqlite3.h>

#include <vector>

using namespace test_util;

namespace {
class Profile : public GameFixture
{
protected:
  // Puts the same three floors into memory and the store, so that a test starts with both in
  // agreement. The store counts places from 1, the vector from 0; floors must hold at least three
  // values.
  void SetDaily(std::vector<int> floors)
  {
    DataManager::Instance->ranking_daily_list = floors;
    for (int i = 0; i < 3; ++i) {
      SaveManager::Instance->SetDaily(i + 1, floors[static_cast<size_t>(i)]);
    }
  }
  // Reads the list back through the save manager, not from DataManager's copy, which is how a test
  // tells a stored change from one made only in memory.
  std::vector<int> StoredDaily()
  {
    std::vector<int> list;
    SaveManager::Instance->GetDailyList(list);
    return list;
  }
};
} // namespace

TEST_F(Profile, BestListsTakeEqualFloorsBelowAndNeverZero)
{
  DataManager* data = DataManager::Instance;
  struct Case
  {
    std::vector<int> before;
    int floor;
    std::vector<int> after;
  };
  // An 8 entering 15, 8, 0 goes below the equal 8 and pushes the 0 out. A 10 entering 30, 20, 10
  // would come fourth, so the list stays as it is.
  const Case cases[] = {
      {{15, 8, 0}, 8, {15, 8, 8}},      {{15, 8, 0}, 20, {20, 15, 8}},    {{15, 8, 0}, 0, {15, 8, 0}},
      {{30, 20, 10}, 10, {30, 20, 10}}, {{30, 20, 10}, 11, {30, 20, 11}},
  };
  for (const Case& c : cases) {
    SetDaily(c.before);
    data->SetRankingFloor(eRankingType::TYPE_DAILY, c.floor);
    EXPECT_EQ(data->ranking_daily_list, c.after) << "entering " << c.floor;
    EXPECT_EQ(StoredDaily(), c.after) << "the list is stored as it changes";
  }
  SetDaily({15, 8, 0});
  // The rank is the index at which the floor would enter, counted from 0: an 8 goes below the 8 at
  // index 1, giving 2. A result of 3 means no place on the list.
  EXPECT_EQ(data->GetRankingRank(eRankingType::TYPE_DAILY, 8), 2);
  EXPECT_EQ(data->GetRankingRank(eRankingType::TYPE_DAILY, 16), 0);
  EXPECT_EQ(data->GetRankingRank(eRankingType::TYPE_DAILY, 0), 3);
  EXPECT_EQ(data->GetRankingFloor(eRankingType::TYPE_YESTERDAY, 0), 0);
  // Even 100 gets no place on yesterday's list, although its first floor reads 0.
  EXPECT_EQ(data->GetRankingRank(eRankingType::TYPE_YESTERDAY, 100), 3);

  // The all-time list is its own.
  data->SetRankingFloor(eRankingType::TYPE_TOTAL, 42);
  std::vector<int> total;
  SaveManager::Instance->GetTotalList(total);
  EXPECT_EQ(total[0], 42);
  EXPECT_EQ(data->GetRankingFloor(eRankingType::TYPE_TOTAL, 0), 42);
}

TEST_F(Profile, HpStaysWithinItsBoundsAndMaxHpIsStored)
{
  DataManager* data = DataManager::Instance;
  data->max_hp = 20;
  data->hp = 12;
  data->AddHp(-999);
  EXPECT_EQ(data->hp, 0);
  data->AddHp(999);
  EXPECT_EQ(data->hp, 20);
  data->AddHp(-2147483647); // no overflow on the way
  EXPECT_EQ(data->hp, 0);
  data->hp = 7;
  // Raising the maximum does not heal: 7 of 20 becomes 7 of 21.
  data->AddMaxHp(1);
  EXPECT_EQ(data->hp, 7);
  EXPECT_EQ(data->max_hp, 21);
  EXPECT_EQ(SaveManager::Instance->GetInt(SaveManager::eMainField::MAX_HP), 21);
}

TEST_F(Profile, TheDayCheckEmptiesTodaysListOnAnyChangeOfDate)
{
  DataManager* data = DataManager::Instance;
  SystemServices::SetDateOverride(20261223);
  // Records 20261223 as the current day before the list is filled, so that the next check finds
  // the same date and has no reason to empty it.
  data->DailyCheck();
  SetDaily({9, 5, 2});
  data->ranking_total_list = {40, 30, 20};

  data->DailyCheck(); // the same day: kept
  EXPECT_EQ(data->ranking_daily_list, (std::vector<int>{9, 5, 2}));

  SystemServices::SetDateOverride(20261224); // a new day
  data->DailyCheck();
  EXPECT_EQ(data->ranking_daily_list, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(StoredDaily(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(SaveManager::Instance->GetInt(SaveManager::eMainField::DAILY_DATE), 20261224);
  EXPECT_EQ(data->ranking_total_list, (std::vector<int>{40, 30, 20})) << "the all-time list is untouched";

  SetDaily({3, 0, 0});
  // The date is now earlier than the stored one. The list must still be emptied, so the check has
  // to test for a different date, not a later one.
  SystemServices::SetDateOverride(20261201); // the clock was set back
  data->DailyCheck();
  EXPECT_EQ(StoredDaily(), (std::vector<int>{0, 0, 0}));
  // Dropped at the end so that the fixed date does not carry over into later tests of the same
  // process.
  SystemServices::ClearDateOverride();
}

TEST_F(Profile, ProfileChangesAreWrittenThroughAtOnce)
{
  DataManager* data = DataManager::Instance;
  // The quotes, apostrophe, brackets and comma all have a meaning in SQL, and the kana take
  // several bytes each; the name must come back unchanged.
  data->SetPlayerName("ソラ\"の'(タマ),");
  data->SetSE(7);
  data->SetBGM(0);
  data->SetTutorial(1);
  data->SetExp(123);
  SaveManager* save = SaveManager::Instance;
  EXPECT_EQ(save->GetString(SaveManager::eMainField::NAME), "ソラ\"の'(タマ),");
  EXPECT_EQ(save->GetInt(SaveManager::eMainField::SE), 7);
  EXPECT_EQ(save->GetInt(SaveManager::eMainField::BGM), 0);
  EXPECT_EQ(save->GetInt(SaveManager::eMainField::TUTORIAL), 1);
  EXPECT_EQ(save->GetInt(SaveManager::eMainField::EXP), 123);
  // Run values stay in memory.
  data->AddScore(5);
  EXPECT_EQ(data->score, 5);
  // AddExp changes only the value in memory, unlike SetExp above, so the file still holds 123.
  data->AddExp(10);
  EXPECT_EQ(save->GetInt(SaveManager::eMainField::EXP), 123);
}

TEST_F(Profile, DamageMetDuringPlayRepairsTheFileReloadsTheProfileAndTellsThePlayer)
{
  DataManager* data = DataManager::Instance;
  data->AddMaxHp(10);
  data->SetPlayerName("ソラ");
  // Damage behind the store's back, after its check at start: a NULL play count, and values
  // that the repaired file carries and memory must then follow.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Paths::Data("sorano.db").c_str(), &db), SQLITE_OK);
  // A second connection writes past the save manager, which cannot know of the change. The new
  // name and maximum HP differ from what memory holds in the name at least, so the checks below
  // can tell a reload from values simply kept.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE t0 SET f12 = NULL, f0 = 'タマ', f2 = 31", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  // This access is what meets the NULL. The count must survive the repair: the damaged field
  // starts again from 0 and this call still brings it to 1.
  SaveManager::Instance->AddCount(SaveManager::eMainField::PLAY_COUNT); // the result window's count
  Step(1);
  EXPECT_EQ(data->player_name, "タマ");
  EXPECT_EQ(data->max_hp, 31);
  EXPECT_EQ(SaveManager::Instance->GetInt(SaveManager::eMainField::PLAY_COUNT), 1);
  DisplayObject* panel = Layout::GetScreenRoot()->FindDeep("save_notice");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsActiveSelf());
  // The notice is checked for one sentence only, so other text around it may vary.
  const std::string shown = panel->FindDeep("text_save_notice")->GetComponent<Text>()->GetText();
  EXPECT_NE(shown.find("その他のデータの一部はリセットされました。"), std::string::npos) << shown;

  // A text the store refuses leaves the name as it was, in memory and in the file.
  data->SetPlayerName("two\nlines");
  // The line break makes the store refuse the whole name; it is neither shortened nor kept in
  // memory alone.
  EXPECT_EQ(data->player_name, "タマ");
  EXPECT_EQ(SaveManager::Instance->GetString(SaveManager::eMainField::NAME), "タマ");
}
