#pragma once
// The 355 monsters of the floors, in number order: families in blocks (the name list follows
// the same blocks), every one a different build.

#include "art/CreatureKit.h"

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

  /// Designs every monster; entry n − 1 is monster n. Deterministic.
  static std::vector<std::unique_ptr<CreatureKit>> Design();
  /// The family name of monster n (1 … 355), for the contact sheet.
  static std::string FamilyOf(int n);
};
