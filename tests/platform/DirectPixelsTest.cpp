// The software renderer's direct fills of quads against its own triangle rasteriser: the same
// scene, drawn both ways, must come out byte for byte the same, in a drawn frame and in a
// capture made in bands. The scene holds what the game draws: a backdrop over the whole screen
// (or none, or one that leaves an edge, or a plain colour), plain panels and a dimming layer, sprites at fractional
// places, shrunk, enlarged, mirrored, tinted, faded, in a fading group, flashed white (the hit flash), added (glows),
// cut by a mask, partly off the screen, turned, and labels (with gradients, whose corners differ in colour).

#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/Image.h"
#include "platform/render/RectMask.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Resources.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"

#include "support/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace test_util;

namespace {
enum class eBackdrop
{
  TYPE_WHOLE,   // covers the screen: the clear is never made
  TYPE_NONE,    // the clear shows
  TYPE_PARTIAL, // leaves a strip of the clear at the top
  TYPE_PLAIN,   // a plain colour over the whole screen comes first
};

struct Drawn
{
  CapturedImage frame;
  CapturedImage banded;
  int direct_quads = 0;
  int quads = 0;
};

Image* AddImage(DisplayObject* parent, const Sprite& sprite, Vec2 at, Vec2 size, float turn = 0.0f)
{
  DisplayObject* o = DisplayObject::Create("image", parent);
  RectLayout r;
  r.size_delta = size;
  o->SetRect(r);
  o->SetLocalPosition({at.x, at.y, 0});
  o->SetLocalRotation(turn);
  auto* image = o->AddComponent<Image>();
  image->sprite = sprite;
  return image;
}

void BuildScene(DisplayObject* canvas, eBackdrop backdrop)
{
  Random::Seed(1234);
  const Sprite stage = Resources::LoadSprite("Image/Stage/1");
  const std::vector<Sprite> balls = Resources::LoadAll("Image/Ball/");
  ASSERT_FALSE(stage.IsNone());
  ASSERT_FALSE(balls.empty());
  if (backdrop == eBackdrop::TYPE_PLAIN) {
    Image* plain = AddImage(canvas, Resources::LoadSprite("Image/UI/white"), {0, 0}, {3000, 3000});
    plain->color = {0.3f, 0.6f, 0.9f, 0.7f};
  } else if (backdrop != eBackdrop::TYPE_NONE) {
    DisplayObject* o = DisplayObject::Create("backdrop", canvas);
    RectLayout r;
    r.anchor_min = {0, 0};
    r.anchor_max = {1, 1};
    r.size_delta = backdrop == eBackdrop::TYPE_WHOLE ? Vec2{0, 0} : Vec2{0, -40};
    r.pivot = {0.5f, 0.0f};
    o->SetRect(r);
    o->AddComponent<Image>()->sprite = stage;
  }
  DisplayObject* group = DisplayObject::Create("group", canvas);
  group->AddComponent<CanvasGroup>()->alpha = 0.6f;
  DisplayObject* masked = DisplayObject::Create("masked", canvas);
  RectLayout mask;
  mask.size_delta = {333.3f, 250.7f};
  masked->SetRect(mask);
  masked->SetLocalPosition({-40.25f, 120.5f, 0});
  masked->AddComponent<RectMask>();
  DisplayObject* parents[3] = {canvas, group, masked};
  const eMaterial materials[3] = {eMaterial::TYPE_NORMAL, eMaterial::TYPE_WHITE, eMaterial::TYPE_ADDITIVE};
  for (int i = 0; i < 240; ++i) {
    const Sprite& sprite = balls[static_cast<size_t>(i) % balls.size()];
    const float side = i % 7 == 0 ? Random::Range(200.0f, 700.0f) : Random::Range(3.0f, 160.0f);
    const Vec2 at{Random::Range(-620.0f, 620.0f), Random::Range(-1050.0f, 1050.0f)};
    const float turn = i % 5 == 0 ? Random::Range(1.0f, 359.0f) : 0.0f;
    Image* image = AddImage(parents[i % 3], sprite, at, {side, side * Random::Range(0.5f, 1.5f)}, turn);
    image->material = materials[(i / 3) % 3];
    if (i % 4 == 1) {
      image->color = {Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f),
                      Random::Range(0.0f, 1.0f)};
    }
    if (i % 6 == 2) {
      DisplayObject* o = image->GetObject();
      o->SetLocalScale({i % 12 == 2 ? -1.0f : 1.0f, i % 12 == 2 ? 1.0f : -1.0f, 1.0f}); // mirrored
    }
  }
  // Plain white stretched (panels, a dimming layer over the screen): one texel throughout.
  const Sprite white = Resources::LoadSprite("Image/UI/white");
  ASSERT_FALSE(white.IsNone());
  for (int i = 0; i < 9; ++i) {
    const Vec2 at{Random::Range(-300.0f, 300.0f), Random::Range(-600.0f, 600.0f)};
    Image* image = AddImage(parents[i % 3], white, at, {Random::Range(5.0f, 500.0f), Random::Range(5.0f, 500.0f)});
    image->material = materials[i % 3];
    image->color = {Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f),
                    i % 4 == 0 ? 1.0f : Random::Range(0.0f, 1.0f)};
  }
  Image* dim = AddImage(canvas, white, {0, 0}, {2000, 3000});
  dim->color = {0, 0, 0, 0.25f};
  for (int i = 0; i < 12; ++i) {
    DisplayObject* o = DisplayObject::Create("label", parents[i % 3]);
    RectLayout r;
    r.size_delta = {400, 90};
    o->SetRect(r);
    o->SetLocalPosition({Random::Range(-300.0f, 300.0f), Random::Range(-800.0f, 800.0f), 0});
    auto* text = o->AddComponent<Text>();
    text->text = "ソラノタマ " + std::to_string(i * 137);
    text->font_size = 30 + i * 3;
    if (i % 2 == 0) {
      text->SetGradient({1, 1, 0.3f, 1}, {1, 1, 0.3f, 1}, {1, 0.5f, 1, 1}, {1, 0.5f, 1, 1});
    }
  }
}

