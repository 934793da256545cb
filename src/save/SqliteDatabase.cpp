#include "save/SqliteDatabase.h"

#include "save/SqliteException.h"

#include <sqlite3.h>

#include <cassert>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace fs = std::filesystem;

namespace {
// The files SQLite may keep beside a database; they belong to it and move with it.
constexpr const char* JOURNAL_SUFFIXES[] = {"-journal", "-wal", "-shm"};

// What RunTransaction runs, kept prepared like the store's own statements.
constexpr std::string_view BEGIN_SQL = "BEGIN IMMEDIATE";
constexpr std::string_view COMMIT_SQL = "COMMIT";
constexpr std::string_view ROLLBACK_SQL = "ROLLBACK";

// Finalizes the statement on every way out of a run, thrown or not.
struct StatementGuard
{
  sqlite3_stmt* stmt = nullptr;
  ~StatementGuard() { sqlite3_finalize(stmt); }
};

bool IsBlank(const char* begin, const char* end)
{
  for (const char* c = begin; c < end; ++c) {
    if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') {
      return false;
    }
  }
  return true;
}

std::string LocalStamp()
{
  std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
  return stamp;
}

bool AnyExists(const fs::path& path)
{
  std::error_code ec;
  if (fs::exists(fs::symlink_status(path, ec))) {
    return true;
  }
  for (const char* suffix : JOURNAL_SUFFIXES) {
    if (fs::exists(fs::symlink_status(path.string() + suffix, ec))) {
      return true;
    }
  }
  return false;
}

void CopyFileBytes(const std::string& from, const std::string& to)
{
  std::ifstream in(from, std::ios::binary);
  if (!in.is_open()) {
    throw SqliteException("cannot read " + from);
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    throw SqliteException("cannot read " + from);
  }
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::error_code ec;
    fs::remove(to, ec);
    throw SqliteException("cannot write " + to);
  }
}
} // namespace

// A short label for messages: the first words of the statement. Never the values, which may hold
// the player's name or the account identifier.
std::string SqliteDatabase::StatementHead(std::string_view sql)
{
  std::string head;
  int words = 0;
  for (char c : sql) {
    if (c == ' ' && ++words == 3) {
      break;
    }
    if (c == '(' || c == '"' || c == '\'' || c == '=' || head.size() >= 40) {
      break;
    }
    head += c;
  }
  return head;
}

SqliteDatabase::~SqliteDatabase()
{
  Close();
}

bool SqliteDatabase::Open(const std::string& path, const std::string& shipped_path)
{
  Close();
  std::error_code ec;
  fs::file_status status = fs::symlink_status(path, ec);
  if (status.type() == fs::file_type::none) {
    Fail(SQLITE_CANTOPEN, "cannot look at " + path + ": " + ec.message());
  }

  bool installed = false;
  if (status.type() == fs::file_type::not_found) {
    // A journal without its database (left by a crash while a damaged file was being moved away)
    // would be played back into the new copy and break it; it is moved aside with a name of its own.
    std::string temp = path + ".install";
    try {
      if (AnyExists(path)) {
        SetAside(path, "orphan");
      }
      CopyFileBytes(shipped_path, temp);
    } catch (const SqliteException& e) {
      Fail(SQLITE_CANTOPEN, e.what());
    }
    fs::rename(temp, path, ec);
    if (ec) {
      fs::remove(temp, ec);
      Fail(SQLITE_CANTOPEN, "cannot install the shipped save file at " + path);
    }
    installed = true;
  }

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    Fail(rc, "cannot open " + path + ": " + message);
  }
  sqlite3_extended_result_codes(db, 1);
#ifdef SQLITE_DBCONFIG_DQS_DML
  // Builds that default to refusing double-quoted text (SQLITE_DQS=0) can still allow it per
  // connection; the transfer text needs it in its insert lines.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 1, static_cast<int*>(nullptr));
#endif
  m_db = db;
  return installed;
}

void SqliteDatabase::Close()
{
  if (m_db == nullptr) {
    return;
  }
  FinalizeKept();
  // SQLite keeps the file open until the last statement of a connection is finalized, and the
  // file may be about to be set aside or replaced: none may be left behind.
  while (sqlite3_stmt* left = sqlite3_next_stmt(m_db, nullptr)) {
    assert(false && "a statement outlived its run; finalize it before the file is closed");
    sqlite3_finalize(left);
  }
  if (m_wal) {
    // Back to the rollback journal, which needs no other statement on the connection: the log is
    // folded in and removed, so the closed save is one file that any copy or reader takes whole.
    // A failure keeps the log beside the file, where the next open plays it back; nothing is lost.
    sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    m_wal = false;
  }
  sqlite3_close_v2(m_db);
  m_db = nullptr;
}

