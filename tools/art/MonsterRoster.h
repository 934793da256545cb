#pragma once
// The 355 monsters of the floors, in number order: families in blocks (the name list follows
// the same blocks), every one a different build, none a look-alike of another.

#include "art/RosterPicker.h"

#include <memory>
#include <string>
#include <vector>

class MonsterRoster
{
public:
  static constexpr int COUNT = 355;
  static constexpr int SIZE = 48;
  /// Columns of the contact sheet: neighbours above and below are told apart too.
  static constexpr int SHEET_COLUMNS = 20;

  /// Tries of each monster's build before the one farthest from the rest is taken.
  static constexpr int TRIES = 96;

  /// Designs and draws every monster; entry n − 1 is monster n, named names[n − 1] (its colour
  /// and species follow the name). Deterministic.
  static std::vector<Creature> Design(const std::vector<std::string>& names);
  /// The family name of monster n (1 … 355), for the contact sheet.
  static std::string FamilyOf(int n);
};
