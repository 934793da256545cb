/*
 * Pulls whatever is readable out of a damaged save database, repairs it in memory and writes it
 * into a fresh one. Read must run first: it fills the values and their states, and Write,
 * IsAnythingRead, GetNotice and GetSummary work only from those. Profile fields are queried one by
 * one with EXP last, since ReadExp needs the outcome for the maximum HP; the best lists and the
 * posted floors follow as whole tables. GroupStates gathers the states per notice group for the
 * yes-or-no test, the notice and the log line alike.
 */
#include "save/SaveSalvage.h"

#include "save/SaveCheck.h"
#include "save/SaveRules.h"
#include "save/SaveStatements.h"
#include "save/SqliteDatabase.h"
#include "save/SqliteException.h"

#include <algorithm>
#include <functional>

namespace {
using eMainField = SaveManager::eMainField;
using eTable = SaveManager::eTable;
using eState = SaveSalvage::eState;

// A column read as a 32-bit integer (cell "v", NULL for any other kind), with "w" set when the
// stored integer was wider and "v" holds the nearest 32-bit value.
std::string WideIntColumns(const std::string& column)
{
  // The column text is pasted in several times and may be a whole SQL expression, as ReadProfile
  // passes for the maximum HP. A stored 3000000000 gives v = 2147483647 and w = 1; a text, real or
  // NULL gives v = NULL and w = 0.
  return "case when typeof(" + column + ") = 'integer' then max(-2147483648, min(2147483647, " + column +
         ")) end as v, (typeof(" + column + ") = 'integer' and " + column +
         " not between -2147483648 and 2147483647) as w";
}

eState Worse(eState a, eState b)
{
  return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}

// The groups the notice names, most wanted first.
struct Group
{
  const char* name;
  std::vector<eMainField> fields;
};

const std::vector<Group>& Groups()
{
  static const std::vector<Group> groups = {
      {"最大HP", {eMainField::MAX_HP}},
      {"名前", {eMainField::NAME}},
      {"経験値", {eMainField::EXP}},
      {"今日の記録", {eMainField::DAILY_DATE}}, // and the places of today's list
      {"歴代の記録", {}},                       // the places of the all-time list
      {"設定", {eMainField::SE, eMainField::BGM, eMainField::REVIEW, eMainField::TUTORIAL}},
      {"オンラインのアカウント", {eMainField::CUSTOM_ID, eMainField::MASTER_ID}},
      {"ランキングの送信記録", {}}, // the posted floors
      {"その他のデータ",
       {eMainField::TRANSFER_PSW, eMainField::TRANSFER_MAKE_DATE, eMainField::TRANSFER_RUN_DATE, eMainField::PLAY_COUNT,
        eMainField::SUB_INT1, eMainField::SUB_INT2, eMainField::SUB_INT3, eMainField::SUB_INT4, eMainField::SUB_TEXT1,
        eMainField::SUB_TEXT2}},
  };
  return groups;
}
// These are positions in the list above, so inserting or moving a group means changing them too.
constexpr int GROUP_MAX_HP = 0;
constexpr int GROUP_DAILY = 3;
constexpr int GROUP_TOTAL = 4;
constexpr int GROUP_POSTED = 7;

// "A", "AとB", "A、B、C".
std::string JoinNames(const std::vector<std::string>& names)
{
  if (names.size() == 2) {
    return names[0] + "と" + names[1];
  }
  std::string joined;
  for (size_t i = 0; i < names.size(); ++i) {
    joined += (i > 0 ? "、" : "") + names[i];
  }
  return joined;
}
} // namespace

void SaveSalvage::Read(SqliteDatabase& damaged)
{
  field_states.fill(eState::TYPE_RESET);
  ReadProfile(damaged);
  ReadBestList(damaged, eTable::TYPE_DAILY, daily);
  ReadBestList(damaged, eTable::TYPE_TOTAL, total);
  eState& daily_date = field_states[static_cast<size_t>(eMainField::DAILY_DATE)];
  // A corrected date counts as lost too: ToRange turns an impossible date into 0, which no longer
  // tells which day the list belongs to.
  if (daily_date != eState::TYPE_RESTORED) {
    // Today's list means nothing without the day it belongs to: both start again.
    daily_date = eState::TYPE_RESET;
    daily = BestList();
  }
  ReadPosted(damaged);
}

