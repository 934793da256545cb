/*
 * Builds, alters and reads back the SQLite files the store's tests work on, without going through
 * the store. SetUp gives the test its own folder, writes the shipped file there and pins the date;
 * TearDown undoes both. The helpers that run SQL or read tables open their own connection and
 * close it before returning, so they hold no lock while a store has the same file open. SQLite
 * errors surface as failed expectations, not as return values.
 */
#include "save/SaveTestFiles.h"

#include "platform/io/SystemServices.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

void SaveTest::SetUp()
{
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Parameterized tests have '/' in their suite and test names, which the path below would
  // otherwise take for nested folders.
  std::replace(name.begin(), name.end(), '/', '_');
  // The process id keeps test runs going on at the same time out of each other's folders. The
  // remove_all after it clears what an earlier process with the same id may have left.
  dir = (fs::temp_directory_path() / ("sorano_save_" + std::to_string(getpid()) + "_" + name)).string();
  fs::remove_all(dir);
  fs::create_directories(dir + "/shipped");
  // Only the path is set here: nothing exists at data_path until the test or the store creates it,
  // whereas shipped_path is filled below.
  data_path = dir + "/sorano.db";
  shipped_path = dir + "/shipped/sorano.db";
  CreateShippedFile(shipped_path);
  SystemServices::SetDateOverride(TODAY);
}

void SaveTest::TearDown()
{
  SystemServices::ClearDateOverride();
  std::error_code ec;
  // The error_code overload reports a failed deletion in ec instead of throwing out of the
  // teardown.
  fs::remove_all(dir, ec);
}

void SaveTest::CreateShippedFile(const std::string& path)
{
  // The path must not hold these tables yet, as a plain CREATE TABLE fails on an existing one. t0
  // gets its single row, t1 and t2 get places 1 to 3 with value 0, and t3 starts empty.
  RunSql(path, "CREATE TABLE t0 (f0 TEXT, f1 INTEGER, f2 INTEGER, f3 INTEGER, f4 INTEGER, f5 INTEGER, f6 INTEGER,"
               " f7 TEXT, f8 INTEGER, f9 INTEGER, f10 TEXT, f11 TEXT, f12 INTEGER, f13 INTEGER, f14 INTEGER,"
               " f15 INTEGER, f16 INTEGER, f17 INTEGER, f18 TEXT, f19 TEXT);"
               "INSERT INTO t0 VALUES ('', 0, 20, 0, 5, 3, 0, '', 0, 0, '', '', 0, 0, 0, 0, 0, 0, '', '');"
               "CREATE TABLE t1 (f0 INTEGER, f1 INTEGER);"
               "INSERT INTO t1 VALUES (1, 0), (2, 0), (3, 0);"
               "CREATE TABLE t2 (f0 INTEGER, f1 INTEGER);"
               "INSERT INTO t2 VALUES (1, 0), (2, 0), (3, 0);"
               "CREATE TABLE t3 (f0 INTEGER, f1 INTEGER);");
}

void SaveTest::CreateRichFile(const std::string& path)
{
  CreateShippedFile(path);
  const std::string today = std::to_string(TODAY);
  // The updates need no WHERE because they rely on the rows CreateShippedFile has just inserted.
  // CASE picks a value per place, so t1 becomes 9, 5, 1 and t2 becomes 40, 30, 20; the two t3 rows
  // repeat the first place of each list.
  RunSql(path, "UPDATE t0 SET f0 = '" + std::string(RICH_NAME) + "', f1 = " + std::to_string(RICH_EXP) +
                   ", f2 = " + std::to_string(RICH_MAX_HP) + ", f3 = " + today + ", f4 = " + std::to_string(RICH_SE) +
                   ", f5 = 2, f6 = 1, f10 = '" + RICH_CUSTOM_ID +
                   "', f11 = 'M0001', f12 = 12, f13 = 1;"
                   "UPDATE t1 SET f1 = CASE f0 WHEN 1 THEN 9 WHEN 2 THEN 5 ELSE 1 END;"
                   "UPDATE t2 SET f1 = CASE f0 WHEN 1 THEN 40 WHEN 2 THEN 30 ELSE 20 END;"
                   "INSERT INTO t3 VALUES (0, 40), (" +
                   today + ", 9);");
}

