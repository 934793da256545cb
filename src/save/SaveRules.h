#pragma once
// What a sound save file holds: the names and kinds of its tables and columns, and the values the
// game can play with in each of them. The store checks every value against these rules when it
// opens a file, when it takes in a transfer and when it writes; a loaded value outside them is
// moved to the nearest sound one, a transfer holding one is refused whole.
//
// The profile row (t0):
//   NAME, TRANSFER_PSW, CUSTOM_ID, MASTER_ID,   text without NUL, carriage return or line feed
//   SUB_TEXT1, SUB_TEXT2                        (the transfer text is split at line breaks), at
//                                               most TEXT_MAX_BYTES long
//   EXP                                         0 … GetHpUpScore(MAX_HP) − 1
//   MAX_HP                                      MAX_HP_MIN … MAX_HP_CAP
//   DAILY_DATE, TRANSFER_MAKE_DATE,             a real calendar date number (yyyyMMdd, year 1970
//   TRANSFER_RUN_DATE                           to 9999) or 0
//   SE, BGM                                     0 … VOLUME_MAX
//   REVIEW, TUTORIAL                            0 or 1
//   PLAY_COUNT                                  0 or more
//   SUB_INT1 … SUB_INT4                         any 32-bit integer, carried along untouched
// The best lists (t1, t2): the places 1, 2, 3, floors 0 or more, highest first.
// The posted floors (t3): at most one row per date, each date a real date or 0 (the all-time
// board), floors 0 or more, at most POSTED_ROWS_MAX rows. A date ahead of the device's clock is
// sound: the clock may have been set back since the post.
// A file written by a newer build may hold more: columns after the last one named here, tables
// other than t0 … t3. They are left as they are.

#include "save/SaveManager.h"

#include <string>
#include <string_view>
#include <vector>

class SaveRules
{
public:
  using eTable = SaveManager::eTable;
  using eMainField = SaveManager::eMainField;

  /// The starting maximum HP, which the cost table begins from.
  static constexpr int MAX_HP_MIN = 20;
  /// A new player's volumes, as the shipped save file holds them (assets/save/schema.sql).
  static constexpr int SE_DEFAULT = 5;
  static constexpr int BGM_DEFAULT = 3;
  /// No honest play gets here: the points from 20 to 100 cost about 7·10⁹ EXP together.
  static constexpr int MAX_HP_CAP = 100;
  static constexpr int VOLUME_MAX = 10;
  static constexpr int BEST_LIST_PLACES = 3;
  /// One row per board day; more than fifty years of daily play is no honest file.
  static constexpr int POSTED_ROWS_MAX = 20000;
  /// The longest text a profile field holds: a name of twelve characters takes at most 48 bytes,
  /// an identifier or a password less.
  static constexpr size_t TEXT_MAX_BYTES = 256;
  /// The longest transfer text taken in: a profile with the most posted floors and the longest
  /// texts comes to about 0.6 MB.
  static constexpr size_t TRANSFER_TEXT_MAX_BYTES = 1024 * 1024;

  /// "t" + the table's number.
  static std::string TableName(eTable table);
  /// "f" + the field's number.
  static std::string ColumnName(int field);
  static bool IsTextField(eMainField field);
  /// Per column of `table`, in column order: true for text, false for integers.
  static std::vector<bool> ColumnKinds(eTable table);

  /// EXP needed for the next maximum-HP point at maximum HP `hp`: 1.15^(hp − 20) · (200·hp − 3800)
  /// in single precision, truncated; 2147483647 where that does not fit.
  static int GetHpUpScore(int hp);
  /// The lowest maximum HP (MAX_HP_MIN … MAX_HP_CAP) at which `exp` is below the cost of the next
  /// point: the least a profile holding that much EXP can have reached.
  static int GetMaxHpHolding(int exp);

  /// A real calendar day as yyyyMMdd (year 1970 to 9999), or 0.
  static bool IsDateNumber(int value);
  /// A date a posted-floor row may hold: a real day or 0, whatever the device's clock says.
  static bool IsPostedDate(int date);
  /// Whether `value` is sound for the integer field `field`; `max_hp` bounds EXP.
  static bool IsInRange(eMainField field, int value, int max_hp);
  /// The sound value nearest to `value` for `field` (itself when it is sound).
  static int ToRange(eMainField field, int value, int max_hp);
  /// Text a profile field may hold: no NUL, carriage return or line feed (the transfer text
  /// cannot carry them), at most TEXT_MAX_BYTES.
  static bool IsStorableText(std::string_view text);
  /// `text` with line breaks turned into spaces, NULs and bytes that are no UTF-8 dropped, cut
  /// to TEXT_MAX_BYTES at a character's end.
  static std::string ToStorableText(std::string_view text);
};
