// Sign-in and transfer input rules that need no real backend: the identifier's format, the retry
// when a drawn identifier is taken (which the real server cannot be made to answer on purpose),
// and the transfer ID and password checked before anything is sent.

#include "FakeServer.h"
#include "OnlineTestUtil.h"

#include <nlohmann/json.hpp>

#include <set>

using namespace online_test;

TEST(OnlineIdentifiers, DrawnFromTheAlphabetAtFullLength)
{
  const std::string alphabet = ServerManager::ID_ALPHABET;
  ASSERT_EQ(alphabet.size(), 56u);
  std::set<char> seen;
  std::set<std::string> ids;
  for (int i = 0; i < 300; ++i) {
    const std::string id = BackendLogin::GenerateCustomID();
    const std::string psw = ServerManager::GeneratePassword();
    ASSERT_EQ(id.size(), 16u);
    ASSERT_EQ(psw.size(), 8u);
    EXPECT_TRUE(ServerManager::IsAlphabetText(id, 16)) << id;
    EXPECT_TRUE(ServerManager::IsAlphabetText(psw, 8)) << psw;
    EXPECT_EQ((id + psw).find_first_of("01loIO"), std::string::npos);
    // Passwords are left out of this set. 300 identifiers of 16 characters are 4800 draws, about
    // 86 per character on average, so a missing one points to the generator and not to chance.
    seen.insert(id.begin(), id.end());
    ids.insert(id);
  }
  EXPECT_EQ(seen.size(), 56u) << "4800 draws reach every character";
  EXPECT_EQ(ids.size(), 300u);
}

TEST(OnlineIdentifiers, TransferInputIsTrimmedThenChecked)
{
  struct Case
  {
    const char* input;
    const char* trimmed;
    bool is_password;
  };
  // The last column is the verdict on the trimmed text at length 8. The ideographic space is three
  // bytes in UTF-8, which trimming has to remove together. The accented letter takes two, so that
  // input is 9 bytes long although it reads as 8 characters.
  const Case cases[] = {
      {"  Zx23456Y\r\n", "Zx23456Y", true},
      {"\tZx23456Y", "Zx23456Y", true},
      {"\xE3\x80\x80Zx23456Y\xE3\x80\x80", "Zx23456Y", true}, // ideographic spaces
      {"Zx2 3456Y", "Zx2 3456Y", false},                      // a space inside stays, and fails
      {"Zx23456", "Zx23456", false},                          // too short
      {"Zx23456Yz", "Zx23456Yz", false},                      // too long
      {"Zx23456O", "Zx23456O", false},                        // O is not in the alphabet
      {"Zx23456\xC3\xA9", "Zx23456\xC3\xA9", false},          // not ASCII
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string t = ServerManager::TrimInput(c.input);
    EXPECT_EQ(t, c.trimmed);
    EXPECT_EQ(ServerManager::IsAlphabetText(t, 8), c.is_password);
  }
}

// Keeps the console quiet during the test. It does not empty the shared request log, so a test
// that reads the log has to do that itself.
class SignInFake : public ::testing::Test
{
protected:
  void SetUp() override { Log::SetConsoleLevel(eLogLevel::TYPE_ERROR); }
  void TearDown() override { Log::SetConsoleLevel(eLogLevel::TYPE_INFO); }
};

TEST_F(SignInFake, ATakenIdentifierLeadsToANewOneAndOnlyTheNewOneIsStored)
{
  FakeServer fake;
  std::vector<nlohmann::json> logins;
  fake.server.Post("/v1/login", [&](const httplib::Request& req, httplib::Response& res) {
    logins.push_back(nlohmann::json::parse(req.body));
    // The first drawn identifier already has an account (someone else's); the second is fresh.
    const bool created = logins.size() > 1;
    Reply(res, 200,
          nlohmann::json{{"player_id", "p" + std::to_string(logins.size())}, {"created", created}, {"token", "t"}}
              .dump());
  });
  Device device("taken", OnlineAt(fake.Start()));
  device.Start();
  ASSERT_EQ(logins.size(), 2u);
  const std::string first = logins[0]["custom_id"];
  const std::string second = logins[1]["custom_id"];
  EXPECT_TRUE(logins[0]["create"].get<bool>());
  EXPECT_TRUE(logins[1]["create"].get<bool>());
  EXPECT_NE(first, second);
  EXPECT_EQ(device.Data().custom_id, second);
  EXPECT_EQ(device.Save().GetString(SaveManager::eMainField::CUSTOM_ID), second);
  EXPECT_EQ(device.Save().GetString(SaveManager::eMainField::MASTER_ID), "p2");
}

TEST_F(SignInFake, AFailedFirstSignInStoresNothingAndTheNextStartDrawsAgain)
{
  FakeServer fake;
  std::vector<std::string> ids;
  fake.server.Post("/v1/login", [&](const httplib::Request& req, httplib::Response& res) {
    ids.push_back(nlohmann::json::parse(req.body)["custom_id"]);
    Reply(res, 500, R"({"error": {"code": "internal", "message": "down"}})");
  });
  Device device("failed_first", OnlineAt(fake.Start()));
  // Both starts use the same data folder, so a stored identifier would be sent again the second
  // time. Two sign-ins in total also mean that the 500 is not retried within a start.
  for (int start = 0; start < 2; ++start) {
    device.Start();
    EXPECT_EQ(device.Save().GetString(SaveManager::eMainField::CUSTOM_ID), "");
    EXPECT_EQ(device.Save().GetString(SaveManager::eMainField::MASTER_ID), "");
    device.Quit();
  }
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], ids[1]);
}

TEST_F(SignInFake, ATransferWithAMalformedIdOrPasswordIsRefusedWithoutARequest)
{
  FakeServer fake;
  fake.server.Post("/v1/login", [&](const httplib::Request&, httplib::Response& res) {
    Reply(res, 200, R"({"player_id": "p1", "created": true, "token": "t"})");
  });
  Device device("malformed", OnlineAt(fake.Start()));
  device.Start();
  Sent().Take();
  // One ID has 15 characters, one 17, and one has 16 but ends in 0, which the alphabet lacks. The
  // passwords follow the same pattern with 7, 9 and 8 characters, the last with an l.
  const char* ids[] = {"abcdefghijkmnpq", "abcdefghijkmnpqrs", "abcdefghijkmnpq0"};
  const char* passwords[] = {"Zx23456", "Zx23456Y!", "Zx2345lY"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    int errors = 0;
    int used = 0;
    // A bad ID with a good password, then a good ID with a bad password.
    device.Server().Transfer(
        ids[i], "Zx23456Y", [&] { ++errors; }, [&] { ++used; });
    device.Server().Transfer(
        "abcdefghijkmnpqr", passwords[i], [&] { ++errors; }, [&] { ++used; });
    EXPECT_EQ(errors, 0) << "the refusal arrives at the next frame, like any outcome";
    // Settle steps at least one frame even when no request is pending, and that frame delivers the
    // refusals. It also has to run before the pass ends, because the callbacks refer to this
    // pass's counters.
    device.Settle();
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(used, 0);
  }
  // Not even a sign-in went out: a refusal at this point leaves the running session alone, so the
  // device has nothing to sign back in to and no reason to quit.
  EXPECT_TRUE(Sent().Take().empty());
  EXPECT_FALSE(device.IsQuitRequested());
}
