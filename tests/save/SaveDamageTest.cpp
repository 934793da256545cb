// Damaged and missing save files: every value that can still be read is carried into a fresh
// file, the damaged one is kept under a dated name, and the player is told once what came through;
// without any usable file the game runs on without saving.

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "save/SaveManager.h"
#include "save/SaveTestFiles.h"
#include "save/SqliteException.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using eMainField = SaveManager::eMainField;

const std::string NOTICE_RESET = "セーブデータが破損していたため初期化しました。";

// Whether `name` is `head` + "yyyyMMdd-HHmmss", an optional "-n", then `tail`.
bool IsDatedName(const std::string& name, const std::string& head, const std::string& tail)
{
  if (name.size() < head.size() + 15 + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) {
    return false;
  }
  std::string stamp = name.substr(head.size(), name.size() - head.size() - tail.size());
  auto digits = [](const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  bool numbered = stamp.size() > 16 && stamp[15] == '-' && digits(stamp.substr(16));
  return stamp[8] == '-' && digits(stamp.substr(0, 8)) && digits(stamp.substr(9, 6)) &&
         (stamp.size() == 15 || numbered);
}

// The one damaged file moved aside among `names`, or "" when there is not exactly one.
std::string FindAside(const std::vector<std::string>& names)
{
  std::string found;
  int count = 0;
  for (const std::string& name : names) {
    if (IsDatedName(name, "sorano-damaged-", ".db")) {
      found = name;
      ++count;
    }
  }
  return count == 1 ? found : "";
}
} // namespace

namespace {
const std::string REPAIRED = "セーブデータが破損していたため、読み取れたデータで作り直しました。";

// What a store reads back of the played profile.
struct Kept
{
  int max_hp = SaveTest::RICH_MAX_HP;
  int exp = SaveTest::RICH_EXP;
  int se = SaveTest::RICH_SE;
  int bgm = 2;
  int review = 1;
  std::string name = SaveTest::RICH_NAME;
  std::string custom_id = SaveTest::RICH_CUSTOM_ID;
  std::vector<int> daily = {9, 5, 1};
  std::vector<int> total = {40, 30, 20};
  int posted_all_time = 40;
  int posted_today = 9;
};

Kept ReadBack(SaveManager& store)
{
  Kept kept;
  kept.max_hp = store.GetInt(eMainField::MAX_HP);
  kept.exp = store.GetInt(eMainField::EXP);
  kept.se = store.GetInt(eMainField::SE);
  kept.bgm = store.GetInt(eMainField::BGM);
  kept.review = store.GetInt(eMainField::REVIEW);
  kept.name = store.GetString(eMainField::NAME);
  kept.custom_id = store.GetString(eMainField::CUSTOM_ID);
  store.GetDailyList(kept.daily);
  store.GetTotalList(kept.total);
  kept.posted_all_time = store.GetServerFloor(0);
  kept.posted_today = store.GetServerFloor(SaveTest::TODAY);
  return kept;
}

void ExpectKept(const Kept& actual, const Kept& expected)
{
  EXPECT_EQ(actual.max_hp, expected.max_hp);
  EXPECT_EQ(actual.exp, expected.exp);
  EXPECT_EQ(actual.se, expected.se);
  EXPECT_EQ(actual.bgm, expected.bgm);
  EXPECT_EQ(actual.review, expected.review);
  EXPECT_EQ(actual.name, expected.name);
  EXPECT_EQ(actual.custom_id, expected.custom_id);
  EXPECT_EQ(actual.daily, expected.daily);
  EXPECT_EQ(actual.total, expected.total);
  EXPECT_EQ(actual.posted_all_time, expected.posted_all_time);
  EXPECT_EQ(actual.posted_today, expected.posted_today);
}

// What differs from the played profile: its maximum HP and EXP.
std::function<void(Kept&)> Holds(int max_hp, int exp)
{
  return [max_hp, exp](Kept& k) {
    k.max_hp = max_hp;
    k.exp = exp;
  };
}

// A damaged (or out-of-range) played profile and what must come through it.
struct DamageCase
{
  const char* what;
  std::string sql;                 // run on the played profile's file; empty: the file is `bytes`
  std::string bytes;               // the whole damaged file
  std::function<void(Kept&)> lost; // what differs from the played profile afterwards
  std::string notice;              // between the opening sentence and the kept file's name
};
} // namespace