bool SqliteDatabase::UseWriteAheadLog()
{
  // Set first, not left to the build: builds that default the log to NORMAL sync it only at
  // checkpoints, which would lose the last commits to a power cut. Each commit is synced before
  // it returns, with the log as with the rollback journal.
  Execute("PRAGMA synchronous=FULL");
  // The mode comes back as the statement's one row: "wal" when the log is on, the old mode when
  // the log cannot be kept here (no shared memory for its index, for one).
  const SqliteTable mode = Execute("PRAGMA journal_mode=WAL");
  const std::string* name = mode.rows.empty() ? nullptr : std::get_if<std::string>(&mode.rows[0][0]);
  if (name == nullptr || *name != "wal") {
    return false;
  }
  m_wal = true;
  // A read opens the log on this connection now. Until it has, turning back to the rollback
  // journal at Close would leave behind a log that another reader opened meanwhile.
  Execute("PRAGMA schema_version");
  return true;
}

void SqliteDatabase::FinalizeKept()
{
  for (KeptStatement& kept : m_kept) {
    assert(!kept.busy && "a cursor still runs a kept statement; end it before closing the file");
    sqlite3_finalize(kept.stmt);
    kept.stmt = nullptr;
    kept.sql.clear(); // keeps its buffer for the next file's statements
    kept.busy = false;
    kept.last_use = 0;
  }
}

int SqliteDatabase::GetKeptCount() const
{
  int count = 0;
  for (const KeptStatement& kept : m_kept) {
    count += kept.stmt != nullptr ? 1 : 0;
  }
  return count;
}

void SqliteDatabase::CountStatement()
{
  ++s_statements;
}

void SqliteDatabase::CountCommit(sqlite3_stmt* stmt)
{
  // A write outside a transaction commits itself; BEGIN IMMEDIATE leaves a transaction open and
  // COMMIT is counted where it is run.
  if (sqlite3_stmt_readonly(stmt) == 0 && sqlite3_get_autocommit(sqlite3_db_handle(stmt)) != 0) {
    ++s_commits;
  }
}

int SqliteDatabase::FindOrPrepare(std::string_view sql)
{
  if (m_db == nullptr) {
    Fail(SQLITE_MISUSE, "the save file is not open");
  }
  int slot = -1;
  int free_slot = -1;
  int oldest = -1;
  for (int i = 0; i < KEPT_STATEMENTS; ++i) {
    const KeptStatement& kept = m_kept[static_cast<size_t>(i)];
    if (kept.stmt == nullptr) {
      free_slot = free_slot < 0 ? i : free_slot;
    } else if (kept.sql == sql) {
      slot = i;
      break;
    } else if (!kept.busy && (oldest < 0 || kept.last_use < m_kept[static_cast<size_t>(oldest)].last_use)) {
      oldest = i;
    }
  }
  if (slot < 0) {
    slot = free_slot >= 0 ? free_slot : oldest;
    if (slot < 0) {
      Fail(SQLITE_MISUSE, "every kept statement is being run (" + StatementHead(sql) + ")");
    }
    KeptStatement& kept = m_kept[static_cast<size_t>(slot)];
    sqlite3_finalize(kept.stmt);
    kept.stmt = nullptr;
    kept.sql.clear();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc =
        sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(stmt);
      Fail(rc, std::string(sqlite3_errmsg(m_db)) + " (" + StatementHead(sql) + ")");
    }
    if (stmt == nullptr) {
      Fail(SQLITE_MISUSE, "empty statement");
    }
    if (!IsBlank(tail, sql.data() + sql.size())) {
      sqlite3_finalize(stmt);
      Fail(SQLITE_MISUSE, "more than one statement (" + StatementHead(sql) + ")");
    }
    kept.stmt = stmt;
    kept.sql.assign(sql);
  }
  return slot;
}

void SqliteDatabase::Keep(std::string_view sql)
{
  m_kept[static_cast<size_t>(FindOrPrepare(sql))].last_use = ++m_uses;
}

void SqliteDatabase::KeepTransactionStatements()
{
  Keep(BEGIN_SQL);
  Keep(COMMIT_SQL);
  Keep(ROLLBACK_SQL);
}