void SaveSalvage::ReadProfile(SqliteDatabase& db)
{
  // EXP last: its range depends on the maximum HP.
  std::vector<int> order;
  for (int i = 0; i < SaveManager::MAIN_FIELD_COUNT; ++i) {
    if (static_cast<eMainField>(i) != eMainField::EXP) {
      order.push_back(i);
    }
  }
  order.push_back(static_cast<int>(eMainField::EXP));

  for (int i : order) {
    const auto field = static_cast<eMainField>(i);
    const std::string column = SaveRules::ColumnName(i);
    const auto index = static_cast<size_t>(i);
    // One query and one try per field: a failure ends only that field, where a single select of
    // the whole row would lose them all.
    try {
      if (SaveRules::IsTextField(field)) {
        // Bytes are read as the text they spell: a name some tool stored as a blob stays the name.
        SqliteTable row = db.Execute("select case when typeof(" + column + ") = 'blob' then cast(" + column +
                                     " as text) else " + column + " end as v from t0 limit 1");
        if (const std::string* text = SaveCheck::TextOf(row.GetCell(0, "v"))) {
          values[index] = SaveRules::ToStorableText(*text);
          field_states[index] =
              std::get<std::string>(values[index]) == *text ? eState::TYPE_RESTORED : eState::TYPE_CORRECTED;
        }
        continue;
      }
      // A real number in an integer column is its whole part (57.5 is 57).
      const std::string read = field == eMainField::MAX_HP ? "case when typeof(" + column + ") = 'real' and " + column +
                                                                 " between -2147483648 and 2147483647 then " + "cast(" +
                                                                 column + " as integer) else " + column + " end"
                                                           : column;
      // k is the kind of the stored cell, not of the converted value: 57.5 is read as 57, but k
      // says real, so the field ends up corrected rather than restored. Only MAX_HP is converted;
      // a real in another integer column comes out as NULL and leaves its field reset.
      SqliteTable row = db.Execute("select " + WideIntColumns(read) + ", typeof(" + column + ") as k from t0 limit 1");
      const std::optional<int> value = SaveCheck::IntOf(row.GetCell(0, "v"));
      if (!value) {
        continue;
      }
      const bool wide = SaveCheck::IntOf(row.GetCell(0, "w")).value_or(0) != 0;
      const std::string* kind = SaveCheck::TextOf(row.GetCell(0, "k"));
      const bool exact = !wide && kind != nullptr && *kind == "integer";
      if (field == eMainField::EXP) {
        ReadExp(*value, exact);
        continue;
      }
      // The maximum HP passed here has no effect: ToRange looks at it only for EXP, which has
      // already branched off above.
      const int sound = SaveRules::ToRange(field, *value, SaveRules::MAX_HP_MIN);
      values[index] = sound;
      field_states[index] = sound == *value && exact ? eState::TYPE_RESTORED : eState::TYPE_CORRECTED;
    } catch (const SqliteException&) {
      // Unreadable (no table, no such column, a corrupt page): the fresh value stays.
    }
  }
}

// Settles EXP and maximum HP together. With an unreadable maximum HP and 200 EXP, GetMaxHpHolding
// gives 21, so the maximum HP becomes 21 and the EXP stays 200; with a maximum HP of 20 read as
// stored, the same 200 EXP is cut to 199.
void SaveSalvage::ReadExp(int exp, bool exact)
{
  const size_t hp_index = static_cast<size_t>(eMainField::MAX_HP);
  const size_t exp_index = static_cast<size_t>(eMainField::EXP);
  const int banked = std::max(exp, 0);
  // Only a maximum HP read as it was bounds the EXP. One that had to be reset or moved into range
  // says nothing about the EXP beside it, so the EXP is not cut to fit it: the maximum HP rises
  // to the least that holds that EXP instead.
  if (field_states[hp_index] != eState::TYPE_RESTORED) {
    const int max_hp =
        field_states[hp_index] == eState::TYPE_RESET ? SaveRules::MAX_HP_MIN : std::get<int>(values[hp_index]);
    const int holding = SaveRules::GetMaxHpHolding(banked);
    if (holding > max_hp) {
      // Has to be noted before the state is overwritten below, since it picks the wording in
      // GetNotice.
      max_hp_unread = field_states[hp_index] == eState::TYPE_RESET;
      values[hp_index] = holding;
      max_hp_from_exp = holding;
      field_states[hp_index] = eState::TYPE_CORRECTED;
    }
  }
  // Worked out afresh because the block above may have raised it. After a raise the EXP is below
  // the next cost, except at the cap of 100, where it can still be cut.
  const int max_hp =
      field_states[hp_index] == eState::TYPE_RESET ? SaveRules::MAX_HP_MIN : std::get<int>(values[hp_index]);
  const int sound = SaveRules::ToRange(eMainField::EXP, banked, max_hp);
  values[exp_index] = sound;
  field_states[exp_index] = sound == exp && exact ? eState::TYPE_RESTORED : eState::TYPE_CORRECTED;
}