// Opens every case's file and checks what came through, the notice, the kept original and that
// the new file is sound (a second open finds nothing to repair).
class SaveRepairTest : public SaveTest
{
protected:
  void RunCases(const std::vector<DamageCase>& cases)
  {
    for (const DamageCase& c : cases) {
      SCOPED_TRACE(c.what);
      std::filesystem::remove_all(dir + "/case");
      std::filesystem::create_directories(dir + "/case");
      const std::string path = dir + "/case/sorano.db";
      if (!c.sql.empty()) {
        CreateRichFile(path);
        RunSql(path, c.sql);
      } else {
        WriteBytes(path, c.bytes);
      }
      const std::string damaged = ReadBytes(path);
      const int64_t errors = Log::GetCount(eLogLevel::TYPE_ERROR);

      std::string aside;
      {
        SaveManager store;
        ASSERT_TRUE(store.Open(path, shipped_path));
        aside = FindAside(ListFiles(dir + "/case"));
        ASSERT_NE(aside, "");
        EXPECT_EQ(ReadBytes(dir + "/case/" + aside), damaged);
        EXPECT_EQ(store.GetResetNotice(), c.notice + "元のファイル: " + dir + "/case/" + aside);
        EXPECT_GT(Log::GetCount(eLogLevel::TYPE_ERROR), errors);
        Kept expected;
        c.lost(expected);
        ExpectKept(ReadBack(store), expected);

        SaveManager again;
        ASSERT_TRUE(again.Open(path, shipped_path));
        EXPECT_EQ(again.GetResetNotice(), "");
      }
      // Once closed, the repaired save is one file beside the kept one; nothing else is left.
      EXPECT_EQ(ListFiles(dir + "/case"), (std::vector<std::string>{aside, "sorano.db"}));
    }
  }
};

TEST_F(SaveRepairTest, ADamagedFileKeepsEveryValueThatCanStillBeRead)
{
  CreateRichFile(dir + "/good.db");
  std::string scribbled = ReadBytes(dir + "/good.db");
  ASSERT_GT(scribbled.size(), 8192u);
  std::fill(scribbled.begin() + 4096, scribbled.begin() + 4096 + 64, '\xff');

  auto nothing = [](Kept&) {};
  auto everything = [](Kept& k) { k = Kept{20, 0, 5, 3, 0, "", "", {0, 0, 0}, {0, 0, 0}, 0, 0}; };
  // The profile row and today's list go with it; the all-time list and the posted floors stay.
  auto profile_lost = [](Kept& k) {
    const Kept fresh{20, 0, 5, 3, 0, "", "", {0, 0, 0}, k.total, k.posted_all_time, k.posted_today};
    k = fresh;
  };
  const std::string PROFILE_LOST = REPAIRED +
                                   "歴代の記録とランキングの送信記録は復元しました。最大HP、名前、経験値、今日の記録、"
                                   "設定、オンラインのアカウント、その他のデータはリセットされました。";
  const std::vector<DamageCase> cases = {
      {"random bytes", "", std::string(3000, 'x'), everything, NOTICE_RESET},
      {"a zero-length file", "", "", everything, NOTICE_RESET},
      {"a missing row of today's list", "DELETE FROM t1 WHERE f0 = 3", "",
       [](Kept& k) {
         k.daily = {9, 5, 0};
       },
       REPAIRED + "今日の記録の一部はリセットされました。それ以外はすべて復元しました。"},
      {"a dropped posted-floors table", "DROP TABLE t3", "", [](Kept& k) { k.posted_all_time = k.posted_today = 0; },
       REPAIRED + "ランキングの送信記録はリセットされました。それ以外はすべて復元しました。"},
      {"a dropped profile table", "DROP TABLE t0", "", profile_lost, PROFILE_LOST},
      {"a NULL volume", "UPDATE t0 SET f4 = NULL", "", [](Kept& k) { k.se = 5; },
       REPAIRED + "設定の一部はリセットされました。それ以外はすべて復元しました。"},
      {"text in an integer column", "UPDATE t0 SET f2 = 'lots'", "", [](Kept& k) { k.max_hp = 20; },
       REPAIRED + "最大HPはリセットされました。それ以外はすべて復元しました。"},
      // Bytes in a text column are read as the text they spell; those that spell none are dropped.
      {"the name as bytes", "UPDATE t0 SET f0 = CAST(f0 AS BLOB)", "", nothing,
       REPAIRED + "データはすべて復元しました。"},
      {"bytes that are no text as the name", "UPDATE t0 SET f0 = x'00ff'", "", [](Kept& k) { k.name = ""; },
       REPAIRED + "名前は範囲外の値を直して復元しました。それ以外はすべて復元しました。"},
      {"a missing column", "ALTER TABLE t0 DROP COLUMN f10", "", [](Kept& k) { k.custom_id = ""; },
       REPAIRED + "オンラインのアカウントの一部はリセットされました。それ以外はすべて復元しました。"},
      {"two profile rows", "INSERT INTO t0 (f0) VALUES ('second')", "", nothing,
       REPAIRED + "データはすべて復元しました。"},
      {"an integer beyond 32 bits", "UPDATE t0 SET f12 = 5000000000", "", nothing,
       REPAIRED + "その他のデータは範囲外の値を直して復元しました。それ以外はすべて復元しました。"},
      {"a scribbled profile page", "", scribbled, profile_lost, PROFILE_LOST},
  };
  RunCases(cases);
}

