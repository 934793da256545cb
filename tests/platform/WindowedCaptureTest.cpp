// Runs the windowed build under a virtual X server (the ctest entry test_platform_windowed
// starts it through xvfb-run): an image and a Japanese label with a gradient are drawn,
// captured, and the pixels checked where they should be.

#include "platform/CanvasScaler.h"
#include "platform/DisplayObject.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Text.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
} // namespace

TEST(WindowedCapture, ImageAndGradientLabelLandWhereExpected)
{
  if (std::getenv("SORANO_WINDOWED_TEST") == nullptr) {
    GTEST_SKIP() << "runs in the test_platform_windowed entry, under xvfb-run";
  }
  Time::Reset();
  Paths::SetAssetDir(SORANO_TEST_ASSET_DIR);
  EngineOptions options;
  options.headless = false;
  Engine engine(options);
  ASSERT_TRUE(engine.Start());
  CheckCapture(engine);
}

TEST(HeadlessCapture, OffscreenTargetDrawsTheSameScene)
{
  Time::Reset();
  Paths::SetAssetDir(SORANO_TEST_ASSET_DIR);
  EngineOptions options;
  options.headless = true;
  Engine engine(options);
  ASSERT_TRUE(engine.Start());
  CheckCapture(engine);
}
