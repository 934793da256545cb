#pragma once
// The 155 bosses, in the order the game loads them (Image/Boss/1 … 155, numbers sorted as
// numbers), which is the order of assets/data/boss_names.txt.

#include "art/CreatureKit.h"

#include <memory>
#include <vector>

class BossRoster
{
public:
  static constexpr int COUNT = 155;
  static constexpr int SIZE = 80;
  /// Columns of the contact sheet: neighbours above and below are told apart too.
  static constexpr int SHEET_COLUMNS = 14;

  /// Designs every boss; entry k − 1 is boss k. Deterministic.
  static std::vector<std::unique_ptr<CreatureKit>> Design();
};