TEST_F(SaveRepairTest, ValuesOutOfRangeAreMovedToTheNearestSoundOne)
{
  const std::string corrected = "は範囲外の値を直して復元しました。それ以外はすべて復元しました。";
  const std::vector<DamageCase> cases = {
      {"maximum HP -5", "UPDATE t0 SET f2 = -5", "", [](Kept& k) { k.max_hp = 20; }, REPAIRED + "最大HP" + corrected},
      {"maximum HP 0", "UPDATE t0 SET f2 = 0", "", [](Kept& k) { k.max_hp = 20; }, REPAIRED + "最大HP" + corrected},
      {"maximum HP 2147483647", "UPDATE t0 SET f2 = 2147483647", "", [](Kept& k) { k.max_hp = 100; },
       REPAIRED + "最大HP" + corrected},
      {"EXP at the cost of the next point", "UPDATE t0 SET f1 = 200, f2 = 20", "", Holds(20, 199),
       REPAIRED + "経験値" + corrected},
      {"negative EXP", "UPDATE t0 SET f1 = -3", "", [](Kept& k) { k.exp = 0; }, REPAIRED + "経験値" + corrected},
      {"volume 11", "UPDATE t0 SET f5 = 11", "", [](Kept& k) { k.bgm = 10; }, REPAIRED + "設定" + corrected},
      {"review mark 2", "UPDATE t0 SET f6 = 2", "", [](Kept& k) { k.review = 1; }, REPAIRED + "設定" + corrected},
      {"a line break in the name", "UPDATE t0 SET f0 = 'ソ' || char(10) || 'ラ'", "", [](Kept& k) { k.name = "ソ ラ"; },
       REPAIRED + "名前" + corrected},
      {"today's list on no calendar day", "UPDATE t0 SET f3 = 20250230", "",
       [](Kept& k) {
         k.daily = {0, 0, 0};
       },
       REPAIRED + "今日の記録はリセットされました。それ以外はすべて復元しました。"},
      {"an unsorted best list", "UPDATE t2 SET f1 = CASE f0 WHEN 1 THEN 20 WHEN 2 THEN 40 ELSE 30 END", "",
       [](Kept&) {}, REPAIRED + "歴代の記録" + corrected},
      {"a negative floor", "UPDATE t2 SET f1 = -4 WHERE f0 = 3", "",
       [](Kept& k) {
         k.total = {40, 30, 0};
       },
       REPAIRED + "歴代の記録" + corrected},
      {"two posted rows for one date", "INSERT INTO t3 VALUES (0, 55)", "", [](Kept& k) { k.posted_all_time = 55; },
       REPAIRED + "ランキングの送信記録" + corrected},
      {"a posted date that is no day", "INSERT INTO t3 VALUES (20251301, 3)", "", [](Kept&) {},
       REPAIRED + "ランキングの送信記録" + corrected},
      {"more posted rows than days in fifty years",
       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) INSERT INTO t3 SELECT "
       "CAST(strftime('%Y%m%d', date('1970-01-01', '+' || i || ' days')) AS INTEGER), 1 FROM n",
       "", [](Kept&) {}, REPAIRED + "ランキングの送信記録" + corrected},
  };
  RunCases(cases);
}

TEST_F(SaveRepairTest, ABadMaximumHpNeverCutsTheExpBesideIt)
{
  // 123,456 EXP lies between the costs of the point after 43 (119,478) and after 44 (143,125):
  // 44 is the least maximum HP that holds it.
  const std::string rest = "それ以外はすべて復元しました。";
  const std::string unread = REPAIRED + "最大HPは読み取れなかったため、経験値に見合う44にしました。" + rest;
  const std::string out_of_range = REPAIRED + "最大HPは範囲外だったため、経験値に見合う44にしました。" + rest;
  const std::vector<DamageCase> cases = {
      {"maximum HP NULL", "UPDATE t0 SET f1 = 123456, f2 = NULL", "", Holds(44, 123456), unread},
      {"maximum HP as text", "UPDATE t0 SET f1 = 123456, f2 = 'lots'", "", Holds(44, 123456), unread},
      {"maximum HP as bytes", "UPDATE t0 SET f1 = 123456, f2 = x'2c'", "", Holds(44, 123456), unread},
      {"maximum HP -5", "UPDATE t0 SET f1 = 123456, f2 = -5", "", Holds(44, 123456), out_of_range},
      {"maximum HP 0", "UPDATE t0 SET f1 = 123456, f2 = 0", "", Holds(44, 123456), out_of_range},
      // A real is its whole part, which holds the EXP already.
      {"maximum HP 57.5", "UPDATE t0 SET f1 = 123456, f2 = 57.5", "", Holds(57, 123456),
       REPAIRED + "最大HPは範囲外の値を直して復元しました。" + rest},
      {"maximum HP 20.9 and EXP 199", "UPDATE t0 SET f1 = 199, f2 = 20.9", "", Holds(20, 199),
       REPAIRED + "最大HPは範囲外の値を直して復元しました。" + rest},
      {"maximum HP NULL and EXP 200", "UPDATE t0 SET f1 = 200, f2 = NULL", "", Holds(21, 200),
       REPAIRED + "最大HPは読み取れなかったため、経験値に見合う21にしました。" + rest},
      // Nothing to hold: the maximum HP is reset as any unreadable value is.
      {"maximum HP NULL and EXP 199", "UPDATE t0 SET f1 = 199, f2 = NULL", "", Holds(20, 199),
       REPAIRED + "最大HPはリセットされました。" + rest},
      // Both unreadable: both start again.
      {"maximum HP and EXP NULL", "UPDATE t0 SET f1 = NULL, f2 = NULL", "", Holds(20, 0),
       REPAIRED + "最大HPと経験値はリセットされました。" + rest},
  };
  RunCases(cases);
}

