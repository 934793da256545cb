#pragma once
// The profile values a recorded session starts from: what the runs depend on (maximum HP, banked
// EXP, the tutorial and review marks, the play count, the name, the two best lists) and the
// volumes. The identifiers of the backend account and the transfer password are left out on
// purpose: a replay is made to be handed around, and they are the keys to the player's account.

#include "save/SaveRules.h"

#include <string>
#include <vector>

class SaveManager;

struct ReplayProfile
{
  std::string player_name;
  int exp = 0;
  int max_hp = SaveRules::MAX_HP_MIN;
  int se = SaveRules::SE_DEFAULT;
  int bgm = SaveRules::BGM_DEFAULT;
  int review = 0;
  int tutorial = 0;
  int play_count = 0;
  std::vector<int> daily_list = std::vector<int>(SaveRules::BEST_LIST_PLACES, 0);
  std::vector<int> total_list = std::vector<int>(SaveRules::BEST_LIST_PLACES, 0);

  /// The values the running game holds now (after the profile loaded and the day check ran).
  static ReplayProfile Capture();
  /// Writes these values into an open save, with `date_number` as the date of today's list so
  /// that the day check on that date keeps it.
  void WriteTo(SaveManager& save, int date_number) const;

  bool operator==(const ReplayProfile&) const = default;
};