void SaveSalvage::ReadBestList(SqliteDatabase& db, eTable table, BestList& list)
{
  list = BestList();
  try {
    // A place outside 1 to 3 comes back as NULL and its row is skipped, which keeps the index
    // below within the three slots.
    SqliteTable rows = db.Execute("select case when typeof(f0) = 'integer' and f0 between 1 and 3 then f0 end as p, " +
                                  WideIntColumns("f1") + " from " + SaveRules::TableName(table));
    for (size_t r = 0; r < rows.rows.size(); ++r) {
      const std::optional<int> place = SaveCheck::IntOf(rows.GetCell(r, "p"));
      const std::optional<int> floor = SaveCheck::IntOf(rows.GetCell(r, "v"));
      if (!place || !floor) {
        continue;
      }
      const auto i = static_cast<size_t>(*place - 1);
      const int sound = std::max(*floor, 0);
      const bool wide = SaveCheck::IntOf(rows.GetCell(r, "w")).value_or(0) != 0;
      eState state = sound == *floor && !wide ? eState::TYPE_RESTORED : eState::TYPE_CORRECTED;
      // A state other than reset means an earlier row already filled this place. Floors 10 and
      // then 12 for place 1 leave 12, and the place counts as corrected whichever row wins.
      if (list.states[i] != eState::TYPE_RESET) {
        // Two rows for one place: the higher floor stays.
        state = eState::TYPE_CORRECTED;
        if (list.floors[i] >= sound) {
          list.states[i] = state;
          continue;
        }
      }
      list.floors[i] = sound;
      list.states[i] = state;
    }
  } catch (const SqliteException&) {
    list = BestList();
    return;
  }
  std::array<int, 3> sorted = list.floors;
  std::sort(sorted.begin(), sorted.end(), std::greater<int>());
  // Floors 5, 9, 7 become 9, 7, 5 and all three places count as corrected; Worse leaves a place
  // that no row supplied as reset instead of promoting it.
  if (sorted != list.floors) {
    list.floors = sorted;
    for (eState& state : list.states) {
      state = Worse(state, eState::TYPE_CORRECTED);
    }
  }
}

void SaveSalvage::ReadPosted(SqliteDatabase& db)
{
  posted.clear();
  posted_state = eState::TYPE_RESET;
  try {
    SqliteTable rows =
        db.Execute("select case when typeof(f0) = 'integer' and f0 between 0 and 99991231 then f0 end as d, " +
                   WideIntColumns("f1") + " from t3");
    // Set once the query has worked, so a readable table without rows counts as restored, not as
    // reset.
    posted_state = eState::TYPE_RESTORED;
    for (size_t r = 0; r < rows.rows.size(); ++r) {
      const std::optional<int> date = SaveCheck::IntOf(rows.GetCell(r, "d"));
      const std::optional<int> floor = SaveCheck::IntOf(rows.GetCell(r, "v"));
      if (!date || !floor || !SaveRules::IsPostedDate(*date)) {
        posted_state = eState::TYPE_CORRECTED; // a row that names no board is dropped
        continue;
      }
      const int sound = std::max(*floor, 0);
      if (sound != *floor || SaveCheck::IntOf(rows.GetCell(r, "w")).value_or(0) != 0) {
        posted_state = eState::TYPE_CORRECTED;
      }
      auto [it, inserted] = posted.emplace(*date, sound);
      if (!inserted) {
        posted_state = eState::TYPE_CORRECTED; // one row per board: the highest floor stays
        it->second = std::max(it->second, sound);
      }
    }
  } catch (const SqliteException&) {
    posted.clear();
    posted_state = eState::TYPE_RESET;
    return;
  }
  // Beyond the bound, the oldest days go; the all-time board (date 0) sorts first and is kept.
  while (static_cast<int>(posted.size()) > SaveRules::POSTED_ROWS_MAX) {
    posted.erase(std::next(posted.begin()));
    posted_state = eState::TYPE_CORRECTED;
  }
}

void SaveSalvage::Write(SqliteDatabase& fresh) const
{
  fresh.RunTransaction([&] {
    for (int i = 0; i < SaveManager::MAIN_FIELD_COUNT; ++i) {
      const auto index = static_cast<size_t>(i);
      // The state decides, not the value: a daily date moved to 0 and then reset still has that 0
      // in values, and it must not reach the file.
      if (field_states[index] == eState::TYPE_RESET) {
        continue;
      }
      const std::string& set = SaveStatements::FieldWrite(static_cast<eMainField>(i));
      if (const std::string* text = std::get_if<std::string>(&values[index])) {
        fresh.Write(set, {std::string_view(*text)});
      } else {
        fresh.Write(set, {std::get<int>(values[index])});
      }
    }
    for (eTable table : {eTable::TYPE_DAILY, eTable::TYPE_TOTAL}) {
      const BestList& list = table == eTable::TYPE_DAILY ? daily : total;
      for (size_t i = 0; i < list.floors.size(); ++i) {
        // Places are written whatever their state, so a reset place gets floor 0. The statement
        // takes the floor first and the place second, counted from 1.
        fresh.Write(SaveStatements::BestListWrite(table), {list.floors[i], static_cast<int32_t>(i + 1)});
      }
    }
    for (const auto& [date, floor] : posted) {
      // These are inserts and nothing is cleared first, so the fresh copy must come without posted
      // rows of its own.
      fresh.Write(SaveStatements::PostedInsert(), {date, floor});
    }
  });
}