TEST_F(SaveTest, ATransferWithAValueOutOfRangeIsRefusedWhole)
{
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"maximum HP -5", "UPDATE t0 SET f2 = -5"},
      {"maximum HP 0", "UPDATE t0 SET f2 = 0"},
      {"maximum HP 2147483647", "UPDATE t0 SET f2 = 2147483647"},
      {"EXP at the cost of the next point", "UPDATE t0 SET f1 = 200, f2 = 20"},
      {"volume 11", "UPDATE t0 SET f4 = 11"},
      {"tutorial mark -1", "UPDATE t0 SET f13 = -1"},
      {"a transfer date that is no day", "UPDATE t0 SET f8 = 20250631"},
      {"an unsorted best list", "UPDATE t1 SET f1 = 50 WHERE f0 = 3"},
      {"a negative floor", "UPDATE t2 SET f1 = -4 WHERE f0 = 3"},
      {"two posted rows for one date", "INSERT INTO t3 VALUES (0, 55)"},
      {"a name longer than a field holds", "UPDATE t0 SET f0 = printf('%.*c', 257, 'x')"},
      {"a name of 2 MB", "UPDATE t0 SET f0 = printf('%.*c', 2000000, 'x')"},
      {"more than 20000 posted rows",
       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) INSERT INTO t3 SELECT "
       "CAST(strftime('%Y%m%d', date('1970-01-01', '+' || i || ' days')) AS INTEGER), 1 FROM n"},
      {"an integer beyond 32 bits", "UPDATE t0 SET f14 = 5000000000"},
  };
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  store.SetData(eMainField::NAME, "receiver");
  store.SetServerData(3, 0);
  const std::string bytes = StoredBytes(data_path);

  // The played profile itself comes through, so each refusal below is the case's value.
  CreateRichFile(dir + "/sender.db");
  {
    SaveManager control;
    std::filesystem::create_directories(dir + "/control");
    ASSERT_TRUE(control.Open(dir + "/control/sorano.db", shipped_path));
    ASSERT_EQ(control.ApplyTransferSQL(TransferOf(dir + "/sender.db"), TODAY), SaveManager::eApplyResult::TYPE_APPLIED);
    ExpectKept(ReadBack(control), Kept());
  }
  std::filesystem::remove(dir + "/sender.db");

  for (const auto& [what, sql] : cases) {
    SCOPED_TRACE(what);
    CreateRichFile(dir + "/sender.db");
    RunSql(dir + "/sender.db", sql);
    EXPECT_EQ(store.ApplyTransferSQL(TransferOf(dir + "/sender.db"), TODAY),
              SaveManager::eApplyResult::TYPE_INVALID_DATA);
    EXPECT_EQ(StoredBytes(data_path), bytes);
    std::filesystem::remove(dir + "/sender.db");
  }
  EXPECT_EQ(store.GetString(eMainField::NAME), "receiver");
}

