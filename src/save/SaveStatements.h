#pragma once
// The texts of the store's own statements (profile fields, best lists, posted floors), built once
// from the table and column numbers with every value left as a parameter ("?"). The database
// keeps each one prepared under its text, so a call finds its statement without building, parsing
// or allocating anything, and no value ever becomes part of a statement's text. The transfer text
// is not among them: it is data sent between devices (TransferText).

#include "save/SaveManager.h"

#include <string>

class SaveStatements
{
public:
  using eTable = SaveManager::eTable;
  using eMainField = SaveManager::eMainField;

  /// "update t0 set f<field> = ?": the new value.
  static const std::string& FieldWrite(eMainField field);
  /// An integer field: "select f<field>, f2 from t0" (the maximum HP bounds EXP); a text field:
  /// "select f<field> from t0".
  static const std::string& FieldRead(eMainField field);
  /// "Update t<table> set f1=? Where f0=?": the floor, then the place. `table` is TYPE_DAILY or
  /// TYPE_TOTAL.
  static const std::string& BestListWrite(eTable table);
  /// "select f0, f1 from t<table> Order By f0": the places and their floors, in place order.
  static const std::string& BestListRead(eTable table);
  /// "select f1 from t3 where f0 = ?": the date.
  static const std::string& PostedRead();
  /// "Insert into t3 values( ?,?)": the date, then the floor.
  static const std::string& PostedInsert();
  /// "Update t3 set f1=? Where f0=?": the floor, then the date.
  static const std::string& PostedUpdate();
  /// "DELETE FROM t3".
  static const std::string& PostedClear();

  /// Builds every text now (the first call of any of the above does it otherwise), so that the
  /// first write of a run's end allocates no text.
  static void Build();
};
