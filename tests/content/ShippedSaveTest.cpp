// The save file shipped with the game: four tables with their columns in field order and the
// right affinities, one fresh profile, three empty places in each best list, no posts yet, and
// a plain rollback-journal file the game can copy as it is.

#include "content/ContentFiles.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace {

const std::filesystem::path SHIPPED = ContentFiles::AssetDir() / "sorano.db";

// Column name of field f.
std::string Column(int f)
{
  return std::string("f").append(std::to_string(f));
}

class ShippedSave : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(sqlite3_open_v2(SHIPPED.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << SHIPPED;
  }
  void TearDown() override { sqlite3_close(db); }

  // Every row of a query as text cells "value/type" (type as sqlite3's typeof()).
  std::vector<std::vector<std::string>> Query(const std::string& sql)
  {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db) << ": " << sql;
    std::vector<std::vector<std::string>> rows;
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        row.push_back(text != nullptr ? text : "NULL");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
  }

  sqlite3* db = nullptr;
};

} // namespace

TEST_F(ShippedSave, TablesHaveTheirColumnsInFieldOrder)
{
  const auto tables = Query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
  ASSERT_EQ(tables, (std::vector<std::vector<std::string>>{{"t0"}, {"t1"}, {"t2"}, {"t3"}}));
  // Profile fields: name, the transfer password, both identifiers and the two reserved texts
  // are text; everything else is a number.
  const std::set<int> text_fields = {0, 7, 10, 11, 18, 19};
  const auto t0 = Query("SELECT name, type FROM pragma_table_info('t0') ORDER BY cid");
  ASSERT_EQ(t0.size(), 20u);
  for (int f = 0; f < 20; ++f) {
    EXPECT_EQ(t0[f][0], Column(f));
    EXPECT_EQ(t0[f][1], text_fields.count(f) != 0 ? "TEXT" : "INTEGER") << "f" << f;
  }
  for (const char* table : {"t1", "t2", "t3"}) {
    EXPECT_EQ(Query(std::string("SELECT name, type FROM pragma_table_info('") + table + "') ORDER BY cid"),
              (std::vector<std::vector<std::string>>{{"f0", "INTEGER"}, {"f1", "INTEGER"}}))
        << table;
  }
}

TEST_F(ShippedSave, HoldsAFreshProfileAndEmptyLists)
{
  std::string select = "SELECT ";
  for (int f = 0; f < 20; ++f) {
    select.append(f > 0 ? ", " : "").append(Column(f)).append(" || '/' || typeof(").append(Column(f)).append(")");
  }
  const auto profile = Query(select + " FROM t0");
  ASSERT_EQ(profile.size(), 1u);
  // No name yet, 20 HP, sound 5, music 3, everything else zero or empty; no NULL anywhere.
  const std::vector<std::string> expected = {"/text",     "0/integer", "20/integer", "0/integer", "5/integer",
                                             "3/integer", "0/integer", "/text",      "0/integer", "0/integer",
                                             "/text",     "/text",     "0/integer",  "0/integer", "0/integer",
                                             "0/integer", "0/integer", "0/integer",  "/text",     "/text"};
  EXPECT_EQ(profile[0], expected);
  for (const char* table : {"t1", "t2"}) {
    EXPECT_EQ(Query(std::string("SELECT f0 || '/' || typeof(f0), f1 || '/' || typeof(f1) FROM ") + table),
              (std::vector<std::vector<std::string>>{
                  {"1/integer", "0/integer"}, {"2/integer", "0/integer"}, {"3/integer", "0/integer"}}))
        << table;
  }
  EXPECT_TRUE(Query("SELECT * FROM t3").empty()) << "no floor has been posted from a new profile";
}

TEST_F(ShippedSave, IsAPlainFileWithAFixedLayout)
{
  EXPECT_EQ(Query("PRAGMA page_size"), (std::vector<std::vector<std::string>>{{"4096"}}));
  const std::string bytes = ContentFiles::ReadBytes(SHIPPED);
  ASSERT_GE(bytes.size(), 100u);
  // Header bytes 18 and 19 are 1 for a rollback journal and 2 for WAL.
  EXPECT_EQ(bytes[18], 1);
  EXPECT_EQ(bytes[19], 1);
  EXPECT_FALSE(std::filesystem::exists(SHIPPED.string() + "-wal"));
  EXPECT_FALSE(std::filesystem::exists(SHIPPED.string() + "-journal"));
  EXPECT_EQ(Query("PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
}
