// Online figures: how much of a frame the online side takes (starting requests, running their
// outcomes) around a game over with the all-time post and a board fetch, and how long the quit
// takes with a reachable server, with no server, and with a server that never answers.
//
// usage: bench_online [server-url]   (default: starts sorano-server on a free loopback port)

#include "../tests/online/TestServer.h"
#include "app/Application.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "online/ServerManager.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/io/NetworkReachability.h"
#include "save/SaveManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr float FRAME = 1.0f / 60.0f;

std::unique_ptr<Engine> StartGame(const std::string& url, const std::string& data_dir)
{
  GameSettings settings;
  settings.online.server_url = url;
  settings.online.offline = false;
  settings.network.target_host = settings.online.GetHost();
  Time::Reset();
  Paths::SetAssetDir(SORANO_TEST_ASSET_DIR);
  Paths::SetDataDir(data_dir);
  EngineOptions options;
  options.headless = true;
  options.network = settings.network;
  auto engine = std::make_unique<Engine>(options);
  if (!engine->Start() || !Application::BuildScene(*engine, settings)) {
    return nullptr;
  }
  return engine;
}

/// Steps until no request is in flight (at most `frames`); returns the frames stepped.
int Settle(Engine& engine, int frames)
{
  for (int i = 0; i < frames; ++i) {
    engine.StepFrame(FRAME);
    if (ServerManager::Instance->GetBackend().GetPendingCount() == 0) {
      return i + 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return frames;
}

std::string FreshDir(const std::string& name)
{
  const auto dir = std::filesystem::temp_directory_path() / ("sorano_bench_online_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

double QuitMs(Engine& engine)
{
  (void)engine;
  ServerManager::Instance->OnApplicationQuit();
  return ServerManager::Instance->GetLastQuitMs();
}
} // namespace

int main(int argc, char** argv)
{
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
  online_test::TestServer server;
  std::string url = argc > 1 ? argv[1] : "";
  if (url.empty()) {
    if (!server.Start("bench")) {
      std::fprintf(stderr, "bench_online: %s\n", server.error.c_str());
      return 1;
    }
    url = server.url;
  }

  // A game over with the all-time post, then the ranking window's post and board fetch.
  {
    auto engine = StartGame(url, FreshDir("device"));
    if (!engine) {
      return 1;
    }
    Settle(*engine, 600); // the first sign-in creates the account
    GameManager* game = GameManager::Instance;
    ServerManager* online = ServerManager::Instance;
    game->Play();
    for (int i = 0; i < 60; ++i) {
      engine->StepFrame(FRAME);
    }
    DataManager::Instance->floor = 7;
    std::vector<double> per_frame;
    bool fetched = false;
    for (int frame = 0; frame < 240; ++frame) {
      const double before = online->GetOnlineSeconds();
      if (frame == 0) {
        game->TakeDamage(100000);
        game->GameOver(false); // posts the all-time floor
      }
      if (frame == 1) {
        online->SaveHighScore(eRankingType::TYPE_TOTAL, 7, [&] { fetched = true; });
      }
      engine->StepFrame(FRAME);
      per_frame.push_back((online->GetOnlineSeconds() - before) * 1000.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(2)); // let answers arrive between frames
    }
    std::printf("the busiest frames (frame: ms): ");
    std::vector<size_t> order(per_frame.size());
    for (size_t i = 0; i < order.size(); ++i) {
      order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return per_frame[x] > per_frame[y]; });
    for (size_t i = 0; i < 5 && i < order.size(); ++i) {
      std::printf("%zu: %.3f  ", order[i], per_frame[order[i]]);
    }
    std::printf("\n");
    std::vector<double> sorted = per_frame;
    std::sort(sorted.begin(), sorted.end());
    double total = 0.0;
    for (double ms : sorted) {
      total += ms;
    }
    std::printf("online work per frame over %zu frames of a game over (post + board fetch%s):\n", sorted.size(),
                fetched ? ", fetched" : ", NOT fetched");
    std::printf("  median %.4f ms, 99th percentile %.4f ms, worst %.4f ms; all frames together %.3f ms\n",
                sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], sorted.back(), total);
    // For scale: the save store's write of a posted floor, which the post's outcome makes.
    const auto write_start = std::chrono::steady_clock::now();
    SaveManager::Instance->SetServerData(9, 0);
    std::printf("  (one save-store write of a posted floor, for scale: %.3f ms)\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - write_start).count());
    {
      const auto t0 = std::chrono::steady_clock::now();
      const bool reachable = NetworkReachability::IsReachable();
      const auto t1 = std::chrono::steady_clock::now();
      const int posted = SaveManager::Instance->GetServerFloor(0);
      const auto t2 = std::chrono::steady_clock::now();
      std::printf("  (the reachability check %.3f ms%s, a posted-floor read %.3f ms (%d))\n",
                  std::chrono::duration<double, std::milli>(t1 - t0).count(), reachable ? "" : " UNREACHABLE",
                  std::chrono::duration<double, std::milli>(t2 - t1).count(), posted);
    }
    std::printf("quit with a reachable server (backup sent): %.1f ms\n", QuitMs(*engine));
  }

  {
    auto engine = StartGame("http://127.0.0.1:" + std::to_string(online_test::FreePort()), FreshDir("none"));
    Settle(*engine, 60);
    std::printf("quit with no server at the address: %.1f ms\n", QuitMs(*engine));
  }

  {
    // A server that takes the connection and never answers: the quit waits its bounded time.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    ::listen(s, 16);
    socklen_t len = sizeof(a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    auto engine = StartGame("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)), FreshDir("silent"));
    for (int i = 0; i < 10; ++i) {
      engine->StepFrame(FRAME);
    }
    std::printf("quit with a server that never answers: %.1f ms (limit %d ms)\n", QuitMs(*engine),
                ServerManager::QUIT_WAIT_MS);
    engine.reset();
    ::close(s);
  }
  return 0;
}
