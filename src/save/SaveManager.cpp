/*
 * Stores the player's profile, best lists and posted floors in one SQLite file and keeps the game
 * running when that file fails. Open comes first: it installs or opens the file, checks it,
 * repairs it if damaged and probes whether it takes writes. The getters then go through
 * ReadChecked and the setters through WriteChecked, which repair a damaged file and try once more;
 * without an open file, getters give a fresh profile's values and writes are dropped. A transfer,
 * or a repair after Open, sets reload_pending, and the next Update passes that on through
 * on_reload.
 */
#include "save/SaveManager.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "save/SaveCheck.h"
#include "save/SaveRules.h"
#include "save/SaveSalvage.h"
#include "save/SaveStatements.h"
#include "save/SqliteException.h"
#include "save/TransferText.h"

#include <sqlite3.h>

#include <cassert>
#include <climits>
#include <filesystem>

namespace {
using eTable = SaveManager::eTable;
using eMainField = SaveManager::eMainField;
using eDailyField = SaveManager::eDailyField;
using eTotalField = SaveManager::eTotalField;
using eServerField = SaveManager::eServerField;
using eApplyResult = SaveManager::eApplyResult;

constexpr const char* DB_FILE_NAME = "sorano.db";
// Added to the save file's path for the file a repair builds, which keeps it in the same folder as
// the one it replaces.
constexpr const char* SALVAGE_SUFFIX = ".salvage";

constexpr const char* NOTICE_RESET = "セーブデータが破損していたため初期化しました。元のファイル: ";
constexpr const char* NOTICE_SET_ASIDE_NO_SAVE =
    "セーブデータが破損していたため退避しました。この起動中の記録は保存されません。元のファイル: ";
constexpr const char* NOTICE_DAMAGED_KEPT =
    "セーブデータが破損しています。この起動中の記録は保存されません。ファイル: ";
constexpr const char* NOTICE_CANNOT_CREATE = "セーブデータを作成できませんでした。この起動中の記録は保存されません。";
constexpr const char* NOTICE_CANNOT_OPEN = "セーブデータを開けませんでした。この起動中の記録は保存されません。";
constexpr const char* NOTICE_READ_ONLY = "セーブデータのフォルダに書き込めません。この起動中の進行は保存されません。";
constexpr const char* NOTICE_WRITE_FAILED = "セーブデータに書き込めませんでした。この起動中の進行は保存されません。";
constexpr const char* NOTICE_NO_QUOTED_TEXT =
    "この端末のSQLiteは引継ぎデータの形式を読めないため、データの引継ぎは使えません。";

// A field's enum value is its column number, so reordering an enum would point its fields at other
// columns of existing files.
template <class E> std::string Column(E field)
{
  return SaveRules::ColumnName(static_cast<int>(field));
}

// Asking for a field as the wrong kind is our own mistake. It must not reach the file: a text cell
// read as an integer would look like damage and repair the save.
bool IsKind(eMainField field, bool text, const char* operation)
{
  // `text` is the kind the caller works with. On a mismatch a build with asserts stops; otherwise
  // the call is logged and the caller returns without touching the file.
  if (SaveRules::IsTextField(field) == text) {
    return true;
  }
  assert(false && "use SetData(field, int) and GetInt for integer fields, the string forms for text fields");
  Log::Error(std::string("save store: ") + operation + " called for " + Column(field) + ", which holds " +
             (text ? "an integer" : "text") + "; ignored");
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

// Failures of a write that come from the disk or the folder rather than the file's content.
bool IsWriteFailureCode(int code)
{
  // ApplyTransferSQL uses this to tell a device that cannot store the data from a text that is
  // wrong: a full disk (SQLITE_FULL) says nothing against the text.
  return code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_IOERR || code == SQLITE_FULL ||
         code == SQLITE_PERM || code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_AUTH;
}

// The write's name for the log: the operation and, for a profile field, its column.
std::string WriteName(const char* what, int field)
{
  // A negative field marks a write that concerns no single profile column: ("SetDaily", -1) gives
  // "SetDaily", and ("SetData", 2) gives "SetData f2".
  return field < 0 ? std::string(what) : std::string(what) + " " + SaveRules::ColumnName(field);
}

// "f0, f1, …": the columns this build knows of the table named `table_name` ("t0" … "t3").
std::string ColumnList(const std::string& table_name)
{
  // The digit of the name is the table's enum value: for "t2", '2' - '0' is 2. Nothing is checked
  // here, so the name must be one of the four tables.
  const auto table = static_cast<eTable>(table_name[1] - '0');
  std::string list;
  for (size_t i = 0; i < SaveRules::ColumnKinds(table).size(); ++i) {
    list += (i > 0 ? ", " : "") + SaveRules::ColumnName(static_cast<int>(i));
  }
  return list;
}

// A checked delete or insert line of the transfer text, its insert naming our columns: a table
// with a newer build's columns after them takes the row as well, those columns left to their
// defaults.
std::string WithColumnList(const std::string& line)
{
  constexpr std::string_view INSERT_HEAD = "INSERT INTO ";
  if (!line.starts_with(INSERT_HEAD)) {
    return line;
  }
  // The head is 12 characters and a table name 2, so name_end is 14, right after the name. "INSERT
  // INTO t3 values …" becomes "INSERT INTO t3 (f0, f1, …) values …". The fixed width holds only
  // for lines that passed TransferText::IsLine.
  const size_t name_end = INSERT_HEAD.size() + 2;
  const std::string table_name = line.substr(INSERT_HEAD.size(), 2);
  return line.substr(0, name_end) + " (" + ColumnList(table_name) + ")" + line.substr(name_end);
}

// The empty suffix is the database itself. Its journals have to go with it, because SQLite could
// apply a leftover one to a new file of the same name. A file that does not exist is no error.
void RemoveWithJournals(const std::string& path)
{
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::filesystem::remove(path + suffix, ec);
  }
}
} // namespace

