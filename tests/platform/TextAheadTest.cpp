// What a screen declares it will show is prepared by the engine on its own: queued in the frame
// it is declared, drawn only in frames the game says are spare, again for a new screen size, and
// a pooled label's once the pool holds one.

#include "platform/engine/TextAhead.h"
#include "platform/layout/Layout.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/Text.h"
#include "platform/render/TextRasterizer.h"
#include "platform/render/TextWarmUp.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "support/EngineTestUtil.h"

#include <gtest/gtest.h>

namespace {
DisplayObject* MakeCanvas(Engine& engine)
{
  DisplayObject* canvas = DisplayObject::Create("canvas", engine.GetScene().GetRoot());
  canvas->AddComponent<CanvasScaler>();
  canvas->AwakeComponents();
  return canvas;
}

Text* AddLabel(DisplayObject* parent, const char* name, const char* text)
{
  DisplayObject* object = DisplayObject::Create(name, parent);
  object->SetRect({{1000, 200}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
  auto* label = object->AddComponent<Text>();
  label->font_size = 60;
  label->SetText(text);
  return label;
}

// Frames as a window draws them; false when `done` did not come within `limit`.
template <class F> bool FramesUntil(Engine& engine, F done, int limit = 300)
{
  for (int i = 0; i < limit; ++i) {
    if (done()) {
      return true;
    }
    engine.StepFrame(test_util::FRAME);
    engine.PrepareText(1000);
  }
  return done();
}
} // namespace

TEST(TextAhead, ADeclaredWindowIsDrawnAheadOnlyInSpareFramesAndThenDrawsNothingNew)
{
  auto engine = test_util::MakeHeadlessEngine("text_ahead");
  ASSERT_NE(engine, nullptr);
  DisplayObject* canvas = MakeCanvas(*engine);
  AddLabel(canvas, "title", "ソラノタマ");
  engine->StepFrame(test_util::FRAME);
  ASSERT_EQ(engine->PrepareText(1), 1); // the atlas is in use

  // A window that opens later, swelling by half, showing numbers.
  Text* label = AddLabel(canvas, "window", "コンティニュー 12");
  DisplayObject* window = label->GetObject();
  window->SetActive(false);
  TextAhead& ahead = engine->GetTextAhead();
  ahead.Declare({{.object = window, .under = true, .swell = 1.5f}});
  engine->StepFrame(test_util::FRAME);
  ASSERT_EQ(TextWarmUp::GetQueuedCount(), 2u * (7 + 10)) << "two sizes of seven kana and ten digits, queued at once";

  // Play: no frame to spare, nothing drawn.
  const int64_t before = TextRasterizer::GetGlyphRenderCount();
  FramesUntil(
      *engine, [] { return false; }, 30);
  EXPECT_EQ(TextRasterizer::GetGlyphRenderCount(), before);
  EXPECT_EQ(TextWarmUp::GetQueuedCount(), 2u * (7 + 10));

  ahead.SetSpareFrames(true);
  ASSERT_TRUE(FramesUntil(*engine, [] { return TextWarmUp::GetQueuedCount() == 0; }));
  EXPECT_EQ(TextRasterizer::GetGlyphRenderCount() - before, 2 * (7 + 10));

  // The window opens and swells, with other numbers: nothing left to draw.
  ahead.SetSpareFrames(false);
  const int64_t drawn_ahead = TextRasterizer::GetGlyphRenderCount();
  window->SetActive(true);
  for (float swell : {1.0f, 1.25f, 1.5f}) {
    label->SetTextFormat("コンティニュー %d", static_cast<int>(swell * 1000));
    window->SetLocalScale({swell, swell, 1.0f});
    engine->StepFrame(test_util::FRAME);
    ASSERT_EQ(engine->PrepareText(1000), 1);
  }
  EXPECT_EQ(TextRasterizer::GetGlyphRenderCount(), drawn_ahead);
  EXPECT_EQ(TextWarmUp::GetQueuedCount(), 0u) << "its own swelling is no new screen";

  // A new screen size draws every label at new sizes: the declaration is applied again.
  window->SetLocalScale({1.0f, 1.0f, 1.0f});
  engine->GetCamera().Fit(720, 1280);
  engine->StepFrame(test_util::FRAME);
  EXPECT_GT(TextWarmUp::GetQueuedCount(), 0u);
}

TEST(TextAhead, APooledLabelWaitsForItsInstanceAndGoneOrWrongEntriesAreDropped)
{
  auto engine = test_util::MakeHeadlessEngine("text_ahead_pool");
  ASSERT_NE(engine, nullptr);
  ASSERT_TRUE(Layout::LoadTemplates("Layout/templates/text.json"));
  DisplayObject* canvas = MakeCanvas(*engine);
  DisplayObject* panel = AddLabel(canvas, "panel", "12")->GetObject();
  DisplayObject* picture = DisplayObject::Create("picture", canvas);
  TextAhead& ahead = engine->GetTextAhead();
  // A floating number that pops to 1.3 times its size at 120, a size no label has.
  ahead.Declare({
      {.pooled = "TextBlack",
       .layer = canvas,
       .characters = "0123456789",
       .sample = "<size=120>7</size>",
       .swell = 1.3f,
       .new_sizes = true},
      {.object = panel},
      {.object = picture},
  });
  ASSERT_EQ(ahead.GetDeclaredCount(), 3u);
  engine->StepFrame(test_util::FRAME);
  EXPECT_EQ(ahead.GetDeclaredCount(), 2u) << "a picture shows no text";
  TextWarmUp::Clear();

  const int64_t fonts = TextRasterizer::GetFontOpenCount();
  engine->StepFrame(test_util::FRAME);
  EXPECT_EQ(TextWarmUp::GetQueuedCount(), 0u) << "the pool holds no instance yet";
  engine->GetPool().Prefill("TextBlack", 1);
  engine->StepFrame(test_util::FRAME);
  EXPECT_GT(TextWarmUp::GetQueuedCount(), 10u) << "every digit at the sizes it pops through";
  EXPECT_GT(TextRasterizer::GetFontOpenCount(), fonts) << "its sizes opened ahead";

  // Shown in play, popping: no size left to open.
  engine->PrepareText(1000); // the panel, laid out as drawing lays it out
  const int64_t opened = TextRasterizer::GetFontOpenCount();
  DisplayObject* number = engine->GetPool().Take("TextBlack");
  ASSERT_NE(number, nullptr);
  number->SetParent(canvas, false);
  Text* text = number->GetComponent<Text>();
  text->font_size = 120;
  text->SetText("3");
  for (float pop : {1.0f, 1.15f, 1.3f}) {
    number->SetLocalScale({pop, pop, 1.0f});
    engine->StepFrame(test_util::FRAME);
    engine->PrepareText(1000);
  }
  EXPECT_EQ(TextRasterizer::GetFontOpenCount(), opened);

  DisplayObject::Destroy(panel);
  engine->StepFrame(test_util::FRAME);
  engine->StepFrame(test_util::FRAME);
  EXPECT_EQ(ahead.GetDeclaredCount(), 1u) << "the panel's screen is gone";
}
