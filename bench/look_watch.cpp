// Pictures of watching a board's run, in a real window: the board with its replay buttons and the
// player's own floor marked 確認中, the playback with its controls, the skip under way, its end,
// and the message of a damaged file. `look_watch OUT_PREFIX [W H]` writes OUT_PREFIX_board.png, …
// (run under xvfb-run without a display).

#include "app/Application.h"
#include "app/ReplayWatch.h"
#include "game/DataManager.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/WindowKeys.h"
#include "replay/WatchBoard.h"
#include "windows/ScriptRankingDetail.h"
#include "windows/ScriptWindowRanking.h"
#include "windows/WindowManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

// Drives the game through one fixed session of watching: the board opens, the first row's run is
// loaded, played, sped up, skipped to its end and stopped, then the third row's file shows its
// message. Each step starts from the state the one before it left, so the order of presses, waits
// and pictures matters. The lambdas below share the one engine, which advances only when one of
// them steps it.
int main(int argc, char** argv)
{
  const std::string out = argc > 1 ? argv[1] : "look_watch";
  Paths::SetAssetDir(test_util::AssetDir());
  Log::SetConsoleLevel(eLogLevel::TYPE_WARNING);
  // Checked before any window opens, as every later step needs this recording.
  if (watch_board::RecordedReplay().empty()) {
    std::fprintf(stderr, "the replay could not be recorded with %s\n", SORANO_BINARY);
    return 1;
  }
  Paths::SetDataDir(test_util::MakeTempDir("look_watch"));
  Random::Seed(7);
  GameSettings settings;
  settings.network.answer = true;
  settings.online.offline = false;
  // Each call builds a new in-process transport, whatever the backend settings passed to it say.
  settings.transport = [](const BackendSettings&) { return std::make_unique<watch_board::BoardTransport>(); };
  settings.replay_program = SORANO_BINARY;

  EngineOptions options;
  // Width and height count only as a pair: with W alone, argc is 3 and both defaults stay.
  options.width = argc > 3 ? std::atoi(argv[2]) : 540;
  options.height = argc > 3 ? std::atoi(argv[3]) : 960;
  options.network = settings.network;
  Engine engine(options);
  if (!engine.Start() || !Application::BuildScene(engine, settings)) {
    std::fprintf(stderr, "the game could not start: build the content first\n");
    return 1;
  }
  DataManager::Instance->SetTutorial(1);
  bool ok = true;
  auto shot = [&](const std::string& name) {
    const std::string path = out + "_" + name + ".png";
    // The capture stands before `&& ok`, so one failed picture does not keep the later ones from
    // being tried.
    ok = engine.CaptureToFile(path) && ok;
    std::printf("wrote %s\n", path.c_str());
  };
  // Steps the game until `done` holds or the wall-clock limit passes. A condition that already
  // holds costs no frame. Running out of time ends nothing: the caller simply goes on.
  auto wait = [&](const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      engine.StepFrame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };
  auto press = [&](const Button* button) {
    WindowKeys::Press(button);
    for (int i = 0; i < 20; ++i) {
      engine.StepFrame(1.0f / 60.0f);
    }
  };

  // A condition that never holds turns the wait into a plain pause of half a second.
  wait([] { return false; }, 0.5);
  WindowManager::Instance->ShowRanking(false);
  auto* ranking = WindowManager::Instance->window_ranking->GetComponent<ScriptWindowRanking>();
  wait([&] { return !ranking->IsLoading(); }, 5.0);
  wait([] { return false; }, 0.5);
  shot("board");

  // The game's own frames from the press to the first picture (the download and the player
  // program's start), then during the playback at ×1: none may wait for either.
  auto* watch = dynamic_cast<ReplayWatch*>(ReplayViewer::Get());
  // Times of one stretch of frames; the mean is worked out only when printed, where a count of 0
  // gives 0.
  struct Frames
  {
    double sum_ms = 0.0, worst_ms = 0.0;
    int count = 0;
  };
  // Like `wait`, but measures each frame. Only StepFrame lies between the two clock readings, so
  // the 1 ms sleep and the condition do not add to the figures.
  auto timed = [&](Frames& f, const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      const auto start = std::chrono::steady_clock::now();
      engine.StepFrame(1.0f / 60.0f);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      f.sum_ms += ms;
      f.worst_ms = std::max(f.worst_ms, ms);
      f.count += 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  Frames idle, loading, playing;
  // The baseline: 120 frames of the open board with no playback, to compare the other two
  // stretches with.
  timed(
      idle, [&] { return idle.count >= 120; }, 10.0);
  // Pressed directly and not through `press`, whose 20 frames would go by unmeasured.
  WindowKeys::Press(ranking->ranking_detail_list[0]->button_watch);
  timed(
      loading, [&] { return watch->GetShownFrames() > 0; }, 30.0);
  shot("loading");
  timed(
      playing, [&] { return playing.count >= 300; }, 60.0);
  wait([&] { return watch->GetPlayedFrames() > 1500; }, 30.0);
  shot("playing");
  for (const auto& [name, f] : {std::pair<const char*, Frames&>{"the board", idle},
                                {"press to first picture", loading},
                                {"playback at x1", playing}}) {
    std::printf("frames, %s: %d, mean %.2f ms, worst %.2f ms\n", name, f.count, f.count ? f.sum_ms / f.count : 0.0,
                f.worst_ms);
  }
  // Two steps up here and a third after the skip reach ×8, so adding or dropping a press changes
  // the later speed.
  press(watch->button_replay_speed);
  press(watch->button_replay_speed);
  press(watch->button_replay_skip);
  shot("skipping");
  wait([&] { return !watch->IsSkipping(); }, 30.0);
  wait([] { return false; }, 1.0);
  shot("last_floors");
  press(watch->button_replay_speed); // ×8
  wait([&] { return watch->IsEnded(); }, 60.0);
  shot("ended");
  press(watch->button_replay_stop);

  // The playback must be stopped first to get back to the board, whose list needs at least three
  // rows here.
  press(ranking->ranking_detail_list[2]->button_watch);
  wait([&] { return !watch->GetMessage().empty(); }, 5.0);
  shot("damaged");
  press(watch->button_replay_stop);
  // Only failed captures show in the exit code from here; a wait that ran out does not.
  return ok ? 0 : 1;
}