void SaveManager::Awake()
{
  if (!RegisterInstance()) {
    return;
  }
  Open(Paths::Data(DB_FILE_NAME), Paths::Asset(DB_FILE_NAME));
}

// A repair can happen in the middle of a getter or setter, so the reload waits for this call and
// does not run inside the one that met the damage.
void SaveManager::Update()
{
  if (reload_pending) {
    Reload();
  }
}

// True only when progress can be saved. After false the file may still be open for reading, as
// with a folder that takes no writes, or be closed, in which case the getters give default values.
// Notices and flags from an earlier Open are cleared first.
bool SaveManager::Open(const std::string& data_path, const std::string& shipped_path)
{
  save_file = data_path;
  shipped_file = shipped_path;
  reset_notice.clear();
  writable = true;
  write_failure_noticed = false;
  reload_pending = false;
  // Clears in_open on every way out, exceptions included. While it is set, RepairDamagedFile
  // leaves the write-ahead log and the reload alone.
  struct OpenScope
  {
    bool& flag;
    ~OpenScope() { flag = false; }
  } scope{in_open};
  in_open = true;
  SaveStatements::Build();

  bool installed = false;
  try {
    installed = sqlDB.Open(data_path, shipped_path);
  } catch (const SqliteException& e) {
    std::error_code ec;
    // Selects the notice: a file that is there could not be opened, one that is not there could
    // not be created.
    bool exists = std::filesystem::exists(data_path, ec);
    Log::Error(std::string("save store: ") + e.what() + "; the game runs without saving");
    AddNotice(exists ? NOTICE_CANNOT_OPEN : NOTICE_CANNOT_CREATE);
    return false;
  }

  std::string problem;
  try {
    problem = FindProblem(true);
  } catch (const SqliteException& e) {
    // Busy or failing I/O says nothing about the content: the file is left exactly as it is.
    sqlDB.Close();
    Log::Error("save store: cannot read " + data_path + ": " + e.what() + "; the game runs without saving");
    AddNotice(NOTICE_CANNOT_OPEN);
    return false;
  }
  // Handled before the repair, which builds its new file from the same shipped copy and would meet
  // the same problem.
  if (!problem.empty() && installed) {
    // The shipped copy itself is broken. The copy just made is ours and identical to the package's
    // file, so removing it loses nothing and keeps the next start from taking it for player data.
    sqlDB.Close();
    RemoveWithJournals(data_path);
    Log::Error("save store: the shipped save file " + shipped_path + " is not usable (" + problem +
               "); the game runs without saving");
    AddNotice(NOTICE_CANNOT_CREATE);
    return false;
  }
  if (!problem.empty() && !RepairDamagedFile(problem)) {
    return false;
  }
  // `problem` keeps its text after a successful repair, so this branch is for files that needed
  // none.
  if (problem.empty()) {
    Log::Info(std::string("save store: ") + (installed ? "installed and opened " : "opened ") + data_path);
    LogNewerParts();
  }

  // Only transfers depend on quoted text, so without it the save still opens and ApplyTransferSQL
  // refuses its calls.
  accepts_quoted_text = sqlDB.AcceptsQuotedText();
  if (!accepts_quoted_text) {
    Log::Error(std::string("save store: this SQLite (") + sqlite3_libversion() +
               ") refuses double-quoted text literals, which the transfer text relies on; transfers "
               "cannot be applied on this device");
    AddNotice(NOTICE_NO_QUOTED_TEXT);
  }
  // The probe comes before the write-ahead log and the kept statements, which serve only a file
  // that takes writes.
  ProbeWritable();
  if (writable) {
    UseWriteAheadLog();
    KeepRunEndStatements();
  }
  return writable;
}

