// What the desktop window keeps between starts, and text that needs the fallback font.

#include "platform/engine/WindowPlacement.h"
#include "platform/render/TextRasterizer.h"
#include "support/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {
// Replaces the whole file, so the cases can share one path. The unnamed stream is closed at the
// end of its statement, which writes the text out before the path is returned.
std::string WriteFile(const std::string& dir, const std::string& text)
{
  const std::string path = dir + "/window.txt";
  std::ofstream(path, std::ios::trunc) << text;
  return path;
}
} // namespace

// A value that cannot be used drops only what depends on it: the size needs both width and height,
// the position both x and y, and the rest of the file still counts.
TEST(WindowPlacement, SurvivesARestartAndDamageFallsBackValueByValue)
{
  const std::string dir = test_util::MakeTempDir("placement");
  const std::string path = dir + "/window.txt";
  WindowPlacement none;
  EXPECT_FALSE(none.Load(path)) << "no file yet";
  EXPECT_FALSE(none.HasSize());
  EXPECT_FALSE(none.HasPosition());

  WindowPlacement kept;
  kept.x = 120;
  kept.y = -40; // a second screen to the top
  kept.width = 720;
  kept.height = 1280;
  kept.fullscreen = true;
  ASSERT_TRUE(kept.Save(path));
  WindowPlacement read;
  ASSERT_TRUE(read.Load(path));
  EXPECT_EQ(read.x, 120);
  EXPECT_EQ(read.y, -40);
  EXPECT_EQ(read.width, 720);
  EXPECT_EQ(read.height, 1280);
  EXPECT_TRUE(read.fullscreen);

  struct Case
  {
    const char* text;
    bool size;
    bool position;
    bool fullscreen;
  };
  // In the third row the letter O in 72O spoils the width and with it the size, 1e9 spoils x and
  // with it the position, and a fullscreen of 2 is not taken as on. In the fourth the unreadable
  // line does not stop the keys after it.
  const Case cases[] = {
      {"width=720\nheight=12\nx=5\ny=6\n", false, true, false},           // too small a window
      {"width=720\nheight=1280\nx=5\nfullscreen=1\n", true, false, true}, // half a position
      {"width=72O\nheight=1280\nx=1e9\ny=3\nfullscreen=2\n", false, false, false},
      {"\x01\x02garbage\nwidth=600\nheight=900\n", true, false, false},
  };
  for (const Case& c : cases) {
    // A fresh object for each case, so no value of the case before can hide a missing one.
    WindowPlacement p;
    p.Load(WriteFile(dir, c.text));
    EXPECT_EQ(p.HasSize(), c.size) << c.text;
    EXPECT_EQ(p.HasPosition(), c.position) << c.text;
    EXPECT_EQ(p.fullscreen, c.fullscreen) << c.text;
  }
}

TEST(TextFallback, CharactersTheMainFontLacksComeFromTheFallback)
{
  auto engine = test_util::MakeHeadlessEngine("text_fallback");
  ASSERT_NE(engine, nullptr);
  for (const char* font : {"bold", "regular"}) {
    EXPECT_TRUE(TextRasterizer::CanDraw(font, "HP 20 → 21")) << font;
    EXPECT_TRUE(TextRasterizer::CanDraw(font, "ソラノタマ ★ ×2 ☑")) << font;
    EXPECT_TRUE(TextRasterizer::CanDraw(font, "ランキング：2026／12／24")) << font << ": the boards' full-width date";
    // U+E000, here so that CanDraw is seen to refuse: without it a check that says yes to
    // everything would pass.
    EXPECT_FALSE(TextRasterizer::CanDraw(font, "\xEE\x80\x80")) << "a private-use character has no glyph";
    // The mixed line is one texture as wide as its pieces, the arrow included.
    const int whole = TextRasterizer::Measure(font, 40, "HP 20 → 21");
    const int arrow = TextRasterizer::Measure(font, 40, "→");
    // Keeps the sum below from holding with an arrow of no width.
    EXPECT_GT(arrow, 10);
    EXPECT_EQ(whole, TextRasterizer::Measure(font, 40, "HP 20 ") + arrow + TextRasterizer::Measure(font, 40, " 21"));
    const RasterText raster = TextRasterizer::Acquire(font, 40, "HP 20 → 21");
    EXPECT_EQ(raster.width, whole);
    EXPECT_GT(raster.height, 30);
    TextRasterizer::Release(raster.texture);
    // Fitting counts whole characters across the pieces.
    EXPECT_EQ(TextRasterizer::FitBytes(font, 40, "HP 20 → 21", TextRasterizer::Measure(font, 40, "HP 20 →")),
              std::string("HP 20 →").size());
  }
}

