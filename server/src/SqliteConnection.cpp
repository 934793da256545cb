/*
 * Runs statements on one connection to a SQLite file and hands back every cell as text. Write
 * transactions take the shared writer mutex before SQLite's own lock and keep it until Commit
 * succeeds or Rollback runs; `writing` records that this connection holds it. After a failed
 * Commit the caller has to call Rollback, or the other writers stay blocked. A write must begin
 * and end on the same thread, as std::mutex requires.
 */
#include "SqliteConnection.h"

#include <sqlite3.h>

#include <memory>

namespace {
struct StatementCloser
{
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
} // namespace

SqliteConnection::SqliteConnection(const std::string& path, std::shared_ptr<std::mutex> writer_)
    : writer(std::move(writer_))
{
  // With NOMUTEX SQLite does not guard the connection itself, so two threads must not use it at
  // once.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string message = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    // SQLite can hand back a handle even when opening fails, and it still has to be closed.
    sqlite3_close(db);
    db = nullptr;
    throw StoreError("cannot open the database file " + path + ": " + message);
  }
  sqlite3_busy_timeout(db, 10000);
  Execute("PRAGMA journal_mode=WAL");
  // In WAL mode NORMAL syncs at checkpoints only: a commit is in the file once it returns, so it
  // survives the process being killed; only a power cut may lose the last commits.
  Execute("PRAGMA synchronous=NORMAL");
  Execute("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection()
{
  sqlite3_close_v2(db);
}

SqlResult SqliteConnection::Execute(const std::string& sql, const std::vector<SqlValue>& params)
{
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
    throw StoreError(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
  }
  std::unique_ptr<sqlite3_stmt, StatementCloser> stmt(raw);
  for (size_t i = 0; i < params.size(); ++i) {
    const int index = static_cast<int>(i + 1);
    if (const int64_t* n = std::get_if<int64_t>(&params[i])) {
      sqlite3_bind_int64(raw, index, *n);
    } else if (const std::string* s = std::get_if<std::string>(&params[i])) {
      sqlite3_bind_text(raw, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_null(raw, index);
    }
  }
  SqlResult result;
  const int columns = sqlite3_column_count(raw);
  for (;;) {
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE) {
      break;
    }
    if (rc != SQLITE_ROW) {
      throw StoreError(std::string("sqlite step: ") + sqlite3_errmsg(db));
    }
    std::vector<std::string> row;
    row.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      // The text is asked for before its size, since this call may convert the cell and so change
      // its byte count.
      const unsigned char* text = sqlite3_column_text(raw, c);
      const int size = sqlite3_column_bytes(raw, c);
      row.emplace_back(text != nullptr ? std::string(reinterpret_cast<const char*>(text), size) : std::string());
    }
    result.rows.push_back(std::move(row));
  }
  // Counts the latest INSERT, UPDATE or DELETE on this connection; other statements leave the old
  // number in place.
  result.changes = sqlite3_changes64(db);
  return result;
}

void SqliteConnection::BeginWrite()
{
  writer->lock();
  writing = true;
  try {
    Execute("BEGIN IMMEDIATE");
  } catch (...) {
    writing = false;
    writer->unlock();
    throw;
  }
}

void SqliteConnection::BeginRead()
{
  // A plain BEGIN takes no lock yet: the view is fixed by the first read that follows.
  Execute("BEGIN");
}

void SqliteConnection::Commit()
{
  Execute("COMMIT");
  if (writing) {
    writing = false;
    writer->unlock();
  }
}

void SqliteConnection::Rollback()
{
  // SQLite ends the transaction itself after some errors, and a ROLLBACK would then fail. The
  // command goes through sqlite3_exec because Execute would throw.
  if (sqlite3_get_autocommit(db) == 0) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  if (writing) {
    writing = false;
    writer->unlock();
  }
}
