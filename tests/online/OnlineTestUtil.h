#pragma once
// The game as a device for the online tests: a headless engine with the real screen layout over
// a data folder of its own, started and quit like the application, its online side pointed at a
// test server. Requests go through a recording transport, so a test can tell what was sent.

#include "../support/EngineTestUtil.h"
#include "app/Application.h"
#include "game/DataManager.h"
#include "online/BackendClient.h"
#include "online/BackendLogin.h"
#include "online/ServerManager.h"
#include "online/desktop/HttplibTransport.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/engine/Engine.h"
#include "save/SaveManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace online_test {
using namespace std::chrono_literals;

/// What the game sent, as "METHOD path" lines (test output only: they hold secrets), shared by every transport the
/// devices make.
struct SentLog
{
  std::mutex mutex;
  std::vector<std::string> lines;

  void Add(const std::string& line)
  {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(line);
  }
  std::vector<std::string> Take()
  {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
};

/// How many of `lines` start with `prefix`.
inline int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
  int n = 0;
  for (const std::string& l : lines) {
    n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  }
  return n;
}

inline SentLog& Sent()
{
  static SentLog log;
  return log;
}

/// The desktop transport with every request noted before it goes out.
class RecordingTransport : public HttpTransport
{
public:
  explicit RecordingTransport(const std::string& url) : inner(url) {}
  void Send(HttpRequest request, std::function<void(HttpResponse)> done) override
  {
    // Sign-ins with their body, so that a test can tell whether creation was asked.
    Sent().Add(request.method + " " + request.path + (request.path == "/v1/login" ? " " + request.body : ""));
    inner.Send(std::move(request), std::move(done));
  }
  void Shutdown() override { inner.Shutdown(); }

private:
  HttplibTransport inner;
};

inline std::string ReadBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Settings with the game's online side at `url` (offline when empty), through the recording
/// transport.
inline GameSettings OnlineAt(const std::string& url, double timeout_seconds = 5.0)
{
  GameSettings settings;
  settings.online.server_url = url;
  settings.online.offline = url.empty();
  settings.online.timeout_seconds = timeout_seconds;
  settings.network.target_host = settings.online.GetHost();
  settings.transport = [](const BackendSettings& s) -> std::unique_ptr<HttpTransport> {
    return std::make_unique<RecordingTransport>(s.server_url);
  };
  return settings;
}

/// One device: a data folder that outlives the application's starts.
class Device
{
public:
  /// `settings` are what every start of the application on this device is made with.
  explicit Device(const std::string& name, GameSettings settings_ = OnlineAt(""))
      : dir(test_util::MakeTempDir("online_" + name)), settings(std::move(settings_))
  {
  }
  ~Device()
  {
    if (engine) {
      Quit();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  /// Starts the application on this device's folder and lets the sign-in finish.
  void Start()
  {
    ASSERT_EQ(engine, nullptr) << "quit the running device first";
    engine = test_util::MakeHeadlessEngine("online_scratch", 540, 960, settings.network);
    ASSERT_NE(engine, nullptr);
    Paths::SetDataDir(dir);
    ASSERT_TRUE(Application::BuildScene(*engine, settings));
    Settle();
  }

  /// Steps frames until no online request is in flight (at most a few seconds of real time).
  void Settle()
  {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    do {
      test_util::StepFrames(*engine, 1);
      if (Server().GetBackend().GetPendingCount() == 0) {
        return;
      }
      std::this_thread::sleep_for(1ms);
    } while (std::chrono::steady_clock::now() < limit);
    ADD_FAILURE() << "online requests still in flight";
  }

  /// Quits like the application: the backup at quit, then the scene goes away.
  void Quit()
  {
    Server().OnApplicationQuit();
    last_quit_ms = Server().GetLastQuitMs();
    engine.reset();
  }

  ServerManager& Server() { return *ServerManager::Instance; }
  DataManager& Data() { return *DataManager::Instance; }
  SaveManager& Save() { return *SaveManager::Instance; }
  std::string SavePath() const { return dir + "/sorano.db"; }
  bool IsQuitRequested() const { return engine && engine->IsQuitRequested(); }

  std::string dir;
  GameSettings settings; ///< change between starts to start it otherwise
  std::unique_ptr<Engine> engine;
  double last_quit_ms = 0.0;
};

/// Pumps a bare client until `done` (a few seconds at most).
template <class F> bool PumpUntil(BackendClient& client, F done)
{
  const auto limit = std::chrono::steady_clock::now() + 10s;
  while (!done() && std::chrono::steady_clock::now() < limit) {
    client.Pump();
    std::this_thread::sleep_for(1ms);
  }
  return done();
}

/// Another player: a bare client signed in to an account of its own, as the device that holds
/// its secret (the one the server gave the first OtherPlayer under that identifier, or `secret`).
class OtherPlayer
{
public:
  OtherPlayer(const std::string& url, const std::string& custom_id, const std::string& secret = "")
  {
    BackendSettings settings;
    settings.server_url = url;
    client = std::make_unique<BackendClient>(settings, std::make_unique<HttplibTransport>(url));
    static std::mutex mutex;
    static std::map<std::string, std::string> secrets; // by identifier, for this test program
    std::string known = secret;
    if (known.empty()) {
      std::lock_guard<std::mutex> lock(mutex);
      known = secrets[custom_id];
    }
    bool done = false;
    client->Login(
        custom_id, known.empty(),
        [&](const BackendLoginResult& r) {
          if (!r.signed_in) {
            ADD_FAILURE() << "the identifier is another device's";
          }
          player_id = r.player_id;
          if (!r.device_secret.empty()) {
            std::lock_guard<std::mutex> lock(mutex);
            secrets[custom_id] = r.device_secret;
          }
          done = true;
        },
        [&](const BackendError& e) {
          ADD_FAILURE() << e.report;
          done = true;
        },
        known);
    EXPECT_TRUE(PumpUntil(*client, [&] { return done; }));
  }

  /// Waits for the outcome of one request made with `start(on_ok, on_fail)`; true on success.
  template <class Start> bool Run(Start start)
  {
    bool done = false;
    bool ok = false;
    start([&](auto&&...) { ok = done = true; },
          [&](const BackendError& e) {
            last_error = e;
            done = true;
          });
    EXPECT_TRUE(PumpUntil(*client, [&] { return done; }));
    return ok;
  }

  std::unique_ptr<BackendClient> client;
  std::string player_id;
  BackendError last_error;
};
} // namespace online_test
