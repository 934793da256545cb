// Prints what the busiest presentation calls of play cost: floating numbers (TextManager) and
// sound effects (AudioManager) in bursts, headless, after a warm-up with the pool and the tween
// capacity filled as the game fills them. Figures: microseconds per call and heap allocations per
// call and per frame. A figure to watch, not a pass/fail test.

#include "../tests/support/WavFixture.h"
#include "AllocationCounter.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/layout/Layout.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/CanvasScaler.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "presentation/AudioManager.h"
#include "presentation/TextManager.h"
#include "support/EngineTestUtil.h"
#include "windows/CanvasManager.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

namespace {
namespace fs = std::filesystem;

using test_util::WriteWav;

// Looks in the current asset directory first and falls back to the source tree's own copy, so the
// caller must not have moved the asset directory to the sound clips yet.
bool LoadTextTemplates()
{
  if (fs::exists(Paths::Asset("Layout/templates/text.json"))) {
    return Layout::LoadTemplates("Layout/templates/text.json");
  }
  // The asset directory is shared by the whole process, so it is kept as a copy and put back
  // whether or not the load succeeds. Two parent_path() calls climb from this source file past
  // bench to the folder that holds assets.
  const std::string assets = Paths::GetAssetDir();
  Paths::SetAssetDir((fs::path(__FILE__).parent_path().parent_path() / "assets").string());
  const bool ok = Layout::LoadTemplates("layout/templates/text.json");
  Paths::SetAssetDir(assets);
  return ok;
}

// Running totals over many Measure calls; nothing is divided until Print.
struct Figure
{
  double seconds = 0.0;
  int64_t allocations = 0;
  int64_t calls = 0;
};

// Runs `body` once and adds its cost to `figure`. The allocation count is read outside the clock
// at both ends, so reading it is not timed. `calls` is taken on trust: it must match what `body`
// really does, or the per-call figures are off.
template <class F> void Measure(Figure& figure, int calls, F&& body)
{
  const int64_t before = allocation_counter::Count();
  const auto start = std::chrono::steady_clock::now();
  body();
  figure.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figure.allocations += allocation_counter::Count() - before;
  figure.calls += calls;
}

// Both `f.calls` and `frames` are divisors and must not be zero. With 14 calls in each of 600
// frames, 4200 allocations would print as 0.500 per call and 7.00 per frame.
void Print(const char* what, const Figure& f, int frames)
{
  std::printf("%-34s %8.2f us/call %8.3f allocations/call %8.2f allocations/frame\n", what,
              f.seconds * 1e6 / static_cast<double>(f.calls), static_cast<double>(f.allocations) / f.calls,
              static_cast<double>(f.allocations) / frames);
}
} // namespace

