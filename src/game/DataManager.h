#pragma once
// The numbers of the current run (floor, EXP score, HP, continues) and of the player's profile
// (banked EXP, maximum HP, volumes, marks, name, backend identifiers, the two local best lists).
// Profile values are loaded from the save store when the component wakes and written through
// the moment they change; run values live only in memory. Changes of floor, score and HP are
// redrawn at once through RunDisplay, which GameManager fills.

#include "game/RankingType.h"
#include "platform/scene/Manager.h"
#include "save/SaveRules.h"

#include <string>
#include <vector>

class DataManager : public Manager<DataManager>
{
public:
  SORANO_COMPONENT(DataManager)

  static constexpr int RANKING_COUNT = SaveRules::BEST_LIST_PLACES;

  /// Registers the instance, loads the profile and runs the day check.
  void Awake() override;
  ~DataManager() override;
  /// Reads every profile value and both lists from the save store again (at creation, and when
  /// the store replaced its file during play). Run values stay; HP is kept within the maximum.
  void LoadProfile();

  /// Starts a run: floor 1, score 0, full HP, no continue used.
  void Init();
  /// The next floor; redraws it at once through RunDisplay (music, record cut-ins). The enemy's
  /// hand-over calls it, before it sets up the next enemy.
  void AddFloor();
  /// The run's EXP + val, with its sound and the counter's swell (RunDisplay).
  void AddScore(int val);
  /// HP + val, kept within 0 … max_hp, then the HP display redraws.
  void AddHp(int val);
  /// The maximum HP + val, written through; the store keeps it within its range and the value
  /// here is the one it kept. The HP itself is not changed.
  void AddMaxHp(int val);
  /// Continues used in this run (run value, not stored).
  void AddContineCont(int val);
  /// The banked EXP + val in memory only; SetExp writes a value through.
  void AddExp(int val);
  /// The banked EXP, written through; the store bounds it below the next point's cost at the
  /// current maximum HP, so raise the maximum HP first when both change.
  void SetExp(int val);
  /// The name fields keep their old value when the store refuses `val` (a NUL or a line break).
  void SetPlayerName(const std::string& val);
  void SetCustomID(const std::string& val);
  void SetMasterID(const std::string& val);
  /// The volumes (0 … 10), written through and handed to AudioManager at once.
  void SetSE(int val);
  void SetBGM(int val);
  /// The marks (0 or 1), written through.
  void SetTutorial(int val);
  void SetReview(int val);
  /// The backend's "cheat" mark of the account (1 bars it from the boards); set at sign-in, never
  /// stored.
  void SetCheatFlag(int val);
  /// Empties today's list when the date changed (either way) since it was filled.
  void DailyCheck();

  /// Plain reads of the values below.
  int GetFloor() const { return floor; }
  int GetScore() const { return score; }
  int GetContineCount() const { return continue_count; }
  int GetExp() const { return exp; }
  int GetHp() const { return hp; }
  int GetMaxHp() const { return max_hp; }
  int GetSE() const { return se; }
  int GetBGM() const { return bgm; }
  int GetTutorial() const { return tutorial; }
  int GetReview() const { return review; }
  const std::string& GetPlayerName() const { return player_name; }
  const std::string& GetCustomID() const { return custom_id; }
  const std::string& GetMasterID() const { return master_id; }
  int GetCheatFlag() const { return cheat_flag; }

  /// Entry `index` (0 to 2) of today's or the all-time list; 0 for any other board.
  int GetRankingFloor(eRankingType ranking_type, int index) const;
  /// The place (0 to 2) floor `val` would take in that list, 3 when it would not enter it.
  int GetRankingRank(eRankingType ranking_type, int val) const;
  /// Enters floor `val` into that list (an equal floor below the existing one) and stores it.
  void SetRankingFloor(eRankingType ranking_type, int val);

  // Run values.
  int floor = 1;
  int score = 0;
  int hp = SaveRules::MAX_HP_MIN;
  int continue_count = 0;
  // Profile values: a new player's until LoadProfile (their ranges are the save store's rules).
  int exp = 0;
  int max_hp = SaveRules::MAX_HP_MIN;
  int se = SaveRules::SE_DEFAULT;
  int bgm = SaveRules::BGM_DEFAULT;
  int review = 0;
  int tutorial = 0;
  std::string player_name;
  std::string custom_id;
  std::string master_id;
  int daily_date = 0;
  int cheat_flag = 0;
  std::vector<int> ranking_daily_list = std::vector<int>(RANKING_COUNT, 0);
  std::vector<int> ranking_total_list = std::vector<int>(RANKING_COUNT, 0);

private:
  void SaveRanking(eRankingType ranking_type);
  std::vector<int>* GetList(eRankingType ranking_type);
  const std::vector<int>* GetList(eRankingType ranking_type) const;
};
