// The statements the store keeps prepared: values bound as parameters (any text comes back as it
// went in), statements reused and finalized with their connection, reads that leave no lock on
// the file, and a best list that is written whole or not at all.

#include "save/SaveManager.h"
#include "save/SaveTestFiles.h"
#include "save/SqliteDatabase.h"
#include "save/SqliteException.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
using eMainField = SaveManager::eMainField;
} // namespace

TEST_F(SaveTest, EveryTextComesBackAsItWentInAndCrossesATransfer)
{
  const std::vector<std::string> texts = {
      "",
      "O'Neil \"Ace\", (1st)",
      "'); DROP TABLE t0; --",
      "\"\"\" '' \\ % _ ; --",
      "? ?1 :name @name $name",
      "ソラノタマ 🌙 住人No.42",
      "0042",
      std::string(127, 'x') + "'\"" + std::string(127, 'y'), // the longest a field holds
  };
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  std::filesystem::create_directories(dir + "/other");
  SaveManager receiver;
  ASSERT_TRUE(receiver.Open(dir + "/other/sorano.db", shipped_path));
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    ASSERT_TRUE(store.SetData(eMainField::NAME, text));
    ASSERT_TRUE(store.SetData(eMainField::SUB_TEXT2, text));
    EXPECT_EQ(store.GetString(eMainField::NAME), text);
    std::vector<std::string> lines;
    store.GetTransferSQL(lines);
    ASSERT_EQ(receiver.ApplyTransferSQL(lines, 0), SaveManager::eApplyResult::TYPE_APPLIED);
    EXPECT_EQ(receiver.GetString(eMainField::NAME), text);
    EXPECT_EQ(receiver.GetString(eMainField::SUB_TEXT2), text);
  }
  // The file holds the last one as text, and nothing else changed on the way.
  EXPECT_EQ(Dump(dir + "/other/sorano.db"), Dump(data_path));
  // A longer one is refused and the field keeps its text.
  for (const std::string& text : {std::string(257, 'x'), std::string(50 * 1024 * 1024, 'x')}) {
    EXPECT_FALSE(store.SetData(eMainField::NAME, text));
    EXPECT_EQ(store.GetString(eMainField::NAME), texts.back());
  }
  EXPECT_EQ(store.GetInt(eMainField::MAX_HP), 20);
  EXPECT_EQ(store.GetResetNotice(), "");
}

