#pragma once
// One run of a statement the database keeps prepared: step through its rows and read their cells
// in place, without copying them into a table. Made only by SqliteDatabase::Query; when it goes,
// the statement is reset and its parameters cleared, so that no read stays open on the file and
// the statement is ready for its next use.

#include <optional>
#include <string_view>

class SqliteDatabase;
struct sqlite3_stmt;

class SqliteCursor
{
public:
  ~SqliteCursor();
  SqliteCursor(const SqliteCursor&) = delete;
  SqliteCursor& operator=(const SqliteCursor&) = delete;

  /// Steps to the next row: true while there is one, false once the statement is done. Raises
  /// SqliteException (through the database, which records the error code) when the step fails.
  bool Next();
  /// The integer in `column` of the current row; none for NULL, a real, a text or a blob. An
  /// integer outside 32 bits raises SqliteException with SQLITE_MISMATCH, as Execute does.
  std::optional<int> GetInt(int column) const;
  /// The text in `column` of the current row; none for any other kind. The view stays valid until
  /// the next call of Next or the end of the cursor.
  std::optional<std::string_view> GetText(int column) const;

private:
  friend class SqliteDatabase;
  SqliteCursor(SqliteDatabase& db, int slot, sqlite3_stmt* stmt) : m_db(db), m_slot(slot), m_stmt(stmt) {}

  SqliteDatabase& m_db; // the connection the statement belongs to; outlives the cursor
  int m_slot;           // where the database keeps the statement
  sqlite3_stmt* m_stmt; // kept by the database, not owned here
};