TEST(WindowedCapture, TheWindowComesBackAtTheSizeAndPlaceItWasLeftAt)
{
  if (std::getenv("SORANO_WINDOWED_TEST") == nullptr) {
    GTEST_SKIP() << "runs in the test_platform_windowed entry, under xvfb-run";
  }
  Time::Reset();
  Paths::SetAssetDir(SORANO_TEST_ASSET_DIR);
  const std::string dir = test_util::MakeTempDir("window_kept");
  const std::string path = WriteFile(dir, "x=40\ny=30\nwidth=300\nheight=500\nfullscreen=0\n");
  // The first start reads the hand-written file, the second the one the first engine left, so a
  // size or place that shifts on each save shows in the second round.
  for (int start = 0; start < 2; ++start) {
    EngineOptions options;
    options.headless = false;
    options.placement_file = path;
    {
      // The block ends the engine's life before the file is read below, since the placement is
      // written when it quits.
      Engine engine(options); // the size of the options is only for a first start
      ASSERT_TRUE(engine.Start());
      engine.StepFrame(test_util::FRAME);
      EXPECT_EQ(engine.GetScreenWidth(), 300) << "start " << start;
      EXPECT_EQ(engine.GetScreenHeight(), 500) << "start " << start;
      EXPECT_FALSE(engine.IsFullscreen());
    }
    // What the engine wrote at quit brings the same window back at the next start.
    WindowPlacement kept;
    ASSERT_TRUE(kept.Load(path));
    EXPECT_EQ(kept.width, 300);
    EXPECT_EQ(kept.height, 500);
    EXPECT_EQ(kept.x, 40);
    EXPECT_EQ(kept.y, 30);
    EXPECT_FALSE(kept.fullscreen);
  }
}

TEST(WindowedCapture, AWindowManagersFrameDoesNotMoveTheKeptPlace)
{
  if (std::getenv("SORANO_WINDOWED_TEST") == nullptr) {
    GTEST_SKIP() << "runs in the test_platform_windowed entry, under xvfb-run";
  }
  // A window manager puts a window's frame where the window asked to open and reports where the
  // inside went, a title bar lower: kept as reported, the window crept down at every start.
  struct WindowManager
  {
    pid_t pid = ::fork();
    ~WindowManager()
    {
      if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } manager;
  ASSERT_GE(manager.pid, 0);
  if (manager.pid == 0) {
    ::execlp("openbox", "openbox", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // it takes the screen over
  ASSERT_EQ(::waitpid(manager.pid, nullptr, WNOHANG), 0) << "openbox (scripts/deps.sh installs it) did not start";

  Time::Reset();
  Paths::SetAssetDir(SORANO_TEST_ASSET_DIR);
  const std::string dir = test_util::MakeTempDir("window_framed");
  const std::string path = WriteFile(dir, "x=100\ny=200\nwidth=300\nheight=500\nfullscreen=0\n");
  for (int start = 0; start < 3; ++start) {
    EngineOptions options;
    options.headless = false;
    options.placement_file = path;
    {
      Engine engine(options);
      ASSERT_TRUE(engine.Start());
      for (int frame = 0; frame < 40; ++frame) { // over a second: the frame is put round the window
        engine.StepFrame(test_util::FRAME);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
    }
    WindowPlacement kept;
    ASSERT_TRUE(kept.Load(path));
    EXPECT_EQ(kept.x, 100) << "start " << start;
    EXPECT_EQ(kept.y, 200) << "start " << start;
  }
}
