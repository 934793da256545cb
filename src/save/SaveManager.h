#pragma once
// The game's only persistent store: the SQLite file "sorano.db" in the data folder, holding the
// profile row (t0), today's and the all-time three best floors (t1, t2) and the highest floor
// posted per online board (t3). Every SQL text the game runs is built here (SaveStatements). Each
// operation runs its statements at once on the game thread and has written them through to the
// file when it returns. While the store holds a file that passed its checks and takes writes,
// each commit goes to SQLite's write-ahead log beside it ("sorano.db-wal", synced at every
// commit), which keeps every write whole across a crash or power loss at well under half the
// rollback journal's cost; the next open plays a log left by a crash back into its own file.
// Closing folds the log in, so a closed save is one file in the rollback journal's format. Values
// are bound as parameters, never written into a statement's text, and each statement is prepared
// once and kept by the database for its next use; no value is cached.
// A change of a whole best list is one transaction, so it is never left half written.
//
// The file is checked when the store opens: its shape (SaveCheck) and every value (SaveRules).
// A file that fails is never deleted or patched in place. What can still be read from it, value
// by value, is written into a fresh copy of the shipped file (SaveSalvage), out-of-range values
// moved to the nearest sound one; the fresh file takes the damaged one's place, which is kept
// under a dated name in the same folder ("sorano-damaged-20250101-093000.db"). The log says
// why, and GetResetNotice() tells the player what was restored and what was reset. Only a file
// of which nothing can be read leaves the shipped values. A read or write that meets damage
// later does the same at once, then the on-reload call lets memory follow the repaired file.
//
// Writes are range-checked too: an integer outside its range is stored as the nearest sound
// value (returned, so the caller can keep it), a text holding NUL or a line break is refused.
//
// When the file cannot be written (read-only file or folder), the store reads the player's data
// but keeps no progress, and the notice says so once. When no usable file can be had at all (the
// shipped copy is missing or itself damaged, a damaged file cannot be replaced) the game runs on
// without saving: reads give the values of a fresh profile, writes are dropped with a warning,
// the export and the transfer operations fail so that nothing is uploaded or marked applied on
// the strength of data that is not there.

#include "platform/scene/Manager.h"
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
    SUB_TEXT1 = 18, // text: this device's online sign-in secret; transfer texts leave it empty
                    // (older builds kept it as a reserved text and left it empty)
    SUB_TEXT2 = 19, // reserved text, carried by transfers only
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
  /// Runs the on-reload call once after a repair during play or an applied transfer, so the
  /// values in memory follow the file from the next frame on.
  void Update() override;

  /// Opens the save file at `data_path`, installing the shipped copy `shipped_path` byte for byte
  /// when there is no file yet, and checks it (see the top of this file). Returns true when the
  /// store saves, false when the game must run without saving. May be called again to reopen;
  /// Awake calls it, and tests call it without a scene.
  bool Open(const std::string& data_path, const std::string& shipped_path);
  /// True while a checked save file is open, so that writes are kept.
  bool IsOpen() const { return sqlDB.IsOpen(); }

  /// False when the open file cannot be written (read-only file or folder): reads still work,
  /// writes are dropped.
  bool IsWritable() const { return sqlDB.IsOpen() && writable; }

  /// A message for the player about the save file (what a repair restored and reset, that nothing
  /// is kept in this session, that transfers cannot be applied), empty when there is none. Set by
  /// Open and by any operation that met damage or could not write; it stays until
  /// ClearResetNotice, so the game shows it once and then clears it.
  const std::string& GetResetNotice() const { return reset_notice; }
  void ClearResetNotice() { reset_notice.clear(); }
  /// The platform could not keep the data folder where it lasts (a browser's storage refused or
  /// full): the player gets the notice of a folder that cannot be written. Writes go on.
  void ReportNotKept();

  /// Called after the file was replaced while the game runs (a repair during play, an applied
  /// transfer), so that values held in memory are read again. Not called from inside itself.
  void SetOnReload(std::function<void()> callback) { on_reload = std::move(callback); }

  /// Writes one integer field of the profile row, moved into its range first (SaveRules).
  /// Returns the value the field holds now, which is `val` unless that was out of range.
  int SetData(eMainField field, int val);
  /// Writes one text field of the profile row, passing `val` as a bound parameter so that every
  /// character is kept. A text holding NUL or a line break, which the transfer text cannot carry,
  /// or longer than SaveRules::TEXT_MAX_BYTES, is refused with a warning and false; true otherwise
  /// (also when nothing is saved).
  bool SetData(eMainField field, const std::string& val);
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
  /// Writes the floors of `list` to places 1, 2, 3 … of today's list (as SetDaily, place by
  /// place) in one transaction: when any place cannot be written, none is, and the file keeps
  /// the whole list it had.
  void SetDailyList(const std::vector<int>& list);
  /// As SetDailyList, for the all-time list.
  void SetTotalList(const std::vector<int>& list);

  /// The floor posted to the board of date number `date`, 0 when none was.
  int GetServerFloor(int date);
  /// Records `floor` as posted to the board of `date`: inserts its row or replaces its floor.
  void SetServerData(int floor, int date);
  /// Forgets every posted floor (empties t3), so that the next runs post to every board again.
  /// The best lists are not touched.
  void ClearServerData();

  /// Appends the transfer text of the whole file to `sql_list`: per table t0 to t3 its delete line
  /// and, when it has rows, its insert line. Raises SqliteException when the store is not open or
  /// a cell cannot be written in that form; nothing is appended then.
  void GetTransferSQL(std::vector<std::string>& sql_list);
  /// Runs one delete or insert line of the save tables on its own (auto-commit); anything else
  /// raises SqliteException unrun, as does a line SQLite rejects, or any line while the store is
  /// not open. Not for transfers: a failure halfway would leave the file half replaced. Received
  /// transfer texts go through ApplyTransfer.
  void ExecuteQuery(const std::string& str);

  /// What applying a received transfer text came to.
  enum class eApplyResult
  {
    TYPE_APPLIED = 0,      // committed: the file holds the transferred profile, lists and posts
    TYPE_INVALID_DATA = 1, // not a sound transfer text; nothing was run, the file is unchanged
    TYPE_NOT_SAVED = 2,    // the store cannot write now (no usable file, read-only, disk failure);
                           // the file is unchanged
  };
  /// Applies a received transfer text, all or nothing, in one transaction. A text longer than
  /// SaveRules::TRANSFER_TEXT_MAX_BYTES is refused before anything is done with it. `text` is split at
  /// every "\n" (an empty piece is an empty line, which is refused). Every line must be a delete
  /// or insert line of t0 … t3 in the export's form, checked before any runs; after they have run
  /// inside the transaction the file must be sound in shape and every value in range (see
  /// SaveRules; more than POSTED_ROWS_MAX posted floors is refused). When `run_date` is not 0 it
  /// must be a date number and is written to TRANSFER_RUN_DATE in the same transaction. On any
  /// failure the transaction is rolled back, so the file is byte for byte as it was. After a
  /// commit the on-reload call runs (SetOnReload), so memory follows the new file. Main thread.
  eApplyResult ApplyTransfer(const std::string& text, int run_date);
  /// As ApplyTransfer, for the text already split into lines.
  eApplyResult ApplyTransferSQL(const std::vector<std::string>& sql_list, int run_date);

