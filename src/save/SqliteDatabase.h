#pragma once
// A thin layer over one SQLite database file: open it (installing a shipped copy first when there
// is no file yet), run one statement at a time, run a group of statements as one transaction.
// Every failure raises SqliteException with SQLite's message. A file opens with SQLite's rollback
// journal; UseWriteAheadLog moves its commits to the log beside it while it is open, and Close
// folds the log back in, so that a closed file is one file in the rollback journal's format.
// Either way every commit is synced before it returns, and a crash or power loss during a write
// leaves either the old or the new content. Only the save store uses this class; it runs on the
// game thread.
//
// The store's own statements (Query, Write) are prepared once and kept on the connection for
// their next use, their values bound as parameters and never written into the text; a few
// statements that change the file are therefore only a few steps, without parsing or allocating.
// Kept statements belong to the connection: Close finalizes every one of them before the file is
// closed, so none outlives it (Open, a file set aside or replaced always close first).

#include "save/SqliteCursor.h"
#include "save/SqliteTable.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

/// A value bound to one parameter of a kept statement: an integer, or a text stored exactly as
/// given (quotes, any length). The text is read during the call only.
using SqliteValue = std::variant<int32_t, std::string_view>;

class SqliteDatabase
{
public:
  SqliteDatabase() = default;
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  /// Opens `path` for reading and writing, closing any file opened before. When no file exists
  /// there, `shipped_path` is first copied to it byte for byte (through a temporary name, so that
  /// a crash during the copy leaves no half file behind); an existing file is never replaced.
  /// Returns true when the copy was installed by this call. Raises SqliteException when the copy
  /// or the open fails; the database is then closed.
  bool Open(const std::string& path, const std::string& shipped_path);
  /// Closes the file; safe when nothing is open. A file that uses the write-ahead log is turned
  /// back to the rollback journal first, which folds the log into it and removes the "-wal" and
  /// "-shm" files; when that fails they stay beside it and SQLite plays the log back on the next
  /// open.
  void Close();
  /// Switches the open file to SQLite's write-ahead log with a sync at every commit: a commit is
  /// then one append to "<path>-wal" and one sync of it, where the rollback journal costs a journal
  /// file made, synced and removed, then the file synced. Each commit stays durable and atomic, and
  /// readers of the file through SQLite see every commit; its bytes alone lack those still in the
  /// log until Close. Call only on a file that passed its checks and takes writes. Returns false,
  /// the file keeping its rollback journal, when this SQLite or file system cannot keep the log;
  /// raises SqliteException when the switch itself fails.
  bool UseWriteAheadLog();
  bool IsOpen() const { return m_db != nullptr; }

  /// Runs exactly one statement and returns its rows (an empty table for a statement that is no
  /// query). Integers come back as 32-bit values; one that does not fit raises. Raises
  /// SqliteException when nothing is open or the statement cannot be prepared, run or finished,
  /// and when `sql` holds more than one statement or an unbound parameter.
  SqliteTable Execute(const std::string& sql);
  /// As above for a statement with exactly one parameter, bound to `text` as a text value, so
  /// that every character of it is stored as given.
  SqliteTable Execute(const std::string& sql, const std::string& text);

  /// Runs the statement `sql` with `values` bound to its parameters in order and returns a cursor
  /// over its rows. The statement is prepared on its first use and kept for the next call with the
  /// same text (at most KEPT_STATEMENTS, the longest unused one is finalized first). `sql` must be
  /// one statement whose text is built by the store from its own names, never from outside input:
  /// the text is the key of a statement that stays prepared. Raises SqliteException as Execute, also
  /// when the number of values is not the statement's number of parameters, and when the same
  /// statement is still being run by another cursor. The cursor must end before the next Close.
  SqliteCursor Query(std::string_view sql, std::initializer_list<SqliteValue> values);
  /// As Query for a statement whose rows are not wanted: runs it to its end. Returns the number of
  /// rows it inserted, changed or deleted.
  int Write(std::string_view sql, std::initializer_list<SqliteValue> values);
  /// Prepares `sql` now and keeps it, as Query would on its first use, without running it; for
  /// statements that a later moment (a run's end) should find ready. Raises as Query.
  void Keep(std::string_view sql);
  /// Keeps the statements RunTransaction runs (begin, commit, roll back), likewise.
  void KeepTransactionStatements();
  /// How many statements are kept prepared now.
  int GetKeptCount() const;
  /// Statements run by every connection of the process since it started (Execute, Query and
  /// Write alike): a figure for the benchmarks.
  static int64_t GetStatementCount() { return s_statements; }
  /// Of those, the ones that ended a write to a file: a write on its own (auto-commit) or the
  /// commit of a transaction. Each is one pass of the journal (or one append to the log) and its
  /// syncs when it changed a page.
  static int64_t GetCommitCount() { return s_commits; }

