// scripts/backup.sh on both storages: a backup taken while players keep writing restores every
// account, post and saved value that was acknowledged before it began, and nothing that came
// after it ended.
#include "PgCluster.h"
#include "ServerProcess.h"
#include "TestClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using json = nlohmann::json;

namespace {
// Runs the script through the shell and returns its exit code, or -1 if it did not exit normally.
// Callers put their own single quotes around paths and storage strings inside args. Output is
// appended, so one log holds every run of a test.
int RunBackupScript(const std::string& args, const std::string& log)
{
  const std::string command = "bash '" SORANO_SOURCE_DIR "/scripts/backup.sh' " + args + " >>'" + log + "' 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs each test once per storage. The folder and the storage string outlive the server process,
// so a test can stop the server, let the script work on the data and call Start again on the same
// storage.
class BackupTest : public ::testing::TestWithParam<const char*>
{
protected:
  void SetUp() override
  {
    folder = ServerProcess::TempFolder("backup");
    chmod(folder.c_str(), 0755);
    // The parameter is a C string, so it is wrapped to compare the text and not the pointers.
    if (std::string(GetParam()) == "sqlite") {
      storage = "sqlite:" + folder + "/game.db";
    } else {
      const std::string conninfo = PgCluster::Instance().FreshDatabase();
      ASSERT_FALSE(conninfo.empty());
      storage = "postgres:" + conninfo;
      // These variables are handed to the server process alone; the script inherits the
      // environment of the test process, hence the setenv below.
      env = PgCluster::Instance().Environment();
      // The script takes the password as libpq does.
      setenv("PGPASSWORD", PgCluster::Instance().Password().c_str(), 1);
    }
  }
  void TearDown() override
  {
    // The server goes first, since its files may lie in the folder. After a failure the folder
    // stays, with the script's log in it.
    server.reset();
    if (!HasFailure()) {
      std::filesystem::remove_all(folder);
    }
  }
  // A failed assertion here only leaves this function, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to end the test as well.
  void Start()
  {
    server =
        std::make_unique<ServerProcess>(folder, std::vector<std::string>{"--storage", storage, "--rate", "0"}, env);
    ASSERT_TRUE(server->IsUp()) << server->error;
  }

  std::string folder;
  // One string for both sides: the server's --storage value and the script's source or target.
  std::string storage;
  std::vector<std::pair<std::string, std::string>> env;
  std::unique_ptr<ServerProcess> server;
};
} // namespace

TEST_P(BackupTest, AnOnlineBackupRestoresWhatWasAcknowledged)
{
  ASSERT_NO_FATAL_FAILURE(Start());
  std::vector<std::string> before;
  // Each player gets a different score and text, 10 and "save 0" up to 29 and "save 19", so that
  // mixed-up rows would show after the restore.
  for (int i = 0; i < 20; ++i) {
    TestClient c(server->Port());
    before.push_back(TestClient::NewCustomId());
    ASSERT_EQ(c.Login(before.back(), true).status, 200);
    ASSERT_EQ(c.Post("Ranking_0", 10 + i).status, 200);
    const json save{{"value", "save " + std::to_string(i)}};
    ASSERT_EQ(c.Call("PUT", "/v1/data/Memo", &save).status, 200);
  }

  // Players keep signing up and posting while the copy is made, and after it.
  std::atomic<bool> backup_done{false};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::vector<std::string> after;
  std::thread writer([&] {
    while (!stop) {
      // Read before the login, so an account counts as late only if all its requests began after
      // the script had returned. Read afterwards, the flag could also mark an account created
      // during the copy, which the backup may rightly contain.
      const bool late = backup_done;
      TestClient c(server->Port());
      const std::string id = TestClient::NewCustomId();
      if (c.Login(id, true).status == 200 && c.Post("Ranking_0", 5).status == 200 && late) {
        const std::lock_guard<std::mutex> lock(mutex);
        after.push_back(id);
      }
    }
  });
  const std::string file = folder + "/sorano.backup";
  const int rc = RunBackupScript("backup '" + storage + "' '" + file + "'", folder + "/backup.log");
  backup_done = true;
  // Gives the writer time to finish at least one late account; without one the check for vanished
  // accounts would prove nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stop = true;
  // Joined before the assertions below, because returning with a joinable thread would terminate
  // the program. From here on the list can be read without the lock.
  writer.join();
  ASSERT_EQ(rc, 0) << folder + "/backup.log";
  ASSERT_FALSE(after.empty());
  // A second backup never overwrites the first.
  EXPECT_NE(RunBackupScript("backup '" + storage + "' '" + file + "'", folder + "/backup.log"), 0);

  // Restored over the live data, with the servers stopped.
  ASSERT_EQ(server->Stop(), 0);
  ASSERT_EQ(RunBackupScript("restore '" + file + "' '" + storage + "'", folder + "/backup.log"), 0)
      << folder + "/backup.log";
  ASSERT_NO_FATAL_FAILURE(Start());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    TestClient c(server->Port());
    // Logging in with false does not create an account, so 200 means that the restore brought this
    // one back.
    ASSERT_EQ(c.Login(before[i], false).status, 200);
    const Answer around = c.Call("GET", "/v1/boards/Ranking_0/around?count=1");
    ASSERT_EQ(around.body["entries"].size(), 1u);
    EXPECT_EQ(around.body["entries"][0]["value"], 10 + static_cast<int>(i));
    EXPECT_EQ(c.Call("GET", "/v1/data?keys=Memo").body["data"]["Memo"], "save " + std::to_string(i));
  }
  for (const std::string& id : after) {
    TestClient c(server->Port());
    EXPECT_EQ(c.Login(id, false).status, 404) << "an account made after the backup survived the restore";
  }
  // The board's order is whole again: the best of the restored players leads it.
  TestClient reader(server->Port());
  ASSERT_EQ(reader.Login(before.back(), false).status, 200);
  const Answer top = reader.Call("GET", "/v1/boards/Ranking_0?start=0&count=1");
  ASSERT_EQ(top.body["entries"].size(), 1u);
  // The last of the first twenty players posted 10 + 19 = 29. The writer posts only 5, so its
  // accounts caught by the backup cannot lead.
  EXPECT_EQ(top.body["entries"][0]["value"], 29);
}

