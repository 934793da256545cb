// Labels drawn glyph by glyph from the atlas: measured exactly as the font engine measures whole
// lines (so layouts and wrapping stay where they were), drawn onto the pixels the whole-line
// picture had, and each glyph of a size drawn once however many texts use it.

#include "platform/core/Paths.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/FontBackend.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/render/Text.h"
#include "platform/render/TextRasterizer.h"
#include "platform/render/TextWarmUp.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "support/EngineTestUtil.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {
// Every line of text the layouts show, and the texts play builds from numbers.
std::vector<std::string> GameTexts()
{
  std::set<std::string> texts = {
      "0",
      "12345",
      "9876543210",
      "HP 20/100",
      "HP 20 → 21",
      "×3",
      "+15",
      "-1,234",
      "99%",
      "10F",
      "EXP 1184",
      "1位",
      "ランキング：2026／12／24",
      "AV To 1/2",
      "ソラノタマ ★ ×2 ☑",
      "住人No.123",
      "一時停止中",
      "動画を見て復活",
  };
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
    if (node.is_string()) {
      const std::string s = node.get<std::string>();
      if (s.find('<') != std::string::npos || s.find('/') == 0 || s.find('#') == 0) {
        return; // markup, a path or a colour
      }
      size_t start = 0;
      while (start <= s.size()) {
        const size_t end = std::min(s.find('\n', start), s.size());
        if (end > start) {
          texts.insert(s.substr(start, end - start));
        }
        start = end + 1;
      }
    } else if (node.is_structured()) {
      for (const auto& child : node) {
        walk(child);
      }
    }
  };
  for (const auto& entry : std::filesystem::recursive_directory_iterator(SORANO_SOURCE_DIR "/assets/layout")) {
    if (entry.path().extension() == ".json") {
      std::ifstream in(entry.path());
      walk(nlohmann::json::parse(in, nullptr, false));
    }
  }
  return {texts.begin(), texts.end()};
}

// The screen's layout root, 1080 layout units wide.
DisplayObject* MakeCanvas(Engine& engine)
{
  DisplayObject* canvas = DisplayObject::Create("canvas", engine.GetScene().GetRoot());
  canvas->AddComponent<CanvasScaler>();
  canvas->AwakeComponents();
  return canvas;
}

