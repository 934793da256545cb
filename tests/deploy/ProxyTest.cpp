// The game's client through the deployment as players meet it: https to nginx with the stack's
// own authority, three server processes behind it on PostgreSQL. A certificate that does not
// verify is refused with a clear line; the server's rules hold through the proxy; sockets that
// never send a byte stay at the proxy.
#include "deploy/Stack.h"
#include "online/BackendClient.h"
#include "online/desktop/HttplibTransport.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {
std::string NewCustomId()
{
  static const std::string ALPHABET = "23456789abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
  static std::mt19937_64 rng(std::random_device{}());
  std::string id;
  for (int i = 0; i < 16; ++i) {
    id += ALPHABET[rng() % ALPHABET.size()];
  }
  return id;
}

/// The game's own client over its own transport, pumped here as the game thread would.
class GameClient
{
public:
  GameClient(const std::string& url, const std::string& ca_file)
  {
    BackendSettings settings;
    settings.server_url = url;
    settings.ca_file = ca_file;
    settings.timeout_seconds = 10.0;
    client = std::make_unique<BackendClient>(settings, std::make_unique<HttplibTransport>(url, ca_file));
  }
  ~GameClient() { client->Shutdown(); }

  /// Waits for one request made with `start(on_ok, on_fail)`; true on success.
  template <class Start> bool Run(Start start)
  {
    bool done = false;
    bool ok = false;
    last_error.reset();
    start([&](auto&&...) { ok = done = true; },
          [&](const BackendError& e) {
            last_error = e;
            done = true;
          });
    const auto limit = std::chrono::steady_clock::now() + 15s;
    while (!done && std::chrono::steady_clock::now() < limit) {
      client->Pump();
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(done) << "no outcome within 15 s";
    return ok;
  }

  /// Signs in as `id`, with the device secret `known` when the account has one; keeps the
  /// secret the server hands out.
  bool Login(const std::string& id, bool create, const std::string& known = "")
  {
    return Run([&](auto ok, auto fail) {
      client->Login(
          id, create,
          [this, ok](const BackendLoginResult& r) {
            if (!r.device_secret.empty()) {
              secret = r.device_secret;
            }
            ok(r);
          },
          fail, known);
    });
  }

  std::unique_ptr<BackendClient> client;
  std::string secret; // the device's own, once the server has handed it out
  std::optional<BackendError> last_error;
};

/// Error lines of the game's log while it lives.
class LogWatch
{
public:
  LogWatch()
  {
    Log::SetListener([this](eLogLevel level, std::string_view line) {
      if (level == eLogLevel::TYPE_ERROR) {
        const std::lock_guard<std::mutex> lock(mutex);
        errors += std::string(line) + "\n";
      }
    });
  }
  ~LogWatch() { Log::SetListener(nullptr); }
  std::string Errors()
  {
    const std::lock_guard<std::mutex> lock(mutex);
    return errors;
  }

private:
  std::mutex mutex;
  std::string errors;
};

/// A raw https client of the proxy, for requests the game never makes.
std::unique_ptr<httplib::SSLClient> RawClient(const Stack& stack)
{
  auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", stack.ProxyPort());
  c->set_ca_cert_path(stack.CaFile());
  c->enable_server_certificate_verification(true);
  c->set_read_timeout(15);
  return c;
}

class ProxyTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { stack = new Stack(3); }
  static void TearDownTestSuite()
  {
    delete stack;
    stack = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(stack->IsUp()) << stack->error; }

  static Stack* stack;
};
Stack* ProxyTest::stack = nullptr;
} // namespace

TEST_F(ProxyTest, GameSignsInAndPostsOverVerifiedTls)
{
  LogWatch log;
  // The certificate names both localhost and 127.0.0.1; either address verifies.
  for (const std::string& url :
       std::vector<std::string>{stack->Url(), "https://localhost:" + std::to_string(stack->ProxyPort())}) {
    SCOPED_TRACE(url);
    GameClient game(url, stack->CaFile());
    const std::string id = NewCustomId();
    ASSERT_TRUE(game.Login(id, true)) << game.last_error->report;
    int kept = 0;
    ASSERT_TRUE(game.Run([&](auto ok, auto fail) {
      game.client->PostStat(
          "Ranking_0", 17,
          [&, ok](int v) {
            kept = v;
            ok(v);
          },
          fail);
    }));
    EXPECT_EQ(kept, 17);
    std::vector<BackendBoardEntry> around;
    ASSERT_TRUE(game.Run([&](auto ok, auto fail) {
      game.client->GetAround(
          "Ranking_0", 1,
          [&, ok](const std::vector<BackendBoardEntry>& e) {
            around = e;
            ok(e);
          },
          fail);
    }));
    ASSERT_EQ(around.size(), 1u);
    EXPECT_EQ(around[0].value, 17);
    // Signed in again later (the next start of the game), through whichever process nginx picks.
    GameClient again(url, stack->CaFile());
    EXPECT_TRUE(again.Login(id, false, game.secret));
  }
  EXPECT_EQ(log.Errors(), "");
}