TEST_F(SaveTest, AClockSetBackOrANewerBuildsFileIsNoDamage)
{
  // Posted floors of days after tomorrow (the clock was set back since), a column and a table of
  // a newer build: opened as they are, kept as they are, taken in by a transfer.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"a clock two days behind", "INSERT INTO t3 VALUES (20250612, 7)"},
      {"a clock years behind", "INSERT INTO t3 VALUES (20990101, 7)"},
      {"a newer build's column", "ALTER TABLE t0 ADD COLUMN f20 TEXT DEFAULT 'new'; UPDATE t0 SET f20 = 'kept'"},
      {"a newer build's columns in every table",
       "ALTER TABLE t0 ADD COLUMN f20 INTEGER; UPDATE t0 SET f20 = 77; ALTER TABLE t1 ADD COLUMN f2 TEXT;"
       "ALTER TABLE t2 ADD COLUMN f2 TEXT; ALTER TABLE t3 ADD COLUMN f2 TEXT"},
      {"a newer build's table", "CREATE TABLE t4 (f0 INTEGER); INSERT INTO t4 VALUES (5)"},
  };
  for (const auto& [what, sql] : cases) {
    SCOPED_TRACE(what);
    std::filesystem::remove_all(dir + "/case");
    std::filesystem::create_directories(dir + "/case");
    const std::string path = dir + "/case/sorano.db";
    CreateRichFile(path);
    RunSql(path, sql);
    {
      SaveManager store;
      ASSERT_TRUE(store.Open(path, shipped_path));
      EXPECT_EQ(store.GetResetNotice(), "");
      ExpectKept(ReadBack(store), Kept());
      // It takes writes, and hands out a transfer text that this build's files take in.
      store.SetData(eMainField::EXP, 150);
      store.SetServerData(11, 20250611);
      std::vector<std::string> lines;
      store.GetTransferSQL(lines);
      std::filesystem::create_directories(dir + "/case/other");
      SaveManager other;
      ASSERT_TRUE(other.Open(dir + "/case/other/sorano.db", shipped_path));
      ASSERT_EQ(other.ApplyTransferSQL(lines, TODAY), SaveManager::eApplyResult::TYPE_APPLIED);
      EXPECT_EQ(other.GetInt(eMainField::EXP), 150);
      EXPECT_EQ(other.GetServerFloor(20250611), 11);
      // And it takes in a transfer text of this build's files.
      ASSERT_EQ(store.ApplyTransferSQL(TransferOf(dir + "/case/other/sorano.db"), TODAY),
                SaveManager::eApplyResult::TYPE_APPLIED);
      EXPECT_EQ(store.GetInt(eMainField::EXP), 150);
    }
    EXPECT_EQ(ListFiles(dir + "/case"), std::vector<std::string>{"sorano.db"}); // nothing set aside
  }

  // What the newer build keeps stays in the live file through writes, a close and a reopen.
  CreateRichFile(data_path);
  RunSql(data_path, "ALTER TABLE t0 ADD COLUMN f20 TEXT; UPDATE t0 SET f20 = 'kept';"
                    "CREATE TABLE t4 (f0 INTEGER); INSERT INTO t4 VALUES (5)");
  for (int open = 0; open < 2; ++open) {
    SaveManager store;
    ASSERT_TRUE(store.Open(data_path, shipped_path));
    EXPECT_EQ(store.GetResetNotice(), "");
    store.SetData(eMainField::NAME, "ヨル");
    store.AddCount(eMainField::PLAY_COUNT);
    store.SetTotalList({41, 40, 30});
  }
  const std::string dump = Dump(data_path);
  EXPECT_NE(dump.find("t0: TEXT/3:ヨル INTEGER/1:100"), std::string::npos) << dump;
  EXPECT_NE(dump.find("INTEGER/1:14 INTEGER/1:1"), std::string::npos) << dump; // the play count
  EXPECT_EQ(ListFiles(dir), std::vector<std::string>{"sorano.db"});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(data_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT (SELECT f20 FROM t0) || '/' || (SELECT f0 FROM t4)", -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "kept/5");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(SaveTest, ATransferTextIsBoundedBeforeItIsRead)
{
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  store.SetData(eMainField::NAME, "receiver");
  const std::string bytes = StoredBytes(data_path);
  // One line a whole profile long, past the bound only by its name; and a text of 58 MB.
  CreateRichFile(dir + "/sender.db");
  std::vector<std::string> lines = TransferOf(dir + "/sender.db");
  std::string text;
  for (const std::string& line : lines) {
    text += (text.empty() ? "" : "\n") + line;
  }
  const size_t at = text.find(RICH_NAME);
  ASSERT_NE(at, std::string::npos);
  text.insert(at, std::string(1024 * 1024 + 1 - text.size(), 'x'));
  ASSERT_EQ(text.size(), 1024u * 1024u + 1u);
  EXPECT_EQ(store.ApplyTransfer(text, TODAY), SaveManager::eApplyResult::TYPE_INVALID_DATA);
  text.insert(at, std::string(58 * 1024 * 1024, 'x'));
  EXPECT_EQ(store.ApplyTransfer(text, TODAY), SaveManager::eApplyResult::TYPE_INVALID_DATA);
  EXPECT_EQ(StoredBytes(data_path), bytes);
  EXPECT_EQ(store.GetString(eMainField::NAME), "receiver");
}

TEST_F(SaveTest, DamageMetByAReadDuringPlayRepairsTheFileAndAsksForAReload)
{
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  int reloads = 0;
  store.SetOnReload([&] {
    ++reloads;
    EXPECT_EQ(store.GetInt(eMainField::MAX_HP), 30); // the reload reads the repaired file
  });
  store.SetData(eMainField::NAME, "ソラ");
  RunSql(data_path, "UPDATE t0 SET f4 = NULL, f2 = 30"); // behind the store's back, after its check
  // Read through SQLite: the damage and the name may sit in the log, not yet in the file's bytes.
  const std::string damaged = Dump(data_path);
  ASSERT_NE(damaged.find("INTEGER/5:NULL"), std::string::npos) << damaged;

  EXPECT_EQ(store.GetInt(eMainField::SE), 5);
  const std::string aside = FindAside(ListFiles(dir));
  ASSERT_NE(aside, "");
  EXPECT_EQ(Dump(dir + "/" + aside), damaged);
  EXPECT_FALSE(std::filesystem::exists(dir + "/" + aside + "-wal")); // the log was folded into it
  EXPECT_EQ(store.GetResetNotice(),
            REPAIRED + "設定の一部はリセットされました。それ以外はすべて復元しました。元のファイル: " + dir + "/" +
                aside);
  EXPECT_EQ(store.GetString(eMainField::NAME), "ソラ");
  EXPECT_EQ(reloads, 0);
  store.Update(); // the next frame
  EXPECT_EQ(reloads, 1);
  store.Update();
  EXPECT_EQ(reloads, 1);
  store.SetData(eMainField::EXP, 3); // the repaired file takes writes again
  EXPECT_EQ(store.GetInt(eMainField::EXP), 3);
}

// The descriptors of this process open on `path`.
int OpenDescriptorsOn(const std::string& path)
{
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), ec);
    count += !ec && target == std::filesystem::path(path) ? 1 : 0;
  }
  return count;
}

