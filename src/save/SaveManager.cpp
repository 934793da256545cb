#include "save/SaveManager.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "save/SqliteException.h"

#include <sqlite3.h>

#include <cassert>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {
using eTable = SaveManager::eTable;
using eMainField = SaveManager::eMainField;
using eDailyField = SaveManager::eDailyField;
using eTotalField = SaveManager::eTotalField;
using eServerField = SaveManager::eServerField;

// The two best lists share one shape, so one set of statements serves both.
static_assert(static_cast<int>(eDailyField::NO) == static_cast<int>(eTotalField::NO));
static_assert(static_cast<int>(eDailyField::FLOOR) == static_cast<int>(eTotalField::FLOOR));

constexpr const char* DB_FILE_NAME = "sorano.db";
constexpr int BEST_LIST_PLACES = 3;

constexpr const char* NOTICE_RESET = "セーブデータが破損していたため初期化しました。元のファイル: ";
constexpr const char* NOTICE_SET_ASIDE_NO_SAVE =
    "セーブデータが破損していたため退避しました。この起動中の記録は保存されません。元のファイル: ";
constexpr const char* NOTICE_DAMAGED_KEPT =
    "セーブデータが破損しています。この起動中の記録は保存されません。ファイル: ";
constexpr const char* NOTICE_CANNOT_CREATE = "セーブデータを作成できませんでした。この起動中の記録は保存されません。";
constexpr const char* NOTICE_CANNOT_OPEN = "セーブデータを開けませんでした。この起動中の記録は保存されません。";

template <class E> std::string Num(E value)
{
  return std::to_string(static_cast<int>(value));
}

// Appending to a named string (rather than "t" + number) also keeps GCC 12's -Wrestrict quiet.
std::string TableName(eTable table)
{
  std::string name = "t";
  name += Num(table);
  return name;
}

template <class E> std::string Column(E field)
{
  std::string name = "f";
  name += Num(field);
  return name;
}

bool IsTextField(eMainField field)
{
  switch (field) {
  case eMainField::NAME:
  case eMainField::TRANSFER_PSW:
  case eMainField::CUSTOM_ID:
  case eMainField::MASTER_ID:
  case eMainField::SUB_TEXT1:
  case eMainField::SUB_TEXT2: return true;
  default: return false;
  }
}

// Asking for a field as the wrong kind is our own mistake. It must not reach the file: a text cell
// read as an integer would look like damage and reset the save.
bool IsKind(eMainField field, bool text, const char* operation)
{
  if (IsTextField(field) == text) {
    return true;
  }
  assert(false && "use SetData(field, int) and GetInt for integer fields, the string forms for text fields");
  Log::Error(std::string("save store: ") + operation + " called for f" + std::to_string(static_cast<int>(field)) +
             ", which holds " + (text ? "an integer" : "text") + "; ignored");
  return false;
}

// A fresh profile's values, as the shipped file holds them. Used only while nothing can be saved,
// so that the game still starts as a new player would.
int DefaultInt(eMainField field)
{
  switch (field) {
  case eMainField::MAX_HP: return 20;
  case eMainField::SE: return 5;
  case eMainField::BGM: return 3;
  default: return 0;
  }
}

// Whether the columns of `table` hold text (true) or integers (false), in column order.
std::vector<bool> ColumnKinds(eTable table)
{
  if (table != eTable::TYPE_MAIN) {
    return {false, false};
  }
  std::vector<bool> kinds;
  for (int i = 0; i < SaveManager::MAIN_FIELD_COUNT; ++i) {
    kinds.push_back(IsTextField(static_cast<eMainField>(i)));
  }
  return kinds;
}

// SQLite's affinity rules for a declared column type, as far as the two kinds we use.
bool HasIntegerAffinity(std::string type)
{
  for (char& c : type) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return type.find("INT") != std::string::npos;
}

bool HasTextAffinity(std::string type)
{
  for (char& c : type) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return !HasIntegerAffinity(type) &&
         (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
          type.find("TEXT") != std::string::npos);
}