TEST_F(SaveTest, AFailureOnOnePlaceLeavesTheWholeBestListAsItWas)
{
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  store.SetDailyList({9, 5, 1});
  store.SetTotalList({40, 30, 20});
  // The third place refuses its write: the first two must not keep theirs.
  RunSql(data_path, "CREATE TRIGGER refuse_third BEFORE UPDATE ON t1 WHEN new.f0 = 3 "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  store.SetDailyList({12, 9, 5});
  std::vector<int> list;
  store.GetDailyList(list);
  EXPECT_EQ(list, (std::vector<int>{9, 5, 1}));
  EXPECT_EQ(store.GetResetNotice(), "セーブデータに書き込めませんでした。この起動中の進行は保存されません。");
  EXPECT_FALSE(std::filesystem::exists(data_path + "-journal"));

  // No transaction was left open: other writes go through, and once the file takes the list
  // again (its statements prepared again after the change of schema) the whole list is written.
  store.SetTotalList({41, 40, 30});
  store.GetTotalList(list);
  EXPECT_EQ(list, (std::vector<int>{41, 40, 30}));
  RunSql(data_path, "DROP TRIGGER refuse_third");
  store.SetDailyList({12, 9, 5});
  store.GetDailyList(list);
  EXPECT_EQ(list, (std::vector<int>{12, 9, 5}));
  // Places beyond the third have no row and are left alone.
  store.SetTotalList({50, 41, 40, 30});
  store.GetTotalList(list);
  EXPECT_EQ(list, (std::vector<int>{50, 41, 40}));
}

TEST_F(SaveTest, ReadsLeaveNoLockOnTheFile)
{
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  store.SetServerData(7, 0);
  store.SetServerData(8, 20250101);
  // Each read stops at the row it needs; a statement left standing on a row would keep the file
  // locked for reading, and another connection could not write.
  EXPECT_EQ(store.GetInt(eMainField::MAX_HP), 20);
  EXPECT_EQ(store.GetString(eMainField::NAME), "");
  EXPECT_EQ(store.GetServerFloor(0), 7);
  std::vector<int> list;
  store.GetDailyList(list);
  RunSql(data_path, "BEGIN EXCLUSIVE; UPDATE t0 SET f14 = 1; COMMIT");
  EXPECT_EQ(store.GetInt(eMainField::SUB_INT1), 1);
}

TEST_F(SaveTest, KeptStatementsAreReusedBoundedAndEndWithTheirConnection)
{
  CreateShippedFile(data_path);
  SqliteDatabase db;
  db.Open(data_path, shipped_path);
  for (int i = 0; i < 3; ++i) {
    db.Write("update t0 set f1 = ?", {i});
  }
  EXPECT_EQ(db.GetKeptCount(), 1);
  {
    SqliteCursor row = db.Query("select f1, f0 from t0", {});
    ASSERT_TRUE(row.Next());
    EXPECT_EQ(row.GetInt(0), 2);
    EXPECT_EQ(row.GetInt(1), std::nullopt); // a text is no integer
    EXPECT_EQ(row.GetText(1), std::string_view(""));
    EXPECT_EQ(row.GetText(7), std::nullopt); // no such column
    // The same statement cannot be run twice at once; another one can.
    EXPECT_THROW(db.Query("select f1, f0 from t0", {}), SqliteException);
    SqliteCursor other = db.Query("select f2 from t0 where f1 = ?", {2});
    ASSERT_TRUE(other.Next());
    EXPECT_EQ(other.GetInt(0), 20);
    EXPECT_FALSE(row.Next());
  }

  // More shapes than are kept: the longest unused ones make room, every answer stays right.
  for (int i = 0; i < SqliteDatabase::KEPT_STATEMENTS + 6; ++i) {
    SqliteCursor row = db.Query("select f2 + " + std::to_string(i) + " from t0", {});
    ASSERT_TRUE(row.Next());
    EXPECT_EQ(row.GetInt(0), 20 + i);
  }
  EXPECT_EQ(db.GetKeptCount(), SqliteDatabase::KEPT_STATEMENTS);

  // What one call refuses, unrun.
  struct Case
  {
    const char* what;
    std::string sql;
    int values;
  };
  const Case cases[] = {
      {"too few values", "update t0 set f1 = ? where f2 = ?", 1},
      {"too many values", "update t0 set f1 = 5", 1},
      {"two statements", "update t0 set f1 = 5; delete from t1", 0},
      {"no statement", " ", 0},
      {"no such column", "update t0 set f99 = 1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(c.values == 0 ? db.Write(c.sql, {}) : db.Write(c.sql, {1}), SqliteException);
  }
  {
    SqliteCursor row = db.Query("select f1, f2 from t0", {});
    ASSERT_TRUE(row.Next());
    EXPECT_EQ(row.GetInt(0), 2);
  }
  std::vector<int> places;
  for (SqliteCursor rows = db.Query("select f0 from t1 order by f0", {}); rows.Next();) {
    places.push_back(*rows.GetInt(0));
  }
  EXPECT_EQ(places, (std::vector<int>{1, 2, 3}));

  // An integer that does not fit 32 bits is damage, as in a whole-table read.
  db.Write("update t0 set f14 = 4294967296", {});
  {
    SqliteCursor row = db.Query("select f14 from t0", {});
    ASSERT_TRUE(row.Next());
    EXPECT_THROW(row.GetInt(0), SqliteException);
    EXPECT_EQ(db.GetLastErrorCode(), SQLITE_MISMATCH);
  }

  db.Close();
  EXPECT_EQ(db.GetKeptCount(), 0);
  EXPECT_THROW(db.Write("update t0 set f1 = ?", {1}), SqliteException);
  // Reopened, the file prepares its statements afresh.
  db.Open(data_path, shipped_path);
  EXPECT_EQ(db.Write("update t0 set f1 = ?", {9}), 1);
  EXPECT_EQ(db.GetKeptCount(), 1);
}
