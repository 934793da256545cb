/*
 * Examines an open save database in two passes, the second resting on the first. The shape pass
 * proves that the tables, columns and kinds of cell are as expected, so the value pass can name
 * columns and index cells directly. Each pass stops at the first fault and returns its
 * description, and both run through a wrapper that turns content errors into such a description
 * and lets other errors pass to the caller. A separate listing names what the file holds beyond
 * the known tables and columns.
 */
#include "save/SaveCheck.h"

#include "save/SaveRules.h"
#include "save/SqliteDatabase.h"
#include "save/SqliteException.h"

#include <sqlite3.h>

#include <cctype>
#include <set>

namespace {
using eTable = SaveManager::eTable;
using eMainField = SaveManager::eMainField;

std::string Upper(std::string text)
{
  for (char& c : text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can be.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

// SQLite's affinity rules for a declared column type, as far as the two kinds we use.
bool HasIntegerAffinity(const std::string& type)
{
  return Upper(type).find("INT") != std::string::npos;
}

// INT is tested first, as SQLite does: a type such as "CHARINT" contains CHAR and still has
// integer affinity.
bool HasTextAffinity(const std::string& type)
{
  const std::string upper = Upper(type);
  return !HasIntegerAffinity(type) &&
         (upper.find("CHAR") != std::string::npos || upper.find("CLOB") != std::string::npos ||
          upper.find("TEXT") != std::string::npos);
}

// Gives -1 when there is no readable count, a number count(*) cannot produce, so the shape checks
// that compare with 0 or 1 report damage.
int CountOf(SqliteDatabase& db, const std::string& sql)
{
  SqliteTable count = db.Execute(sql);
  return SaveCheck::IntOf(count.rows.empty() ? nullptr : &count.rows[0][0]).value_or(-1);
}

// The order matters: a table is confirmed before its columns are listed, and a column before a
// query names it, so a missing part comes back as a reason and not as an SQL error.
std::string FindShapeDamage(SqliteDatabase& db, bool with_integrity)
{
  if (with_integrity) {
    SqliteTable check = db.Execute("PRAGMA quick_check");
    const std::string* verdict = check.rows.empty() ? nullptr : SaveCheck::TextOf(&check.rows[0][0]);
    if (verdict == nullptr || *verdict != "ok") {
      return "the file fails SQLite's quick check";
    }
  }

  for (int t = 0; t < static_cast<int>(eTable::TYPE_MAX); ++t) {
    const auto table = static_cast<eTable>(t);
    const std::string name = SaveRules::TableName(table);
    // SQLite ignores case in table names, so the lookup does too. A view of the same name is found
    // here and then refused by its type.
    SqliteTable master = db.Execute("select type from sqlite_master where name = '" + name + "' collate nocase");
    const std::string* type = master.rows.empty() ? nullptr : SaveCheck::TextOf(master.GetCell(0, "type"));
    if (type == nullptr || *type != "table") {
      return "table " + name + " is missing";
    }

    const std::vector<bool> kinds = SaveRules::ColumnKinds(table);
    SqliteTable info = db.Execute("PRAGMA table_info(" + name + ")");
    // Columns after ours come from a newer build; this one neither reads nor touches them.
    if (info.rows.size() < kinds.size()) {
      return "table " + name + " has " + std::to_string(info.rows.size()) + " columns instead of " +
             std::to_string(kinds.size());
    }
    // table_info lists columns in declaration order, so index i is the position. With four known
    // columns, a table of six passes on its first four, and one of three was refused above.
    for (size_t i = 0; i < kinds.size(); ++i) {
      const std::string column = SaveRules::ColumnName(static_cast<int>(i));
      const std::string* column_name = SaveCheck::TextOf(info.GetCell(i, "name"));
      const std::string* column_type = SaveCheck::TextOf(info.GetCell(i, "type"));
      if (column_name == nullptr || *column_name != column) {
        return "table " + name + " lacks column " + column + " in its place";
      }
      const bool affinity_ok =
          column_type != nullptr && (kinds[i] ? HasTextAffinity(*column_type) : HasIntegerAffinity(*column_type));
      if (!affinity_ok) {
        return name + "." + column + " is declared with the wrong type";
      }
      // typeof gives 'null' for NULL, so both queries count NULL cells as bad. The bounds are
      // those of int32_t, the type IntOf reads: 3000000000 is an integer to SQLite but is counted
      // here.
      const std::string bad_cells = kinds[i]
                                        ? "select count(*) from " + name + " where typeof(" + column + ") != 'text'"
                                        : "select count(*) from " + name + " where typeof(" + column +
                                              ") != 'integer' or " + column + " not between -2147483648 and 2147483647";
      if (CountOf(db, bad_cells) != 0) {
        return name + "." + column + " holds NULL or a value of the wrong kind";
      }
    }
  }

  if (CountOf(db, "select count(*) from " + SaveRules::TableName(eTable::TYPE_MAIN)) != 1) {
    return "table t0 does not hold exactly one profile row";
  }
  for (eTable table : {eTable::TYPE_DAILY, eTable::TYPE_TOTAL}) {
    SqliteTable places = db.Execute("select f0 from " + SaveRules::TableName(table) + " order by f0");
    bool ok = places.rows.size() == SaveRules::BEST_LIST_PLACES;
    for (size_t i = 0; ok && i < places.rows.size(); ++i) {
      // Rows come sorted by f0, so row i must hold i + 1. Places 1, 2, 2 fail at i = 2, and a cell
      // without an integer compares unequal as well.
      ok = SaveCheck::IntOf(&places.rows[i][0]) == static_cast<int>(i) + 1;
    }
    if (!ok) {
      return "table " + SaveRules::TableName(table) + " does not hold exactly the places 1, 2, 3";
    }
  }
  return "";
}

std::string FindValueOutOfRange(SqliteDatabase& db)
{
  SqliteTable profile = db.Execute("select * from t0");
  // Read ahead of the loop because IsInRange takes the maximum HP along with the value it judges.
  const int max_hp = SaveCheck::IntOf(profile.GetCell(0, "f2")).value_or(0);
  for (int i = 0; i < SaveManager::MAIN_FIELD_COUNT; ++i) {
    const auto field = static_cast<eMainField>(i);
    const SqliteCell* cell = profile.GetCell(0, SaveRules::ColumnName(i));
    const bool sound = SaveRules::IsTextField(field)
                           ? SaveCheck::TextOf(cell) != nullptr && SaveRules::IsStorableText(*SaveCheck::TextOf(cell))
                           : SaveCheck::IntOf(cell) && SaveRules::IsInRange(field, *SaveCheck::IntOf(cell), max_hp);
    if (!sound) {
      return "t0." + SaveRules::ColumnName(i) + " is out of range";
    }
  }

  for (eTable table : {eTable::TYPE_DAILY, eTable::TYPE_TOTAL}) {
    SqliteTable list = db.Execute("select f1 from " + SaveRules::TableName(table) + " order by f0");
    // -1 means no row has been seen yet. Floors 30, 12, 12 pass, since equal neighbours are
    // allowed; 12, 30 fails on the second row because 30 > 12.
    int above = -1;
    for (size_t i = 0; i < list.rows.size(); ++i) {
      const int floor = SaveCheck::IntOf(&list.rows[i][0]).value_or(-1);
      if (floor < 0 || (above >= 0 && floor > above)) {
        return SaveRules::TableName(table) + " is not a list of floors 0 or more, highest first";
      }
      above = floor;
    }
  }

  // Counted before the rows are fetched, so an overgrown table is refused without being loaded
  // into memory.
  const int rows = CountOf(db, "select count(*) from t3");
  if (rows > SaveRules::POSTED_ROWS_MAX) {
    return "t3 holds " + std::to_string(rows) + " rows, more than " + std::to_string(SaveRules::POSTED_ROWS_MAX);
  }
  SqliteTable posted = db.Execute("select f0, f1 from t3");
  std::set<int> dates;
  for (const std::vector<SqliteCell>& row : posted.rows) {
    const std::optional<int> date = SaveCheck::IntOf(&row[0]);
    const std::optional<int> floor = SaveCheck::IntOf(&row[1]);
    if (!date || !floor || *floor < 0 || !SaveRules::IsPostedDate(*date)) {
      return "t3 holds a row that is no date and floor of a board";
    }
    // insert reports false for a date already in the set. SaveManager::GetServerFloor relies on
    // one row per date and takes a second one for damage.
    if (!dates.insert(*date).second) {
      return "t3 holds two rows for one date";
    }
  }
  return "";
}

// Runs a check, turning failures that come from the content into its reason.
template <class Check> std::string Guarded(SqliteDatabase& db, Check check)
{
  try {
    return check();
  } catch (const SqliteException& e) {
    // The code comes from the connection and decides the outcome: SQLITE_CORRUPT becomes a reason,
    // while SQLITE_BUSY is thrown on unchanged, so a file that is merely locked is not called
    // damaged.
    if (!SaveCheck::IsDamageCode(db.GetLastErrorCode())) {
      throw;
    }
    return e.what();
  }
}
} // namespace

std::string SaveCheck::FindDamage(SqliteDatabase& db, bool with_integrity)
{
  return Guarded(db, [&] { return FindShapeDamage(db, with_integrity); });
}

std::string SaveCheck::FindOutOfRange(SqliteDatabase& db)
{
  return Guarded(db, [&] { return FindValueOutOfRange(db); });
}

// Joins its findings with commas, for example "2 more columns in t0, table t4". It does not go
// through Guarded, so a database error of whatever kind reaches the caller.
std::string SaveCheck::FindNewerParts(SqliteDatabase& db)
{
  std::string parts;
  const auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : ", ") + part; };
  for (int t = 0; t < static_cast<int>(eTable::TYPE_MAX); ++t) {
    const auto table = static_cast<eTable>(t);
    const std::string name = SaveRules::TableName(table);
    const size_t known = SaveRules::ColumnKinds(table).size();
    const size_t columns = db.Execute("PRAGMA table_info(" + name + ")").rows.size();
    // The comparison also keeps the unsigned subtraction below from wrapping round.
    if (columns > known) {
      add(std::to_string(columns - known) + " more columns in " + name);
    }
  }
  SqliteTable tables = db.Execute("select name from sqlite_master where type = 'table' and name not like 'sqlite_%' "
                                  "and name not in ('t0', 't1', 't2', 't3') order by name");
  for (size_t r = 0; r < tables.rows.size(); ++r) {
    if (const std::string* name = TextOf(&tables.rows[r][0])) {
      add("table " + *name);
    }
  }
  return parts;
}

// SaveManager starts a repair on these codes, so adding one here lets that failure replace the
// player's file.
bool SaveCheck::IsDamageCode(int code)
{
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_MISMATCH;
}

// Returning no value keeps NULL, text and a missing cell apart from a stored 0.
std::optional<int> SaveCheck::IntOf(const SqliteCell* cell)
{
  if (cell == nullptr || !std::holds_alternative<int32_t>(*cell)) {
    return std::nullopt;
  }
  return std::get<int32_t>(*cell);
}

// The pointer leads into the cell itself, so it is valid only while the table holding that cell
// lives and is not changed.
const std::string* SaveCheck::TextOf(const SqliteCell* cell)
{
  return cell != nullptr ? std::get_if<std::string>(cell) : nullptr;
}
