#pragma once
// A thin layer over one SQLite database file: open it (installing a shipped copy first when there
// is no file yet), run one statement at a time, run a group of statements as one transaction.
// Every failure raises SqliteException with SQLite's message. The file keeps SQLite's rollback
// journal and default synchronous setting, so a crash or power loss during a write leaves either
// the old or the new content. Only the save store uses this class; it runs on the game thread.

#include "save/SqliteTable.h"

#include <functional>
#include <string>

struct sqlite3;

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
  /// Closes the file; safe when nothing is open.
  void Close();
  bool IsOpen() const { return m_db != nullptr; }

  /// Runs exactly one statement and returns its rows (an empty table for a statement that is no
  /// query). Integers come back as 32-bit values; one that does not fit raises. Raises
  /// SqliteException when nothing is open or the statement cannot be prepared, run or finished,
  /// and when `sql` holds more than one statement or an unbound parameter.
  SqliteTable Execute(const std::string& sql);
  /// As above for a statement with exactly one parameter, bound to `text` as a text value, so
  /// that every character of it is stored as given.
  SqliteTable Execute(const std::string& sql, const std::string& text);

  /// Runs `body` inside one transaction: commits when it returns, rolls back and rethrows when it
  /// throws, so that the file is left exactly as it was. Not nestable.
  void RunTransaction(const std::function<void()>& body);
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
  static std::string FreeAsideName(const std::string& path, const std::string& tag);
  SqliteTable Run(const std::string& sql, const std::string* text);
  [[noreturn]] void Fail(int code, const std::string& message);

  sqlite3* m_db = nullptr;
  int m_last_error = 0;
};
