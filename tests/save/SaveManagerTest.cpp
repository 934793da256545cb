// The save store's operations and its transfer text, on files laid out like the shipped one.

#include "save/SaveManager.h"
#include "save/SaveTestFiles.h"
#include "save/SqliteException.h"

#include <filesystem>

namespace {
using eMainField = SaveManager::eMainField;

// A name that a naive export or a hand-built statement would break.
const std::string TRICKY_NAME = "O'Neil \"Ace\", (1st) \"\" ''";
} // namespace

TEST_F(SaveTest, InstallsTheShippedCopyOnlyWhenNoFileExists)
{
  {
    SaveManager store;
    ASSERT_TRUE(store.Open(data_path, shipped_path));
    EXPECT_EQ(store.GetResetNotice(), "");
  }
  // Byte for byte, but for the header fields that the store's log rewrites while it is open.
  EXPECT_TRUE(WithoutHeaderCounters(ReadBytes(data_path)) == WithoutHeaderCounters(ReadBytes(shipped_path)));
  {
    SaveManager store;
    ASSERT_TRUE(store.Open(data_path, shipped_path));
    store.SetData(eMainField::MAX_HP, 33);
  }
  // A newer shipped copy never replaces the player's file.
  RunSql(shipped_path, "UPDATE t0 SET f2 = 99");
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  EXPECT_EQ(store.GetInt(eMainField::MAX_HP), 33);
}

TEST_F(SaveTest, WritesGoToTheLogWhileOpenAndAClosedSaveIsOneFile)
{
  const std::string row = "t0: TEXT/3: INTEGER/1:7 INTEGER/1:20 ";
  {
    SaveManager store;
    ASSERT_TRUE(store.Open(data_path, shipped_path));
    store.SetData(eMainField::EXP, 7);
    EXPECT_TRUE(std::filesystem::exists(data_path + "-wal"));
    EXPECT_NE(Dump(data_path).find(row), std::string::npos); // another reader sees the commit at once
  }
  // In the rollback journal's format (header bytes 18 and 19), as copies and older builds expect.
  EXPECT_EQ(ListFiles(dir), std::vector<std::string>{"sorano.db"});
  const std::string bytes = ReadBytes(data_path);
  ASSERT_GT(bytes.size(), 20u);
  EXPECT_EQ(bytes.substr(18, 2), std::string("\x01\x01"));
  EXPECT_NE(Dump(data_path).find(row), std::string::npos);
}

TEST_F(SaveTest, ProfileFieldsAreWrittenAtOnceAndReadBack)
{
  {
    SaveManager store;
    ASSERT_TRUE(store.Open(data_path, shipped_path));
    EXPECT_EQ(store.GetInt(eMainField::MAX_HP), 20);
    EXPECT_EQ(store.GetString(eMainField::NAME), "");
    store.SetData(eMainField::EXP, 123);
    store.SetData(eMainField::NAME, TRICKY_NAME);
    store.SetData(eMainField::CUSTOM_ID, "0123456789"); // digits only: must stay text
    store.SetData(eMainField::MASTER_ID, "master");
    EXPECT_FALSE(store.SetData(eMainField::MASTER_ID, "line\nbreak")); // an export could not carry it
    store.AddCount(eMainField::PLAY_COUNT);
    EXPECT_EQ(store.GetInt(eMainField::PLAY_COUNT), 1);
    store.AddCount(eMainField::PLAY_COUNT);
  }
  // Every write reached the file: a second store sees it, each value in its own storage class.
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  EXPECT_EQ(store.GetInt(eMainField::EXP), 123);
  EXPECT_EQ(store.GetString(eMainField::NAME), TRICKY_NAME);
  EXPECT_EQ(store.GetString(eMainField::CUSTOM_ID), "0123456789");
  EXPECT_EQ(store.GetString(eMainField::MASTER_ID), "master");
  EXPECT_EQ(store.GetInt(eMainField::PLAY_COUNT), 2);
  EXPECT_EQ(store.GetResetNotice(), "");
}

TEST_F(SaveTest, BestListsReadInPlaceOrderAndWriteOnlyExistingPlaces)
{
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  std::vector<int> list = {7, 7, 7, 7, 7};
  store.GetDailyList(list);
  EXPECT_EQ(list, (std::vector<int>{0, 0, 0}));

  store.SetDaily(3, 4);
  store.SetDaily(1, 15);
  store.SetDaily(2, 8);
  store.SetDaily(4, 99); // no such place: nothing changes, nothing is added
  store.SetTotal(1, 30);
  store.GetDailyList(list);
  EXPECT_EQ(list, (std::vector<int>{15, 8, 4}));
  store.GetTotalList(list);
  EXPECT_EQ(list, (std::vector<int>{30, 0, 0}));
  std::string dump = Dump(data_path);
  EXPECT_EQ(dump.find("INTEGER/1:99"), std::string::npos) << dump;
}