SaveSalvage::eState SaveSalvage::GetFieldState(eMainField field) const
{
  return field_states[static_cast<size_t>(field)];
}

// Combines the fields of a group with the states kept outside them: today's group has its date and
// three places, the all-time group three places, the posted group one state for its whole table.
// Every group yields at least one state; an empty result would pass the all-lost test in GetNotice
// as 0 == 0.
std::vector<eState> SaveSalvage::GroupStates(int group) const
{
  std::vector<eState> states;
  for (eMainField field : Groups()[static_cast<size_t>(group)].fields) {
    states.push_back(GetFieldState(field));
  }
  if (group == GROUP_DAILY || group == GROUP_TOTAL) {
    const BestList& list = group == GROUP_DAILY ? daily : total;
    states.insert(states.end(), list.states.begin(), list.states.end());
  }
  if (group == GROUP_POSTED) {
    states.push_back(posted_state);
  }
  return states;
}

bool SaveSalvage::IsAnythingRead() const
{
  for (int g = 0; g < static_cast<int>(Groups().size()); ++g) {
    for (eState state : GroupStates(g)) {
      // A posted table that could be read but holds no rows is enough, because its state is
      // restored.
      if (state != eState::TYPE_RESET) {
        return true;
      }
    }
  }
  return false;
}

std::string SaveSalvage::GetNotice(const std::string& kept_path) const
{
  std::vector<std::string> restored;
  std::vector<std::string> corrected;
  std::vector<std::string> reset;
  for (int g = 0; g < static_cast<int>(Groups().size()); ++g) {
    if (g == GROUP_MAX_HP && max_hp_from_exp > 0) {
      continue; // a sentence of its own below
    }
    const std::vector<eState> states = GroupStates(g);
    const std::string name = Groups()[static_cast<size_t>(g)].name;
    const auto lost = std::count(states.begin(), states.end(), eState::TYPE_RESET);
    const auto moved = std::count(states.begin(), states.end(), eState::TYPE_CORRECTED);
    // The worst state decides the wording: one lost value out of four marks the group as partly
    // reset, and values corrected beside it are not mentioned.
    if (lost == static_cast<long>(states.size())) {
      reset.push_back(name);
    } else if (lost > 0) {
      reset.push_back(name + "の一部");
    } else if (moved > 0) {
      corrected.push_back(name);
    } else {
      restored.push_back(name);
    }
  }

  std::string notice = "セーブデータが破損していたため、読み取れたデータで作り直しました。";
  // A long list of what came through reads as noise next to what did not; it is summed up.
  const bool changed = !corrected.empty() || !reset.empty() || max_hp_from_exp > 0;
  // Up to three restored groups are named; from four on, one closing sentence covers them,
  // provided something else was changed for it to contrast with.
  const bool sum_up = restored.size() > 3 && changed;
  if (!changed) {
    notice += "データはすべて復元しました。";
  } else if (!restored.empty() && !sum_up) {
    notice += JoinNames(restored) + "は復元しました。";
  }
  if (!corrected.empty()) {
    notice += JoinNames(corrected) + "は範囲外の値を直して復元しました。";
  }
  if (!reset.empty()) {
    notice += JoinNames(reset) + "はリセットされました。";
  }
  if (max_hp_from_exp > 0) {
    notice += std::string(max_hp_unread ? "最大HPは読み取れなかったため" : "最大HPは範囲外だったため") +
              "、経験値に見合う" + std::to_string(max_hp_from_exp) + "にしました。";
  }
  if (sum_up) {
    notice += "それ以外はすべて復元しました。";
  }
  return notice + "元のファイル: " + kept_path;
}

std::string SaveSalvage::GetSummary() const
{
  int counts[3] = {0, 0, 0};
  for (int g = 0; g < static_cast<int>(Groups().size()); ++g) {
    for (eState state : GroupStates(g)) {
      // The state's number is the index, so the order is restored, corrected, reset. The posted
      // floors count as one value however many rows there are.
      ++counts[static_cast<int>(state)];
    }
  }
  return std::to_string(counts[0]) + " values restored, " + std::to_string(counts[1]) + " corrected, " +
         std::to_string(counts[2]) + " reset";
}
