// The window router and the UI layers: the overlay flash in front of the result window, routing
// to registered windows, moving pooled objects onto a layer, the safe area and the screen fit.

#include "presentation_fixture.h"

#include "platform/render/CanvasScaler.h"
#include "windows/CanvasManager.h"
#include "windows/CanvasScreenAutoFix.h"
#include "windows/SafeArea.h"
#include "windows/WindowManager.h"

namespace {
using eWindow = WindowManager::eWindow;

// What the windows' SetData entries saw; entries are plain functions, so they write here.
struct WindowCall
{
  eWindow type;
  DisplayObject* root;
  bool result;
  int64_t frame;
  // The alpha and active flag are read at the moment of the call, so a test can tell how far the
  // flash had come when the window opened.
  float overlay_alpha;
  bool overlay_active;
};
// Filled in call order and emptied in SetUp, so index 0 is the first window opened in the current
// test.
std::vector<WindowCall> g_calls;
// Borrowed from the fixture. RecordSetData reads through it without a null check, so the recorders
// may run only between SetUp and TearDown.
Image* g_overlay = nullptr;

// The window type is a template argument because a plain function pointer cannot carry captured
// state; each instantiation records its own TYPE.
template <eWindow TYPE> void RecordSetData(DisplayObject* root, bool result)
{
  g_calls.push_back(
      {TYPE, root, result, Time::GetFrameCount(), g_overlay->GetAlpha(), g_overlay->GetObject()->IsActiveSelf()});
}

class WindowManagerTest : public PresentationFixture
{
protected:
  void SetUp() override
  {
    // The base goes first: image_alpha and canvas, used below, come from it.
    PresentationFixture::SetUp();
    g_calls.clear();
    g_overlay = image_alpha;
    // The game's own windows stay registered from scenes built earlier in this program.
    for (int i = 0; i < static_cast<int>(eWindow::TYPE_MAX); ++i) {
      WindowManager::RegisterWindow(static_cast<eWindow>(i), nullptr);
    }
    // Just three windows get an entry. The rest, TYPE_HELP among them, stay null, which is what
    // the refusal checks rely on.
    WindowManager::RegisterWindow(eWindow::TYPE_RESULT, &RecordSetData<eWindow::TYPE_RESULT>);
    WindowManager::RegisterWindow(eWindow::TYPE_RANKING, &RecordSetData<eWindow::TYPE_RANKING>);
    WindowManager::RegisterWindow(eWindow::TYPE_CONTINUE, &RecordSetData<eWindow::TYPE_CONTINUE>);
    // The roots exist before the manager is added, and the result test expects its root to be
    // hidden already once SetUp is over.
    result_root = MakeLayer("window_result", canvas);
    ranking_root = MakeLayer("window_ranking", canvas);
    continue_root = MakeLayer("window_continue", canvas);
    windows = AddManager<WindowManager>();
  }

  void TearDown() override
  {
    // The registry is static and outlives the fixture. Clearing it keeps a later test from
    // reaching a recorder after g_overlay has become null.
    for (int i = 0; i < static_cast<int>(eWindow::TYPE_MAX); ++i) {
      WindowManager::RegisterWindow(static_cast<eWindow>(i), nullptr);
    }
    g_overlay = nullptr;
    PresentationFixture::TearDown();
  }

  WindowManager* windows = nullptr;
  DisplayObject* result_root = nullptr;
  DisplayObject* ranking_root = nullptr;
  DisplayObject* continue_root = nullptr;
};
} // namespace

// At 60 frames a second the overlay's alpha runs 0 at the request, 0.5 at frame 15, 1 at frame 30,
// 0.5 at frame 45, and the object goes inactive at frame 60. The window's entry is due at the
// peak, frame 30.
TEST_F(WindowManagerTest, ResultOpensAtTheFlashsFullOpacityAndTheOverlayClearsAfterOneSecond)
{
  EXPECT_FALSE(result_root->IsActiveSelf()) << "registered windows start hidden";
  EXPECT_TRUE(windows->CanShow(eWindow::TYPE_RESULT));
  EXPECT_FALSE(windows->CanShow(eWindow::TYPE_HELP));

  const int64_t asked = Time::GetFrameCount();
  windows->ShowResult();
  EXPECT_TRUE(image_alpha->GetObject()->IsActiveSelf());
  EXPECT_EQ(image_alpha->color, Color(0.1f, 0.2f, 0.3f, 0.0f));
  Frames(15);
  EXPECT_NEAR(image_alpha->GetAlpha(), 0.5f, 1e-3f) << "linear";
  EXPECT_TRUE(g_calls.empty());
  Frames(15);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].type, eWindow::TYPE_RESULT);
  EXPECT_EQ(g_calls[0].root, result_root);
  EXPECT_EQ(g_calls[0].frame - asked, 30) << "0.5 s after the request";
  EXPECT_NEAR(g_calls[0].overlay_alpha, 1.0f, 1e-3f);
  EXPECT_TRUE(g_calls[0].overlay_active);
  Frames(15);
  EXPECT_NEAR(image_alpha->GetAlpha(), 0.5f, 1e-3f);
  // Stops at frame 59, one short of the end, so that the single frame after it pins the switch-off
  // to frame 60 exactly.
  Frames(14);
  EXPECT_TRUE(image_alpha->GetObject()->IsActiveSelf());
  Frames(1);
  EXPECT_FALSE(image_alpha->GetObject()->IsActiveSelf()) << "gone 1 s after the request";
  // The fade moves alpha alone; the red set at the start is still there.
  EXPECT_EQ(image_alpha->color.r, 0.1f);
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(WindowManagerTest, OtherWindowsOpenAtOnceAndUnregisteredOnesAreRefused)
{
  // No frame is stepped before the checks, so the entries have to run inside the Show calls
  // themselves.
  windows->ShowRanking(true);
  windows->ShowRanking(false);
  windows->ShowContine();
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0].root, ranking_root);
  EXPECT_TRUE(g_calls[0].result);
  EXPECT_FALSE(g_calls[1].result);
  EXPECT_EQ(g_calls[2].root, continue_root);
  EXPECT_FALSE(image_alpha->GetObject()->IsActiveSelf());

  // Emptied so that the single line counted below can only come from ShowHelp.
  log_lines.clear();
  windows->ShowHelp();
  EXPECT_EQ(g_calls.size(), 3u);
  ASSERT_EQ(log_lines.size(), 1u);
  EXPECT_NE(log_lines[0].find("window_help"), std::string::npos);
}

