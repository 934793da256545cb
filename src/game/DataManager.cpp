#include "game/DataManager.h"

#include "game/RunDisplay.h"
#include "platform/io/SystemServices.h"
#include "presentation/AudioManager.h"
#include "save/SaveManager.h"

#include <algorithm>
#include <climits>

using eMainField = SaveManager::eMainField;

void DataManager::Awake()
{
  if (!RegisterInstance()) {
    return;
  }
  LoadProfile();
  DailyCheck();
  // A repair of the file during play, or an applied transfer, replaces what was loaded.
  SaveManager::Instance->SetOnReload([this] { LoadProfile(); });
}

DataManager::~DataManager()
{
  if (Instance == this && SaveManager::Instance != nullptr) {
    SaveManager::Instance->SetOnReload(nullptr);
  }
}

void DataManager::LoadProfile()
{
  SaveManager* save = SaveManager::Instance;
  exp = save->GetInt(eMainField::EXP);
  max_hp = save->GetInt(eMainField::MAX_HP);
  se = save->GetInt(eMainField::SE);
  bgm = save->GetInt(eMainField::BGM);
  AudioManager::Instance->SetVolumeSE(se);
  AudioManager::Instance->SetVolumeBGM(bgm);
  review = save->GetInt(eMainField::REVIEW);
  tutorial = save->GetInt(eMainField::TUTORIAL);
  player_name = save->GetString(eMainField::NAME);
  custom_id = save->GetString(eMainField::CUSTOM_ID);
  master_id = save->GetString(eMainField::MASTER_ID);
  save->GetDailyList(ranking_daily_list);
  save->GetTotalList(ranking_total_list);
  // The store holds three places per list; keep that shape whatever a damaged read gave.
  ranking_daily_list.resize(RANKING_COUNT, 0);
  ranking_total_list.resize(RANKING_COUNT, 0);
  daily_date = save->GetInt(eMainField::DAILY_DATE);
  hp = std::min(hp, max_hp);
}

void DataManager::Init()
{
  floor = 1;
  score = 0;
  hp = max_hp;
  continue_count = 0;
}

void DataManager::AddFloor()
{
  floor += 1;
  RunDisplay::Get()->UpdateFloor();
}

void DataManager::AddScore(int val)
{
  AudioManager::Instance->PlaySE("se_kati", 0.0f);
  score += val;
  RunDisplay::Get()->UpdateScore(true);
}

void DataManager::AddHp(int val)
{
  // Wide arithmetic: a give-up of −hp or a huge heal never wraps.
  const long long next = static_cast<long long>(hp) + val;
  hp = static_cast<int>(std::min<long long>(max_hp, std::max<long long>(0, next)));
  RunDisplay::Get()->UpdateHp();
}

void DataManager::AddMaxHp(int val)
{
  const long long raised = static_cast<long long>(max_hp) + val;
  max_hp = SaveManager::Instance->SetData(eMainField::MAX_HP,
                                          static_cast<int>(std::clamp<long long>(raised, INT_MIN, INT_MAX)));
}

void DataManager::AddContineCont(int val)
{
  continue_count += val;
}

void DataManager::AddExp(int val)
{
  exp += val;
}

void DataManager::SetExp(int val)
{
  exp = SaveManager::Instance->SetData(eMainField::EXP, val);
}

void DataManager::SetPlayerName(const std::string& val)
{
  // A text the store refuses (NUL, a line break) leaves the old one, in memory as in the file.
  if (SaveManager::Instance->SetData(eMainField::NAME, val)) {
    player_name = val;
  }
}

void DataManager::SetCustomID(const std::string& val)
{
  // A text the store refuses (NUL, a line break) leaves the old one, in memory as in the file.
  if (SaveManager::Instance->SetData(eMainField::CUSTOM_ID, val)) {
    custom_id = val;
  }
}

void DataManager::SetMasterID(const std::string& val)
{
  // A text the store refuses (NUL, a line break) leaves the old one, in memory as in the file.
  if (SaveManager::Instance->SetData(eMainField::MASTER_ID, val)) {
    master_id = val;
  }
}

void DataManager::SetSE(int val)
{
  se = SaveManager::Instance->SetData(eMainField::SE, val);
  AudioManager::Instance->SetVolumeSE(se);
}

void DataManager::SetBGM(int val)
{
  bgm = SaveManager::Instance->SetData(eMainField::BGM, val);
  AudioManager::Instance->SetVolumeBGM(bgm);
}

void DataManager::SetTutorial(int val)
{
  tutorial = SaveManager::Instance->SetData(eMainField::TUTORIAL, val);
}

void DataManager::SetReview(int val)
{
  review = SaveManager::Instance->SetData(eMainField::REVIEW, val);
}

void DataManager::SetCheatFlag(int val)
{
  cheat_flag = val;
}

void DataManager::DailyCheck()
{
  const int today = SystemServices::GetDateNumber();
  if (today == daily_date) {
    return;
  }
  std::fill(ranking_daily_list.begin(), ranking_daily_list.end(), 0);
  SaveRanking(eRankingType::TYPE_DAILY);
  daily_date = SaveManager::Instance->SetData(eMainField::DAILY_DATE, today);
}

std::vector<int>* DataManager::GetList(eRankingType ranking_type)
{
  switch (ranking_type) {
  case eRankingType::TYPE_DAILY: return &ranking_daily_list;
  case eRankingType::TYPE_TOTAL: return &ranking_total_list;
  default: return nullptr;
  }
}

const std::vector<int>* DataManager::GetList(eRankingType ranking_type) const
{
  return const_cast<DataManager*>(this)->GetList(ranking_type);
}

int DataManager::GetRankingFloor(eRankingType ranking_type, int index) const
{
  const std::vector<int>* list = GetList(ranking_type);
  if (list == nullptr || index < 0 || index >= static_cast<int>(list->size())) {
    return 0;
  }
  return (*list)[static_cast<size_t>(index)];
}

int DataManager::GetRankingRank(eRankingType ranking_type, int val) const
{
  const std::vector<int>* list = GetList(ranking_type);
  if (list == nullptr) {
    return RANKING_COUNT;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i] < val) {
      return static_cast<int>(i);
    }
  }
  return RANKING_COUNT;
}

void DataManager::SetRankingFloor(eRankingType ranking_type, int val)
{
  std::vector<int>* list = GetList(ranking_type);
  if (list == nullptr) {
    return;
  }
  const int i = GetRankingRank(ranking_type, val);
  if (i >= static_cast<int>(list->size())) {
    return;
  }
  list->insert(list->begin() + i, val);
  list->erase(list->begin() + RANKING_COUNT);
  SaveRanking(ranking_type);
}

void DataManager::SaveRanking(eRankingType ranking_type)
{
  const std::vector<int>* list = GetList(ranking_type);
  if (list == nullptr) {
    return;
  }
  // The whole list in one transaction: a crash cannot leave it half old, half new.
  if (ranking_type == eRankingType::TYPE_DAILY) {
    SaveManager::Instance->SetDailyList(*list);
  } else {
    SaveManager::Instance->SetTotalList(*list);
  }
}
