// Prints the CPU cost of drawing a busy screen headless: 500 sprites and 100 labels per frame.
// A figure to watch, not a pass/fail test.

#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// Builds one canvas of sprites and labels, then steps the same scene through two measuring passes.
// Both passes turn each sprite by a degree before StepFrame; the first then reads the engine's own
// draw time, while the second times Capture instead. Samples go into a list per pass, lose their
// first tenth, and are sorted for the percentile and the worst case. The second pass carries on
// from the rotations the first one left.
int main(int argc, char** argv)
{
  Paths::SetAssetDir(argc > 1 ? argv[1] : SORANO_TEST_ASSET_DIR);
  EngineOptions options;
  options.headless = true;
  options.draw_every_frame = true;
  options.rasterize = false;
  Engine engine(options);
  if (!engine.Start()) {
    return 1;
  }
  DisplayObject* canvas = DisplayObject::Create("canvas", engine.GetScene().GetRoot());
  canvas->AddComponent<CanvasScaler>()->match_width_or_height = 1.0f;

  const std::vector<Sprite> balls = Resources::LoadAll("Image/Ball/");
  const Sprite fallback = Resources::LoadSprite("Image/UI/white");
  std::vector<DisplayObject*> sprites;
  for (int i = 0; i < 500; ++i) {
    DisplayObject* o = DisplayObject::Create("sprite", canvas);
    RectLayout r;
    r.size_delta = {80, 80};
    o->SetRect(r);
    o->SetLocalPosition({Random::Range(-500.0f, 500.0f), Random::Range(-900.0f, 900.0f), 0});
    o->SetLocalRotation(Random::Range(0.0f, 360.0f));
    auto* image = o->AddComponent<Image>();
    // Sprites are dealt out in turn: with 7 loaded, object 9 gets number 2. Testing for an empty
    // list first also keeps the modulo from dividing by zero.
    image->sprite = balls.empty() ? fallback : balls[static_cast<size_t>(i) % balls.size()];
    sprites.push_back(o);
  }
  for (int i = 0; i < 100; ++i) {
    DisplayObject* o = DisplayObject::Create("label", canvas);
    RectLayout r;
    r.size_delta = {300, 80};
    o->SetRect(r);
    o->SetLocalPosition({Random::Range(-400.0f, 400.0f), Random::Range(-900.0f, 900.0f), 0});
    auto* text = o->AddComponent<Text>();
    // The numbers run from 0 to 693, so labels have one to three digits, each followed by a letter
    // with its own size tag.
    text->text = std::to_string(i * 7) + "<size=30>F</size>";
    text->font_size = 48;
    text->SetGradient({1, 1, 0.3f, 1}, {1, 1, 0.3f, 1}, {1, 1, 0.3f, 1}, {1, 1, 1, 1});
  }
  canvas->AwakeComponents();

  std::printf("bench_render: 500 sprites + 100 labels per frame, headless %dx%d\n", options.width, options.height);
  for (int pass = 0; pass < 2; ++pass) {
    // First the CPU side alone (what a device with a GPU pays), then with the software rasteriser.
    const bool rasterize = pass == 1;
    const int frames = rasterize ? 120 : 600;
    std::vector<double> draw_ms;
    draw_ms.reserve(frames);
    for (int f = 0; f < frames; ++f) {
      // Keep things moving so nothing is skipped as unchanged.
      for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i]->SetLocalRotation(sprites[i]->GetLocalRotation() + 1.0f);
      }
      engine.StepFrame(1.0f / 60);
      if (rasterize) {
        // The clock starts after StepFrame, so this pass counts Capture alone and not the step
        // before it.
        const auto start = std::chrono::steady_clock::now();
        CapturedImage shot;
        engine.Capture(shot);
        draw_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      } else {
        draw_ms.push_back(engine.GetLastFrameTimings().draw_ms);
      }
    }
    // Cut before sorting, while samples are still in frame order: 600 frames leave 540, and 120
    // leave 108.
    std::vector<double> sorted(draw_ms.begin() + frames / 10, draw_ms.end()); // skip warm-up frames
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : sorted) {
      sum += v;
    }
    // With 540 samples the p99 is index 534, and with 108 it is index 106; the worst is the last
    // element.
    std::printf("  %s: mean %.3f ms, p99 %.3f ms, worst %.3f ms (%zu frames)\n",
                rasterize ? "draw with software rasteriser" : "draw, CPU side (walk, batch, vertices)",
                sum / sorted.size(), sorted[sorted.size() * 99 / 100], sorted.back(), sorted.size());
  }
  return 0;
}
