/*
 * Writes and checks the SQL lines that carry the save tables as text. QuoteCell builds one cell,
 * Split cuts a received text into lines, and IsLine accepts a line only when it matches the fixed
 * grammar to its last character. QuoteCell and IsLine must agree on the quoting: a change to one
 * needs the same change in the other.
 */
#include "save/TransferText.h"

#include "save/SqliteException.h"

#include <cstdio>

namespace {
bool IsSaveTableName(std::string_view name)
{
  return name.size() == 2 && name[0] == 't' && name[1] >= '0' && name[1] <= '3';
}
} // namespace

bool TransferText::IsLine(std::string_view line)
{
  constexpr std::string_view DELETE_HEAD = "DELETE FROM ";
  constexpr std::string_view INSERT_HEAD = "INSERT INTO ";
  constexpr std::string_view VALUES = " values ";
  if (line.starts_with(DELETE_HEAD)) {
    return IsSaveTableName(line.substr(DELETE_HEAD.size()));
  }
  if (!line.starts_with(INSERT_HEAD)) {
    return false;
  }
  line.remove_prefix(INSERT_HEAD.size());
  if (line.size() < 2 || !IsSaveTableName(line.substr(0, 2))) {
    return false;
  }
  line.remove_prefix(2);
  if (!line.starts_with(VALUES)) {
    return false;
  }
  line.remove_prefix(VALUES.size());

  // Scans rows, cells and characters in three nested loops; i is tested against n before each
  // read, so a line cut off anywhere is refused. At least one row and one cell are required.
  size_t i = 0;
  const size_t n = line.size();
  while (true) {
    if (i >= n || line[i] != '(') {
      return false;
    }
    ++i;
    while (true) {
      if (i >= n || line[i] != '"') {
        return false;
      }
      ++i;
      while (true) {
        if (i >= n || line[i] == '\n' || line[i] == '\r' || line[i] == '\0') {
          return false;
        }
        // A doubled quote stays inside the cell, a single one ends it: in "a""b" the scan skips
        // the middle pair and stops after b.
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      if (i < n && line[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
    if (i >= n || line[i] != ')') {
      return false;
    }
    ++i;
    if (i == n) {
      return true;
    }
    if (line[i] != ',') {
      return false;
    }
    ++i;
  }
}

std::string TransferText::QuoteCell(const SqliteCell& cell, const std::string& where)
{
  std::string text;
  if (const int32_t* integer = std::get_if<int32_t>(&cell)) {
    text = std::to_string(*integer);
  } else if (const double* real = std::get_if<double>(&cell)) {
    char buffer[40];
    // 17 significant digits bring any finite double back exactly; 0.1 becomes 0.10000000000000001.
    std::snprintf(buffer, sizeof(buffer), "%.17g", *real);
    text = buffer;
  } else if (const std::string* value = std::get_if<std::string>(&cell)) {
    // The explicit length 3 is needed because the set starts with NUL, which would otherwise end
    // it at once.
    if (value->find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) {
      throw SqliteException(where + " holds a line break or NUL, which the transfer text cannot carry");
    }
    text = *value;
  } else {
    throw SqliteException(where + " holds NULL or bytes, which the transfer text cannot carry");
  }

  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') {
      quoted += '"';
    }
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::vector<std::string> TransferText::Split(const std::string& text)
{
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    // Only "\n" cuts, so a "\r" before it stays in the piece and IsLine then refuses that line.
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}