int SqliteDatabase::Prepare(std::string_view sql, std::initializer_list<SqliteValue> values)
{
  const int slot = FindOrPrepare(sql);
  KeptStatement& kept = m_kept[static_cast<size_t>(slot)];
  if (kept.busy) {
    Fail(SQLITE_MISUSE, "the statement is already being run (" + StatementHead(sql) + ")");
  }
  kept.last_use = ++m_uses;
  if (sqlite3_bind_parameter_count(kept.stmt) != static_cast<int>(values.size())) {
    Fail(SQLITE_RANGE, "wrong number of parameters (" + StatementHead(sql) + ")");
  }
  int index = 1;
  for (const SqliteValue& value : values) {
    int rc = SQLITE_OK;
    if (const int32_t* number = std::get_if<int32_t>(&value)) {
      rc = sqlite3_bind_int(kept.stmt, index, *number);
    } else {
      // Copied by SQLite: a cursor may step after the caller's text is gone.
      const std::string_view text = std::get<std::string_view>(value);
      rc = sqlite3_bind_text64(kept.stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK) {
      sqlite3_clear_bindings(kept.stmt);
      Fail(rc, std::string(sqlite3_errmsg(m_db)) + " (" + StatementHead(sql) + ")");
    }
    ++index;
  }
  kept.busy = true;
  CountStatement();
  return slot;
}

void SqliteDatabase::Release(int slot)
{
  KeptStatement& kept = m_kept[static_cast<size_t>(slot)];
  // The step's result was already taken; reset only ends the run (and its read of the file).
  sqlite3_reset(kept.stmt);
  sqlite3_clear_bindings(kept.stmt);
  kept.busy = false;
}

SqliteCursor SqliteDatabase::Query(std::string_view sql, std::initializer_list<SqliteValue> values)
{
  const int slot = Prepare(sql, values);
  return SqliteCursor(*this, slot, m_kept[static_cast<size_t>(slot)].stmt);
}

bool SqliteDatabase::IsKept(int slot, const sqlite3_stmt* stmt) const
{
  return m_db != nullptr && m_kept[static_cast<size_t>(slot)].stmt == stmt;
}

int SqliteDatabase::Write(std::string_view sql, std::initializer_list<SqliteValue> values)
{
  const int slot = Prepare(sql, values);
  sqlite3_stmt* stmt = m_kept[static_cast<size_t>(slot)].stmt;
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt);
  }
  if (rc != SQLITE_DONE) {
    std::string message = std::string(sqlite3_errmsg(m_db)) + " (" + StatementHead(sql) + ")";
    Release(slot);
    Fail(rc, message);
  }
  const int changes = sqlite3_changes(m_db);
  CountCommit(stmt);
  Release(slot);
  return changes;
}

SqliteTable SqliteDatabase::Execute(const std::string& sql)
{
  return Run(sql, nullptr);
}

SqliteTable SqliteDatabase::Execute(const std::string& sql, const std::string& text)
{
  return Run(sql, &text);
}

SqliteTable SqliteDatabase::Run(const std::string& sql, const std::string* text)
{
  if (m_db == nullptr) {
    Fail(SQLITE_MISUSE, "the save file is not open");
  }
  StatementGuard guard;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &guard.stmt, &tail);
  if (rc != SQLITE_OK) {
    Fail(rc, std::string(sqlite3_errmsg(m_db)) + " (" + StatementHead(sql) + ")");
  }
  if (guard.stmt == nullptr) {
    Fail(SQLITE_MISUSE, "empty statement");
  }
  // One call runs one statement: a second one hidden behind a semicolon is refused, not run.
  if (!IsBlank(tail, sql.c_str() + sql.size())) {
    Fail(SQLITE_MISUSE, "more than one statement (" + StatementHead(sql) + ")");
  }
  int expected = text != nullptr ? 1 : 0;
  if (sqlite3_bind_parameter_count(guard.stmt) != expected) {
    Fail(SQLITE_RANGE, "wrong number of parameters (" + StatementHead(sql) + ")");
  }
  CountStatement();
  if (text != nullptr) {
    rc = sqlite3_bind_text(guard.stmt, 1, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
      Fail(rc, sqlite3_errmsg(m_db));
    }
  }

  SqliteTable table;
  int columns = sqlite3_column_count(guard.stmt);
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(guard.stmt, i);
    table.column_names.emplace_back(name != nullptr ? name : "");
  }
  while ((rc = sqlite3_step(guard.stmt)) == SQLITE_ROW) {
    std::vector<SqliteCell>& row = table.rows.emplace_back();
    row.reserve(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i) {
      switch (sqlite3_column_type(guard.stmt, i)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 value = sqlite3_column_int64(guard.stmt, i);
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
          Fail(SQLITE_MISMATCH, "integer outside 32 bits in column " + table.column_names[static_cast<size_t>(i)]);
        }
        row.emplace_back(static_cast<int32_t>(value));
        break;
      }
      case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(guard.stmt, i)); break;
      case SQLITE_TEXT: {
        const unsigned char* chars = sqlite3_column_text(guard.stmt, i);
        int size = sqlite3_column_bytes(guard.stmt, i);
        row.emplace_back(std::string(reinterpret_cast<const char*>(chars), static_cast<size_t>(size)));
        break;
      }
      case SQLITE_BLOB: {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(guard.stmt, i));
        int size = sqlite3_column_bytes(guard.stmt, i);
        row.emplace_back(std::vector<uint8_t>(bytes, bytes + size));
        break;
      }
      default: row.emplace_back(std::monostate{}); break;
      }
    }
  }
  if (rc != SQLITE_DONE) {
    Fail(rc, std::string(sqlite3_errmsg(m_db)) + " (" + StatementHead(sql) + ")");
  }
  CountCommit(guard.stmt);
  return table;
}