TEST_F(SaveTest, PostedFloorsInsertThenUpdateInPlace)
{
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  EXPECT_EQ(store.GetServerFloor(20250314), 0);
  store.SetServerData(12, 20250314);
  EXPECT_EQ(store.GetServerFloor(20250314), 12);
  store.SetServerData(19, 20250314);
  store.SetServerData(7, 0); // the all-time board
  EXPECT_EQ(store.GetServerFloor(20250314), 19);
  EXPECT_EQ(store.GetServerFloor(0), 7);
  EXPECT_EQ(store.GetServerFloor(20250315), 0);
  // Only a board's date is kept: a real day, or 0. A day after tomorrow is one too: the device's
  // clock may have been set back since the post.
  for (int date : {20250230, -1, 2025}) {
    store.SetServerData(4, date);
    EXPECT_EQ(store.GetServerFloor(date), 0) << date;
  }
  store.SetServerData(4, 20250611);
  EXPECT_EQ(store.GetServerFloor(20250611), 4);
  store.SetServerData(5, 20990101);
  EXPECT_EQ(store.GetServerFloor(20990101), 5);

  std::string dump = Dump(data_path);
  EXPECT_NE(dump.find("t3: INTEGER/1:20250314 INTEGER/1:19\nt3: INTEGER/1:0 INTEGER/1:7\n"), std::string::npos) << dump;
}

TEST_F(SaveTest, ExportOfAFreshFileIsSevenLines)
{
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  std::vector<std::string> lines = {"kept"};
  store.GetTransferSQL(lines);
  const std::vector<std::string> expected = {
      "kept",
      "DELETE FROM t0",
      "INSERT INTO t0 values "
      "(\"\",\"0\",\"20\",\"0\",\"5\",\"3\",\"0\",\"\",\"0\",\"0\",\"\",\"\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"\","
      "\"\")",
      "DELETE FROM t1",
      "INSERT INTO t1 values (\"1\",\"0\"),(\"2\",\"0\"),(\"3\",\"0\")",
      "DELETE FROM t2",
      "INSERT INTO t2 values (\"1\",\"0\"),(\"2\",\"0\"),(\"3\",\"0\")",
      "DELETE FROM t3",
  };
  EXPECT_EQ(lines, expected);

  store.SetServerData(5, 20250101);
  store.SetServerData(9, 0);
  lines.clear();
  store.GetTransferSQL(lines);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[7], "INSERT INTO t3 values (\"20250101\",\"5\"),(\"0\",\"9\")");
}

TEST_F(SaveTest, ExportCarriesEveryValueToAnotherFileUnchanged)
{
  SaveManager sender;
  ASSERT_TRUE(sender.Open(data_path, shipped_path));
  sender.SetData(eMainField::NAME, TRICKY_NAME);
  sender.SetData(eMainField::CUSTOM_ID, "0042");
  sender.SetData(eMainField::EXP, 77);
  sender.SetDaily(1, 21);
  sender.SetTotal(1, 40);
  sender.SetServerData(21, 20250101);
  std::vector<std::string> lines;
  sender.GetTransferSQL(lines);

  // Applied as one transaction and line by line, the receivers end up identical to the sender,
  // storage classes included.
  std::filesystem::create_directories(dir + "/a");
  std::filesystem::create_directories(dir + "/b");
  SaveManager whole;
  SaveManager by_line;
  ASSERT_TRUE(whole.Open(dir + "/a/sorano.db", shipped_path));
  ASSERT_TRUE(by_line.Open(dir + "/b/sorano.db", shipped_path));
  whole.SetServerData(3, 20241231); // gone after the transfer
  std::string text;
  for (const std::string& line : lines) {
    text += (text.empty() ? "" : "\n") + line;
  }
  ASSERT_EQ(whole.ApplyTransfer(text, 0), SaveManager::eApplyResult::TYPE_APPLIED);
  for (const std::string& line : lines) {
    by_line.ExecuteQuery(line);
  }
  EXPECT_EQ(Dump(dir + "/a/sorano.db"), Dump(data_path));
  EXPECT_EQ(Dump(dir + "/b/sorano.db"), Dump(data_path));
  EXPECT_EQ(whole.GetString(eMainField::NAME), TRICKY_NAME);
  EXPECT_EQ(whole.GetString(eMainField::CUSTOM_ID), "0042");
  EXPECT_EQ(whole.GetInt(eMainField::EXP), 77);
  EXPECT_EQ(whole.GetServerFloor(20241231), 0);

  // The day of the transfer is stored in the same step; a text with an empty line is refused.
  ASSERT_EQ(whole.ApplyTransfer(text, TODAY), SaveManager::eApplyResult::TYPE_APPLIED);
  EXPECT_EQ(whole.GetInt(eMainField::TRANSFER_RUN_DATE), TODAY);
  EXPECT_EQ(whole.ApplyTransfer(text + "\n", 0), SaveManager::eApplyResult::TYPE_INVALID_DATA);
  EXPECT_EQ(whole.GetInt(eMainField::TRANSFER_RUN_DATE), TODAY);
}