Drawn DrawBothWays(bool direct, int width, int height, eBackdrop backdrop, bool headless = true)
{
  Drawn drawn;
  Time::Reset();
  Paths::SetAssetDir(AssetDir());
  Paths::SetDataDir(MakeTempDir("direct_pixels"));
  EngineOptions options;
  options.headless = headless;
  options.width = width;
  options.height = height;
  options.direct_pixels = direct;
  Engine engine(options);
  EXPECT_TRUE(engine.Start());
  DisplayObject* canvas = DisplayObject::Create("canvas", engine.GetScene().GetRoot());
  canvas->AddComponent<CanvasScaler>()->match_width_or_height = 1.0f;
  BuildScene(canvas, backdrop);
  canvas->AwakeComponents();
  engine.StepFrame(1.0f / 60);
  EXPECT_TRUE(engine.Capture(drawn.frame));
  const RenderContext& context = engine.GetRenderContext();
  drawn.direct_quads = context.GetDirectQuadCount();
  drawn.quads = context.GetQuadCount();
  EXPECT_TRUE(engine.BeginCapture(drawn.banded, 0, height));
  while (engine.StepCapture(drawn.banded, 60000) == false && engine.IsCapturing()) {
  }
  return drawn;
}

// How many pixels differ, and where the first one is.
std::string Differences(const CapturedImage& a, const CapturedImage& b)
{
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) {
    return "the sizes differ";
  }
  int count = 0;
  std::string first;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2] ||
        a.rgba[i + 3] != b.rgba[i + 3]) {
      if (count++ == 0) {
        const int pixel = static_cast<int>(i / 4);
        first = " first at " + std::to_string(pixel % a.width) + ", " + std::to_string(pixel / a.width);
      }
    }
  }
  return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
}
} // namespace

TEST(DirectPixels, QuadsFillTheSameBytesAsTheRasteriser)
{
  struct Case
  {
    int width, height;
    eBackdrop backdrop;
  };
  // The large screen draws its backdrop in pieces (the rasteriser's limit on a triangle's area).
  const Case cases[] = {{540, 960, eBackdrop::TYPE_WHOLE},
                        {540, 960, eBackdrop::TYPE_NONE},
                        {360, 640, eBackdrop::TYPE_PARTIAL},
                        {360, 640, eBackdrop::TYPE_PLAIN},
                        {1080, 1920, eBackdrop::TYPE_WHOLE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " backdrop " +
                 std::to_string(static_cast<int>(c.backdrop)));
    const Drawn exact = DrawBothWays(false, c.width, c.height, c.backdrop);
    const Drawn direct = DrawBothWays(true, c.width, c.height, c.backdrop);
    ASSERT_EQ(exact.frame.width, c.width);
    EXPECT_EQ(Differences(exact.frame, direct.frame), "");
    EXPECT_EQ(Differences(exact.banded, direct.banded), "");
    EXPECT_EQ(Differences(exact.frame, exact.banded), "") << "the capture in bands draws what the frame drew";
    EXPECT_EQ(exact.direct_quads, 0);
    // Every quad is filled directly: the upright ones a row at a time, the turned ones and the
    // gradients' as the rasteriser's triangles.
    EXPECT_EQ(direct.direct_quads, direct.quads);
  }
}

// A window on the software renderer (a machine without GPU acceleration) draws into the window's
// own pixels, which keep their channels in other bytes than the textures: the same check there.
// Run by the ctest entry test_platform_windowed_software (a virtual X server, SDL's software
// renderer forced); skipped elsewhere.
TEST(DirectPixels, AWindowOnTheSoftwareRendererFillsTheSameBytes)
{
  if (std::getenv("SORANO_WINDOWED_TEST") == nullptr) {
    GTEST_SKIP() << "needs a display (ctest runs it under xvfb-run)";
  }
  const Drawn exact = DrawBothWays(false, 540, 960, eBackdrop::TYPE_WHOLE, false);
  const Drawn direct = DrawBothWays(true, 540, 960, eBackdrop::TYPE_WHOLE, false);
  ASSERT_EQ(exact.frame.width, 540);
  EXPECT_EQ(Differences(exact.frame, direct.frame), "");
  EXPECT_EQ(Differences(exact.banded, direct.banded), "");
  EXPECT_GT(direct.direct_quads, direct.quads / 2) << "the window's pixels were not reached";
}
