// Runs the windowed build under a virtual X server (the ctest entry test_platform_windowed
// starts it through xvfb-run) and the headless one: a full-screen backdrop, then an image and a
// Japanese label with a gradient are drawn, captured, and the pixels checked where they should
// be, at the sizes of a small, a common and a large phone.

#include "platform/core/Paths.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>

namespace {
struct Average
{
  float r = 0, g = 0, b = 0;
  int n = 0;
  void Add(Color c)
  {
    r += c.r;
    g += c.g;
    b += c.b;
    ++n;
  }
};

bool IsBackground(Color c, Color bg)
{
  return std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) < 0.08f;
}

void CheckCapture(Engine& engine)
{
  Scene& scene = engine.GetScene();
  DisplayObject* canvas = DisplayObject::Create("canvas", scene.GetRoot());
  canvas->AddComponent<CanvasScaler>()->match_width_or_height = 1.0f;
  canvas->AwakeComponents();

  // A stage picture stretched over the whole screen, the largest quad the game draws, turned a
  // little as a screen shake turns it (so the renderer cannot take it for a plain rectangle).
  DisplayObject* backdrop = DisplayObject::Create("backdrop", canvas);
  backdrop->SetRect({{400, 400}, {0.5f, 0.5f}, {0, 0}, {1, 1}}); // overscan on every side
  backdrop->SetLocalRotation(1.5f);
  auto* picture = backdrop->AddComponent<Image>();
  picture->sprite = Resources::LoadSprite("Image/Stage/1");
  ASSERT_FALSE(picture->sprite.IsNone()) << "the generated stage picture is missing";
  engine.StepFrame(1.0f / 60);
  CapturedImage full;
  ASSERT_TRUE(engine.Capture(full));
  ASSERT_EQ(full.width, engine.GetScreenWidth());
  const Color clear = Color::Bytes(20, 24, 40);
  for (const auto& [x, y] : {std::pair{1, 1},
                             {full.width - 2, 1},
                             {1, full.height - 2},
                             {full.width - 2, full.height - 2},
                             {full.width / 2, full.height / 2}}) {
    EXPECT_FALSE(IsBackground(full.GetPixel(x, y), clear)) << "the backdrop misses (" << x << ", " << y << ")";
  }
  // The picture is magnified and filtered, so neighbouring pixels differ little; texels read from
  // outside the picture show as noise (or crash the renderer).
  for (int y : {2, full.height / 2, full.height - 3}) {
    float change = 0.0f;
    for (int x = 1; x < full.width; ++x) {
      const Color a = full.GetPixel(x - 1, y);
      const Color b = full.GetPixel(x, y);
      change += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    EXPECT_LT(change / static_cast<float>(full.width - 1), 0.05f) << "noise in row " << y << " of the backdrop";
  }
  backdrop->SetActive(false);

  // A green square left of centre.
  DisplayObject* square = DisplayObject::Create("square", canvas);
  RectLayout r;
  r.size_delta = {200, 200};
  square->SetRect(r);
  square->SetLocalPosition({-300, 400, 0});
  auto* image = square->AddComponent<Image>();
  image->sprite = Resources::LoadSprite("Image/UI/white");
  image->color = {0.1f, 0.9f, 0.2f, 1};
  ASSERT_FALSE(image->sprite.IsNone()) << "the generated white sprite is missing";

  // A big label, red at the top-left corner fading to blue at the bottom-right.
  DisplayObject* label = DisplayObject::Create("label", canvas);
  r.size_delta = {900, 400};
  label->SetRect(r);
  label->SetLocalPosition({0, -300, 0});
  auto* text = label->AddComponent<Text>();
  text->text = "<size=260>■■</size>";
  text->SetGradient({1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1});

  engine.StepFrame(1.0f / 60);
  CapturedImage shot;
  ASSERT_TRUE(engine.Capture(shot));
  ASSERT_GT(shot.width, 0);
  const Color bg = shot.GetPixel(2, 2);

  // The square's centre: world (-300, 400) layout units from the canvas centre.
  const Vec2 centre = engine.GetCamera().WorldToScreen(square->GetPosition().XY());
  const Color c = shot.GetPixel(static_cast<int>(centre.x), static_cast<int>(centre.y));
  EXPECT_NEAR(c.r, 0.1f, 0.03f);
  EXPECT_NEAR(c.g, 0.9f, 0.03f);
  EXPECT_NEAR(c.b, 0.2f, 0.03f);

  // The label: find its drawn pixels, then compare the colour near its two far corners.
  int x0 = shot.width, y0 = shot.height, x1 = -1, y1 = -1;
  for (int y = shot.height / 2; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (!IsBackground(shot.GetPixel(x, y), bg)) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  ASSERT_GT(x1, x0 + 50) << "the label drew nothing";
  ASSERT_GT(y1, y0 + 20);
  Average top_left, bottom_right;
  const int qw = (x1 - x0) / 4;
  const int qh = (y1 - y0) / 4;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const Color p = shot.GetPixel(x, y);
      if (IsBackground(p, bg)) {
        continue;
      }
      if (x < x0 + qw && y < y0 + qh) {
        top_left.Add(p);
      } else if (x > x1 - qw && y > y1 - qh) {
        bottom_right.Add(p);
      }
    }
  }
  ASSERT_GT(top_left.n, 10);
  ASSERT_GT(bottom_right.n, 10);
  EXPECT_GT(top_left.r / top_left.n, 0.7f);
  EXPECT_LT(top_left.b / top_left.n, 0.3f);
  EXPECT_GT(bottom_right.b / bottom_right.n, bottom_right.r / bottom_right.n);
}

struct ScreenSize
{
  int width;
  int height;
};

void PrintTo(const ScreenSize& size, std::ostream* out)
{
  *out << size.width << "x" << size.height;
}

// The default window, a common phone and a large one (past about 900x1600 the software
// rasteriser once crashed on the backdrop).
const ScreenSize SIZES[] = {{540, 960}, {1080, 1920}, {1440, 2560}};

std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info)
{
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

void StartAndCheck(bool headless, ScreenSize size)
{
  Time::Reset();
  Paths::SetAssetDir(SORANO_TEST_ASSET_DIR);
  EngineOptions options;
  options.headless = headless;
  options.width = size.width;
  options.height = size.height;
  Engine engine(options);
  ASSERT_TRUE(engine.Start());
  CheckCapture(engine);
}

struct WindowedCapture : ::testing::TestWithParam<ScreenSize>
{
};
struct HeadlessCapture : ::testing::TestWithParam<ScreenSize>
{
};
} // namespace

TEST_P(WindowedCapture, ImageAndGradientLabelLandWhereExpected)
{
  if (std::getenv("SORANO_WINDOWED_TEST") == nullptr) {
    GTEST_SKIP() << "runs in the test_platform_windowed entry, under xvfb-run";
  }
  StartAndCheck(false, GetParam());
}

TEST_P(HeadlessCapture, OffscreenTargetDrawsTheSameScene)
{
  StartAndCheck(true, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowedCapture, ::testing::ValuesIn(SIZES), SizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, HeadlessCapture, ::testing::ValuesIn(SIZES), SizeName);
