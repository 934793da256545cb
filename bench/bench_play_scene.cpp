// A busy moment of play, held steady: 60 balls at rest on the field, 50 shots and 30 EXP items
// in flight and up to 50 floating numbers, topped up every frame. Prints the CPU cost per frame of
// update plus physics and of drawing (its CPU side), and writes a screenshot of the scene.
//
//   build/release/bench/bench_play_scene [screenshot.png]

#include "app/Application.h"
#include "game/BallManager.h"
#include "game/GameManager.h"
#include "game/ItemManager.h"
#include "game/ScriptShot.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/pool/ObjectPool.h"
#include "platform/ui/Input.h"
#include "presentation/TextManager.h"
#include "support/EngineTestUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {
double Mean(const std::vector<double>& v)
{
  double s = 0;
  for (double x : v) {
    s += x;
  }
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}

double P99(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * 99 / 100)];
}
} // namespace

int main(int argc, char** argv)
{
  Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
  const char* assets = std::getenv("SORANO_TEST_ASSETS");
  Paths::SetAssetDir(assets != nullptr ? assets : SORANO_TEST_ASSET_DIR);
  // A folder of this process's own, so that runs side by side keep apart.
  const std::filesystem::path data_dir = test_util::MakeTempDir("bench_play_scene");
  Paths::SetDataDir(data_dir.string());
  Random::Seed(11);

  EngineOptions options;
  options.headless = true;
  options.draw_every_frame = true;
  options.rasterize = false;
  Engine engine(options);
  if (!engine.Start() || !Application::BuildScene(engine)) {
    std::fprintf(stderr, "bench_play_scene: the game did not start\n");
    return 1;
  }
  // Start a run as a player does, then lay 60 small balls on the field.
  engine.GetInput().PushPointerDownWorld({0, 0.2f});
  engine.GetInput().PushPointerUpWorld({0, 0.2f});
  for (int i = 0; i < 30; ++i) {
    engine.StepFrame(1.0f / 60);
  }
  BallManager* balls = BallManager::Instance;
  for (int i = 0; i < 60; ++i) {
    auto* ball = ObjectPool::Get()->Take("Ball")->GetComponent<ScriptBall>();
    const float x = -2.7f + 0.6f * static_cast<float>(i % 10);
    const float y = -4.2f + 0.6f * static_cast<float>(i / 10);
    // A checkerboard of sizes 1 and 2: no two touching neighbours are equal, so nothing merges.
    const int value = 1 + ((i % 10) + (i / 10)) % 2;
    ball->SetData(balls->id++, value, {x, y}, false, ScriptBall::eBallType::TYPE_NORMAL);
    // Held where they are: a full field that stays full however long we measure.
    ball->m_rididbody_2d->SetGravityScale(0.0f);
    balls->ball_list.push_back(ball);
  }
  for (int i = 0; i < 240; ++i) {
    engine.StepFrame(1.0f / 60);
  }

  std::vector<double> logic, draw;
  const int frames = 600;
  for (int f = 0; f < frames; ++f) {
    // Top the scene up to its counts.
    ObjectPool* pool = ObjectPool::Get();
    while (pool->GetActiveCount("Shot") < 50 && !balls->ball_list.empty()) {
      ScriptBall* from =
          balls->ball_list[static_cast<size_t>(Random::Range(0, static_cast<int>(balls->ball_list.size())))];
      pool->Take("Shot")->GetComponent<ScriptShot>()->SetShot(from, false);
    }
    if (pool->GetActiveCount("Item") < 30) {
      ItemManager::Instance->AddItem({Random::Range(-2.0f, 2.0f), -1.0f, 0}, 30 - pool->GetActiveCount("Item"), 1.0f);
    }
    // Numbers that find no room of their own push older ones out, so a frame asks for at most 50.
    for (int asked = 0; asked < 50 && pool->GetActiveCount("TextBlack") + pool->GetActiveCount("TextWhite") < 50;
         ++asked) {
      TextManager::Instance->SetText(Random::Range(1, 11), {Random::Range(-2.5f, 2.5f), Random::Range(-3.0f, 3.0f)},
                                     TextManager::eTextType::TYPE_ATTACK);
    }
    engine.StepFrame(1.0f / 60);
    const FrameTimings& t = engine.GetLastFrameTimings();
    logic.push_back(t.update_ms + t.physics_ms);
    draw.push_back(t.draw_ms);
  }
  std::printf("bench_play_scene: %zu balls at rest, 50 shots, 30 EXP items, up to 50 floating numbers; %d frames\n",
              balls->ball_list.size(), frames);
  std::printf("  update+physics  mean %.3f ms  p99 %.3f ms\n", Mean(logic), P99(logic));
  std::printf("  draw (CPU side) mean %.3f ms  p99 %.3f ms\n", Mean(draw), P99(draw));
  if (argc > 1) {
    engine.CaptureToFile(argv[1]);
    std::printf("  screenshot: %s\n", argv[1]);
  }
  return 0;
}
