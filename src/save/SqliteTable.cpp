/*
 * Looks up cells by column name with a linear, case-sensitive search; when two columns share a
 * name, the first one wins.
 */
#include "save/SqliteTable.h"

int SqliteTable::FindColumn(std::string_view name) const
{
  for (size_t i = 0; i < column_names.size(); ++i) {
    if (column_names[i] == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const SqliteCell* SqliteTable::GetCell(size_t row, std::string_view name) const
{
  int column = FindColumn(name);
  if (column < 0 || row >= rows.size()) {
    return nullptr;
  }
  return &rows[row][static_cast<size_t>(column)];
}