TEST_F(SaveTest, ReapplyingAnExportOnItsOwnFileChangesNothing)
{
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  store.SetData(eMainField::NAME, TRICKY_NAME);
  store.SetData(eMainField::TRANSFER_MAKE_DATE, 20250101);
  store.SetDaily(1, 5);
  store.SetServerData(5, 0);
  const std::string before = Dump(data_path);
  std::vector<std::string> first;
  store.GetTransferSQL(first);

  ASSERT_TRUE(store.ApplyTransferSQL(first, 0) == SaveManager::eApplyResult::TYPE_APPLIED);
  EXPECT_EQ(Dump(data_path), before);
  std::vector<std::string> second;
  store.GetTransferSQL(second);
  EXPECT_EQ(second, first);
}

TEST_F(SaveTest, AFailingTransferLeavesTheFileExactlyAsItWas)
{
  struct Case
  {
    const char* what;
    std::vector<std::string> tail; // run after a valid export of the file
  };
  const std::vector<Case> cases = {
      // Lines of the right shape that SQLite or the check after them rejects.
      {"too few values", {"DELETE FROM t0", "INSERT INTO t0 values (\"x\")"}},
      {"best list left empty", {"DELETE FROM t1"}},
      {"text in an integer column",
       {"DELETE FROM t1", "INSERT INTO t1 values (\"1\",\"x\"),(\"2\",\"0\"),(\"3\",\"0\")"}},
      {"second profile row",
       {"INSERT INTO t0 values (\"\",\"0\",\"20\",\"0\",\"5\",\"3\",\"0\",\"\",\"0\",\"0\",\"\",\"\","
        "\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"\",\"\")"}},
      // Lines that are no transfer lines at all: refused before anything runs.
      {"another statement", {"DROP TABLE t0"}},
      {"another table", {"DELETE FROM t4"}},
      {"sqlite_master", {"DELETE FROM sqlite_master"}},
      {"lower case", {"delete from t3"}},
      {"trailing space", {"DELETE FROM t3 "}},
      {"empty line", {""}},
      {"two statements", {"DELETE FROM t3; DROP TABLE t1"}},
      {"unquoted cell", {"INSERT INTO t3 values (\"1\",2)"}},
      {"single quotes", {"INSERT INTO t3 values ('1','2')"}},
      {"quote breaking out", {"INSERT INTO t3 values (\"1\",\"2\"); DROP TABLE t1; --\")"}},
      {"undoubled quote", {"INSERT INTO t3 values (\"1\"\"),(\"2\")"}},
      {"no rows", {"INSERT INTO t3 values "}},
      {"empty row", {"INSERT INTO t3 values ()"}},
      {"trailing comma", {"INSERT INTO t3 values (\"1\",\"2\"),"}},
      {"line break in a cell", {"INSERT INTO t3 values (\"1\",\"2\n\")"}},
      {"parameter", {"INSERT INTO t3 values (?,?)"}},
  };

  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  store.SetData(eMainField::NAME, TRICKY_NAME);
  store.SetDaily(1, 9);
  store.SetServerData(9, 20250101);
  std::vector<std::string> valid;
  store.GetTransferSQL(valid);
  const std::string bytes = StoredBytes(data_path);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = valid;
    lines.insert(lines.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(store.ApplyTransferSQL(lines, 0), SaveManager::eApplyResult::TYPE_INVALID_DATA);
    EXPECT_EQ(StoredBytes(data_path), bytes);
  }
  EXPECT_EQ(store.GetString(eMainField::NAME), TRICKY_NAME);
  EXPECT_FALSE(std::filesystem::exists(data_path + "-journal"));

  // One line at a time, a line of the wrong shape is refused unrun.
  for (size_t i = 4; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_THROW(store.ExecuteQuery(cases[i].tail[0]), SqliteException);
  }
  EXPECT_EQ(StoredBytes(data_path), bytes);
}
