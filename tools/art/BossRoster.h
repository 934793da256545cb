#pragma once
// The 155 bosses, in the order the game loads them (Image/Boss/1 … 155, numbers sorted as
// numbers), which is the order of assets/data/boss_names.txt.

#include "art/RosterPicker.h"

#include <string>
#include <vector>

class BossRoster
{
public:
  static constexpr int COUNT = 155;
  static constexpr int SIZE = 80;
  /// Columns of the contact sheet: neighbours above and below are told apart too.
  static constexpr int SHEET_COLUMNS = 14;

  /// Tries of each boss's build before the one farthest from the rest is taken.
  static constexpr int TRIES = 128;

  /// Designs and draws every boss; entry k − 1 is boss k, named names[k − 1] (its colour and
  /// species follow the name). Deterministic.
  static std::vector<Creature> Design(const std::vector<std::string>& names);
};