  /// At most this many statements are kept prepared per connection.
  static constexpr int KEPT_STATEMENTS = 24;

  /// Runs `body` inside one transaction: commits when it returns, rolls back and rethrows when it
  /// throws, so that the file is left exactly as it was. Not nestable.
  template <class Body> void RunTransaction(Body&& body)
  {
    BeginTransaction();
    try {
      body();
      CommitTransaction();
    } catch (...) {
      RollBackAfterFailure();
      throw;
    }
  }
  /// Runs the write `sql` inside a transaction that is always rolled back: raises as Execute when
  /// the file (or its folder, for the journal) cannot be written, changes nothing otherwise.
  void TryWrite(const std::string& sql);

  /// SQLite's primary result code of the last failure raised by this object (SQLITE_CORRUPT,
  /// SQLITE_NOTADB, ...), or 0 before any failure. An integer that does not fit 32 bits gives
  /// SQLITE_MISMATCH.
  int GetLastErrorCode() const { return m_last_error; }

  /// Moves the file at `path` and its journal files, those that exist, out of the way under the
  /// dated name "<stem>-<tag>-yyyyMMdd-HHmmss[-n]<extension>" in the same folder (nothing is
  /// deleted). Returns the new path of the database file. Call only while it is closed. Raises
  /// SqliteException when a file cannot be moved.
  static std::string SetAside(const std::string& path, const std::string& tag);
  /// Puts the file `replacement` in the place of `path`, keeping the old file: its bytes are first
  /// copied to a dated name as SetAside gives, its journal files moved beside that copy, then
  /// `replacement` is renamed over `path` in one step. A crash at any point leaves either the old
  /// or the new file at `path`, never none. Returns the path of the kept copy. Call with both
  /// closed. Raises SqliteException when a step fails; `path` then still holds the old file.
  static std::string ReplaceKeepingOld(const std::string& path, const std::string& replacement, const std::string& tag);

  /// Whether this connection reads a double-quoted token that names no column as a text literal
  /// (the transfer text relies on it). Call while open.
  bool AcceptsQuotedText();

private:
  friend class SqliteCursor;

  // One statement kept prepared on the connection, under the text it was prepared from.
  struct KeptStatement
  {
    std::string sql;
    sqlite3_stmt* stmt = nullptr;
    uint64_t last_use = 0; // the use counter at its last run; the lowest is finalized first
    bool busy = false;     // a cursor is running it
  };

  static std::string FreeAsideName(const std::string& path, const std::string& tag);
  /// A short label of `sql` for messages: its first words, never its values.
  static std::string StatementHead(std::string_view sql);
  SqliteTable Run(const std::string& sql, const std::string* text);
  /// The slot of the kept statement for `sql`, prepared now when there is none.
  int FindOrPrepare(std::string_view sql);
  /// As FindOrPrepare, then marks it as being run and binds `values`.
  int Prepare(std::string_view sql, std::initializer_list<SqliteValue> values);
  /// Resets the statement of `slot` and clears its values, ready for its next use.
  void Release(int slot);
  void FinalizeKept();
  /// Whether `slot` still holds `stmt` on an open connection (a cursor's statement is not gone).
  bool IsKept(int slot, const sqlite3_stmt* stmt) const;
  void BeginTransaction();
  void CommitTransaction();
  void RollBackAfterFailure();
  static void CountStatement();
  static void CountCommit(sqlite3_stmt* stmt);
  [[noreturn]] void Fail(int code, const std::string& message);

  sqlite3* m_db = nullptr;
  int m_last_error = 0;
  bool m_wal = false;                                // UseWriteAheadLog switched the open file to the log
  std::array<KeptStatement, KEPT_STATEMENTS> m_kept; // slots stay in place while a cursor runs
  uint64_t m_uses = 0;

  static inline int64_t s_statements = 0;
  static inline int64_t s_commits = 0;
};
