#include "replay/ReplayProfile.h"

#include "game/DataManager.h"
#include "save/SaveManager.h"

using eMainField = SaveManager::eMainField;

ReplayProfile ReplayProfile::Capture()
{
  ReplayProfile p;
  const DataManager* data = DataManager::Instance;
  if (data == nullptr) {
    return p;
  }
  p.player_name = data->player_name;
  p.exp = data->exp;
  p.max_hp = data->max_hp;
  p.se = data->se;
  p.bgm = data->bgm;
  p.review = data->review;
  p.tutorial = data->tutorial;
  p.daily_list = data->ranking_daily_list;
  p.total_list = data->ranking_total_list;
  p.daily_list.resize(DataManager::RANKING_COUNT, 0);
  p.total_list.resize(DataManager::RANKING_COUNT, 0);
  if (SaveManager* save = SaveManager::Instance) {
    p.play_count = save->GetInt(eMainField::PLAY_COUNT);
  }
  return p;
}

void ReplayProfile::WriteTo(SaveManager& save, int date_number) const
{
  // Maximum HP first: the banked EXP a save accepts depends on it.
  save.SetData(eMainField::MAX_HP, max_hp);
  save.SetData(eMainField::NAME, player_name);
  save.SetData(eMainField::EXP, exp);
  save.SetData(eMainField::DAILY_DATE, date_number);
  save.SetData(eMainField::SE, se);
  save.SetData(eMainField::BGM, bgm);
  save.SetData(eMainField::REVIEW, review);
  save.SetData(eMainField::PLAY_COUNT, play_count);
  save.SetData(eMainField::TUTORIAL, tutorial);
  // Each list in one step; a place beyond the third has no row and is left alone.
  save.SetDailyList(daily_list);
  save.SetTotalList(total_list);
}
