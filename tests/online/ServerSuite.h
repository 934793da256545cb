#pragma once
// A test suite against one real sorano-server, started once for the suite (rate limit off: many
// players sign in from this one address) and stopped after it. Each test starts with the game
// pointed at it and ends with the online side, the date and the log level put back.

#include "OnlineTestUtil.h"
#include "TestServer.h"
#include "platform/core/Log.h"
#include "platform/io/SystemServices.h"

#include <gtest/gtest.h>

#include <string>

namespace online_test {
class ServerSuite : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    server = new TestServer();
    if (!server->Start("online", {"--rate", "0"})) {
      start_error = server->error;
    }
  }
  static void TearDownTestSuite()
  {
    delete server;
    server = nullptr;
  }
  void SetUp() override
  {
    ASSERT_TRUE(start_error.empty()) << start_error;
    Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
  }
  void TearDown() override
  {
    SystemServices::ClearDateOverride();
    Log::SetConsoleLevel(eLogLevel::TYPE_INFO);
  }

  /// Settings that reach the suite's server.
  static GameSettings Online() { return OnlineAt(server->url); }

  inline static TestServer* server = nullptr;
  inline static std::string start_error;
};
} // namespace online_test
