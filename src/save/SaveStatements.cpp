/*
 * Builds the SQL texts for the save tables once and hands out references to them. Texts assembles
 * the statements in its constructor from the names SaveRules gives; Get keeps the single instance
 * in a function-local static, so the first call of any accessor builds the whole set. Build makes
 * that happen at a moment of the caller's choosing. The references stay valid until the program
 * shuts down, and whoever runs a statement binds values to its question marks.
 */
#include "save/SaveStatements.h"

#include "save/SaveRules.h"

#include <array>
#include <cassert>

namespace {
using eTable = SaveManager::eTable;
using eMainField = SaveManager::eMainField;
using eServerField = SaveManager::eServerField;
using eDailyField = SaveManager::eDailyField;

// The two best lists share one shape, so one set of statements serves both.
static_assert(static_cast<int>(eDailyField::NO) == static_cast<int>(SaveManager::eTotalField::NO));
static_assert(static_cast<int>(eDailyField::FLOOR) == static_cast<int>(SaveManager::eTotalField::FLOOR));

constexpr size_t BEST_LISTS = 2; // t1 and t2

template <class E> std::string Column(E field)
{
  return SaveRules::ColumnName(static_cast<int>(field));
}

struct Texts
{
  std::array<std::string, SaveManager::MAIN_FIELD_COUNT> field_write;
  std::array<std::string, SaveManager::MAIN_FIELD_COUNT> field_read;
  std::array<std::string, BEST_LISTS> best_write;
  std::array<std::string, BEST_LISTS> best_read;
  std::string posted_read;
  std::string posted_insert;
  std::string posted_update;
  std::string posted_clear;

  Texts()
  {
    const std::string main = SaveRules::TableName(eTable::TYPE_MAIN);
    for (int i = 0; i < SaveManager::MAIN_FIELD_COUNT; ++i) {
      const auto field = static_cast<eMainField>(i);
      const std::string column = Column(field);
      field_write[static_cast<size_t>(i)] = "update " + main + " set " + column + " = ?";
      // Integer fields bring the maximum HP along from the same row, because the range of EXP
      // depends on it; text fields have no such need.
      field_read[static_cast<size_t>(i)] =
          SaveRules::IsTextField(field) ? "select " + column + " from " + main
                                        : "select " + column + ", " + Column(eMainField::MAX_HP) + " from " + main;
    }
    const std::string no = Column(eDailyField::NO);
    const std::string floor = Column(eDailyField::FLOOR);
    for (eTable table : {eTable::TYPE_DAILY, eTable::TYPE_TOTAL}) {
      const std::string name = SaveRules::TableName(table);
      // The floor is bound first and the place second, the order SaveSalvage::Write passes them
      // in.
      best_write[ListIndex(table)] = "Update " + name + " set " + floor + "=? Where " + no + "=?";
      best_read[ListIndex(table)] = "select " + no + ", " + floor + " from " + name + " Order By " + no;
    }
    const std::string posted = SaveRules::TableName(eTable::TYPE_SERVER);
    const std::string date = Column(eServerField::DATE);
    const std::string posted_floor = Column(eServerField::FLOOR);
    posted_read = "select " + posted_floor + " from " + posted + " where " + date + " = ?";
    // Here the date comes first and the floor second, the reverse of the update below. The column
    // names are spelled out, so they must keep matching eServerField.
    posted_insert = "Insert into " + posted + " (f0, f1) values( ?,?)";
    posted_update = "Update " + posted + " set " + posted_floor + "=? Where " + date + "=?";
    posted_clear = "DELETE FROM " + posted;
  }

  static size_t ListIndex(eTable table)
  {
    // The slot is 0 for TYPE_DAILY and 1 for TYPE_TOTAL, both when filling and when fetching, so
    // the two cannot drift apart.
    assert((table == eTable::TYPE_DAILY || table == eTable::TYPE_TOTAL) && "only t1 and t2 are best lists");
    return table == eTable::TYPE_TOTAL ? 1 : 0;
  }
};

const Texts& Get()
{
  static const Texts texts;
  return texts;
}
} // namespace

const std::string& SaveStatements::FieldWrite(eMainField field)
{
  // A number outside the profile fields makes at raise std::out_of_range instead of reading past
  // the array.
  return Get().field_write.at(static_cast<size_t>(field));
}

const std::string& SaveStatements::FieldRead(eMainField field)
{
  return Get().field_read.at(static_cast<size_t>(field));
}

const std::string& SaveStatements::BestListWrite(eTable table)
{
  return Get().best_write[Texts::ListIndex(table)];
}

const std::string& SaveStatements::BestListRead(eTable table)
{
  return Get().best_read[Texts::ListIndex(table)];
}

const std::string& SaveStatements::PostedRead()
{
  return Get().posted_read;
}

const std::string& SaveStatements::PostedInsert()
{
  return Get().posted_insert;
}

const std::string& SaveStatements::PostedUpdate()
{
  return Get().posted_update;
}

const std::string& SaveStatements::PostedClear()
{
  return Get().posted_clear;
}

void SaveStatements::Build()
{
  Get();
}