// Makes one account, then tries to restore from a file with the wrong content and from a path that
// does not exist. Both runs must report failure and leave the account in place.
TEST_P(BackupTest, ABrokenBackupIsRefusedAndChangesNothing)
{
  ASSERT_NO_FATAL_FAILURE(Start());
  TestClient c(server->Port());
  const std::string id = TestClient::NewCustomId();
  ASSERT_EQ(c.Login(id, true).status, 200);
  ASSERT_EQ(server->Stop(), 0);
  const std::string bad = folder + "/bad.backup";
  {
    std::FILE* f = std::fopen(bad.c_str(), "w");
    std::fputs("this is not a backup\n", f);
    // Closing flushes the text to disk before the script opens the file.
    std::fclose(f);
  }
  EXPECT_NE(RunBackupScript("restore '" + bad + "' '" + storage + "'", folder + "/backup.log"), 0);
  EXPECT_NE(RunBackupScript("restore '" + folder + "/missing' '" + storage + "'", folder + "/backup.log"), 0);
  ASSERT_NO_FATAL_FAILURE(Start());
  TestClient again(server->Port());
  // Again without creating: a storage emptied by a refused restore would answer 404 here.
  EXPECT_EQ(again.Login(id, false).status, 200);
}

// The parameter doubles as the test name's suffix, so a failure shows which storage it belongs to.
INSTANTIATE_TEST_SUITE_P(Storage, BackupTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return std::string(info.param); });
