#pragma once
// What can still be read from a damaged save file, value by value: each profile field, each best
// list place, each posted-floor row. A value of the right kind is kept, moved to the nearest sound
// value when it is out of range (SaveRules); one that cannot be read is left to the fresh file's
// value. Bytes in a text column are read as text, a real in the maximum HP as its whole part. The
// EXP bounds the maximum HP rather than the other way round when the maximum HP was repaired. The result is written
// into a fresh copy of the shipped file, and told to the player in one notice naming what was restored, what was
// corrected and what was reset.

#include "save/SaveManager.h"

#include <array>
#include <map>
#include <string>
#include <variant>
#include <vector>

class SqliteDatabase;

class SaveSalvage
{
public:
  /// How one value came through.
  enum class eState
  {
    TYPE_RESTORED = 0,  // read as it was
    TYPE_CORRECTED = 1, // read, then moved into range
    TYPE_RESET = 2,     // unreadable: the fresh file's value stays
  };

  /// Reads every value of `damaged` that can be read; a failing read only loses what it asked
  /// for, and no value read is cut to fit another one's repair.
  void Read(SqliteDatabase& damaged);
  /// Writes what was read into `fresh`, a copy of the shipped file, in one transaction. Raises
  /// SqliteException when that fails (the copy is then as shipped).
  void Write(SqliteDatabase& fresh) const;

  /// True when at least one value was read.
  bool IsAnythingRead() const;
  /// The player's notice: what was restored, corrected and reset, then the kept file's path.
  std::string GetNotice(const std::string& kept_path) const;
  /// One line for the log: how many values came through each way.
  std::string GetSummary() const;

  eState GetFieldState(SaveManager::eMainField field) const;

private:
  using Value = std::variant<int, std::string>;
  struct BestList
  {
    std::array<int, 3> floors = {0, 0, 0};
    std::array<eState, 3> states = {eState::TYPE_RESET, eState::TYPE_RESET, eState::TYPE_RESET};
  };

  void ReadProfile(SqliteDatabase& db);
  void ReadBestList(SqliteDatabase& db, SaveManager::eTable table, BestList& list);
  void ReadPosted(SqliteDatabase& db);
  /// Takes the EXP read (`exact`: an integer as stored), after the maximum HP.
  void ReadExp(int exp, bool exact);
  /// The states of the values that make up one group of the notice.
  std::vector<eState> GroupStates(int group) const;

  std::array<Value, SaveManager::MAIN_FIELD_COUNT> values;
  std::array<eState, SaveManager::MAIN_FIELD_COUNT> field_states;
  BestList daily;
  BestList total;
  std::map<int, int> posted; // date → floor
  eState posted_state = eState::TYPE_RESET;
  int max_hp_from_exp = 0;    // the maximum HP raised to hold the EXP read, 0 when it was not
  bool max_hp_unread = false; // that maximum HP could not be read at all (rather than out of range)
};
