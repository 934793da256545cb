// Damaged and missing save files: the damaged file is moved aside under a dated name and never
// lost, the shipped copy takes its place, and the player is told once; without any usable file
// the game runs on without saving.

#include "platform/DisplayObject.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Scene.h"
#include "save/SaveManager.h"
#include "save/SaveTestFiles.h"
#include "save/SqliteException.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {
using eMainField = SaveManager::eMainField;

const std::string NOTICE_RESET = "セーブデータが破損していたため初期化しました。元のファイル: ";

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

TEST_F(SaveTest, DamagedFileIsSetAsideAndReplacedByTheShippedCopy)
{
  struct Case
  {
    const char* what;
    const char* sql;   // run on a good file to damage it, or null to use `bytes`
    std::string bytes; // the whole damaged file
  };
  // A good file with the page after the schema scribbled over.
  CreateShippedFile(dir + "/good.db");
  std::string scribbled = ReadBytes(dir + "/good.db");
  ASSERT_GT(scribbled.size(), 8192u);
  std::fill(scribbled.begin() + 4096, scribbled.begin() + 4096 + 64, '\xff');

  const std::vector<Case> cases = {
      {"not a database", nullptr, std::string(3000, 'x')},
      {"scribbled page", nullptr, scribbled},
      {"empty file", nullptr, ""},
      {"missing table", "DROP TABLE t2", ""},
      {"missing column", "ALTER TABLE t0 DROP COLUMN f19", ""},
      {"extra column", "ALTER TABLE t3 ADD COLUMN f2 INTEGER", ""},
      {"text affinity on a number", "DROP TABLE t3; CREATE TABLE t3 (f0 TEXT, f1 INTEGER)", ""},
      {"no profile row", "DELETE FROM t0", ""},
      {"two profile rows", "INSERT INTO t0 SELECT * FROM t0", ""},
      {"missing place", "DELETE FROM t1 WHERE f0 = 3", ""},
      {"wrong place", "UPDATE t2 SET f0 = 4 WHERE f0 = 3", ""},
      {"NULL cell", "UPDATE t0 SET f4 = NULL", ""},
      {"text in an integer cell", "UPDATE t0 SET f1 = 'lots'", ""},
      {"bytes in a text cell", "UPDATE t0 SET f0 = x'00ff'", ""},
      {"real posted floor", "INSERT INTO t3 VALUES (20250101, 1.5)", ""},
      {"integer beyond 32 bits", "UPDATE t0 SET f12 = 5000000000", ""},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir + "/case");
    std::filesystem::create_directories(dir + "/case");
    const std::string path = dir + "/case/sorano.db";
    if (c.sql != nullptr) {
      CreateShippedFile(path);
      RunSql(path, c.sql);
    } else {
      WriteBytes(path, c.bytes);
    }
    const std::string damaged = ReadBytes(path);
    const int64_t errors = Log::GetCount(eLogLevel::TYPE_ERROR);

    SaveManager store;
    ASSERT_TRUE(store.Open(path, shipped_path));
    std::string aside = FindAside(ListFiles(dir + "/case"));
    ASSERT_NE(aside, "");
    EXPECT_EQ(ReadBytes(dir + "/case/" + aside), damaged);
    EXPECT_EQ(ReadBytes(path), ReadBytes(shipped_path));
    EXPECT_EQ(store.GetResetNotice(), NOTICE_RESET + dir + "/case/" + aside);
    EXPECT_GT(Log::GetCount(eLogLevel::TYPE_ERROR), errors);
    EXPECT_EQ(store.GetInt(eMainField::MAX_HP), 20);
    store.ClearResetNotice();
    EXPECT_EQ(store.GetResetNotice(), "");
  }
}

TEST_F(SaveTest, AReadThatMeetsDamageLaterResetsTheFileAndAnswersFromTheFreshOne)
{
  struct Case
  {
    const char* what;
    const char* sql;
    std::function<bool(SaveManager&)> read_gives_default;
  };
  const std::vector<Case> cases = {
      {"NULL volume", "UPDATE t0 SET f4 = NULL", [](SaveManager& s) { return s.GetInt(eMainField::SE) == 5; }},
      {"bytes as name", "UPDATE t0 SET f0 = x'00ff'",
       [](SaveManager& s) { return s.GetString(eMainField::NAME).empty(); }},
      {"no profile row", "DELETE FROM t0", [](SaveManager& s) { return s.GetInt(eMainField::MAX_HP) == 20; }},
      {"missing place", "DELETE FROM t2 WHERE f0 = 2",
       [](SaveManager& s) {
         std::vector<int> list;
         s.GetTotalList(list);
         return list == std::vector<int>{0, 0, 0};
       }},
      {"text floor", "INSERT INTO t3 VALUES (20250101, 'x')",
       [](SaveManager& s) { return s.GetServerFloor(20250101) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir + "/case");
    std::filesystem::create_directories(dir + "/case");
    const std::string path = dir + "/case/sorano.db";
    SaveManager store;
    ASSERT_TRUE(store.Open(path, shipped_path));
    store.SetDaily(1, 9);
    RunSql(path, c.sql); // damage behind the store's back, after it checked the file
    const std::string damaged = ReadBytes(path);

    EXPECT_TRUE(c.read_gives_default(store));
    std::string aside = FindAside(ListFiles(dir + "/case"));
    ASSERT_NE(aside, "");
    EXPECT_EQ(ReadBytes(dir + "/case/" + aside), damaged);
    EXPECT_EQ(store.GetResetNotice(), NOTICE_RESET + dir + "/case/" + aside);
    EXPECT_TRUE(store.IsOpen());
    store.SetData(eMainField::EXP, 3); // the fresh file takes writes again
    EXPECT_EQ(store.GetInt(eMainField::EXP), 3);
  }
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

TEST_F(SaveTest, DamagedFileIsKeptEvenWhenNoShippedCopyCanReplaceIt)
{
  WriteBytes(data_path, "this was a save file once");
  SaveManager store;
  EXPECT_FALSE(store.Open(data_path, dir + "/shipped/none.db"));
  std::string aside = FindAside(ListFiles(dir));
  ASSERT_NE(aside, "");
  EXPECT_EQ(ReadBytes(dir + "/" + aside), "this was a save file once");
  EXPECT_FALSE(std::filesystem::exists(data_path));
  EXPECT_NE(store.GetResetNotice().find(dir + "/" + aside), std::string::npos);
  EXPECT_EQ(store.GetInt(eMainField::MAX_HP), 20);
}

TEST_F(SaveTest, AJournalLeftWithoutItsFileIsMovedAsideBeforeInstalling)
{
  WriteBytes(data_path + "-journal", std::string(1024, 'j'));
  SaveManager store;
  ASSERT_TRUE(store.Open(data_path, shipped_path));
  EXPECT_EQ(ReadBytes(data_path), ReadBytes(shipped_path));
  std::vector<std::string> names = ListFiles(dir);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(IsDatedName(names[0], "sorano-orphan-", ".db-journal")) << names[0];
  EXPECT_EQ(names[1], "sorano.db");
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
    EXPECT_EQ(ReadBytes(dir + "/data/sorano.db"), ReadBytes(shipped_path));

    DisplayObject* second = DisplayObject::Create("SaveManager2", scene.GetRoot());
    second->AddComponent<SaveManager>();
    second->AwakeComponents();
    EXPECT_EQ(SaveManager::Instance, store);
    EXPECT_TRUE(second->IsDestroyed());
    DisplayObject::FlushDestroyed();
    EXPECT_EQ(SaveManager::Instance, store);
  }
  EXPECT_EQ(SaveManager::Instance, nullptr);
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