TEST_F(PresentationFixture, LayersKeepLocalValuesAndLeaveTheirOwnChildrenAlone)
{
  auto* layers = AddManager<CanvasManager>();
  ASSERT_EQ(layers->GetCanvasText(), canvas_text);
  DisplayObject* shot = DisplayObject::Create("Shot", canvas_fw);
  shot->SetLocalPosition({10, 20, 0});
  shot->SetLocalRotation(30);
  shot->SetLocalScale({2, 2, 1});
  DisplayObject::Create("Item", canvas_fw);

  layers->SetCanvasText(shot);
  // The local values must come through the change of parent untouched; a move that preserved the
  // world transform would rewrite them wherever the two layers differ.
  EXPECT_EQ(shot->GetParent(), canvas_text);
  EXPECT_EQ(shot->GetLocalPosition(), Vec3(10, 20, 0));
  EXPECT_EQ(shot->GetLocalRotation(), 30.0f);
  EXPECT_EQ(shot->GetLocalScale(), Vec3(2, 2, 1));

  // Already on its layer: not even its place among its siblings changes.
  DisplayObject::Create("Later", canvas_text);
  // Shot has index 0 and Later comes after it. Detaching and appending Shot again would leave it
  // at index 1.
  layers->SetCanvasText(shot);
  EXPECT_EQ(shot->GetSiblingIndex(), 0);
  EXPECT_EQ(shot->GetLocalPosition(), Vec3(10, 20, 0));
  layers->SetCanvas(shot);
  EXPECT_EQ(shot->GetParent(), canvas);
}

TEST_F(PresentationFixture, SafeAreaAnchorsTheRootToTheFreePartOfTheScreen)
{
  struct Case
  {
    Rect safe;
    int width, height;
    Vec2 min, max;
  };
  // Each anchor is an edge of the safe rectangle divided by the screen size. In the second case
  // the right edge is 132 + 2268 = 2400, giving 2400 / 2532, and the top is 63 + 1107 = 1170, the
  // full height, giving 1.
  const Case cases[] = {
      {{0, 0, 1080, 2300}, 1080, 2400, {0, 0}, {1, 2300.0f / 2400.0f}},
      {{132, 63, 2532 - 264, 1170 - 63}, 2532, 1170, {132.0f / 2532, 63.0f / 1170}, {2400.0f / 2532, 1}},
  };
  for (const Case& c : cases) {
    RectLayout rect;
    SafeArea::ApplySafeArea(rect, c.safe, c.width, c.height);
    EXPECT_FLOAT_EQ(rect.anchor_min.x, c.min.x);
    EXPECT_FLOAT_EQ(rect.anchor_min.y, c.min.y);
    EXPECT_FLOAT_EQ(rect.anchor_max.x, c.max.x);
    EXPECT_FLOAT_EQ(rect.anchor_max.y, c.max.y);
  }

  // On the running engine (a desktop: the whole screen is safe), every frame.
  DisplayObject* root = DisplayObject::Create("safe_root", canvas);
  root->SetRect({});
  root->AddComponent<SafeArea>();
  root->AwakeComponents();
  Frames(1);
  EXPECT_EQ(root->GetRectLayout().anchor_min, Vec2(0, 0));
  EXPECT_EQ(root->GetRectLayout().anchor_max, Vec2(1, 1));
  // Spoils the anchor by hand; it returns to 1 only if the component applies the area again on the
  // next frame.
  root->GetRectLayout().anchor_max = {0.5f, 0.5f};
  Frames(1);
  EXPECT_EQ(root->GetRectLayout().anchor_max, Vec2(1, 1));
}

TEST(CanvasScreenAutoFixTest, NarrowerThanNineBySixteenMatchesTheWidth)
{
  struct Case
  {
    int width, height;
    float match;
  };
  // 9 / 16 is 0.5625. 1080 / 1920 and 540 / 960 hit it exactly and count as wide enough (1), 1079
  // / 1920 is about 0.562 and falls below (0), 1080 / 2400 is 0.45 (0) and 1536 / 2048 is 0.75
  // (1).
  const Case cases[] = {{1080, 1920, 1}, {1079, 1920, 0}, {1080, 2400, 0}, {1536, 2048, 1}, {540, 960, 1}};
  for (const Case& c : cases) {
    auto engine = test_util::MakeHeadlessEngine("autofix", c.width, c.height);
    ASSERT_NE(engine, nullptr);
    DisplayObject* root = DisplayObject::Create("canvas_root", engine->GetScene().GetRoot());
    auto* scaler = root->AddComponent<CanvasScaler>();
    // Neither of the expected results, so a component that left the field alone would fail every
    // case.
    scaler->match_width_or_height = 0.5f;
    root->AddComponent<CanvasScreenAutoFix>();
    root->AwakeComponents();
    EXPECT_EQ(scaler->match_width_or_height, c.match) << c.width << " x " << c.height;
  }
  Time::Reset();
}
