// Laying labels out in play asks the heap for nothing. Counted with the benchmarks' allocation
// counter, which replaces the heap functions of this whole program (so the program is left out
// of the sanitizer build, whose own replacements they would fight).

#include "AllocationCounter.h"
#include "platform/audio/AudioLimiter.h"
#include "platform/core/Paths.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/FontBackend.h"
#include "platform/render/Text.h"
#include "platform/render/TextRasterizer.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "support/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
// The boss banners' lines, each word a glyph run of its own around the wide space.
const std::string WARNING = [] {
  std::string s = "WARNING";
  for (int i = 0; i < 10; ++i) {
    s += "　WARNING";
  }
  return s;
}();
const std::string DANGER = [] {
  std::string s = "DANGER";
  for (int i = 0; i < 10; ++i) {
    s += "　DANGER";
  }
  return s;
}();
// A long line that changes font at every arrow.
const std::string ARROWS = "HP 20 → 21 → 22 → 23 → 24 → 25 → 26 → 27";

Text* MakeLabel(DisplayObject* canvas, const char* name)
{
  DisplayObject* object = DisplayObject::Create(name, canvas);
  object->SetRect({{1000, 200}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
  Text* label = object->AddComponent<Text>();
  label->font_size = 44;
  return label;
}

std::string Utf8(uint32_t cp)
{
  return {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
          static_cast<char>(0x80 | (cp & 0x3F))};
}
} // namespace

TEST(TextAllocation, LongLabelsLayOutInPlayWithoutTheHeap)
{
  struct Case
  {
    const char* what;
    std::function<void(Text*)> make;         // what the layout or the game's start-up gives the label
    std::vector<const std::string*> in_play; // texts set in play, each laid out (none: the made text)
  };
  const Case cases[] = {
      {"a layout's long text, first drawn in play", [](Text* t) { t->text = WARNING; }, {}},
      {"room taken at start for the banners' lines",
       [](Text* t) { t->Reserve(std::max(WARNING.size(), DANGER.size())); },
       {&WARNING, &DANGER, &WARNING}},
      {"room taken at start for a line of many font runs", [](Text* t) { t->Reserve(ARROWS.size()); }, {&ARROWS}},
  };
  for (const Case& c : cases) {
    auto engine = test_util::MakeHeadlessEngine("text_allocation");
    ASSERT_NE(engine, nullptr);
    DisplayObject* canvas = DisplayObject::Create("canvas", engine->GetScene().GetRoot());
    canvas->AddComponent<CanvasScaler>();
    canvas->AwakeComponents();
    // The title draws every glyph and opens every size once, word by word (short texts), over
    // enough frames to make the atlas's pages ahead.
    Text* title = MakeLabel(canvas, "title");
    for (int round = 0; round < 2; ++round) {
      for (const char* word : {"WARNING", "DANGER", "　", "HP 20", "→", "21 22 23 24 25 26 27"}) {
        title->SetText(word);
        engine->StepFrame(test_util::FRAME);
        ASSERT_EQ(engine->PrepareText(1000), 1) << word;
      }
    }
    title->GetObject()->SetActive(false);
    Text* label = MakeLabel(canvas, "label");
    c.make(label);
    engine->StepFrame(test_util::FRAME); // awake
    const int64_t glyphs = TextRasterizer::GetGlyphRenderCount();
    const int64_t fonts = TextRasterizer::GetFontOpenCount();

    int64_t heap = 0;
    int laid = 0;
    const size_t steps = std::max<size_t>(c.in_play.size(), 1);
    for (size_t i = 0; i < steps; ++i) {
      const int64_t before = allocation_counter::Count();
      if (!c.in_play.empty()) {
        label->SetText(*c.in_play[i]);
      }
      laid += engine->PrepareText(1000);
      heap += allocation_counter::Count() - before;
    }
    EXPECT_EQ(laid, static_cast<int>(steps)) << c.what;
    EXPECT_EQ(heap, 0) << c.what;
    EXPECT_EQ(TextRasterizer::GetGlyphRenderCount(), glyphs) << c.what << ": the title drew every glyph";
    EXPECT_EQ(TextRasterizer::GetFontOpenCount(), fonts) << c.what << ": the title opened every size";
  }
}

TEST(TextAllocation, GlyphsFirstMetInPlayTakeKeptRoom)
{
  auto engine = test_util::MakeHeadlessEngine("glyph_allocation");
  ASSERT_NE(engine, nullptr);
  // A long play session meets about a thousand glyphs of all sizes; these are kanji of the main
  // font that nothing has laid out yet. The font engine's own memory for them (its pool, which
  // keeps what a closed size gave back) is made ready by another size of the same file, so
  // that only the laying out is counted.
  NativeFont* other = FontBackend::Open(Paths::Asset("Font/Mplus1-Bold.otf"), 40);
  ASSERT_NE(other, nullptr);
  std::vector<std::string> kanji;
  std::vector<ShapedGlyph> shaped(8);
  for (uint32_t cp = 0x4E00; cp < 0x9FA0 && kanji.size() < 1500; ++cp) {
    if (FontBackend::HasGlyph(other, cp)) {
      kanji.push_back(Utf8(cp));
      int end_x = 0;
      const int count = FontBackend::Shape(other, kanji.back().data(), 3, shaped.data(), 8, end_x);
      GlyphImage box;
      ASSERT_TRUE(count == 1 && FontBackend::GetGlyph(other, shaped[0].glyph, false, box)) << kanji.back();
    }
  }
  FontBackend::Close(other);
  ASSERT_EQ(kanji.size(), 1500u);
  ASSERT_GT(TextRasterizer::Measure("bold", 40, "一"), 0); // the size opens, as on the title

  const int64_t before = allocation_counter::Count();
  int width = 0;
  for (const std::string& k : kanji) {
    width += TextRasterizer::Measure("bold", 40, k);
  }
  EXPECT_EQ(allocation_counter::Count() - before, 0);
  EXPECT_GT(width, 0);
}

// The output limiter runs on the mixer's thread for every buffer: it asks the heap for nothing
// either (this program holds every heap count, so it sits here beside the labels').
TEST(AudioLimiterAllocation, LimitingABusyMixTakesNoHeap)
{
  AudioLimiter limiter(44100);
  std::vector<float> buffer(1024 * 2);
  const int64_t before = allocation_counter::Count();
  for (int call = 0; call < 200; ++call) {
    for (size_t i = 0; i < buffer.size(); ++i) {
      buffer[i] = 3.0f * std::sin(0.01f * static_cast<float>(i + call * buffer.size()));
    }
    limiter.Process(buffer.data(), 1024, 2);
  }
  EXPECT_EQ(allocation_counter::Count() - before, 0);
  EXPECT_LT(limiter.GetGain(), 0.5f);
}
