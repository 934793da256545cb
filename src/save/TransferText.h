#pragma once
// The transfer text: the whole save file as SQL lines, per table t0 … t3 "DELETE FROM tN" and,
// when the table has rows, "INSERT INTO tN values " followed by the rows "(...)" joined by ",",
// each of cells joined by ",", each cell its value between double quotes with a double quote
// inside written twice. The lines are joined with "\n" when the text is sent.

#include "save/SqliteTable.h"

#include <string>
#include <string_view>
#include <vector>

class TransferText
{
public:
  /// True for a delete or insert line of the tables t0 … t3 in exactly the form above, and for
  /// nothing else. Such a line can only delete or insert rows of our own four tables: no cell can
  /// end its quotes early, and no other word fits.
  static bool IsLine(std::string_view line);
  /// One cell of an insert line. Raises SqliteException for NULL, bytes or a line break, which the
  /// text cannot carry; `where` names the cell for that message.
  static std::string QuoteCell(const SqliteCell& cell, const std::string& where);
  /// `text` cut at every "\n"; an empty piece is an empty line, and "" is one empty line.
  static std::vector<std::string> Split(const std::string& text);
};