void SaveManager::LogNewerParts()
{
  try {
    const std::string parts = SaveCheck::FindNewerParts(sqlDB);
    if (!parts.empty()) {
      Log::Info("save store: a newer build wrote this file (" + parts +
                "); what this build knows is used, the rest is kept as it is");
    }
  } catch (const SqliteException& e) {
    Log::Warning(std::string("save store: cannot list the file's tables: ") + e.what());
  }
}

// Both ways of failing leave the save usable through the rollback journal, so they are logged as
// warnings and Open carries on.
void SaveManager::UseWriteAheadLog()
{
  try {
    if (!sqlDB.UseWriteAheadLog()) {
      Log::Warning("save store: SQLite cannot keep a write-ahead log beside " + save_file +
                   "; each write goes through the rollback journal");
    }
  } catch (const SqliteException& e) {
    Log::Warning(std::string("save store: cannot turn on the write-ahead log: ") + e.what() +
                 "; each write goes through the rollback journal");
  }
}

// Prepares the reads and writes of play count, EXP and maximum HP and the writes of both lists
// ahead of use. A field missing here still works; its statement is prepared when it first runs.
void SaveManager::KeepRunEndStatements()
{
  try {
    sqlDB.KeepTransactionStatements();
    for (eMainField field : {eMainField::PLAY_COUNT, eMainField::EXP, eMainField::MAX_HP}) {
      sqlDB.Keep(SaveStatements::FieldRead(field));
      sqlDB.Keep(SaveStatements::FieldWrite(field));
    }
    for (eTable table : {eTable::TYPE_DAILY, eTable::TYPE_TOTAL}) {
      sqlDB.Keep(SaveStatements::BestListWrite(table));
    }
  } catch (const SqliteException& e) {
    // Only a head start: each statement is prepared again where it is first run.
    Log::Warning(std::string("save store: cannot prepare the statements of a run's end ahead: ") + e.what());
  }
}

// The range check names columns and takes the profile row for granted, so it runs only once the
// shape is found sound.
std::string SaveManager::FindProblem(bool with_integrity)
{
  std::string problem = SaveCheck::FindDamage(sqlDB, with_integrity);
  if (problem.empty()) {
    problem = SaveCheck::FindOutOfRange(sqlDB);
  }
  return problem;
}

// Appending a dot changes f0 whatever text it holds, even an empty one, so SQLite cannot skip the
// journal. On failure the database stays open and only `writable` is cleared, which lets the game
// read the player's data.
void SaveManager::ProbeWritable()
{
  try {
    // A real change that is rolled back: it needs the file and a journal beside it, as every
    // write does (SQLite skips the journal for an update that changes nothing).
    sqlDB.TryWrite("update " + SaveRules::TableName(eTable::TYPE_MAIN) + " set f0 = f0 || '.'");
    writable = true;
  } catch (const SqliteException& e) {
    writable = false;
    Log::Error("save store: cannot write " + save_file + " (" + e.what() +
               "); the player's data is read but no progress is kept in this session");
    AddNotice(NOTICE_READ_ONLY);
  }
}