int main()
{
  const fs::path clips = test_util::MakeTempDir("bench_presentation");
  fs::create_directories(clips / "Audio" / "SE");
  const char* names[] = {"se_attack1", "se_attack2", "se_damage", "se_gattai", "se_score", "se_kati"};
  for (const char* name : names) {
    WriteWav(clips / "Audio" / "SE" / (std::string(name) + ".wav"), 0.2f);
  }

  Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
  Paths::SetAssetDir(SORANO_TEST_ASSET_DIR);
  const fs::path data_dir = test_util::MakeTempDir("bench_presentation_data");
  Paths::SetDataDir(data_dir.string());
  Random::Seed(1);
  EngineOptions options;
  options.headless = true;
  Engine engine(options);
  if (!engine.Start() || !LoadTextTemplates()) {
    return 1;
  }
  // Only now do the sounds come from the generated clips: the engine start and the template load
  // above needed the earlier directory.
  Paths::SetAssetDir(clips.string());
  engine.GetTweens().SetCapacity(3000, 50);
  engine.GetPool().Prefill("TextBlack", 50);
  engine.GetPool().Prefill("TextWhite", 5);
  engine.GetPool().ReserveDelayedReturns(256);

  DisplayObject* screen = DisplayObject::Create("screen", engine.GetScene().GetRoot());
  DisplayObject* ui = DisplayObject::Create("ui", screen);
  ui->SetRect({});
  ui->AddComponent<CanvasScaler>();
  for (const char* layer : {"canvas", "canvas_fw", "canvas_text", "canvas_note"}) {
    DisplayObject::Create(layer, ui)->StretchToParent();
  }
  DisplayObject* managers = DisplayObject::Create("managers", screen);
  managers->AddComponent<CanvasManager>();
  auto* texts = managers->AddComponent<TextManager>();
  auto* audio = managers->AddComponent<AudioManager>();
  Layout::SetScreenRoot(screen);
  screen->AwakeComponents();

  // Per frame: ten hits, a heal and three EXP numbers; twelve effects, half of them limited.
  const std::string se_attack = "se_attack1", se_attack2 = "se_attack2", se_damage = "se_damage",
                    se_gattai = "se_gattai", se_score = "se_score", se_kati = "se_kati";
  // The names are built once, ahead of the loop, so that no string is made from a literal inside
  // the timed calls.
  const std::string* sounds[] = {&se_attack, &se_attack2, &se_damage, &se_gattai, &se_score, &se_kati};
  constexpr int WARM_UP = 120;
  constexpr int FRAMES = 600;
  Figure text_figure, sound_figure, frame_figure;
  for (int frame = 0; frame < WARM_UP + FRAMES; ++frame) {
    Figure* text_target = frame < WARM_UP ? nullptr : &text_figure;
    // Takes the warm-up frames' figures and is dropped at the end of each frame, so frames 0 to
    // 119 run the same work without counting.
    Figure scratch;
    // 14 is the ten hits, one heal and three EXP numbers below; change them together.
    Measure(text_target != nullptr ? *text_target : scratch, 14, [&] {
      for (int i = 0; i < 10; ++i) {
        // Each frame shows every value from 1 to 10 once, starting one further on than the frame
        // before.
        texts->SetText(1 + (frame + i) % 10, {-2.0f + 0.4f * i, 0.0f}, TextManager::eTextType::TYPE_ATTACK);
      }
      texts->SetText(12, {0.0f, 2.0f}, TextManager::eTextType::TYPE_HEAL);
      for (int i = 0; i < 3; ++i) {
        texts->SetText(40, {1.0f, -2.0f}, TextManager::eTextType::TYPE_EXP);
      }
    });
    Measure(frame < WARM_UP ? scratch : sound_figure, 12, [&] {
      for (int i = 0; i < 12; ++i) {
        // Each sound is asked for twice a frame, first with 0 and then with 0.05: i = 2 and i = 8
        // both play se_damage.
        audio->PlaySE(*sounds[i % 6], i < 6 ? 0.0f : 0.05f);
      }
    });
    // Stepped after both bursts and timed apart from them, so work they leave for the frame lands
    // in this figure.
    Measure(frame < WARM_UP ? scratch : frame_figure, 1, [&] { engine.StepFrame(1.0f / 60); });
  }
  std::printf("presentation bursts, %d frames after a %d-frame warm-up\n", FRAMES, WARM_UP);
  Print("TextManager::SetText", text_figure, FRAMES);
  Print("AudioManager::PlaySE (device incl.)", sound_figure, FRAMES);
  Print("StepFrame (tweens, returns)", frame_figure, FRAMES);
  // Compare with the 50 and 5 pre-filled above: a higher count means the pool had to make more
  // labels during the run.
  std::printf("labels made by the pool: TextBlack %d, TextWhite %d; sounds started %zu (history)\n",
              engine.GetPool().GetInstanceCount("TextBlack"), engine.GetPool().GetInstanceCount("TextWhite"),
              engine.GetAudio().GetHistory().size());
  // The screen belongs to the engine's scene, which ends with main, so the layout lets go of it
  // while it still exists.
  Layout::SetScreenRoot(nullptr);
  fs::remove_all(clips);
  fs::remove_all(data_dir);
  return 0;
}
