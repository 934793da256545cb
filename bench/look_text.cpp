// Shows the floating texts for a look by eye: one number of each style, the ten attack values and
// an error note float over the first stage picture in a real window, and the screen is captured
// to a PNG just after their pop, before they fade. Not part of the tests; run it under a virtual
// X server:
//   xvfb-run -a -s "-screen 0 600x1000x24" build/release/bench/look_text look_text.png [ASSET_DIR]

#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/layout/Layout.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "presentation/TextManager.h"
#include "support/EngineTestUtil.h"
#include "windows/CanvasManager.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
// The text templates of the built assets, or of the source tree when the build has none yet.
bool LoadTextTemplates()
{
  if (std::filesystem::exists(Paths::Asset("Layout/templates/text.json"))) {
    return Layout::LoadTemplates("Layout/templates/text.json");
  }
  const std::string assets = Paths::GetAssetDir();
  Paths::SetAssetDir((std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string());
  const bool ok = Layout::LoadTemplates("layout/templates/text.json");
  Paths::SetAssetDir(assets);
  return ok;
}

DisplayObject* MakeLayer(const char* name, DisplayObject* parent)
{
  DisplayObject* layer = DisplayObject::Create(name, parent);
  layer->StretchToParent();
  return layer;
}
} // namespace

int main(int argc, char** argv)
{
  const std::string out = argc > 1 ? argv[1] : "look_text.png";
  Paths::SetAssetDir(argc > 2 ? argv[2] : SORANO_TEST_ASSET_DIR);
  Paths::SetDataDir(test_util::MakeTempDir("look_text"));
  Random::Seed(7);

  EngineOptions options;
  options.width = 540;
  options.height = 960;
  Engine engine(options);
  if (!engine.Start() || !LoadTextTemplates()) {
    return 1;
  }

  DisplayObject* screen = DisplayObject::Create("screen", engine.GetScene().GetRoot());
  DisplayObject* ui = DisplayObject::Create("ui", screen);
  ui->SetRect({});
  ui->AddComponent<CanvasScaler>()->match_width_or_height = 1.0f;
  auto* stage = MakeLayer("image_stage", ui)->AddComponent<Image>();
  stage->sprite = Resources::LoadSprite("Image/Stage/1");
  if (stage->sprite.IsNone()) {
    std::fprintf(stderr, "the stage picture Image/Stage/1 is missing: build the content first\n");
    return 1;
  }
  MakeLayer("canvas", ui);
  MakeLayer("canvas_fw", ui);
  MakeLayer("canvas_text", ui);
  MakeLayer("canvas_note", ui);
  DisplayObject* managers = DisplayObject::Create("managers", screen);
  managers->AddComponent<CanvasManager>();
  auto* texts = managers->AddComponent<TextManager>();
  Layout::SetScreenRoot(screen);
  screen->AwakeComponents();
  engine.StepFrame(1.0f / 60);

  using eTextType = TextManager::eTextType;
  texts->SetText(7, {-1.6f, 3.2f}, eTextType::TYPE_ATTACK);
  texts->SetText(-12, {1.6f, 3.2f}, eTextType::TYPE_DAMAGE);
  texts->SetText(25, {-1.6f, 1.6f}, eTextType::TYPE_HEAL);
  texts->SetText(3, {1.6f, 1.6f}, eTextType::TYPE_EXP);
  texts->SetText(5, {0.0f, 0.4f}, eTextType::TYPE_POWER);
  // The ten attack colours and sizes in two rows of five.
  for (int value = 1; value <= 10; ++value) {
    const float x = -2.4f + 1.2f * static_cast<float>((value - 1) % 5);
    texts->SetText(value, {x, value <= 5 ? -0.9f : -2.1f}, eTextType::TYPE_ATTACK);
  }
  texts->SetTextError("動画の在庫がありません\nしばらくお待ちください", {0.0f, -3.7f});

  // 0.3 s: the pop is over and nothing has started to fade.
  for (int i = 0; i < 18; ++i) {
    engine.StepFrame(1.0f / 60);
  }
  if (!engine.CaptureToFile(out)) {
    return 1;
  }
  std::printf("%s\n", out.c_str());
  Layout::SetScreenRoot(nullptr);
  return 0;
}