// Reads what it can from the damaged file, writes that into a fresh copy of the shipped file,
// checks the copy, swaps the two and reopens. True means the repaired file is open and the caller
// may try again. False leaves the database closed, so later reads fall back to default values.
bool SaveManager::RepairDamagedFile(const std::string& reason)
{
  Log::Error("save store: " + save_file + " is damaged: " + reason);
  SaveSalvage salvage;
  // Has to happen before the close below, since the salvage reads through the open connection.
  if (sqlDB.IsOpen()) {
    salvage.Read(sqlDB);
  }
  sqlDB.Close();

  // The fresh file is built beside the damaged one and takes its place only when it is whole.
  const std::string fresh_path = save_file + SALVAGE_SUFFIX;
  // Clears what a repair cut short may have left, so that Open installs a new copy of the shipped
  // file instead of finding an old one.
  RemoveWithJournals(fresh_path);
  std::string kept;
  try {
    {
      // The enclosing block ends this connection before ReplaceKeepingOld moves the file it has
      // open.
      SqliteDatabase fresh;
      fresh.Open(fresh_path, shipped_file);
      salvage.Write(fresh);
      // The new file passes the same checks as a file at start-up before it may replace anything.
      // A problem is thrown, so it shares the clean-up below with database errors.
      std::string problem = SaveCheck::FindDamage(fresh, true);
      if (problem.empty()) {
        problem = SaveCheck::FindOutOfRange(fresh);
      }
      if (!problem.empty()) {
        throw SqliteException("the shipped save file " + shipped_file + " is not usable (" + problem + ")");
      }
    }
    kept = SqliteDatabase::ReplaceKeepingOld(save_file, fresh_path, "damaged");
  } catch (const SqliteException& e) {
    RemoveWithJournals(fresh_path);
    Log::Error(std::string("save store: cannot build a repaired save file: ") + e.what() +
               "; the damaged file stays as it is and the game runs without saving");
    AddNotice(NOTICE_DAMAGED_KEPT + save_file);
    return false;
  }
  Log::Error("save store: the damaged file is kept as " + kept + "; the new file holds what could be read (" +
             salvage.GetSummary() + ")");
  // `kept` is the path the damaged file now has; both notices give it to the player.
  AddNotice(salvage.IsAnythingRead() ? salvage.GetNotice(kept) : NOTICE_RESET + kept);

  try {
    sqlDB.Open(save_file, shipped_file);
  } catch (const SqliteException& e) {
    Log::Error(std::string("save store: cannot open the repaired file: ") + e.what() +
               "; the game runs without saving");
    return false;
  }
  // Met during play, the game still holds values read before the repair, and the new file may have
  // lost some of them. The flag makes the next Update reload.
  if (!in_open) {
    // Open turns the log on itself once the repaired file has passed its writability check.
    if (writable) {
      UseWriteAheadLog();
    }
    reload_pending = true;
  }
  return true;
}

void SaveManager::Reload()
{
  // Cleared before on_reload runs, so a repair during the reload can set it again and the next
  // Update reloads once more. `reloading` keeps a call from inside on_reload from nesting.
  reload_pending = false;
  if (reloading || !on_reload) {
    return;
  }
  reloading = true;
  struct ReloadScope
  {
    bool& flag;
    ~ReloadScope() { flag = false; }
  } scope{reloading};
  on_reload();
}

// Tells the player without clearing `writable`: writes still go to the file for the rest of this
// session.
void SaveManager::ReportNotKept()
{
  Log::Error("save store: the platform cannot keep the data folder of " + save_file +
             "; no progress is kept past this session");
  AddNotice(NOTICE_READ_ONLY);
}

// Notices collect one per line, and a text already contained in them is skipped. Notices that name
// a path differ when the path does, so each such file is reported.
void SaveManager::AddNotice(const std::string& text)
{
  if (reset_notice.find(text) != std::string::npos) {
    return;
  }
  reset_notice += (reset_notice.empty() ? "" : "\n") + text;
}

// `read` returns a value, or sets `damage` and returns none, or throws. Damage in the first
// attempt leads to a repair and a second attempt; if that one fails too, or no file is open, the
// result is `fallback`. Errors that are not damage, such as a busy file, are thrown on to the
// getter's caller.
template <class T, class Read> T SaveManager::ReadChecked(const char* what, Read&& read, T fallback)
{
  for (int attempt = 0; attempt < 2 && sqlDB.IsOpen(); ++attempt) {
    std::string damage;
    try {
      if (std::optional<T> value = read(damage)) {
        return *value;
      }
    } catch (const SqliteException& e) {
      if (!SaveCheck::IsDamageCode(sqlDB.GetLastErrorCode())) {
        throw;
      }
      damage = e.what();
    }
    if (attempt > 0) {
      Log::Error(std::string("save store: ") + what + " fails on the repaired save file too (" + damage +
                 "); a fresh profile's value is used");
      break;
    }
    Log::Error(std::string("save store: ") + what + " met a damaged save file");
    if (!RepairDamagedFile(damage)) {
      break;
    }
  }
  return fallback;
}