TEST_F(ProxyTest, CertificatesThatDoNotVerifyAreRefusedWithAClearLine)
{
  const std::string stranger = Stack::StrangerAuthority(stack->folder + "-stranger");
  ASSERT_FALSE(stranger.empty());
  struct Case
  {
    const char* name;
    std::string ca_file;
    std::string url;
  };
  const std::string port = std::to_string(stack->ProxyPort());
  const Case cases[] = {
      {"another authority", stranger + "/ca.pem", stack->Url()},
      // The throwaway authority is in no system store.
      {"the system's store", "", stack->Url()},
      // The server's own certificate is no authority.
      {"the server's certificate", stack->folder + "/nginx/tls/server.pem", stack->Url()},
      // The right authority, but a name the certificate does not carry ("127.1" reaches
      // 127.0.0.1 too).
      {"another name", stack->CaFile(), "https://127.1:" + port},
      {"an authority file that cannot be read", stack->folder + "/missing.pem", stack->Url()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogWatch log;
    GameClient game(c.url, c.ca_file);
    EXPECT_FALSE(game.Login(NewCustomId(), true));
    ASSERT_TRUE(game.last_error.has_value());
    EXPECT_EQ(game.last_error->code, "transport");
    EXPECT_NE(log.Errors().find("証明書を確認できません"), std::string::npos) << log.Errors();
  }
  Stack::Script("stop", stranger);
}

TEST_F(ProxyTest, TheGameProgramTrustsTheAuthorityNamedOnItsCommandLine)
{
  // The game as a player starts it: a first start makes the account through the proxy with the
  // stack's authority; without it the system's store refuses the certificate, and says so.
  struct Case
  {
    const char* name;
    std::string ca_option;
    const char* expected;
    const char* absent;
  };
  const Case cases[] = {
      {"with --ca-file", "--ca-file '" + stack->CaFile() + "'", "アカウントを作成しました", "証明書を確認できません"},
      {"the system's store", "", "証明書を確認できません", "アカウントを作成しました"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = stack->folder + "-game";
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" SORANO_BINARY
                                "' --headless --frames 1800 --seed 1 --server '" +
                                stack->Url() + "' " + c.ca_option + " --data-dir '" + data + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(data + "/sorano.log");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find(c.expected), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find(c.absent), std::string::npos) << log.str();
    std::filesystem::remove_all(data);
  }
}

TEST_F(ProxyTest, PlainHttpReachesNoOneButThisMachine)
{
  // The game refuses a plain address of another machine before sending anything, and plain http
  // to the proxy's TLS port gets no answer the game would take.
  EXPECT_FALSE(HttplibTransport::CheckServerUrl("http://example.org").empty());
  const std::string plain = "http://127.0.0.1:" + std::to_string(stack->ProxyPort());
  GameClient game(plain, "");
  EXPECT_FALSE(game.Login(NewCustomId(), true));
}

TEST_F(ProxyTest, ServerRulesHoldThroughTheProxy)
{
  auto raw = RawClient(*stack);
  const std::string id = NewCustomId();
  const json login{{"custom_id", id}, {"create", true}};
  auto r = raw->Post("/v1/login", login.dump(), "application/json");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  const std::string token = json::parse(r->body)["token"];
  const json other_login{{"custom_id", NewCustomId()}, {"create", true}};
  r = raw->Post("/v1/login", other_login.dump(), "application/json");
  ASSERT_TRUE(r);
  const std::string other_token = json::parse(r->body)["token"];
  r = raw->Put("/v1/data/Memo", {{"Authorization", "Bearer " + token}}, R"({"value":"mine"})", "application/json");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);

  struct Case
  {
    const char* name;
    const char* method;
    std::string path;
    std::string authorization;
    std::string body;
    int status;
    const char* code;
  };
  const std::string huge(10 * 1024 * 1024, 'x');
  const Case cases[] = {
      {"no token", "GET", "/v1/data", "", "", 401, "unauthorized"},
      {"forged token", "GET", "/v1/data", "Bearer " + token.substr(0, token.size() - 2) + "zz", "", 401,
       "unauthorized"},
      {"cheat is the operators'", "PUT", "/v1/data/cheat", "Bearer " + token, R"({"value":"0"})", 403, "forbidden"},
      {"bad JSON", "POST", "/v1/stats", "Bearer " + token, "{", 400, "bad_request"},
      {"a body past the limit, stopped at the proxy", "PUT", "/v1/data/Memo", "Bearer " + token,
       R"({"value":")" + huge + R"("})", 413, "too_large"},
      {"metrics stay on the host", "GET", "/metrics", "", "", 404, "not_found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Headers headers;
    if (!c.authorization.empty()) {
      headers.emplace("Authorization", c.authorization);
    }
    const std::string m = c.method;
    auto a = m == "GET"   ? raw->Get(c.path.c_str(), headers)
             : m == "PUT" ? raw->Put(c.path.c_str(), headers, c.body, "application/json")
                          : raw->Post(c.path.c_str(), headers, c.body, "application/json");
    ASSERT_TRUE(a) << httplib::to_string(a.error());
    EXPECT_EQ(a->status, c.status) << a->body.substr(0, 200);
    // Whoever answers, the proxy or a process, the answer keeps the API's error form.
    const json body = json::parse(a->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << a->body.substr(0, 200);
    EXPECT_EQ(body["error"]["code"], c.code);
  }
  // Another player's token reads that player's data, never this one's.
  r = raw->Get("/v1/data", {{"Authorization", "Bearer " + other_token}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body.find("mine"), std::string::npos);
  r = raw->Get("/v1/data", {{"Authorization", "Bearer " + token}});
  ASSERT_TRUE(r);
  EXPECT_EQ(json::parse(r->body)["data"]["Memo"], "mine");
}

TEST_F(ProxyTest, IdleSocketsStayAtTheProxy)
{
  // 200 connections that send nothing: nginx holds them (and drops them after its header
  // timeout); no server process sees them, so players are answered as usual.
  std::vector<int> idle;
  for (int i = 0; i < 200; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(stack->ProxyPort()));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
    idle.push_back(fd);
  }
  for (int i = 0; i < 5; ++i) {
    GameClient game(stack->Url(), stack->CaFile());
    EXPECT_TRUE(game.Login(NewCustomId(), true));
  }
  for (int fd : idle) {
    close(fd);
  }
}