void SqliteDatabase::BeginTransaction()
{
  Write(BEGIN_SQL, {});
}

void SqliteDatabase::CommitTransaction()
{
  Write(COMMIT_SQL, {});
  ++s_commits;
}

void SqliteDatabase::RollBackAfterFailure()
{
  // SQLite may already have rolled back on its own (a full disk, for one); only an open
  // transaction is rolled back here. The first failure is the one reported.
  if (m_db != nullptr && sqlite3_get_autocommit(m_db) == 0) {
    int first_error = m_last_error;
    try {
      Write(ROLLBACK_SQL, {});
    } catch (const SqliteException&) {
    }
    m_last_error = first_error;
  }
}

void SqliteDatabase::TryWrite(const std::string& sql)
{
  struct RollBack
  {
  };
  try {
    RunTransaction([&] {
      Execute(sql);
      throw RollBack{};
    });
  } catch (const RollBack&) {
  }
}

std::string SqliteDatabase::FreeAsideName(const std::string& path, const std::string& tag)
{
  fs::path original(path);
  std::string base = original.stem().string() + "-" + tag + "-" + LocalStamp();
  std::string extension = original.extension().string();
  fs::path target = original.parent_path() / (base + extension);
  for (int n = 2; AnyExists(target); ++n) {
    target = original.parent_path() / (base + "-" + std::to_string(n) + extension);
  }
  return target.string();
}

namespace {
void MoveJournals(const std::string& path, const std::string& target)
{
  std::error_code ec;
  for (const char* suffix : JOURNAL_SUFFIXES) {
    fs::path journal = path + suffix;
    if (fs::exists(fs::symlink_status(journal, ec))) {
      fs::rename(journal, target + suffix, ec);
      if (ec) {
        throw SqliteException("cannot move " + journal.string() + " aside: " + ec.message());
      }
    }
  }
}
} // namespace

std::string SqliteDatabase::SetAside(const std::string& path, const std::string& tag)
{
  const std::string target = FreeAsideName(path, tag);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(path, ec))) {
    fs::rename(path, target, ec);
    if (ec) {
      throw SqliteException("cannot move " + path + " aside: " + ec.message());
    }
  }
  MoveJournals(path, target);
  return target;
}

std::string SqliteDatabase::ReplaceKeepingOld(const std::string& path, const std::string& replacement,
                                              const std::string& tag)
{
  const std::string target = FreeAsideName(path, tag);
  const std::string partial = target + ".part";
  CopyFileBytes(path, partial);
  std::error_code ec;
  fs::rename(partial, target, ec);
  if (ec) {
    fs::remove(partial, ec);
    throw SqliteException("cannot keep a copy of " + path + ": " + ec.message());
  }
  // The old file's journal must not meet the new file: SQLite would play it back into it.
  MoveJournals(path, target);
  fs::rename(replacement, path, ec);
  if (ec) {
    throw SqliteException("cannot put the new file in the place of " + path + ": " + ec.message());
  }
  return target;
}

bool SqliteDatabase::AcceptsQuotedText()
{
  try {
    SqliteTable probe = Execute("select \"quoted text\"");
    const std::string* text = probe.rows.empty() ? nullptr : std::get_if<std::string>(&probe.rows[0][0]);
    return text != nullptr && *text == "quoted text";
  } catch (const SqliteException&) {
    return false;
  }
}

void SqliteDatabase::Fail(int code, const std::string& message)
{
  m_last_error = code & 0xff;
  throw SqliteException(message);
}