// Failures that come from the file's content, as opposed to a busy file or a failing disk.
bool IsDamageCode(int code)
{
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_MISMATCH;
}

const std::string* TextOf(const SqliteCell* cell)
{
  return cell != nullptr ? std::get_if<std::string>(cell) : nullptr;
}

std::optional<int> IntOf(const SqliteCell* cell)
{
  if (cell == nullptr || !std::holds_alternative<int32_t>(*cell)) {
    return std::nullopt;
  }
  return std::get<int32_t>(*cell);
}

bool IsSaveTableName(std::string_view name)
{
  return name.size() == 2 && name[0] == 't' && name[1] >= '0' && name[1] <= '3';
}

// The two line shapes of the transfer text, and nothing else: "DELETE FROM tN", or
// "INSERT INTO tN values " and rows "(...)" joined by ",", each of cells joined by ",", each cell a
// double-quoted token in which a double quote occurs only doubled. Such a line can only delete or
// insert rows of our own four tables: no cell can end its quotes early, and no other word fits.
bool IsTransferLine(std::string_view line)
{
  constexpr std::string_view DELETE_HEAD = "DELETE FROM ";
  constexpr std::string_view INSERT_HEAD = "INSERT INTO ";
  constexpr std::string_view VALUES = " values ";
  if (line.starts_with(DELETE_HEAD)) {
    return IsSaveTableName(line.substr(DELETE_HEAD.size()));
  }
  if (!line.starts_with(INSERT_HEAD)) {
    return false;
  }
  line.remove_prefix(INSERT_HEAD.size());
  if (line.size() < 2 || !IsSaveTableName(line.substr(0, 2))) {
    return false;
  }
  line.remove_prefix(2);
  if (!line.starts_with(VALUES)) {
    return false;
  }
  line.remove_prefix(VALUES.size());

  size_t i = 0;
  const size_t n = line.size();
  while (true) {
    if (i >= n || line[i] != '(') {
      return false;
    }
    ++i;
    while (true) {
      if (i >= n || line[i] != '"') {
        return false;
      }
      ++i;
      while (true) {
        if (i >= n || line[i] == '\n' || line[i] == '\r' || line[i] == '\0') {
          return false;
        }
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      if (i < n && line[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    if (i >= n || line[i] != ')') {
      return false;
    }
    ++i;
    if (i == n) {
      return true;
    }
    if (line[i] != ',') {
      return false;
    }
    ++i;
  }
}

// One cell of an insert line of the transfer text: its value as text between double quotes, a
// double quote inside written twice.
std::string QuoteCell(const SqliteCell& cell, const std::string& where)
{
  std::string text;
  if (const int32_t* integer = std::get_if<int32_t>(&cell)) {
    text = std::to_string(*integer);
  } else if (const double* real = std::get_if<double>(&cell)) {
    char buffer[40];
    std::snprintf(buffer, sizeof(buffer), "%.17g", *real);
    text = buffer;
  } else if (const std::string* value = std::get_if<std::string>(&cell)) {
    if (value->find_first_of("\r\n") != std::string::npos) {
      throw SqliteException(where + " holds a line break, which the transfer text cannot carry");
    }
    text = *value;
  } else {
    throw SqliteException(where + " holds NULL or bytes, which the transfer text cannot carry");
  }

  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') {
      quoted += '"';
    }
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string BestListWriteSql(eTable table, int no, int floor)
{
  return "Update t" + Num(table) + " set f" + Num(eDailyField::FLOOR) + "=" + std::to_string(floor) + " Where f" +
         Num(eDailyField::NO) + "=" + std::to_string(no);
}

std::string BestListReadSql(eTable table)
{
  return "select * from t" + Num(table) + " Order By f" + Num(eDailyField::NO);
}

std::string ServerReadSql(int date)
{
  return "select * from t" + Num(eTable::TYPE_SERVER) + " where f" + Num(eServerField::DATE) + " = " +
         std::to_string(date);
}
} // namespace

void SaveManager::Awake()
{
  if (!RegisterInstance()) {
    return;
  }
  Open(Paths::Data(DB_FILE_NAME), Paths::Asset(DB_FILE_NAME));
}

bool SaveManager::Open(const std::string& data_path, const std::string& shipped_path)
{
  save_file = data_path;
  shipped_file = shipped_path;
  reset_notice.clear();

  bool installed = false;
  try {
    installed = sqlDB.Open(data_path, shipped_path);
  } catch (const SqliteException& e) {
    std::error_code ec;
    bool exists = std::filesystem::exists(data_path, ec);
    Log::Error(std::string("save store: ") + e.what() + "; the game runs without saving");
    reset_notice = exists ? NOTICE_CANNOT_OPEN : NOTICE_CANNOT_CREATE;
    return false;
  }

  std::string damage;
  try {
    damage = FindDamage(true);
  } catch (const SqliteException& e) {
    // Busy or failing I/O says nothing about the content: the file is left exactly as it is.
    sqlDB.Close();
    Log::Error("save store: cannot read " + data_path + ": " + e.what() + "; the game runs without saving");
    reset_notice = NOTICE_CANNOT_OPEN;
    return false;
  }
  if (damage.empty()) {
    Log::Info(std::string("save store: ") + (installed ? "installed and opened " : "opened ") + data_path);
    return true;
  }
  if (installed) {
    // The shipped copy itself is broken. The copy just made is ours and identical to the package's
    // file, so removing it loses nothing and keeps the next start from taking it for player data.
    sqlDB.Close();
    std::error_code ec;
    std::filesystem::remove(data_path, ec);
    Log::Error("save store: the shipped save file " + shipped_path + " is not usable (" + damage +
               "); the game runs without saving");
    reset_notice = NOTICE_CANNOT_CREATE;
    return false;
  }
  return ResetDamagedFile(damage);
}

std::string SaveManager::FindDamage(bool with_integrity)
{
  try {
    if (with_integrity) {
      SqliteTable check = sqlDB.Execute("PRAGMA quick_check");
      const std::string* verdict = check.rows.empty() ? nullptr : std::get_if<std::string>(&check.rows[0][0]);
      if (verdict == nullptr || *verdict != "ok") {
        return "the file fails SQLite's quick check" + (verdict != nullptr ? ": " + *verdict : std::string());
      }
    }

    for (int t = 0; t < static_cast<int>(eTable::TYPE_MAX); ++t) {
      const auto table = static_cast<eTable>(t);
      const std::string name = TableName(table);
      SqliteTable master = sqlDB.Execute("select type from sqlite_master where name = '" + name + "' collate nocase");
      const std::string* type = master.rows.empty() ? nullptr : TextOf(master.GetCell(0, "type"));
      if (type == nullptr || *type != "table") {
        return "table " + name + " is missing";
      }

      const std::vector<bool> kinds = ColumnKinds(table);
      SqliteTable info = sqlDB.Execute("PRAGMA table_info(" + name + ")");
      if (info.rows.size() != kinds.size()) {
        return "table " + name + " has " + std::to_string(info.rows.size()) + " columns instead of " +
               std::to_string(kinds.size());
      }
      for (size_t i = 0; i < kinds.size(); ++i) {
        const std::string column = "f" + std::to_string(i);
        const std::string* column_name = TextOf(info.GetCell(i, "name"));
        const std::string* column_type = TextOf(info.GetCell(i, "type"));
        if (column_name == nullptr || *column_name != column) {
          return "table " + name + " lacks column " + column + " in its place";
        }
        bool affinity_ok =
            column_type != nullptr && (kinds[i] ? HasTextAffinity(*column_type) : HasIntegerAffinity(*column_type));
        if (!affinity_ok) {
          return name + "." + column + " is declared with the wrong type";
        }
        const std::string bad_cells =
            kinds[i] ? "select count(*) from " + name + " where typeof(" + column + ") != 'text'"
                     : "select count(*) from " + name + " where typeof(" + column + ") != 'integer' or " + column +
                           " not between -2147483648 and 2147483647";
        SqliteTable count = sqlDB.Execute(bad_cells);
        if (IntOf(count.rows.empty() ? nullptr : &count.rows[0][0]).value_or(1) != 0) {
          return name + "." + column + " holds NULL or a value of the wrong kind";
        }
      }
    }

    SqliteTable profile = sqlDB.Execute("select count(*) from " + TableName(eTable::TYPE_MAIN));
    if (IntOf(profile.rows.empty() ? nullptr : &profile.rows[0][0]).value_or(0) != 1) {
      return "table t0 does not hold exactly one profile row";
    }
    for (eTable table : {eTable::TYPE_DAILY, eTable::TYPE_TOTAL}) {
      SqliteTable places = sqlDB.Execute("select f" + Num(eDailyField::NO) + " from " + TableName(table) +
                                         " order by f" + Num(eDailyField::NO));
      bool ok = places.rows.size() == BEST_LIST_PLACES;
      for (size_t i = 0; ok && i < places.rows.size(); ++i) {
        ok = IntOf(&places.rows[i][0]) == static_cast<int>(i) + 1;
      }
      if (!ok) {
        return "table " + TableName(table) + " does not hold exactly the places 1, 2, 3";
      }
    }
    return "";
  } catch (const SqliteException& e) {
    if (!IsDamageCode(sqlDB.GetLastErrorCode())) {
      throw;
    }
    return e.what();
  }
}

bool SaveManager::ResetDamagedFile(const std::string& reason)
{
  Log::Error("save store: " + save_file + " is damaged: " + reason);
  sqlDB.Close();

  std::string aside;
  try {
    aside = SqliteDatabase::SetAside(save_file, "damaged");
  } catch (const SqliteException& e) {
    Log::Error(std::string("save store: ") + e.what() +
               "; the damaged file stays as it is and the game runs without saving");
    reset_notice = NOTICE_DAMAGED_KEPT + save_file;
    return false;
  }
  Log::Error("save store: the damaged file is kept as " + aside);

  std::string damage;
  try {
    sqlDB.Open(save_file, shipped_file);
    damage = FindDamage(true);
  } catch (const SqliteException& e) {
    damage = e.what();
  }
  if (!damage.empty()) {
    // Only a copy of the shipped file can be at save_file now; it is ours to remove.
    bool was_open = sqlDB.IsOpen();
    sqlDB.Close();
    if (was_open) {
      std::error_code ec;
      std::filesystem::remove(save_file, ec);
    }
    Log::Error("save store: cannot install the shipped save file " + shipped_file + " (" + damage +
               "); the game runs without saving");
    reset_notice = NOTICE_SET_ASIDE_NO_SAVE + aside;
    return false;
  }
  Log::Error("save store: installed a fresh save file at " + save_file);
  reset_notice = NOTICE_RESET + aside;
  return true;
}

template <class T>
T SaveManager::ReadChecked(const char* what, const std::function<std::optional<T>(std::string& damage)>& read,
                           T fallback)
{
  for (int attempt = 0; attempt < 2 && sqlDB.IsOpen(); ++attempt) {
    std::string damage;
    try {
      if (std::optional<T> value = read(damage)) {
        return *value;
      }
    } catch (const SqliteException& e) {
      if (!IsDamageCode(sqlDB.GetLastErrorCode())) {
        throw;
      }
      damage = e.what();
    }
    if (attempt > 0) {
      Log::Error(std::string("save store: ") + what + " fails on the fresh save file too (" + damage +
                 "); a fresh profile's value is used");
      break;
    }
    Log::Error(std::string("save store: ") + what + " met a damaged save file");
    if (!ResetDamagedFile(damage)) {
      break;
    }
  }
  return fallback;
}

bool SaveManager::CanWrite(const std::string& what) const
{
  if (sqlDB.IsOpen()) {
    return true;
  }
  Log::Warning("save store: nothing is saved in this session; " + what + " dropped");
  return false;
}

void SaveManager::SetData(eMainField field, int val)
{
  if (!IsKind(field, false, "SetData(int)") || !CanWrite("SetData " + Column(field))) {
    return;
  }
  sqlDB.Execute("update t0 set " + Column(field) + " = " + std::to_string(val));
}

void SaveManager::SetData(eMainField field, const std::string& val)
{
  if (!IsKind(field, true, "SetData(string)") || !CanWrite("SetData " + Column(field))) {
    return;
  }
  std::string value = val;
  if (value.find_first_of("\r\n") != std::string::npos) {
    // The transfer text is split at line breaks; a value holding one could never be moved.
    for (char& c : value) {
      if (c == '\r' || c == '\n') {
        c = ' ';
      }
    }
    Log::Warning("save store: a line break in " + Column(field) + " was stored as a space");
  }
  sqlDB.Execute("update " + TableName(eTable::TYPE_MAIN) + " set " + Column(field) + " = ?", value);
}

void SaveManager::AddCount(eMainField field)
{
  if (!IsKind(field, false, "AddCount")) {
    return;
  }
  int value = GetInt(field);
  if (!CanWrite("AddCount " + Column(field))) {
    return;
  }
  sqlDB.Execute("update t0 set " + Column(field) + " = '" + std::to_string(value + 1) + "'");
}

int SaveManager::GetInt(eMainField field)
{
  if (!IsKind(field, false, "GetInt")) {
    return 0;
  }
  const std::string column = Column(field);
  return ReadChecked<int>(
      "GetInt",
      [&](std::string& damage) -> std::optional<int> {
        SqliteTable table = sqlDB.Execute("select " + column + " from " + TableName(eTable::TYPE_MAIN));
        std::optional<int> value = IntOf(table.GetCell(0, column));
        if (!value) {
          damage = "t0." + column + " holds no integer";
        }
        return value;
      },
      DefaultInt(field));
}

std::string SaveManager::GetString(eMainField field)
{
  if (!IsKind(field, true, "GetString")) {
    return std::string();
  }
  const std::string column = Column(field);
  return ReadChecked<std::string>(
      "GetString",
      [&](std::string& damage) -> std::optional<std::string> {
        SqliteTable table = sqlDB.Execute("select " + column + " from " + TableName(eTable::TYPE_MAIN));
        if (const std::string* text = TextOf(table.GetCell(0, column))) {
          return *text;
        }
        damage = "t0." + column + " holds no text";
        return std::nullopt;
      },
      std::string());
}

void SaveManager::SetDaily(int no, int floor)
{
  if (CanWrite("SetDaily")) {
    sqlDB.Execute(BestListWriteSql(eTable::TYPE_DAILY, no, floor));
  }
}

void SaveManager::SetTotal(int no, int floor)
{
  if (CanWrite("SetTotal")) {
    sqlDB.Execute(BestListWriteSql(eTable::TYPE_TOTAL, no, floor));
  }
}

void SaveManager::GetDailyList(std::vector<int>& list)
{
  ReadBestList(eTable::TYPE_DAILY, list);
}

void SaveManager::GetTotalList(std::vector<int>& list)
{
  ReadBestList(eTable::TYPE_TOTAL, list);
}

void SaveManager::ReadBestList(eTable table, std::vector<int>& list)
{
  list = ReadChecked<std::vector<int>>(
      "reading a best list",
      [&](std::string& damage) -> std::optional<std::vector<int>> {
        SqliteTable result = sqlDB.Execute(BestListReadSql(table));
        std::vector<int> floors;
        for (size_t i = 0; i < result.rows.size(); ++i) {
          std::optional<int> floor = IntOf(result.GetCell(i, Column(eDailyField::FLOOR)));
          if (!floor || IntOf(result.GetCell(i, Column(eDailyField::NO))) != static_cast<int>(i) + 1) {
            break;
          }
          floors.push_back(*floor);
        }
        if (result.rows.size() != BEST_LIST_PLACES || floors.size() != BEST_LIST_PLACES) {
          damage = TableName(table) + " does not hold the three places with their floors";
          return std::nullopt;
        }
        return floors;
      },
      std::vector<int>(BEST_LIST_PLACES, 0));
}

int SaveManager::GetServerFloor(int date)
{
  return ReadChecked<int>(
      "GetServerFloor",
      [&](std::string& damage) -> std::optional<int> {
        SqliteTable table = sqlDB.Execute(ServerReadSql(date));
        if (table.rows.empty()) {
          return 0;
        }
        std::optional<int> floor = IntOf(table.GetCell(0, Column(eServerField::FLOOR)));
        if (!floor) {
          damage = "t3.f1 holds no integer";
        }
        return floor;
      },
      0);
}

void SaveManager::SetServerData(int floor, int date)
{
  if (!CanWrite("SetServerData")) {
    return;
  }
  SqliteTable existing = sqlDB.Execute(ServerReadSql(date));
  const std::string table = Num(eTable::TYPE_SERVER);
  if (existing.rows.empty()) {
    sqlDB.Execute("Insert into t" + table + " values( " + std::to_string(date) + "," + std::to_string(floor) + ")");
  } else {
    sqlDB.Execute("Update t" + table + " set f" + Num(eServerField::FLOOR) + "=" + std::to_string(floor) + " Where f" +
                  Num(eServerField::DATE) + "=" + std::to_string(date));
  }
}

void SaveManager::GetTransferSQL(std::vector<std::string>& sql_list)
{
  // Built aside and appended whole, so that a failure leaves the caller's list as it was.
  std::vector<std::string> lines;
  for (int t = 0; t < static_cast<int>(eTable::TYPE_MAX); ++t) {
    MakeTransfer(TableName(static_cast<eTable>(t)), lines);
  }
  sql_list.insert(sql_list.end(), lines.begin(), lines.end());
}

void SaveManager::MakeTransfer(const std::string& table_name, std::vector<std::string>& list)
{
  SqliteTable table = sqlDB.Execute("SELECT * FROM " + table_name);
  list.push_back("DELETE FROM " + table_name);
  if (table.rows.empty()) {
    return;
  }
  std::string line = "INSERT INTO " + table_name + " values ";
  for (size_t r = 0; r < table.rows.size(); ++r) {
    if (r > 0) {
      line += ",";
    }
    line += "(";
    for (size_t c = 0; c < table.rows[r].size(); ++c) {
      if (c > 0) {
        line += ",";
      }
      line += QuoteCell(table.rows[r][c], table_name + "." + table.column_names[c]);
    }
    line += ")";
  }
  list.push_back(line);
}

void SaveManager::ExecuteQuery(const std::string& str)
{
  if (!IsTransferLine(str)) {
    Log::Error("save store: refused a line that is not a delete or insert line of the save tables");
    throw SqliteException("refused: not a delete or insert line of the save tables");
  }
  sqlDB.Execute(str);
}

bool SaveManager::ApplyTransferSQL(const std::vector<std::string>& sql_list)
{
  if (!sqlDB.IsOpen()) {
    Log::Error("save store: nothing is saved in this session; the transfer is not applied");
    return false;
  }
  if (sql_list.empty()) {
    Log::Error("save store: the transfer text is empty; nothing applied");
    return false;
  }
  for (size_t i = 0; i < sql_list.size(); ++i) {
    if (!IsTransferLine(sql_list[i])) {
      Log::Error("save store: transfer line " + std::to_string(i + 1) +
                 " is not a delete or insert line of the save tables; nothing applied");
      return false;
    }
  }
  try {
    sqlDB.RunTransaction([&] {
      for (const std::string& line : sql_list) {
        sqlDB.Execute(line);
      }
      std::string damage = FindDamage(false);
      if (!damage.empty()) {
        throw SqliteException("the transferred data would leave the save file incomplete: " + damage);
      }
    });
  } catch (const SqliteException& e) {
    Log::Error(std::string("save store: transfer not applied, the save file is unchanged: ") + e.what());
    return false;
  }
  Log::Info("save store: applied a transfer of " + std::to_string(sql_list.size()) + " lines");
  return true;
}