// A centred label of `width` layout units on the canvas.
Text* AddLabel(DisplayObject* canvas, const char* name, float width = 600)
{
  DisplayObject* object = DisplayObject::Create(name, canvas);
  object->SetRect({{width, 200}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
  return object->AddComponent<Text>();
}

size_t CodepointBytes(const std::string& text, int count)
{
  size_t i = 0;
  for (; count > 0 && i < text.size(); --count) {
    const auto lead = static_cast<unsigned char>(text[i]);
    i += lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  }
  return std::min(i, text.size());
}
} // namespace

TEST(GlyphText, MeasuringAndFittingMatchTheFontEngineOnEveryGameText)
{
  auto engine = test_util::MakeHeadlessEngine("glyph_measure");
  ASSERT_NE(engine, nullptr);
  const std::vector<std::string> texts = GameTexts();
  ASSERT_GT(texts.size(), 100u) << "the layouts' texts were not found";
  const struct
  {
    const char* style;
    const char* file;
  } fonts[] = {{"bold", "Font/Mplus1-Bold.otf"}, {"regular", "Font/Mplus1-Regular.otf"}};
  int checked_fits = 0;
  for (const auto& font : fonts) {
    for (int px : {17, 24, 40, 57}) {
      NativeFont* native = FontBackend::Open(Paths::Asset(font.file), px);
      ASSERT_NE(native, nullptr);
      for (const std::string& text : texts) {
        // The whole line drawn by the font engine is the reference for the glyphs' box.
        std::vector<PlacedGlyph> glyphs;
        const RasterText whole = TextRasterizer::Acquire(font.style, px, text);
        const RasterText laid = TextRasterizer::Layout(font.style, px, text, false, glyphs);
        TextRasterizer::Release(whole.texture);
        EXPECT_EQ(TextRasterizer::Measure(font.style, px, text), whole.width) << font.style << " " << px << " " << text;
        EXPECT_EQ(laid.width, whole.width) << font.style << " " << px << " " << text;
        EXPECT_EQ(laid.height, whole.height) << font.style << " " << px << " " << text;
        EXPECT_EQ(laid.ascent, whole.ascent) << font.style << " " << px << " " << text;
        // Fitting (what wrapping breaks at), against the engine's own count on a line of one font.
        bool one_font = true;
        for (size_t i = 0; i < text.size();) {
          const auto lead = static_cast<unsigned char>(text[i]);
          uint32_t cp = lead;
          const int n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
          cp = n == 1 ? cp : cp & (0x3Fu >> (n - 1));
          for (int k = 1; k < n && i + k < text.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
          }
          one_font = one_font && (cp <= 0x7F || FontBackend::HasGlyph(native, cp));
          i += n;
        }
        if (!one_font) {
          continue;
        }
        for (int part : {1, 2, 3}) {
          const int width = whole.width * part / 4;
          int count = 0;
          ASSERT_TRUE(FontBackend::CountFitting(native, text.c_str(), width, count));
          EXPECT_EQ(TextRasterizer::FitBytes(font.style, px, text, width), CodepointBytes(text, count))
              << font.style << " " << px << " " << text << " in " << width;
          ++checked_fits;
        }
      }
      FontBackend::Close(native);
    }
  }
  EXPECT_GT(checked_fits, 1000);
  // Every prefix of a line measures as the engine's picture of it: the extent of each prefix pins
  // down where its last glyph goes, kerning included.
  for (const char* text : {"ソラノタマ 12345", "AV To 1/2 ランキング：", "HP 20 → 21", "-1,234 ×3 99%"}) {
    const std::string line = text;
    for (size_t n = 1; n <= line.size(); ++n) {
      if (n < line.size() && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) {
        continue; // inside a character
      }
      for (int px : {24, 40}) {
        const std::string prefix = line.substr(0, n);
        const RasterText whole = TextRasterizer::Acquire("bold", px, prefix);
        TextRasterizer::Release(whole.texture);
        EXPECT_EQ(TextRasterizer::Measure("bold", px, prefix), whole.width) << px << " " << prefix;
      }
    }
  }
}

TEST(GlyphText, ALabelOfEverChangingNumbersDrawsEachGlyphOnce)
{
  auto engine = test_util::MakeHeadlessEngine("glyph_numbers");
  ASSERT_NE(engine, nullptr);
  DisplayObject* canvas = MakeCanvas(*engine);
  Text* label = AddLabel(canvas, "damage");
  label->font_size = 90;
  label->outline_color = Color(0, 0, 0, 1);
  // The title's frames: the first label drawn, then a page ahead in each frame that follows
  // frames whose labels drew no new glyph; never one as a label is laid out.
  for (int frame = 0; frame < TextWarmUp::QUIET_FRAMES + GlyphAtlas::PAGES_AHEAD + 2; ++frame) {
    label->SetTextFormat(frame % 2 == 0 ? "0123456789" : "9876543210");
    engine->StepFrame(test_util::FRAME);
    TextWarmUp::Step();
    ASSERT_EQ(engine->PrepareText(1), 1);
    const int quiet = frame - TextWarmUp::QUIET_FRAMES; // frames after the first that may make one
    EXPECT_EQ(TextRasterizer::GetAtlasPageCount(), std::clamp(quiet + 1, 1, GlyphAtlas::PAGES_AHEAD)) << frame;
  }
  const int pages = TextRasterizer::GetAtlasPageCount();
  const int64_t glyphs = TextRasterizer::GetGlyphRenderCount();
  const int64_t runs = TextRasterizer::GetRenderCount();
  const size_t textures = Resources::GetTextureCount();
  for (int value = 0; value < 3000; value += 7) {
    label->SetTextFormat("%d", value * 13);
    engine->StepFrame(test_util::FRAME);
    engine->PrepareText(1); // what drawing the frame lays out
  }
  EXPECT_EQ(TextRasterizer::GetGlyphRenderCount(), glyphs) << "a digit was drawn again";
  EXPECT_EQ(TextRasterizer::GetRenderCount(), runs) << "a whole line was drawn";
  EXPECT_EQ(Resources::GetTextureCount(), textures) << "a texture was made";

  // Japanese and a glyph of the fallback font: drawn once each, then the same glyphs in another
  // order draw nothing new.
  label->SetText("HP 20 → 21 ソラノタマ");
  engine->StepFrame(test_util::FRAME);
  engine->PrepareText(1);
  const int64_t fresh = TextRasterizer::GetGlyphRenderCount() - glyphs;
  EXPECT_EQ(fresh, 8) << "H, P, →, ソ, ラ, ノ, タ, マ and no digit again (the space draws nothing)";
  label->SetText("タマ → ソラノ HP 12");
  engine->StepFrame(test_util::FRAME);
  ASSERT_EQ(engine->PrepareText(1), 1);
  EXPECT_EQ(TextRasterizer::GetGlyphRenderCount() - glyphs, fresh);
  EXPECT_EQ(TextRasterizer::GetAtlasPageCount(), pages) << "play made a page";
}

TEST(GlyphText, ALargerScreenMakesTheMorePagesPlayFillsOnTheTitle)
{
  // What self-play runs of 30,000 frames fill at each size: larger screens draw larger glyphs.
  const struct
  {
    int width;
    int height;
    int pages;
  } cases[] = {{540, 960, GlyphAtlas::PAGES_AHEAD},
               {360, 640, GlyphAtlas::PAGES_AHEAD},
               {720, 1280, 13},
               {1080, 1920, GlyphAtlas::MAX_PAGES}};
  for (const auto& c : cases) {
    auto engine = test_util::MakeHeadlessEngine("glyph_pages", c.width, c.height);
    ASSERT_NE(engine, nullptr);
    DisplayObject* canvas = MakeCanvas(*engine);
    DisplayObject* object = DisplayObject::Create("label", canvas);
    object->SetRect({{600, 200}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
    Text* label = object->AddComponent<Text>();
    // The title's frames: the first ten draw a new digit each, the rest are quiet.
    for (int frame = 0; frame < 10 + TextWarmUp::QUIET_FRAMES + GlyphAtlas::MAX_PAGES + 2; ++frame) {
      label->SetTextFormat("%d", frame);
      engine->StepFrame(test_util::FRAME);
      TextWarmUp::Step();
      engine->PrepareText(1);
    }
    EXPECT_EQ(TextRasterizer::GetAtlasPageCount(), c.pages) << c.width << " x " << c.height;
  }
}

TEST(GlyphText, AFullAtlasStartsAgainAndLabelsLayThemselvesOutAgain)
{
  auto engine = test_util::MakeHeadlessEngine("glyph_full");
  ASSERT_NE(engine, nullptr);
  DisplayObject* canvas = MakeCanvas(*engine);
  Text* label = AddLabel(canvas, "label");
  label->SetText("12");
  engine->StepFrame(test_util::FRAME);
  ASSERT_EQ(engine->PrepareText(1), 1);
  const uint32_t epoch = TextRasterizer::GetAtlasEpoch();
  // Large glyphs of many kanji until every page is full.
  std::vector<PlacedGlyph> glyphs;
  int drawn = 0;
  for (uint32_t cp = 0x4E00; TextRasterizer::GetAtlasEpoch() == epoch && cp < 0x4E00 + 2000; ++cp) {
    const char kanji[4] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (cp & 0x3F)), 0};
    glyphs.clear();
    TextRasterizer::Layout("bold", 300, kanji, true, glyphs);
    drawn += static_cast<int>(glyphs.size());
  }
  EXPECT_NE(TextRasterizer::GetAtlasEpoch(), epoch) << drawn << " glyphs never filled the atlas";
  EXPECT_EQ(TextRasterizer::GetAtlasPageCount(), GlyphAtlas::MAX_PAGES) << "the pages beyond those made ahead";
  ASSERT_EQ(glyphs.size(), 1u) << "the glyph that did not fit goes into the fresh atlas";
  EXPECT_EQ(glyphs[0].source_x, GlyphAtlas::PADDING);
  EXPECT_EQ(glyphs[0].source_y, GlyphAtlas::PADDING);
  // The label's digits were lost with the old atlas: it lays itself out (and draws them) again.
  const int64_t before = TextRasterizer::GetGlyphRenderCount();
  EXPECT_EQ(engine->PrepareText(1), 1);
  EXPECT_EQ(TextRasterizer::GetGlyphRenderCount(), before + 2);
  EXPECT_EQ(engine->PrepareText(1), 0) << "laid out for the new atlas once";
}

TEST(GlyphText, AGlyphLabelShowsThePixelsOfTheWholeLinePicture)
{
  auto engine = test_util::MakeHeadlessEngine("glyph_pixels");
  ASSERT_NE(engine, nullptr);
  DisplayObject* canvas = MakeCanvas(*engine); // 1080 layout units over 540 pixels: 2 units a pixel
  DisplayObject* object = DisplayObject::Create("label", canvas);
  object->SetRect({{1000, 300}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
  Text* label = object->AddComponent<Text>();
  DisplayObject* reference = DisplayObject::Create("reference", canvas);
  Image* picture = reference->AddComponent<Image>();

  struct Case
  {
    const char* text;
    int font_size; // layout units: half as many pixels
  };
  for (const Case& c : {Case{"ソラノタマ 12345", 80}, Case{"HP 20 → 21", 48}, Case{"AV To 1/2 ランキング：", 114}}) {
    label->SetText(c.text);
    label->font_size = c.font_size;
    // The line starts on a whole pixel, as the picture does: the software rasteriser rounds each
    // quad's edges on its own, so off the grid a glyph's edge can land a pixel from the line's.
    const RasterText whole = TextRasterizer::Acquire("bold", c.font_size / 2, c.text);
    ASSERT_NE(whole.texture, 0u);
    const int line_height = TextRasterizer::GetLineHeight("bold", c.font_size / 2);
    const Vec2 grid{whole.width % 2 != 0 ? 1.0f : 0.0f, line_height % 2 != 0 ? 1.0f : 0.0f};
    object->SetLocalPosition({grid.x, grid.y, 0});
    object->SetActive(true);
    reference->SetActive(false);
    engine->StepFrame(test_util::FRAME);
    CapturedImage glyphs;
    ASSERT_TRUE(engine->Capture(glyphs));

    // The same text as one picture from the font engine, over the rectangle the label's line took.
    picture->sprite.texture = whole.texture;
    picture->sprite.source = {0, 0, static_cast<float>(whole.width), static_cast<float>(whole.height)};
    reference->SetRect({{whole.width * 2.0f, whole.height * 2.0f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
    // The label centres its line by the line's height, and the picture hangs from the line's top.
    reference->SetLocalPosition({grid.x, grid.y + static_cast<float>(line_height - whole.height), 0});
    object->SetActive(false);
    reference->SetActive(true);
    engine->StepFrame(test_util::FRAME);
    CapturedImage line;
    ASSERT_TRUE(engine->Capture(line));
    TextRasterizer::Release(whole.texture);

    ASSERT_EQ(glyphs.rgba.size(), line.rgba.size());
    // The software rasteriser rounds each quad's edges and texels to pixels on its own, so an edge
    // of a glyph may sit a pixel from the line picture's: every inked pixel of one has ink of the
    // other within a pixel, and the ink adds up the same within 7 % (a column more or less of a
    // glyph; a glyph missing of these lines is 10 % or more). Where each glyph goes is checked
    // exactly by the measuring test.
    const auto lum = [](const CapturedImage& image, int x, int y) {
      const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
      return (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2]) / 3;
    };
    const int background = lum(line, 0, 0);
    int64_t ink_glyphs = 0;
    int64_t ink_line = 0;
    int stray = 0;
    int inked = 0;
    for (int y = 1; y + 1 < line.height; ++y) {
      for (int x = 1; x + 1 < line.width; ++x) {
        const int a = lum(glyphs, x, y);
        const int b = lum(line, x, y);
        ink_glyphs += std::max(0, a - background);
        ink_line += std::max(0, b - background);
        inked += b > 128 ? 1 : 0;
        // Ink of either picture has ink of the other within a pixel.
        const bool inked_a = a > 128;
        const bool inked_b = b > 128;
        if (inked_a == inked_b) {
          continue;
        }
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy) {
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            near = (inked_a ? lum(line, x + dx, y + dy) : lum(glyphs, x + dx, y + dy)) > 128;
          }
        }
        stray += near ? 0 : 1;
      }
    }
    EXPECT_GT(inked, 300) << c.text << ": the reference drew nothing";
    EXPECT_EQ(stray, 0) << c.text << ": ink further than a pixel from the line's";
    EXPECT_NEAR(static_cast<double>(ink_glyphs), static_cast<double>(ink_line), 0.07 * static_cast<double>(ink_line))
        << c.text;
  }
}

TEST(GlyphText, GlyphsQueuedAheadAreDrawnAShareAFrameInQuietFramesAndALabelShowingThemDrawsNone)
{
  auto engine = test_util::MakeHeadlessEngine("glyph_warm");
  ASSERT_NE(engine, nullptr);
  DisplayObject* canvas = MakeCanvas(*engine);
  DisplayObject* title = DisplayObject::Create("title", canvas);
  title->SetRect({{600, 200}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
  title->AddComponent<Text>()->SetText("ソラノタマ");
  engine->StepFrame(test_util::FRAME);
  ASSERT_EQ(engine->PrepareText(1), 1); // the atlas is in use

  // A window that opens later, at its size and swelling by half, showing numbers: queued once
  // however often it is asked for.
  Text* label = AddLabel(canvas, "window", 1000);
  DisplayObject* window = label->GetObject();
  label->font_size = 60;
  label->SetText("コンティニュー 12");
  window->SetActive(false);
  const float scale = engine->GetCamera().GetPixelScale(*window);
  for (int ask = 0; ask < 2; ++ask) {
    label->WarmGlyphs(scale, scale * 1.5f, "0123456789");
  }
  ASSERT_EQ(TextWarmUp::GetQueuedCount(), 2u * (7 + 10)) << "two sizes of seven kana and ten digits, no space";

  const int64_t before = TextRasterizer::GetGlyphRenderCount();
  int frames = 0;
  for (; TextWarmUp::GetQueuedCount() > 0 && frames < 100; ++frames) {
    engine->StepFrame(test_util::FRAME);
    const size_t queued = TextWarmUp::GetQueuedCount();
    const int drawn = TextWarmUp::Step();
    engine->PrepareText(1);
    if (frames < TextWarmUp::QUIET_FRAMES || TextRasterizer::GetAtlasPageCount() < GlyphAtlas::PAGES_AHEAD) {
      EXPECT_EQ(drawn, 0) << "frame " << frames << ": quiet frames first, and the pages ahead";
    }
    // Glyphs of 30 and 42 pixels: a budget unit each and a bit.
    EXPECT_LE(drawn, TextWarmUp::FRAME_BUDGET) << frames;
    EXPECT_EQ(queued - TextWarmUp::GetQueuedCount(), static_cast<size_t>(drawn)) << frames;
  }
  EXPECT_EQ(TextWarmUp::GetQueuedCount(), 0u);
  EXPECT_EQ(TextRasterizer::GetGlyphRenderCount() - before, 2 * (7 + 10));
  EXPECT_GT(frames, TextWarmUp::QUIET_FRAMES + GlyphAtlas::PAGES_AHEAD + 2) << "spread over frames";

  // The window opens and swells, with other numbers: nothing left to draw.
  const int64_t drawn_ahead = TextRasterizer::GetGlyphRenderCount();
  window->SetActive(true);
  for (float swell : {1.0f, 1.25f, 1.5f}) {
    label->SetTextFormat("コンティニュー %d", static_cast<int>(swell * 1000));
    window->SetLocalScale({swell, swell, 1.0f});
    ASSERT_EQ(engine->PrepareText(1), 1);
  }
  EXPECT_EQ(TextRasterizer::GetGlyphRenderCount(), drawn_ahead);
}

TEST(GlyphText, DrawingAheadLeavesBusyFramesAloneAndStopsBeforeTheAtlasNeedsAPageBeyondThoseAhead)
{
  auto engine = test_util::MakeHeadlessEngine("glyph_warm_room");
  ASSERT_NE(engine, nullptr);
  DisplayObject* canvas = MakeCanvas(*engine);
  Text* label = AddLabel(canvas, "label");
  const auto frame = [&] {
    engine->StepFrame(test_util::FRAME);
    const int drawn = TextWarmUp::Step();
    engine->PrepareText(1);
    return drawn;
  };
  label->SetText("1");
  for (int i = 0; i < TextWarmUp::QUIET_FRAMES + GlyphAtlas::PAGES_AHEAD; ++i) {
    EXPECT_EQ(frame(), 0) << "the pages ahead";
  }
  ASSERT_EQ(TextRasterizer::GetAtlasPageCount(), GlyphAtlas::PAGES_AHEAD);

  // Large kanji, more than the pages ahead hold.
  for (uint32_t cp = 0x4E00; cp < 0x4E00 + 200; ++cp) {
    const char kanji[4] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (cp & 0x3F)), 0};
    TextWarmUp::Add("bold", 200, kanji);
  }
  EXPECT_EQ(frame(), 0) << "what was queued is sorted in a frame of its own";
  ASSERT_GT(frame(), 0);
  // A label that draws a new glyph: the next frames are left to whatever else it does.
  label->SetText("2");
  EXPECT_GT(frame(), 0) << "drawn before the label was laid out";
  for (int i = 0; i < TextWarmUp::QUIET_FRAMES; ++i) {
    EXPECT_EQ(frame(), 0) << i;
  }
  EXPECT_GT(frame(), 0);

  const uint32_t epoch = TextRasterizer::GetAtlasEpoch();
  int64_t drawn = 0;
  for (int i = 0; i < 400 && TextWarmUp::GetQueuedCount() > 0; ++i) {
    drawn += frame();
  }
  EXPECT_EQ(TextWarmUp::GetQueuedCount(), 0u) << "the rest is forgotten";
  EXPECT_LT(drawn, 200);
  EXPECT_EQ(TextRasterizer::GetAtlasPageCount(), GlyphAtlas::PAGES_AHEAD) << "a page beyond those ahead";
  EXPECT_EQ(TextRasterizer::GetAtlasEpoch(), epoch) << "the atlas started again";
  // What is left of the pages ahead holds play's own new glyphs.
  for (const char* text : {"3", "ソラノタマ", "12345 → 6789"}) {
    label->SetText(text);
    frame();
  }
  EXPECT_EQ(TextRasterizer::GetAtlasPageCount(), GlyphAtlas::PAGES_AHEAD);
}