TEST_F(SaveTest, StatementsKeptOnADamagedFileNeverOutliveItsRepair)
{
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  // Every statement of a run's end, kept prepared on the file it runs on.
  const auto run_end = [&](int floor, int exp, const char* name) {
    store.AddCount(eMainField::PLAY_COUNT);
    store.SetDailyList({floor, 12, 8});
    store.SetTotalList({floor, 12, 8});
    store.SetData(eMainField::EXP, exp);
    store.SetData(eMainField::NAME, name);
    store.SetServerData(floor, 0);
  };
  run_end(13, 4, "ソラ");
  RunSql(data_path, "UPDATE t0 SET f4 = NULL"); // behind the store's back, after its check
  const std::string damaged = Dump(data_path);  // through SQLite: part of it is in the log

  EXPECT_EQ(store.GetInt(eMainField::SE), 5); // meets the damage: the file is set aside and replaced
  const std::string aside = dir + "/" + FindAside(ListFiles(dir));
  ASSERT_NE(aside, dir + "/");
  run_end(15, 9, "ヨル");

  // The writes reached the new file only; the kept copy holds the damaged file's content, and
  // nothing of this process still holds it or a log of it open.
  EXPECT_EQ(Dump(aside), damaged);
  EXPECT_EQ(OpenDescriptorsOn(aside), 0);
  EXPECT_EQ(OpenDescriptorsOn(aside + "-wal"), 0);
  SaveManager reader;
  ASSERT_TRUE(reader.Open(data_path, shipped_path));
  EXPECT_EQ(reader.GetInt(eMainField::PLAY_COUNT), 2);
  EXPECT_EQ(reader.GetInt(eMainField::EXP), 9);
  EXPECT_EQ(reader.GetString(eMainField::NAME), "ヨル");
  EXPECT_EQ(reader.GetServerFloor(0), 15);
  std::vector<int> list;
  reader.GetTotalList(list);
  EXPECT_EQ(list, (std::vector<int>{15, 12, 8}));
}

