// The house ads and the share panel for a look by eye: the whole game in a real window, with the
// banner turning at the bottom, a rewarded video at its start and at its end, and the share panel
// of the play screen. Writes four PNGs into the folder given. Not part of the tests; run it under a
// virtual X server:
//   xvfb-run -a -s "-screen 0 600x1000x24" build/release/bench/look_ads OUT_DIR [ASSET_DIR]

#include "app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Input.h"
#include "services/AdmobManager.h"
#include "services/SocialManager.h"
#include "support/EngineTestUtil.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
using test_util::StepSeconds;
} // namespace

int main(int argc, char** argv)
{
  const std::string out = argc > 1 ? argv[1] : "look_ads";
  Paths::SetAssetDir(argc > 2 ? argv[2] : test_util::AssetDir());
  Paths::SetDataDir(test_util::MakeTempDir("look_ads"));
  std::filesystem::create_directories(out);
  Random::Seed(11);
  Log::SetConsoleLevel(eLogLevel::TYPE_WARNING);
  // Videos load at once and the network is taken as there: the look needs a video in stock.
  GameSettings settings;
  settings.network.answer = true;
  settings.ads.mode = eAdMode::TYPE_READY;

  EngineOptions options;
  options.width = 540;
  options.height = 960;
  options.network = settings.network;
  Engine engine(options);
  if (!engine.Start() || !Application::BuildScene(engine, settings)) {
    std::fprintf(stderr, "the game could not start: build the content first\n");
    return 1;
  }
  StepSeconds(engine, 7.0f); // past the banner's first turn
  bool ok = engine.CaptureToFile(out + "/banner.png");

  AdmobManager::Instance->ShowMovieAd({0.0f, 0.0f, 0.0f}, [](const AdReward&) { std::puts("reward earned"); });
  StepSeconds(engine, 1.0f);
  ok = engine.CaptureToFile(out + "/movie_start.png") && ok;
  StepSeconds(engine, 14.5f);
  ok = engine.CaptureToFile(out + "/movie_end.png") && ok;
  engine.GetInput().PushKey(eKey::TYPE_ESCAPE); // the back key closes the video
  StepSeconds(engine, 0.5f);

  SocialManager::Instance->Twitter(SocialManager::eTwitterType::TYPE_PLAY, "");
  StepSeconds(engine, 0.5f);
  ok = engine.CaptureToFile(out + "/share.png") && ok;
  std::printf("wrote %s/banner.png, movie_start.png, movie_end.png, share.png\n", out.c_str());
  return ok ? 0 : 1;
}
