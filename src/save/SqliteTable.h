#pragma once
// The result of one statement: the column names in result order and the rows, each cell held by
// the storage class SQLite gave it. Plain values; the table owns everything it holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// One cell: NULL (monostate), integer, real, text or blob.
using SqliteCell = std::variant<std::monostate, int32_t, double, std::string, std::vector<uint8_t>>;

class SqliteTable
{
public:
  std::vector<std::string> column_names;     // in result order
  std::vector<std::vector<SqliteCell>> rows; // each row has one cell per column name

  /// The position of the column called `name`, or -1.
  int FindColumn(std::string_view name) const;
  /// The cell of row `row` under column `name`, or null when there is no such row or column.
  /// The pointer lives as long as the table is not changed.
  const SqliteCell* GetCell(size_t row, std::string_view name) const;
};