TEST_F(SaveTest, WithoutAUsableShippedCopyTheGameRunsWithoutSaving)
{
  struct Case
  {
    const char* what;
    std::string shipped; // path of the shipped copy
  };
  WriteBytes(dir + "/shipped/broken.db", "not a database at all, just some bytes of text");
  const std::vector<Case> cases = {
      {"missing", dir + "/shipped/none.db"},
      {"not a database", dir + "/shipped/broken.db"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveManager store;
    EXPECT_FALSE(store.Open(data_path, c.shipped));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_NE(store.GetResetNotice(), "");
    EXPECT_EQ(ListFiles(dir), std::vector<std::string>{}); // nothing left behind to mistake for a save

    // A fresh profile's values; writes are dropped.
    EXPECT_EQ(store.GetInt(eMainField::MAX_HP), 20);
    EXPECT_EQ(store.GetInt(eMainField::SE), 5);
    EXPECT_EQ(store.GetInt(eMainField::BGM), 3);
    EXPECT_EQ(store.GetString(eMainField::NAME), "");
    store.SetData(eMainField::EXP, 50);
    store.SetData(eMainField::NAME, "someone");
    store.AddCount(eMainField::PLAY_COUNT);
    store.SetDaily(1, 9);
    store.SetServerData(9, 0);
    EXPECT_EQ(store.GetInt(eMainField::EXP), 0);
    EXPECT_EQ(store.GetInt(eMainField::PLAY_COUNT), 0);
    std::vector<int> list;
    store.GetDailyList(list);
    EXPECT_EQ(list, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(store.GetServerFloor(0), 0);

    // No transfer text is made up from defaults, and none is taken in.
    std::vector<std::string> lines = {"kept"};
    EXPECT_THROW(store.GetTransferSQL(lines), SqliteException);
    EXPECT_EQ(lines, std::vector<std::string>{"kept"});
    EXPECT_THROW(store.ExecuteQuery("DELETE FROM t3"), SqliteException);
    EXPECT_EQ(store.ApplyTransferSQL({"DELETE FROM t3"}, 0), SaveManager::eApplyResult::TYPE_NOT_SAVED);
    EXPECT_EQ(ListFiles(dir), std::vector<std::string>{});
  }
}

TEST_F(SaveTest, ADamagedFileStaysUntouchedWhenNoShippedCopyCanReplaceIt)
{
  WriteBytes(data_path, "this was a save file once");
  SaveManager store;
  EXPECT_FALSE(store.Open(data_path, dir + "/shipped/none.db"));
  EXPECT_EQ(ListFiles(dir), std::vector<std::string>{"sorano.db"});
  EXPECT_EQ(ReadBytes(data_path), "this was a save file once");
  EXPECT_NE(store.GetResetNotice().find(data_path), std::string::npos);
  EXPECT_EQ(store.GetInt(eMainField::MAX_HP), 20);
}

TEST_F(SaveTest, AJournalLeftWithoutItsFileIsMovedAsideBeforeInstalling)
{
  // What a crash can leave behind while a file is being moved away: a rollback journal, or the
  // write-ahead log (with its index) of a played file, whose commits SQLite would play back into
  // whatever file it finds under the same name.
  struct Case
  {
    const char* what;
    std::function<void()> leave;
    std::vector<std::string> suffixes; // of the files left
  };
  const std::vector<Case> cases = {
      {"a rollback journal", [&] { WriteBytes(data_path + "-journal", std::string(1024, 'j')); }, {"-journal"}},
      {"a write-ahead log",
       [&] {
         const std::string played = dir + "/played.db";
         CreateRichFile(played);
         LeaveLogOfACrash(played, "UPDATE t0 SET f1 = 150, f2 = 40; UPDATE t2 SET f1 = f1 + 10");
         std::filesystem::rename(played + "-wal", data_path + "-wal");
         std::filesystem::rename(played + "-shm", data_path + "-shm");
         std::filesystem::remove(played);
       },
       {"-shm", "-wal"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/shipped");
    CreateShippedFile(shipped_path);
    c.leave();
    std::vector<std::string> left;
    for (const std::string& suffix : c.suffixes) {
      left.push_back(ReadBytes(data_path + suffix));
    }
    {
      SaveManager store;
      ASSERT_TRUE(store.Open(data_path, shipped_path));
      EXPECT_EQ(store.GetResetNotice(), "");
      EXPECT_EQ(store.GetInt(eMainField::EXP), 0);
      EXPECT_EQ(store.GetInt(eMainField::MAX_HP), 20);
      std::vector<int> total;
      store.GetTotalList(total);
      EXPECT_EQ(total, (std::vector<int>{0, 0, 0}));
    }
    EXPECT_TRUE(WithoutHeaderCounters(ReadBytes(data_path)) == WithoutHeaderCounters(ReadBytes(shipped_path)));
    // The leftovers are kept whole under a dated name of their own; the save is one file.
    std::vector<std::string> names = ListFiles(dir);
    ASSERT_EQ(names.size(), c.suffixes.size() + 1);
    for (size_t i = 0; i < c.suffixes.size(); ++i) {
      EXPECT_TRUE(IsDatedName(names[i], "sorano-orphan-", ".db" + c.suffixes[i])) << names[i];
      EXPECT_EQ(ReadBytes(dir + "/" + names[i]), left[i]) << names[i];
    }
    EXPECT_EQ(names.back(), "sorano.db");
  }
}

TEST_F(SaveTest, ALogLeftByACrashBesideItsSoundFileIsPlayedBackIntoIt)
{
  CreateRichFile(data_path);
  LeaveLogOfACrash(data_path, "UPDATE t0 SET f1 = 150, f2 = 40; UPDATE t2 SET f1 = f1 + 10");
  {
    SaveManager store;
    ASSERT_TRUE(store.Open(data_path, shipped_path));
    EXPECT_EQ(store.GetResetNotice(), "");
    EXPECT_EQ(store.GetInt(eMainField::EXP), 150);
    EXPECT_EQ(store.GetInt(eMainField::MAX_HP), 40);
    store.SetData(eMainField::SE, 9); // and the file goes on taking writes
  }
  // Closed, the save is one file again, holding every commit.
  EXPECT_EQ(ListFiles(dir), std::vector<std::string>{"sorano.db"});
  const std::string dump = Dump(data_path);
  EXPECT_NE(dump.find("INTEGER/1:150 INTEGER/1:40 INTEGER/1:20250610 INTEGER/1:9"), std::string::npos) << dump;
  EXPECT_NE(dump.find("t2: INTEGER/1:1 INTEGER/1:50\n"), std::string::npos) << dump;
}

TEST_F(SaveTest, ALogLeftByACrashBesideADamagedFileNeverReachesItsReplacement)
{
  // The store's repair: the log's sound commits are read like the rest of the file, the damage in
  // it is not carried over, and the kept copy holds all of it.
  CreateRichFile(data_path);
  LeaveLogOfACrash(data_path, "UPDATE t0 SET f1 = 150; UPDATE t0 SET f4 = NULL");
  std::string aside;
  {
    SaveManager store;
    ASSERT_TRUE(store.Open(data_path, shipped_path));
    aside = FindAside(ListFiles(dir));
    ASSERT_NE(aside, "");
    EXPECT_EQ(store.GetInt(eMainField::EXP), 150);
    EXPECT_EQ(store.GetInt(eMainField::SE), 5);
    SaveManager again;
    ASSERT_TRUE(again.Open(data_path, shipped_path));
    EXPECT_EQ(again.GetResetNotice(), "");
  }
  EXPECT_EQ(ListFiles(dir), (std::vector<std::string>{aside, "sorano.db"}));
  const std::string kept = Dump(dir + "/" + aside);
  EXPECT_NE(kept.find("INTEGER/1:150 INTEGER/1:35 INTEGER/1:20250610 INTEGER/5:NULL"), std::string::npos) << kept;

  // A file replaced while its log is still beside it (not folded in at close): the log moves with
  // the kept copy, whose commits it holds, and the new file is the replacement as it was.
  const std::string played = dir + "/played/sorano.db";
  std::filesystem::create_directories(dir + "/played");
  CreateRichFile(played);
  LeaveLogOfACrash(played, "UPDATE t0 SET f1 = 150");
  CreateShippedFile(dir + "/played/new.db");
  const std::string fresh = Dump(dir + "/played/new.db");
  const std::string copy = SqliteDatabase::ReplaceKeepingOld(played, dir + "/played/new.db", "damaged");
  EXPECT_EQ(Dump(played), fresh);
  EXPECT_NE(Dump(copy).find("t0: TEXT/3:ソラ INTEGER/1:150 "), std::string::npos) << Dump(copy);
}

TEST_F(SaveTest, AwakeOpensTheFileInTheDataFolderAsTheSingleInstance)
{
  Paths::SetDataDir(dir + "/data");
  Paths::SetAssetDir(dir + "/shipped");
  {
    Scene scene;
    DisplayObject* first = DisplayObject::Create("SaveManager", scene.GetRoot());
    SaveManager* store = first->AddComponent<SaveManager>();
    first->AwakeComponents();
    ASSERT_EQ(SaveManager::Instance, store);
    EXPECT_TRUE(store->IsOpen());
    EXPECT_EQ(Dump(dir + "/data/sorano.db"), Dump(shipped_path));

    DisplayObject* second = DisplayObject::Create("SaveManager2", scene.GetRoot());
    second->AddComponent<SaveManager>();
    second->AwakeComponents();
    EXPECT_EQ(SaveManager::Instance, store);
    EXPECT_TRUE(second->IsDestroyed());
    DisplayObject::FlushDestroyed();
    EXPECT_EQ(SaveManager::Instance, store);
  }
  EXPECT_EQ(SaveManager::Instance, nullptr);
  // Closed with the scene: the shipped copy as it was installed, one file.
  EXPECT_TRUE(WithoutHeaderCounters(ReadBytes(dir + "/data/sorano.db")) ==
              WithoutHeaderCounters(ReadBytes(shipped_path)));
  EXPECT_EQ(ListFiles(dir + "/data"), std::vector<std::string>{"sorano.db"});
}

TEST_F(SaveTest, EveryDamagedFileIsKeptWhenTwoAreSetAsideInOneSecond)
{
  for (const char* bytes : {"first damaged file", "second damaged file"}) {
    WriteBytes(data_path, bytes);
    SaveManager store;
    ASSERT_TRUE(store.Open(data_path, shipped_path));
  }
  std::vector<std::string> kept;
  for (const std::string& name : ListFiles(dir)) {
    if (IsDatedName(name, "sorano-damaged-", ".db")) {
      kept.push_back(ReadBytes(dir + "/" + name));
    }
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

namespace {
// Runs `check` in a child process that cannot write what the case made read-only. Root is not
// stopped by permissions, so as root the child first becomes the "nobody" user. Gives the child's
// report: empty when every check held, else what failed.
std::string RunWithoutWriteAccess(const std::function<std::string()>& check)
{
  int fds[2];
  if (pipe(fds) != 0) {
    return "no pipe";
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string report;
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      report = "cannot leave root";
    } else {
      report = check();
    }
    const ssize_t written = write(fds[1], report.data(), report.size());
    _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof(buffer))) > 0;) {
    report.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? report : "the child failed: " + report;
}
} // namespace

TEST_F(SaveTest, ASaveThatCannotBeWrittenIsReadAndTellsThePlayerNothingIsKept)
{
  struct Case
  {
    const char* what;
    std::filesystem::perms folder;
    std::filesystem::perms file;
  };
  using std::filesystem::perms;
  const Case cases[] = {
      {"read-only folder",
       perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec | perms::others_read |
           perms::others_exec,
       perms::all},
      {"read-only file", perms::all, perms::owner_read | perms::group_read | perms::others_read},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir + "/" + c.what;
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/sorano.db";
    CreateRichFile(path);
    const std::string bytes = ReadBytes(path);
    std::filesystem::permissions(path, c.file);
    std::filesystem::permissions(folder, c.folder);

    const std::string report = RunWithoutWriteAccess([&]() -> std::string {
      const int64_t errors = Log::GetCount(eLogLevel::TYPE_ERROR);
      SaveManager store;
      std::string failed;
      if (store.Open(path, shipped_path) || !store.IsOpen() || store.IsWritable()) {
        failed += "opened as writable; ";
      }
      if (store.GetResetNotice() != "セーブデータのフォルダに書き込めません。この起動中の進行は保存されません。") {
        failed += "notice: " + store.GetResetNotice() + "; ";
      }
      if (Log::GetCount(eLogLevel::TYPE_ERROR) <= errors) {
        failed += "nothing logged; ";
      }
      store.SetData(eMainField::EXP, 5);
      store.SetDaily(1, 99);
      if (store.GetInt(eMainField::MAX_HP) != RICH_MAX_HP || store.GetInt(eMainField::EXP) != RICH_EXP) {
        failed += "the player's data is not read; ";
      }
      if (store.ApplyTransferSQL({"DELETE FROM t3"}, 0) != SaveManager::eApplyResult::TYPE_NOT_SAVED) {
        failed += "a transfer was not refused; ";
      }
      return failed;
    });
    EXPECT_EQ(report, "");
    std::filesystem::permissions(folder, perms::all);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(ListFiles(folder), std::vector<std::string>{"sorano.db"}); // no log was started beside it
  }
}
