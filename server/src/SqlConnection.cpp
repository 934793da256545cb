/*
 * Reads one result cell as an integer, with 0 for a missing or empty cell.
 */
#include "SqlConnection.h"

int64_t SqlResult::Int(size_t row, size_t column) const
{
  if (row >= rows.size() || column >= rows[row].size() || rows[row][column].empty()) {
    return 0;
  }
  return std::stoll(rows[row][column]);
}
