// The game's screens for a look by eye, in a real window of a given size: the title, a busy
// field played by the bot, the record badges, the mid boss's warning, the big boss's cut-in, the largest ball in hand
// at the end of its reach beside locked balls, and the pause. Each is written as <out>/<W>x<H>-<scene>.png. Not part of
// the tests; scripts/screenshots.sh runs it for every window size under a virtual X server and rebuilds the README's
// table:
//   xvfb-run -a -s "-screen 0 1400x1400x24" build/release/bench/look_screens OUT_DIR 540 960

#include "app/Application.h"
#include "app/SelfPlay.h"
#include "enemy/EnemyManager.h"
#include "game/BallManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Input.h"
#include "support/EngineTestUtil.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
constexpr float FRAME = 1.0f / 60.0f;

void Step(Engine& engine, int frames, SelfPlay* bot = nullptr)
{
  for (int i = 0; i < frames; ++i) {
    engine.StepFrame(FRAME);
    if (bot != nullptr) {
      bot->AfterFrame();
    }
  }
}
} // namespace

int main(int argc, char** argv)
{
  if (argc < 4) {
    std::fprintf(stderr, "usage: look_screens OUT_DIR WIDTH HEIGHT [ASSET_DIR]\n");
    return 2;
  }
  const std::string out = argv[1];
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  Paths::SetAssetDir(argc > 4 ? argv[4] : SORANO_TEST_ASSET_DIR);
  Paths::SetDataDir(test_util::MakeTempDir("look_screens_" + std::to_string(width)));
  std::filesystem::create_directories(out);
  Log::SetConsoleLevel(eLogLevel::TYPE_WARNING);
  Random::Seed(3);

  EngineOptions options;
  options.width = width;
  options.height = height;
  Engine engine(options);
  if (!engine.Start() || !Application::BuildScene(engine)) {
    return 1;
  }
  const std::string prefix = out + "/" + std::to_string(width) + "x" + std::to_string(height) + "-";
  int failures = 0;
  const auto shot = [&](const char* scene) { failures += engine.CaptureToFile(prefix + scene + ".png") ? 0 : 1; };

  Step(engine, 40);
  shot("title");
  {
    SelfPlay bot(engine);
    bot.measure_wall_time = false;
    Step(engine, 1500, &bot);
  }
  shot("play");
  // Both record badges, as a run that passes today's and the all-time best shows them.
  GameManager::Instance->SetRecord(eRankingType::TYPE_DAILY);
  GameManager::Instance->SetRecord(eRankingType::TYPE_TOTAL);
  Step(engine, 30);
  shot("records");
  GameManager::Instance->transform_daily_record->SetActive(false);
  GameManager::Instance->transform_total_record->SetActive(false);
  // The boss floors, set up as the floor rises onto them.
  DataManager::Instance->floor = 5;
  EnemyManager::Instance->Init();
  Step(engine, 45);
  shot("warning");
  Step(engine, 180);
  DataManager::Instance->floor = 10;
  EnemyManager::Instance->Init();
  Step(engine, 40);
  shot("boss");
  Step(engine, 200);
  // The largest ball a hand holds at the far end of its reach, and locked balls rolling.
  BallManager* balls = BallManager::Instance;
  if (balls->m_ball != nullptr && balls->is_ready) {
    const Vec3 at = balls->m_ball->GetObject()->GetPosition();
    balls->m_ball->SetData(balls->id++, 5, {at.x, at.y}, true, ScriptBall::eBallType::TYPE_NORMAL);
    engine.GetInput().PushPointerDownWorld({BallManager::DRAG_RANGE, 0.2f});
  }
  for (size_t i = 0; i < balls->ball_list.size() && i < 3; ++i) {
    balls->ball_list[i]->LockOn(false);
  }
  Step(engine, 40);
  shot("reach");
  Step(engine, 2);
  engine.GetInput().PushWindowFocus(false);
  Step(engine, 3);
  shot("pause");
  return failures == 0 ? 0 : 1;
}