// Unlike ReadChecked, it does not pass SqliteException on from `write`: a failure ends in the log
// and a notice, and the change is lost. After a repair `write` runs again from its beginning on
// the new file, so it must carry out the whole change by itself.
template <class Write> void SaveManager::WriteChecked(const char* what, int field, Write&& write)
{
  if (!CanWrite(what, field)) {
    return;
  }
  for (int attempt = 0; attempt < 2 && sqlDB.IsOpen(); ++attempt) {
    try {
      write();
      return;
    } catch (const SqliteException& e) {
      // Taken before the repair, which closes this connection and opens another.
      const int code = sqlDB.GetLastErrorCode();
      if (SaveCheck::IsDamageCode(code) && attempt == 0) {
        Log::Error("save store: " + WriteName(what, field) + " met a damaged save file");
        if (!RepairDamagedFile(e.what())) {
          return;
        }
        continue;
      }
      Log::Error("save store: " + WriteName(what, field) + " failed (" + e.what() + "); this change is not kept");
      // The log gets a line for each failed write, the player one notice until the next Open.
      if (!write_failure_noticed) {
        write_failure_noticed = true;
        AddNotice(NOTICE_WRITE_FAILED);
      }
      return;
    }
  }
}

// Warns rather than reports an error, because Open has already told the player that nothing is
// saved.
bool SaveManager::CanWrite(const char* what, int field) const
{
  if (IsWritable()) {
    return true;
  }
  Log::Warning("save store: nothing is saved in this session; " + WriteName(what, field) + " dropped");
  return false;
}

// Returns the value brought into range, so the caller can go on with what the file accepts. That
// value comes back even when the write is dropped or fails; a text field gets `val` back
// unchanged.
int SaveManager::SetData(eMainField field, int val)
{
  if (!IsKind(field, false, "SetData(int)")) {
    return val;
  }
  // EXP is bounded by the cost of the next point at the stored maximum HP; without a file, only
  // by the cost at the cap.
  const int max_hp = field == eMainField::EXP && sqlDB.IsOpen() ? GetInt(eMainField::MAX_HP) : SaveRules::MAX_HP_CAP;
  // A large EXP is cut down against a low stored maximum HP. A caller that sets both, as
  // ReplayProfile::WriteTo does, therefore writes the maximum HP first.
  const int sound = SaveRules::ToRange(field, val, max_hp);
  if (sound != val) {
    Log::Warning("save store: " + Column(field) + " = " + std::to_string(val) + " is out of range; stored as " +
                 std::to_string(sound));
  }
  WriteChecked("SetData", static_cast<int>(field),
               [&] { sqlDB.Write(SaveStatements::FieldWrite(field), {static_cast<int32_t>(sound)}); });
  return sound;
}

// The result says whether the text is acceptable, not whether it reached the disk; a failed write
// shows up in the log and the notice.
bool SaveManager::SetData(eMainField field, const std::string& val)
{
  if (!IsKind(field, true, "SetData(string)")) {
    return false;
  }
  if (!SaveRules::IsStorableText(val)) {
    // The transfer text is split at line breaks; a value holding one could never be moved.
    Log::Warning("save store: refused a text with a line break or NUL, or longer than " +
                 std::to_string(SaveRules::TEXT_MAX_BYTES) + " bytes, for " + Column(field));
    return false;
  }
  WriteChecked("SetData", static_cast<int>(field),
               [&] { sqlDB.Write(SaveStatements::FieldWrite(field), {std::string_view(val)}); });
  return true;
}

void SaveManager::AddCount(eMainField field)
{
  if (!IsKind(field, false, "AddCount")) {
    return;
  }
  const int value = GetInt(field);
  // Adding 1 to INT_MAX would overflow, which is undefined for int. A count of 2147483646 still
  // goes up once and then stays.
  if (value == INT_MAX) {
    Log::Warning("save store: " + Column(field) + " is at its largest value and stays there");
    return;
  }
  WriteChecked("AddCount", static_cast<int>(field),
               [&] { sqlDB.Write(SaveStatements::FieldWrite(field), {static_cast<int32_t>(value + 1)}); });
}

