#pragma once
// The display names of the monsters and bosses: reviewed lists under the asset folder's Data/,
// one name a line in UTF-8, line k holding the name of number k. A designer edits the files; the
// game only reads them.

#include <string>
#include <vector>

class EnemyNameTable
{
public:
  /// The names of `asset_path` ("Data/monster_names.txt") in file order. A missing file or a
  /// count other than `expected_count` is a packaging fault: it logs an error naming the file
  /// and the count, and the names that were read are still returned.
  static std::vector<std::string> Load(const std::string& asset_path, int expected_count);
};
