#pragma once
// Checks an open save file against what the store relies on: first its shape (SQLite's quick
// check, the four tables with their columns in order and their affinities, and maybe more
// columns after them that a newer build added, one profile row, the
// places 1, 2, 3 in both best lists, in every cell a value of the column's kind), then its values
// (the ranges of SaveRules). Each check gives an empty text for a sound file, otherwise a short
// reason for the log; the reason never holds a value of the file.

#include "save/SqliteTable.h"

#include <optional>
#include <string>

class SqliteDatabase;

class SaveCheck
{
public:
  /// Empty when the shape is sound. `with_integrity` adds SQLite's quick check of the whole file.
  /// Raises SqliteException for failures that say nothing about the content (busy, I/O); a
  /// failure that does (corrupt, not a database) is the reason returned.
  static std::string FindDamage(SqliteDatabase& db, bool with_integrity);
  /// Empty when every value of a file of sound shape is in range. Raises as FindDamage.
  static std::string FindOutOfRange(SqliteDatabase& db);
  /// What a file of sound shape holds beyond this build's tables and columns (a newer build wrote
  /// it), for the log; empty when nothing. Raises SqliteException.
  static std::string FindNewerParts(SqliteDatabase& db);

  /// Failures that come from the file's content, as opposed to a busy file or a failing disk.
  static bool IsDamageCode(int code);
  /// The integer or the text in `cell`, none for a missing cell or another kind.
  static std::optional<int> IntOf(const SqliteCell* cell);
  static const std::string* TextOf(const SqliteCell* cell);
};