// One query fetches the field and, in its second column, the maximum HP that bounds EXP. A missing
// row, a NULL or a value out of range counts as damage and starts the repair in ReadChecked. With
// no file open the result is the default, 20 for the maximum HP.
int SaveManager::GetInt(eMainField field)
{
  if (!IsKind(field, false, "GetInt")) {
    return 0;
  }
  return ReadChecked<int>(
      "GetInt",
      [&](std::string& damage) -> std::optional<int> {
        // The cursor is gone when this function object returns, before ReadChecked may let a
        // repair close the database under it.
        SqliteCursor row = sqlDB.Query(SaveStatements::FieldRead(field), {});
        std::optional<int> value;
        int max_hp = SaveRules::MAX_HP_MIN;
        if (row.Next()) {
          value = row.GetInt(0);
          max_hp = row.GetInt(1).value_or(SaveRules::MAX_HP_MIN);
        }
        if (!value || !SaveRules::IsInRange(field, *value, max_hp)) {
          damage = "t0." + Column(field) + " holds no integer in its range";
          return std::nullopt;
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
  return ReadChecked<std::string>(
      "GetString",
      [&](std::string& damage) -> std::optional<std::string> {
        SqliteCursor row = sqlDB.Query(SaveStatements::FieldRead(field), {});
        const std::optional<std::string_view> text = row.Next() ? row.GetText(0) : std::nullopt;
        if (text && SaveRules::IsStorableText(*text)) {
          // Copied because the view points into the cursor's current row and would dangle once the
          // cursor is gone.
          return std::string(*text);
        }
        damage = "t0." + Column(field) + " holds no text that can be carried";
        return std::nullopt;
      },
      std::string());
}

// `no` is the place counted from 1, and a negative floor is stored as 0. Only one place changes,
// so the caller has to keep the list highest first: ReadBestList takes a lower floor above a
// higher one for damage.
void SaveManager::SetDaily(int no, int floor)
{
  WriteChecked("SetDaily", -1, [&] {
    sqlDB.Write(SaveStatements::BestListWrite(eTable::TYPE_DAILY), {std::max(floor, 0), no});
  });
}

void SaveManager::SetTotal(int no, int floor)
{
  WriteChecked("SetTotal", -1, [&] {
    sqlDB.Write(SaveStatements::BestListWrite(eTable::TYPE_TOTAL), {std::max(floor, 0), no});
  });
}

void SaveManager::SetDailyList(const std::vector<int>& list)
{
  WriteBestList(eTable::TYPE_DAILY, list);
}

void SaveManager::SetTotalList(const std::vector<int>& list)
{
  WriteBestList(eTable::TYPE_TOTAL, list);
}

// Element i goes to place i + 1, so {30, 12, 5} fills places 1, 2 and 3 in that order. The list
// must come sorted highest first, as ReadBestList expects; the order is not checked here.
void SaveManager::WriteBestList(eTable table, const std::vector<int>& list)
{
  WriteChecked(table == eTable::TYPE_DAILY ? "SetDailyList" : "SetTotalList", -1, [&] {
    // One change of the list: a crash or a failure on any place leaves all of them as they were.
    sqlDB.RunTransaction([&] {
      for (size_t i = 0; i < list.size(); ++i) {
        sqlDB.Write(SaveStatements::BestListWrite(table), {std::max(list[i], 0), static_cast<int32_t>(i + 1)});
      }
    });
  });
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
  // Filled in place, so that the caller's list keeps its buffer.
  const bool read = ReadChecked<bool>(
      "reading a best list",
      [&](std::string& damage) -> std::optional<bool> {
        // Cleared inside the function object because it may run twice: the attempt after a repair
        // must not append to what the first one left.
        list.clear();
        SqliteCursor rows = sqlDB.Query(SaveStatements::BestListRead(table), {});
        bool sound = true;
        size_t count = 0;
        while (rows.Next()) {
          const std::optional<int> no = rows.GetInt(0);
          const std::optional<int> floor = rows.GetInt(1);
          ++count;
          // Places have to run 1, 2, 3 and floors must not rise. Floors 30, 12, 12 pass; places 1,
          // 3 fail on the second row, where count is 2. After a fault the loop only goes on
          // counting.
          sound =
              sound && floor && *floor >= 0 && (list.empty() || *floor <= list.back()) && no == static_cast<int>(count);
          if (sound) {
            list.push_back(*floor);
          }
        }
        if (!sound || count != SaveRules::BEST_LIST_PLACES) {
          damage = SaveRules::TableName(table) + " does not hold the three places with sorted floors";
          return std::nullopt;
        }
        return true;
      },
      false);
  // The list may hold a part of the damaged rows by now, so it is overwritten with zeros, one for
  // each place.
  if (!read) {
    list.assign(SaveRules::BEST_LIST_PLACES, 0);
  }
}

// No row means nothing was posted for that date and gives 0 without being damage. A second row for
// the date is damage, because there would be no telling which floor holds.
int SaveManager::GetServerFloor(int date)
{
  return ReadChecked<int>(
      "GetServerFloor",
      [&](std::string& damage) -> std::optional<int> {
        SqliteCursor rows = sqlDB.Query(SaveStatements::PostedRead(), {date});
        if (!rows.Next()) {
          return 0;
        }
        const std::optional<int> floor = rows.GetInt(0);
        // rows.Next() stands last because it moves the cursor off the row the floor was read from.
        if (!floor || *floor < 0 || rows.Next()) {
          damage = "t3 holds no single floor for a date";
          return std::nullopt;
        }
        return floor;
      },
      0);
}

// Updates the date's row if there is one and inserts it otherwise, which keeps one row per date as
// GetServerFloor requires. A date that is neither a real day nor 0 is refused here, since the
// range check would later find it in t3 and report damage.
void SaveManager::SetServerData(int floor, int date)
{
  if (!SaveRules::IsPostedDate(date)) {
    Log::Warning("save store: refused a posted floor for " + std::to_string(date) +
                 ", which is no board's date (a real day, or 0)");
    return;
  }
  const int sound = std::max(floor, 0);
  WriteChecked("SetServerData", -1, [&] {
    bool exists = false;
    {
      // The block closes this cursor before the write below changes the table it reads.
      SqliteCursor rows = sqlDB.Query(SaveStatements::PostedRead(), {date});
      exists = rows.Next();
    }
    // The two statements take their values in opposite order: floor then date for the update, date
    // then floor for the insert.
    if (exists) {
      sqlDB.Write(SaveStatements::PostedUpdate(), {sound, date});
    } else {
      sqlDB.Write(SaveStatements::PostedInsert(), {date, sound});
    }
  });
}

void SaveManager::ClearServerData()
{
  WriteChecked("ClearServerData", -1, [&] { sqlDB.Write(SaveStatements::PostedClear(), {}); });
}

// Writes the tables in the order of their enum. It does not go through ReadChecked, so a database
// error reaches the caller and starts no repair.
void SaveManager::GetTransferSQL(std::vector<std::string>& sql_list)
{
  // Built aside and appended whole, so that a failure leaves the caller's list as it was.
  std::vector<std::string> lines;
  for (int t = 0; t < static_cast<int>(eTable::TYPE_MAX); ++t) {
    MakeTransfer(SaveRules::TableName(static_cast<eTable>(t)), lines);
  }
  sql_list.insert(sql_list.end(), lines.begin(), lines.end());
}

// Gives a delete line and, if the table has rows, one insert line holding them all as (…),(…),(…).
// An empty table gives the delete alone, so the receiving save ends up with an empty table too.
void SaveManager::MakeTransfer(const std::string& table_name, std::vector<std::string>& list)
{
  // Only our own columns: a newer build's are left out, so that every build of these tables can
  // take the text in.
  SqliteTable table = sqlDB.Execute("SELECT " + ColumnList(table_name) + " FROM " + table_name);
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
      // The device's sign-in secret stays on the device: no backup or transfer carries it.
      const bool secret = table_name == SaveRules::TableName(eTable::TYPE_MAIN) &&
                          table.column_names[c] == SaveRules::ColumnName(static_cast<int>(eMainField::SUB_TEXT1));
      // The secret's cell is blanked, not left out: WithColumnList names each known column on the
      // receiving side, and the number of values has to match.
      line +=
          TransferText::QuoteCell(secret ? std::string() : table.rows[r][c], table_name + "." + table.column_names[c]);
    }
    line += ")";
  }
  list.push_back(line);
}

// Throws on a refused line, where the setters only log. It runs one line by itself; the checks of
// the resulting content and the rollback belong to ApplyTransferSQL.
void SaveManager::ExecuteQuery(const std::string& str)
{
  if (!TransferText::IsLine(str)) {
    Log::Error("save store: refused a line that is not a delete or insert line of the save tables");
    throw SqliteException("refused: not a delete or insert line of the save tables");
  }
  sqlDB.Execute(str);
}

eApplyResult SaveManager::ApplyTransfer(const std::string& text, int run_date)
{
  // Bounded before it is split or parsed: a huge text would cost many times its size on the way.
  if (text.size() > SaveRules::TRANSFER_TEXT_MAX_BYTES) {
    Log::Error("save store: the transfer text holds " + std::to_string(text.size()) + " bytes, more than " +
               std::to_string(SaveRules::TRANSFER_TEXT_MAX_BYTES) + "; nothing applied");
    return eApplyResult::TYPE_INVALID_DATA;
  }
  return ApplyTransferSQL(TransferText::Split(text), run_date);
}

// Applies the lines as a whole or not at all. TYPE_NOT_SAVED means this device cannot store the
// data now, TYPE_INVALID_DATA that the text or the date was refused. The cheap checks come first,
// so a transfer they refuse never opens a transaction.
eApplyResult SaveManager::ApplyTransferSQL(const std::vector<std::string>& sql_list, int run_date)
{
  if (!IsWritable()) {
    Log::Error("save store: nothing is saved in this session; the transfer is not applied");
    return eApplyResult::TYPE_NOT_SAVED;
  }
  if (!accepts_quoted_text) {
    Log::Error("save store: this SQLite cannot read the transfer text's quoted values; the transfer is not applied");
    return eApplyResult::TYPE_NOT_SAVED;
  }
  if (run_date != 0 && !SaveRules::IsDateNumber(run_date)) {
    assert(false && "ApplyTransfer takes today's date number, or 0 to keep the transferred run date");
    Log::Error("save store: ApplyTransfer called with " + std::to_string(run_date) + ", which is no date number");
    return eApplyResult::TYPE_INVALID_DATA;
  }
  if (sql_list.empty()) {
    Log::Error("save store: the transfer text is empty; nothing applied");
    return eApplyResult::TYPE_INVALID_DATA;
  }
  // Each line counts one byte for its line break, although the last has none, hence the + 1 in the
  // limit. Lines of 10 and 20 bytes add up to 32 for a text of 31.
  size_t bytes = 0;
  for (const std::string& line : sql_list) {
    bytes += line.size() + 1;
  }
  if (bytes > SaveRules::TRANSFER_TEXT_MAX_BYTES + 1) {
    Log::Error("save store: the transfer text holds " + std::to_string(bytes - 1) + " bytes, more than " +
               std::to_string(SaveRules::TRANSFER_TEXT_MAX_BYTES) + "; nothing applied");
    return eApplyResult::TYPE_INVALID_DATA;
  }
  // All lines are checked before the first one runs, so a forbidden statement at the end keeps the
  // earlier ones from running too.
  for (size_t i = 0; i < sql_list.size(); ++i) {
    if (!TransferText::IsLine(sql_list[i])) {
      Log::Error("save store: transfer line " + std::to_string(i + 1) +
                 " is not a delete or insert line of the save tables; nothing applied");
      return eApplyResult::TYPE_INVALID_DATA;
    }
  }

  // A check after the lines ran refuses the whole transfer through this, rolling it back.
  struct Refused
  {
    std::string reason;
  };
  try {
    sqlDB.RunTransaction([&] {
      for (const std::string& line : sql_list) {
        sqlDB.Execute(WithColumnList(line));
      }
      // Inside the transaction the check sees the new rows before they are committed. Lines that
      // are well formed one by one can still leave two profile rows or an unsorted list; throwing
      // Refused then undoes them all.
      std::string problem = SaveCheck::FindDamage(sqlDB, false);
      if (problem.empty()) {
        problem = SaveCheck::FindOutOfRange(sqlDB);
      }
      if (!problem.empty()) {
        throw Refused{problem};
      }
      // Written after the checks, over the date that came with the text; 0 keeps the transferred
      // one.
      if (run_date != 0) {
        sqlDB.Write(SaveStatements::FieldWrite(eMainField::TRANSFER_RUN_DATE), {run_date});
      }
    });
  } catch (const Refused& refused) {
    Log::Error("save store: transfer refused, the save file is unchanged: " + refused.reason);
    return eApplyResult::TYPE_INVALID_DATA;
  } catch (const SqliteException& e) {
    // Separates the two kinds of failure: a full disk or a damaged file gives TYPE_NOT_SAVED,
    // while an error such as a broken constraint is blamed on the text.
    const int code = sqlDB.GetLastErrorCode();
    if (IsWriteFailureCode(code) || SaveCheck::IsDamageCode(code)) {
      Log::Error(std::string("save store: transfer not applied, the save file could not be written: ") + e.what());
      return eApplyResult::TYPE_NOT_SAVED;
    }
    Log::Error(std::string("save store: transfer refused, the save file is unchanged: ") + e.what());
    return eApplyResult::TYPE_INVALID_DATA;
  }
  Log::Info("save store: applied a transfer of " + std::to_string(sql_list.size()) + " lines");
  // The game still holds the values from before the transfer; the next Update has them read again.
  reload_pending = true;
  return eApplyResult::TYPE_APPLIED;
}
