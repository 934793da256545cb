#pragma once

#include "PgCluster.h"
#include "ServerProcess.h"
#include "TestClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

enum class eStorage
{
  TYPE_SQLITE = 0,
  TYPE_POSTGRES = 1,
};

/// A test with its own folder and storage, and servers on it; at the end no secret that any
/// client sent may appear in any server's log.
class ServerFixture : public ::testing::Test
{
protected:
  void TearDown() override
  {
    CheckLogs();
    // A failed test leaves its folder (logs, storage) to look at.
    servers.clear();
    if (!HasFailure() && !folder.empty()) {
      std::filesystem::remove_all(folder);
    }
  }

  void CheckLogs()
  {
    for (auto& s : servers) {
      const std::string log = s->LogText();
      for (const std::string& secret : TestClient::Secrets()) {
        EXPECT_EQ(log.find(secret), std::string::npos) << "a secret reached the log: " << secret;
      }
      if (!PgCluster::Instance().Password().empty()) {
        EXPECT_EQ(log.find(PgCluster::Instance().Password()), std::string::npos) << "the database password was logged";
      }
    }
  }

  /// Storage for this test: a new SQLite file or a new PostgreSQL database.
  void UseStorage(eStorage kind)
  {
    storage_kind = kind;
    folder = ServerProcess::TempFolder("server");
    if (kind == eStorage::TYPE_SQLITE) {
      storage = "sqlite:" + folder + "/game.db";
    } else {
      storage = "postgres:" + PgCluster::Instance().FreshDatabase();
    }
  }

  /// Starts one more server on this test's storage.
  ServerProcess& StartServer(std::vector<std::string> args = {})
  {
    if (folder.empty()) {
      UseStorage(eStorage::TYPE_SQLITE);
    }
    // All test clients share one address: the request rate limit is off unless a test sets it.
    args.insert(args.begin(), {"--storage", storage, "--rate", "0"});
    std::vector<std::pair<std::string, std::string>> env;
    if (storage_kind == eStorage::TYPE_POSTGRES) {
      env = PgCluster::Instance().Environment();
    }
    servers.push_back(std::make_unique<ServerProcess>(folder, args, env));
    EXPECT_TRUE(servers.back()->IsUp()) << servers.back()->error;
    return *servers.back();
  }

  /// A client signed in to a new account.
  std::unique_ptr<TestClient> NewPlayer(ServerProcess& server)
  {
    auto c = std::make_unique<TestClient>(server.Port());
    EXPECT_EQ(c->Login(TestClient::NewCustomId(), true).status, 200);
    return c;
  }

  /// Writes a fresh operator key into this test's folder; returns the arguments that give it to
  /// a server. The key is kept in `operator_key`.
  std::vector<std::string> OperatorArgs()
  {
    if (folder.empty()) {
      UseStorage(eStorage::TYPE_SQLITE);
    }
    operator_key = TestClient::NewCustomId() + TestClient::NewCustomId();
    const std::string path = folder + "/operator.key";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs((operator_key + "\n").c_str(), f);
    std::fclose(f);
    return {"--operator-key-file", path};
  }

  /// A console call with the operator key.
  Answer Operator(ServerProcess& server, const std::string& method, const std::string& path,
                  const nlohmann::json* body = nullptr)
  {
    TestClient c(server.Port());
    return c.CallRaw(method, path, body != nullptr ? body->dump() : "", "Bearer " + operator_key);
  }

  /// The board of today in UTC, as the server reckons it, plus `days`.
  static std::string DayBoard(int days = 0)
  {
    const std::time_t at = std::time(nullptr) + static_cast<std::time_t>(days) * 86400;
    std::tm utc{};
    gmtime_r(&at, &utc);
    char date[16];
    std::strftime(date, sizeof(date), "%Y%m%d", &utc);
    return std::string("Ranking_") + date;
  }

  std::string operator_key;
  eStorage storage_kind = eStorage::TYPE_SQLITE;
  std::string folder;
  std::string storage;
  std::vector<std::unique_ptr<ServerProcess>> servers;
};
