#pragma once
// The game's only persistent store: the SQLite file "sorano.db" in the data folder, holding the
// profile row (t0), today's and the all-time three best floors (t1, t2) and the highest floor
// posted per online board (t3). Every SQL text the game runs is built here. Each operation runs
// its statement at once with auto-commit on the game thread; nothing is cached, and SQLite's
// rollback journal keeps every write whole across a crash or power loss.
//
// A damaged save file is found when the store opens: the file must pass SQLite's quick check and
// hold the four tables with their columns in order and their affinities, exactly one profile
// row, the places 1, 2, 3 in both best lists, and in every cell a value of the column's kind (no
// NULL, no text in an integer column, integers within 32 bits). A damaged file is never deleted
// or repaired: it is moved aside, with its journal, under a dated name in the same folder
// ("sorano-damaged-20250101-093000.db"), the shipped copy is installed in its place, an error is
// logged and GetResetNotice() holds a message for the player naming the old file. A read that
// still meets damage later (a missing row, NULL, a wrong kind of value, SQLite reporting the file
// corrupt) takes the same path and then answers from the fresh file.
//
// When no usable file can be had (the shipped copy is missing or itself damaged, the data folder
// cannot be written, a damaged file cannot be moved aside) the game runs on without saving:
// reads give the values of a fresh profile, writes are dropped with a warning, the export and the
// transfer operations fail (raise or return false) so that nothing is uploaded or marked applied
// on the strength of data that is not there, and GetResetNotice() says that nothing is saved.