std::vector<std::string> SaveTest::TransferOf(const std::string& path)
{
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << path;
  std::vector<std::string> lines;
  // Each table gives a DELETE line and, if it has rows, one INSERT line holding them all. A fresh
  // file gives seven lines, as t3 is empty; its t1 becomes INSERT INTO t1 values
  // ("1","0"),("2","0"),("3","0").
  for (int t = 0; t < 4; ++t) {
    const std::string table = "t" + std::to_string(t);
    lines.push_back("DELETE FROM " + table);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, ("SELECT * FROM " + table).c_str(), -1, &stmt, nullptr), SQLITE_OK);
    std::string line;
    // A failed prepare leaves stmt null and EXPECT does not stop the function, so the loop has to
    // check before stepping.
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
      line += line.empty() ? "INSERT INTO " + table + " values (" : ",(";
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        // A NULL cell is sent as empty text and cannot be told from "" in the result.
        std::string cell = text != nullptr ? text : "";
        std::string quoted;
        for (char ch : cell) {
          // A double quote inside a cell is doubled, so a"b is written as "a""b" and does not end
          // the quoted value early.
          quoted += ch == '"' ? "\"\"" : std::string(1, ch);
        }
        line += (c > 0 ? ",\"" : "\"") + quoted + "\"";
      }
      line += ")";
    }
    sqlite3_finalize(stmt);
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  sqlite3_close(db);
  return lines;
}

void SaveTest::RunSql(const std::string& path, const std::string& sql)
{
  sqlite3* db = nullptr;
  // sqlite3_open creates a missing file, which is how CreateShippedFile makes one. A failing
  // ASSERT returns from this helper only; the caller goes on with the test marked as failed.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK) << path;
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is copied before its buffer is freed, and the connection is closed before the
  // check, so a failed statement leaves no open handle behind.
  std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message << " in: " << sql;
}

std::string SaveTest::Dump(const std::string& path)
{
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << path;
  std::string out;
  for (int t = 0; t < 4; ++t) {
    std::string sql = "SELECT * FROM t" + std::to_string(t);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
      out += "t";
      out += std::to_string(t) + ":";
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        // The declared column type is written too, and rows keep the order of the SELECT, so two
        // files dump alike only if these match as well as the values.
        out += std::string(" ") + sqlite3_column_decltype(stmt, c) + "/" +
               std::to_string(sqlite3_column_type(stmt, c)) + ":" + (text != nullptr ? text : "NULL");
      }
      out += "\n";
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return out;
}

std::string SaveTest::ReadBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << path;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string SaveTest::StoredBytes(const std::string& path)
{
  std::string bytes = ReadBytes(path);
  if (fs::exists(path + "-wal")) {
    bytes += ReadBytes(path + "-wal");
  }
  return bytes;
}

std::string SaveTest::WithoutHeaderCounters(std::string bytes)
{
  // Offsets of SQLite's file header: 18-19 the journal format, 24-27 the change counter, 92-99
  // the counter and version of the last writer.
  for (auto [from, to] : {std::pair<size_t, size_t>{18, 20}, {24, 28}, {92, 100}}) {
    // The ranges exclude their end, and the size check lets input shorter than the header pass
    // through. bytes is a copy, so the caller's string keeps its header.
    for (size_t i = from; i < to && i < bytes.size(); ++i) {
      bytes[i] = '\0';
    }
  }
  return bytes;
}

void SaveTest::LeaveLogOfACrash(const std::string& path, const std::string& sql)
{
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK) << path;
  // Without the checkpoint at close, the log keeps the commits as a killed process leaves them.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
  char* error = nullptr;
  // The switch to WAL has to come before the caller's SQL, or its commits would go into the main
  // file instead of the log.
  int rc = sqlite3_exec(db, ("PRAGMA journal_mode=WAL;" + sql).c_str(), nullptr, nullptr, &error);
  std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message << " in: " << sql;
  // Closing the last connection normally folds the log into the file and deletes it, so a
  // remaining "-wal" file shows that the checkpoint was really skipped.
  ASSERT_TRUE(fs::exists(path + "-wal")) << path;
}

void SaveTest::WriteBytes(const std::string& path, const std::string& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> SaveTest::ListFiles(const std::string& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      names.push_back(entry.path().filename().string());
    }
  }
  // directory_iterator gives entries in no specified order; sorting lets tests compare against a
  // fixed list. Subfolders such as "shipped" are neither listed nor entered.
  std::sort(names.begin(), names.end());
  return names;
}
