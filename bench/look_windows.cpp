// Shows the end-of-run windows for a look by eye, in a real window: a run to floor 12 with EXP
// 1350 is lost, and the screen is captured with the continue window open, then (after giving up)
// with the name window open, then with the result window in its first frame (the backdrop not
// yet taken: the shade's colour), 10 frames in (the backdrop fading in, under the opening flash)
// and after its whole sequence, both best lists showing the run's new record. Not part of the tests; run it under a
// virtual X server:
//   xvfb-run -a -s "-screen 0 600x1000x24" build/release/bench/look_windows look_windows [ASSET_DIR [WxH]]
// writes look_windows_continue.png, look_windows_continue_no_video.png (two frames after a press
// of the video button with no video in stock), look_windows_name.png, look_windows_result_open.png,
// look_windows_result_fade.png, look_windows_result.png and look_windows_result_focus.png (the
// keys' focus ring on a button).

#include "app/Application.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "online/ServerManager.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/layout/Layout.h"
#include "platform/scene/DisplayObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Input.h"
#include "support/EngineTestUtil.h"
#include "windows/ScriptWindowResult.h"
#include "windows/WindowManager.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
void Step(Engine& engine, float seconds)
{
  const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
  for (int i = 0; i < frames; ++i) {
    engine.StepFrame(1.0f / 60);
  }
}

void Tap(Engine& engine, DisplayObject* target)
{
  const Vec3 p = target->GetPosition();
  engine.GetInput().PushPointerDownWorld({p.x, p.y});
  engine.GetInput().PushPointerUpWorld({p.x, p.y});
  Step(engine, 0.05f);
}

bool Capture(Engine& engine, const std::string& prefix, const char* what)
{
  const std::string path = prefix + "_" + what + ".png";
  if (!engine.CaptureToFile(path)) {
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}
} // namespace

int main(int argc, char** argv)
{
  const std::string prefix = argc > 1 ? argv[1] : "look_windows";
  Paths::SetAssetDir(argc > 2 ? argv[2] : SORANO_TEST_ASSET_DIR);
  Paths::SetDataDir(test_util::MakeTempDir("look_windows"));
  Random::Seed(11);

  EngineOptions options;
  options.width = 540;
  options.height = 960;
  // Another screen shape, to see the windows on a narrow phone or a tablet.
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &options.width, &options.height) != 2) {
    std::fprintf(stderr, "the size is WxH, for example 432x960\n");
    return 2;
  }
  // Nothing goes online from a look: the settings' default.
  Engine engine(options);
  // No video in stock: the video button's answer is part of the look.
  GameSettings settings;
  settings.ads.mode = eAdMode::TYPE_NEVER;
  if (!engine.Start() || !Application::BuildScene(engine, settings)) {
    return 1;
  }
  // A look at the windows, not at the first-run tutorial a fresh profile would show first.
  DataManager::Instance->SetTutorial(1);
  Step(engine, 0.2f);
  DisplayObject* screen = Layout::GetScreenRoot();
  engine.GetInput().PushPointerDownWorld({0.0f, 0.2f});
  engine.GetInput().PushPointerUpWorld({0.0f, 0.2f});
  Step(engine, 1.0f);

  // A good run: past yesterday's places in both lists.
  DataManager* data = DataManager::Instance;
  data->ranking_daily_list = {15, 8, 0};
  data->ranking_total_list = {30, 11, 6};
  data->floor = 12;
  data->score = 1350;
  GameManager::Instance->UpdateFloor();
  GameManager::Instance->UpdateScore(false);
  GameManager::Instance->TakeDamage(data->hp);
  Step(engine, 1.5f);
  bool ok = Capture(engine, prefix, "continue");
  {
    const Vec3 p = Layout::RequireObject(screen, "button_movie")->GetPosition();
    engine.GetInput().PushPointerDownWorld({p.x, p.y});
    engine.GetInput().PushPointerUpWorld({p.x, p.y});
    engine.StepFrame(1.0f / 60);
    engine.StepFrame(1.0f / 60);
    ok = Capture(engine, prefix, "continue_no_video") && ok;
    Step(engine, 1.5f);
  }

  Tap(engine, Layout::RequireObject(screen, "button_give_up"));
  Step(engine, 1.0f);
  // In a moment the caret blinks on.
  const DisplayObject* caret =
      Layout::RequireObject(Layout::RequireObject(screen, "window_input_name"), "text_name")->Find("caret");
  for (int i = 0; i < 60 && caret != nullptr && !caret->IsActiveSelf(); ++i) {
    engine.StepFrame(1.0f / 60);
  }
  ok = Capture(engine, prefix, "name") && ok;

  Tap(engine, Layout::RequireObject(screen, "button_name_ok"));
  auto* result = Layout::Require<ScriptWindowResult>(screen, "window_result");
  int frames = 0;
  for (; !result->IsShown() && frames < 600; ++frames) {
    engine.StepFrame(1.0f / 60);
  }
  ok = Capture(engine, prefix, "result_open") && ok;
  for (int i = 0; i < 10; ++i) {
    engine.StepFrame(1.0f / 60);
  }
  ok = Capture(engine, prefix, "result_fade") && ok;
  Step(engine, 6.0f - static_cast<float>(frames + 10) / 60.0f);
  ok = Capture(engine, prefix, "result") && ok;
  // The focus ring of the keys, on the second of the window's buttons.
  for (int i = 0; i < 2; ++i) {
    engine.GetInput().PushKey(eKey::TYPE_TAB);
    Step(engine, 0.05f);
  }
  ok = Capture(engine, prefix, "result_focus") && ok;
  Layout::SetScreenRoot(nullptr);
  return ok ? 0 : 1;
}