#include "platform/Manager.h"
#include "save/SqliteDatabase.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class SaveManager : public Manager<SaveManager>
{
public:
  SORANO_COMPONENT(SaveManager)

  /// The tables of the file: table "t" + value.
  enum class eTable
  {
    TYPE_MAIN = 0,   // t0: the profile row
    TYPE_DAILY = 1,  // t1: today's best floors
    TYPE_TOTAL = 2,  // t2: the all-time best floors
    TYPE_SERVER = 3, // t3: the highest floor posted per online board
    TYPE_MAX = 4,    // number of tables
  };

  /// The columns of the profile row t0: column "f" + value.
  enum class eMainField
  {
    NAME = 0,               // text: the display name, empty until the player names themselves
    EXP = 1,                // banked EXP
    MAX_HP = 2,             // maximum HP
    DAILY_DATE = 3,         // date number (yyyyMMdd) of today's list
    SE = 4,                 // sound-effect volume in tenths
    BGM = 5,                // music volume in tenths
    REVIEW = 6,             // 1 once the review request was answered
    TRANSFER_PSW = 7,       // text: the last transfer password issued
    TRANSFER_MAKE_DATE = 8, // date number of that issue
    TRANSFER_RUN_DATE = 9,  // date number of the last transfer applied here
    CUSTOM_ID = 10,         // text: the identifier the game signs in with
    MASTER_ID = 11,         // text: the backend's identifier of that account
    PLAY_COUNT = 12,        // finished runs
    TUTORIAL = 13,          // 1 once the tutorial is done
    SUB_INT1 = 14,          // reserved integers, carried by transfers only
    SUB_INT2 = 15,
    SUB_INT3 = 16,
    SUB_INT4 = 17,
    SUB_TEXT1 = 18, // reserved texts, likewise
    SUB_TEXT2 = 19,
  };

  /// The columns of today's list t1.
  enum class eDailyField
  {
    NO = 0,    // the place, 1 to 3 (1 is the best)
    FLOOR = 1, // the floor of that place, 0 when empty
  };

  /// The columns of the all-time list t2.
  enum class eTotalField
  {
    NO = 0,
    FLOOR = 1,
  };

  /// The columns of the posted floors t3.
  enum class eServerField
  {
    DATE = 0,  // the board's date number, 0 for the all-time board
    FLOOR = 1, // the highest floor posted to it from this profile
  };

  /// Number of eMainField members (the columns of t0).
  static constexpr int MAIN_FIELD_COUNT = 20;

  /// Registers the single instance, then opens "sorano.db" in the data folder (Open).
  void Awake() override;

  /// Opens the save file at `data_path`, installing the shipped copy `shipped_path` byte for byte
  /// when there is no file yet, and checks it (see the top of this file). Returns true when the
  /// store saves, false when the game must run without saving. May be called again to reopen;
  /// Awake calls it, and tests call it without a scene.
  bool Open(const std::string& data_path, const std::string& shipped_path);
  /// True while a checked save file is open, so that writes are kept.
  bool IsOpen() const { return sqlDB.IsOpen(); }

  /// A message for the player about the save file (it was reset, or nothing can be saved in this
  /// session), empty when there is none. Set by Open and by a read that met damage; it stays until
  /// ClearResetNotice, so the game shows it once and then clears it.
  const std::string& GetResetNotice() const { return reset_notice; }
  void ClearResetNotice() { reset_notice.clear(); }

  /// Writes one integer field of the profile row.
  void SetData(eMainField field, int val);
  /// Writes one text field of the profile row, passing `val` as a bound parameter so that every
  /// character is kept. A line break, which the transfer text cannot carry, becomes a space.
  void SetData(eMainField field, const std::string& val);
  /// Adds one to an integer field (the play count).
  void AddCount(eMainField field);
  /// Reads one field of the profile row.
  int GetInt(eMainField field);
  std::string GetString(eMainField field);

  /// Writes the floor of place `no` (1 to 3) of today's list; a place without a row is left alone.
  void SetDaily(int no, int floor);
  /// Replaces `list` by today's floors of places 1, 2, 3, in that order.
  void GetDailyList(std::vector<int>& list);
  /// As SetDaily and GetDailyList, for the all-time list.
  void SetTotal(int no, int floor);
  void GetTotalList(std::vector<int>& list);

  /// The floor posted to the board of date number `date`, 0 when none was.
  int GetServerFloor(int date);
  /// Records `floor` as posted to the board of `date`: inserts its row or replaces its floor.
  void SetServerData(int floor, int date);

  /// Appends the transfer text of the whole file to `sql_list`: per table t0 to t3 its delete line
  /// and, when it has rows, its insert line. Raises SqliteException when the store is not open or
  /// a cell cannot be written in that form; nothing is appended then.
  void GetTransferSQL(std::vector<std::string>& sql_list);
  /// Runs one line of a received transfer text on its own (auto-commit). Only the delete and
  /// insert lines of the save tables are run; anything else raises SqliteException unrun, as does
  /// a line SQLite rejects, or any line while the store is not open.
  void ExecuteQuery(const std::string& str);
  /// Applies a whole received transfer text (its lines in order) as one transaction. Every line is
  /// checked for the shape of a transfer line before any runs; the lines must leave a sound file
  /// (see the top of this file). Returns true once committed; on any failure the file is left
  /// exactly as it was and false is returned. This is the operation to use for transfers.
  bool ApplyTransferSQL(const std::vector<std::string>& sql_list);

private:
  void MakeTransfer(const std::string& table_name, std::vector<std::string>& list);
  void ReadBestList(eTable table, std::vector<int>& list);

  /// Empty when the open file is sound, otherwise why it is damaged. `with_integrity` adds
  /// SQLite's quick check of the whole file. Raises for failures that say nothing about the
  /// file's content (busy, I/O), which are not damage.
  std::string FindDamage(bool with_integrity);
  /// Moves the damaged file aside, installs the shipped copy and sets the notice. Returns true
  /// when a fresh file is open.
  bool ResetDamagedFile(const std::string& reason);
  /// Runs `read` (which fills `damage` when the file breaks what it relies on); on damage resets
  /// the file once and reads again. Gives `fallback` when the store is not open or still fails.
  template <class T>
  T ReadChecked(const char* what, const std::function<std::optional<T>(std::string& damage)>& read, T fallback);
  /// False, with a warning, when the store is not open and the write `what` is dropped.
  bool CanWrite(const std::string& what) const;

  SqliteDatabase sqlDB;     // the open save file
  std::string save_file;    // where the save file lives
  std::string shipped_file; // the packaged copy, installed on first run or after damage
  std::string reset_notice; // see GetResetNotice
};