private:
  void MakeTransfer(const std::string& table_name, std::vector<std::string>& list);
  void ReadBestList(eTable table, std::vector<int>& list);
  void WriteBestList(eTable table, const std::vector<int>& list);

  /// Empty when the open file is sound in shape and values, otherwise why not. Raises for
  /// failures that say nothing about the content (busy, I/O).
  std::string FindProblem(bool with_integrity);
  /// Builds a fresh file from what can be read of the open damaged one and puts it in its place
  /// (see the top of this file); sets the notice. Returns true when a sound file is open.
  bool RepairDamagedFile(const std::string& reason);
  /// Runs the on-reload call after a repair outside Open.
  void Reload();
  /// Runs `read` (which fills `damage` when the file breaks what it relies on); on damage repairs
  /// the file once and reads again. Gives `fallback` when the store is not open or still fails.
  /// `read` is called as std::optional<T>(std::string& damage).
  template <class T, class Read> T ReadChecked(const char* what, Read&& read, T fallback);
  /// Runs `write` unless writes are dropped (`what` and the profile column `field`, or -1 for
  /// none, name it in the log); on damage repairs the file and writes once more; a failure to
  /// write is logged and noticed once, not raised.
  template <class Write> void WriteChecked(const char* what, int field, Write&& write);
  /// False, with a warning, when the store cannot write and the write is dropped.
  bool CanWrite(const char* what, int field) const;
  /// Prepares the statements a run's end writes with (play count, best lists, EXP and maximum
  /// HP), so that the end of the first run finds them ready.
  void KeepRunEndStatements();
  /// Says in the log what a newer build added to the open, sound file.
  void LogNewerParts();
  /// Checks whether the open file takes writes; sets `writable` and the notice.
  void ProbeWritable();
  /// Moves the commits of the open, checked, writable file to the write-ahead log; where the log
  /// cannot be kept, the file keeps its rollback journal and a warning says so.
  void UseWriteAheadLog();
  void AddNotice(const std::string& text);

  SqliteDatabase sqlDB;               // the open save file
  std::string save_file;              // where the save file lives
  std::string shipped_file;           // the packaged copy, installed on first run or after damage
  std::string reset_notice;           // see GetResetNotice
  bool writable = true;               // see IsWritable
  bool write_failure_noticed = false; // the player was told once that writes fail
  bool accepts_quoted_text = true;    // this SQLite reads the transfer text's quoted values
  bool in_open = false;               // repairs inside Open need no reload
  bool reloading = false;             // guards the on-reload call against itself
  bool reload_pending = false;        // the file was replaced; Update runs the on-reload call
  std::function<void()> on_reload;    // see SetOnReload
};
