// Shows a busy field over several stage backdrops for a look by eye: the self-play bot plays a
// seeded run until the field is full of balls, then the screen is captured once over each of the
// chosen stage pictures (the play goes on between captures). Not part of the tests; run it under
// a virtual X server:
//   xvfb-run -a -s "-screen 0 1300x1000x24" build/release/bench/look_stages OUT_PREFIX [--size WxH] [STAGE[:K] ...]
// writes OUT_PREFIX<stage>.png (OUT_PREFIX<stage>_<K>.png) for each stage (default stages 1 6 11
// 16 21, one per group), at its first floor or at its K-th (the layers sunk), in a 540 × 960
// window or W × H (1280x720: the wide pictures).

#include "app/Application.h"
#include "app/SelfPlay.h"
#include "game/BallManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "support/EngineTestUtil.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
  const std::string prefix = argc > 1 ? argv[1] : "look_stage_";
  std::vector<std::pair<int, int>> stages; // stage, floor within it (1 … 10)
  int width = 540, height = 960;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--size" && i + 1 < argc) {
      std::sscanf(argv[++i], "%dx%d", &width, &height);
      continue;
    }
    const size_t colon = arg.find(':');
    stages.emplace_back(std::atoi(arg.c_str()), colon == std::string::npos ? 1 : std::atoi(arg.c_str() + colon + 1));
  }
  if (stages.empty()) {
    stages = {{1, 1}, {6, 1}, {11, 1}, {16, 1}, {21, 1}};
  }
  Log::SetConsoleLevel(eLogLevel::TYPE_WARNING);
  const char* assets = std::getenv("SORANO_TEST_ASSETS");
  Paths::SetAssetDir(assets != nullptr ? assets : SORANO_TEST_ASSET_DIR);
  Paths::SetDataDir(test_util::MakeTempDir("look_stages"));
  Random::Seed(11);

  EngineOptions options;
  options.width = width;
  options.height = height;
  Engine engine(options);
  if (!engine.Start() || !Application::BuildScene(engine)) {
    std::fprintf(stderr, "look_stages: the game did not start\n");
    return 1;
  }
  SelfPlay bot(engine);
  bot.measure_wall_time = false;
  auto play = [&](int frames, int want_balls) {
    for (int f = 0; f < frames && !bot.IsFailed(); ++f) {
      engine.StepFrame(1.0f / 60);
      bot.AfterFrame();
      if (want_balls > 0 && static_cast<int>(BallManager::Instance->ball_list.size()) >= want_balls) {
        break;
      }
    }
  };
  // A full field: many balls of mixed sizes, as late in a floor's fight.
  play(60 * 60, 18);
  for (const auto& [stage, step] : stages) {
    if (stage < 1 || stage > GameManager::STAGE_MAX || step < 1 || step > 10) {
      std::fprintf(stderr, "look_stages: no stage %d (1 … %d)\n", stage, GameManager::STAGE_MAX);
      return 1;
    }
    // The backdrop follows the floor: show the one of the stage's first floor, then put the
    // floor back so that the run goes on unchanged.
    const int floor = DataManager::Instance->floor;
    DataManager::Instance->floor = (stage - 1) * 10 + step;
    GameManager::Instance->ChangeStage(true);
    DataManager::Instance->floor = floor;
    play(20, 0);
    const std::string out =
        prefix + std::to_string(stage) + (step > 1 ? "_" + std::to_string(step) : std::string()) + ".png";
    if (!engine.CaptureToFile(out)) {
      return 1;
    }
    std::printf("%s (%zu balls)\n", out.c_str(), BallManager::Instance->ball_list.size());
  }
  return 0;
}
