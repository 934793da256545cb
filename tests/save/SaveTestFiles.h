#pragma once
// Save files for the store's tests, built straight through SQLite in the layout of the shipped
// "sorano.db" (fresh profile: maximum HP 20, sound volume 5, music volume 3), so that these tests
// need nothing from the asset generator. Every test gets a folder of its own, removed afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SaveTest : public testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  /// Writes a fresh shipped-style save file at `path`.
  static void CreateShippedFile(const std::string& path);
  /// Writes a shipped-style file holding a played profile (RICH_* below) at `path`.
  static void CreateRichFile(const std::string& path);
  /// The transfer text of the file at `path`, read straight through SQLite in the export's form,
  /// so that files the store itself would repair can be sent.
  static std::vector<std::string> TransferOf(const std::string& path);
  /// Runs `sql` (one or more statements) on the file at `path` with a connection of its own.
  static void RunSql(const std::string& path, const std::string& sql);
  /// Every row of t0 to t3, each cell as "storage class:value", one line per row.
  static std::string Dump(const std::string& path);
  static std::string ReadBytes(const std::string& path);
  /// The bytes of the file at `path` followed by those of its write-ahead log ("-wal"), if any.
  /// Every commit of a store that holds the file open is in one or the other, so two equal
  /// readings mean nothing was committed in between.
  static std::string StoredBytes(const std::string& path);
  /// `bytes` of a database file with the header fields that SQLite rewrites when the store turns
  /// its write-ahead log on and off (journal format, change counter, the version that wrote it)
  /// zeroed: what remains is the file's content as it was copied.
  static std::string WithoutHeaderCounters(std::string bytes);
  /// Runs `sql` on the file at `path` with its write-ahead log on, then closes it as a crash
  /// would: the commits stay in "<path>-wal" (beside "<path>-shm"), not yet in the file.
  static void LeaveLogOfACrash(const std::string& path, const std::string& sql);
  static void WriteBytes(const std::string& path, const std::string& bytes);
  /// The names of the files in `dir`, sorted.
  static std::vector<std::string> ListFiles(const std::string& dir);

public:
  /// "Today" for every store test, and the played profile's values.
  static constexpr int TODAY = 20250610;
  static constexpr int RICH_MAX_HP = 35;
  static constexpr int RICH_EXP = 100;
  static constexpr int RICH_SE = 7;
  static constexpr const char* RICH_NAME = "ソラ";
  static constexpr const char* RICH_CUSTOM_ID = "AbCd2345EfGh6789";

protected:
  std::string dir;          // this test's folder
  std::string data_path;    // dir + "/sorano.db"
  std::string shipped_path; // dir + "/shipped/sorano.db", created by SetUp
};
