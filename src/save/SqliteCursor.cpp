/*
 * Reads the rows of one prepared statement in place: Next must return true before GetInt or
 * GetText can find a cell, and the destructor hands the statement back to the database.
 */
#include "save/SqliteCursor.h"

#include "save/SqliteDatabase.h"

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <string>

SqliteCursor::~SqliteCursor()
{
  // If the database was closed meanwhile, the statement is already finalized; IsKept compares only
  // the pointer, so a dead one is not reset.
  if (m_db.IsKept(m_slot, m_stmt)) {
    m_db.Release(m_slot);
  }
}

bool SqliteCursor::Next()
{
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) {
    return true;
  }
  if (rc == SQLITE_DONE) {
    return false;
  }
  const char* sql = sqlite3_sql(m_stmt);
  m_db.Fail(rc, std::string(sqlite3_errmsg(sqlite3_db_handle(m_stmt))) + " (" +
                    SqliteDatabase::StatementHead(sql != nullptr ? sql : "") + ")");
}

std::optional<int> SqliteCursor::GetInt(int column) const
{
  // sqlite3_data_count is 0 before the first row and after the last, so without a current row this
  // gives none.
  if (column < 0 || column >= sqlite3_data_count(m_stmt) || sqlite3_column_type(m_stmt, column) != SQLITE_INTEGER) {
    return std::nullopt;
  }
  // Read as 64 bits, since sqlite3_column_int would silently keep only the low 32.
  const sqlite3_int64 value = sqlite3_column_int64(m_stmt, column);
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    const char* name = sqlite3_column_name(m_stmt, column);
    m_db.Fail(SQLITE_MISMATCH, std::string("integer outside 32 bits in column ") + (name != nullptr ? name : "?"));
  }
  return static_cast<int>(value);
}

std::optional<std::string_view> SqliteCursor::GetText(int column) const
{
  if (column < 0 || column >= sqlite3_data_count(m_stmt) || sqlite3_column_type(m_stmt, column) != SQLITE_TEXT) {
    return std::nullopt;
  }
  const unsigned char* chars = sqlite3_column_text(m_stmt, column);
  const int size = sqlite3_column_bytes(m_stmt, column);
  return std::string_view(reinterpret_cast<const char*>(chars), static_cast<size_t>(size));
}
