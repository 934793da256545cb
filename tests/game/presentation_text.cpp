// TextManager: the style of every floating number, the error note, and labels coming back from
// the pool. The labels are the game's own templates (assets/layout/templates/text.json).

#include "presentation_fixture.h"

#include "platform/core/Paths.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/PooledObject.h"
#include "platform/render/Text.h"
#include "platform/render/TextRasterizer.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenManager.h"
#include "presentation/TextManager.h"
#include "windows/CanvasManager.h"

namespace {
using eTextType = TextManager::eTextType;

// Puts the canvas and text managers on the base fixture's layers, with a small pool of the real
// label templates. Tests reach a label through the layer it lands on, since SetText is called
// without using any returned handle.
class TextManagerTest : public PresentationFixture
{
protected:
  void SetUp() override
  {
    PresentationFixture::SetUp();
    // The asset directory points at the game's own assets just long enough to load the templates.
    // It is set back before the managers are created, so what follows resolves against the test
    // assets.
    Paths::SetAssetDir(std::string(SORANO_SOURCE_DIR) + "/assets");
    ASSERT_TRUE(Layout::LoadTemplates("layout/templates/text.json"));
    Paths::SetAssetDir(SORANO_TEST_ASSET_DIR);
    AddManager<CanvasManager>();
    texts = AddManager<TextManager>();
    // One object per template, so two black labels alive together need one more than the stock.
    ObjectPool::Get()->Prefill("TextBlack", 1);
    ObjectPool::Get()->Prefill("TextWhite", 1);
    ObjectPool::Get()->Prefill("TextError", 1);
  }

  // The label put on the text layer (or the note layer) last.
  Text* LastLabel(bool note = false) const
  {
    // Relies on a label becoming the last child of its layer when it is shown, even when it is a
    // reused one. An empty layer gives null, which callers check before using the label.
    DisplayObject* layer = note ? canvas_note : canvas_text;
    if (layer->GetChildCount() == 0) {
      return nullptr;
    }
    return layer->GetChild(layer->GetChildCount() - 1)->GetComponent<Text>();
  }

  static std::string TemplateOf(const Text* txt)
  {
    return txt->GetObject()->GetComponent<PooledObject>()->template_name;
  }

  // Frames whose labels are laid out for drawing as a drawn frame lays them out.
  void DrawnFrames(int count)
  {
    for (int i = 0; i < count; ++i) {
      Frames(1);
      engine->PrepareText(1000);
    }
  }

  // Expected values go through the manager's default ease instead of a fixed curve, so they follow
  // that setting if it changes.
  static float Eased(float t) { return Ease::Evaluate(TweenManager::Get()->GetDefaultEase(), t); }

  TextManager* texts = nullptr;
};

void ExpectColor(Color actual, Color expected, const std::string& what)
{
  EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}

// One row of the style table: the input value and type, then the expected look. The colour is that
// of three gradient corners; the rise is the height in world units gained over the label's whole
// life.
struct StyleCase
{
  eTextType type;
  int val;
  const char* template_name;
  const char* text;
  int font_size;
  Color color;
  float rise;
};

// An attack number's size is 80 + 10 × value, so 1 gives 90 and 10 gives 180. The rows 0 and 11
// lie outside the coloured range: the size rule still holds (80 and 190) but the colour falls back
// to white. Damage shows the value's own minus sign, while heal, EXP and power get a plus in
// front.
const StyleCase STYLE_CASES[] = {
    {eTextType::TYPE_ATTACK, 1, "TextBlack", "1", 90, {1, 0.9f, 0.8f}, 0.3f},
    {eTextType::TYPE_ATTACK, 2, "TextBlack", "2", 100, {0.8f, 0.9f, 1}, 0.3f},
    {eTextType::TYPE_ATTACK, 3, "TextBlack", "3", 110, {1, 1, 0.6f}, 0.3f},
    {eTextType::TYPE_ATTACK, 4, "TextBlack", "4", 120, {1, 0.8f, 1}, 0.3f},
    {eTextType::TYPE_ATTACK, 5, "TextBlack", "5", 130, {0.9f, 0.9f, 0.9f}, 0.3f},
    {eTextType::TYPE_ATTACK, 6, "TextBlack", "6", 140, {0.5f, 0.8f, 0.8f}, 0.3f},
    {eTextType::TYPE_ATTACK, 7, "TextBlack", "7", 150, {1, 0.4f, 0.4f}, 0.3f},
    {eTextType::TYPE_ATTACK, 8, "TextBlack", "8", 160, {0.6f, 1, 0.6f}, 0.3f},
    {eTextType::TYPE_ATTACK, 9, "TextBlack", "9", 170, {1, 0.6f, 0.6f}, 0.3f},
    {eTextType::TYPE_ATTACK, 10, "TextBlack", "10", 180, {1, 0.8f, 0.6f}, 0.3f},
    {eTextType::TYPE_ATTACK, 0, "TextBlack", "0", 80, {1, 1, 1}, 0.3f},
    {eTextType::TYPE_ATTACK, 11, "TextBlack", "11", 190, {1, 1, 1}, 0.3f},
    {eTextType::TYPE_DAMAGE, -7, "TextWhite", "-7", 80, {1, 0, 0}, 0.3f},
    {eTextType::TYPE_HEAL, 12, "TextBlack", "+12", 80, {0, 1, 0}, 0.3f},
    {eTextType::TYPE_EXP, 3, "TextBlack", "+3", 60, {0, 0.8f, 1}, 0.1f},
    {eTextType::TYPE_POWER, 5, "TextBlack", "+5", 60, {1, 0.5f, 0.5f}, 0.1f},
};
} // namespace

// Each row runs for 6 + 6 + 18 + 9 + 6 + 4 = 49 frames, just past the 48 frames of a 0.8 s life.
// The label is therefore back in the pool before the next row asks for one.
TEST_F(TextManagerTest, FloatingNumbersFollowTheStyleTable)
{
  const Vec2 pos = {0.5f, -1.0f};
  for (const StyleCase& c : STYLE_CASES) {
    const std::string what = std::string(c.text) + " of type " + std::to_string(static_cast<int>(c.type));
    texts->SetText(c.val, pos, c.type);
    Text* txt = LastLabel();
    ASSERT_NE(txt, nullptr) << what;
    DisplayObject* label = txt->GetObject();
    EXPECT_EQ(TemplateOf(txt), c.template_name) << what;
    EXPECT_EQ(txt->GetText(), c.text) << what;
    EXPECT_EQ(txt->GetFontSize(), c.font_size) << what;
    EXPECT_NEAR(label->GetPosition().x, pos.x, 1e-4f) << what;
    EXPECT_NEAR(label->GetPosition().y, pos.y, 1e-4f) << what;
    EXPECT_FLOAT_EQ(txt->GetAlpha(), 1.0f) << what;
    ASSERT_TRUE(txt->gradient_enabled) << what;
    ExpectColor(txt->gradient[0], c.color, what + " top-left");
    ExpectColor(txt->gradient[1], c.color, what + " top-right");
    ExpectColor(txt->gradient[2], c.color, what + " bottom-left");
    ExpectColor(txt->gradient[3], Color::White(), what + " bottom-right");

    // Pops to 1.3 in 0.1 s and is back at 1 after 0.2 s.
    Frames(6);
    EXPECT_NEAR(label->GetLocalScale().x, 1.3f, 0.01f) << what;
    Frames(6);
    EXPECT_NEAR(label->GetLocalScale().x, 1.0f, 0.01f) << what;
    // Opaque for 0.5 s, then fading out over 0.3 s while it rises over 0.8 s.
    Frames(18);
    EXPECT_NEAR(txt->GetAlpha(), 1.0f, 1e-4f) << what;
    Frames(9);
    // Frame 39 is 0.65 s, halfway through the fade that runs from 0.5 s to 0.8 s.
    EXPECT_NEAR(txt->GetAlpha(), 1.0f - Eased(0.5f), 0.02f) << what;
    Frames(6);
    // Frame 45 of 48, the last look at the label before it goes. For a rise of 0.3 the expected
    // height is 0.3 × Eased(0.9375).
    EXPECT_NEAR(label->GetPosition().y - pos.y, c.rise * Eased(45.0f / 48.0f), 0.002f) << what;
    EXPECT_TRUE(label->IsActiveSelf()) << what;
    Frames(4);
    EXPECT_FALSE(label->IsActiveSelf()) << what << ": back in the pool after 0.8 s";
  }
}

TEST_F(TextManagerTest, NoFloatingNumberOpensAFontAsItPops)
{
  Frames(1); // the title's first frame opens the floating styles' sizes
  // The baseline is taken after that first frame, so only fonts opened by the labels below can
  // raise the count.
  const int64_t opened = TextRasterizer::GetFontOpenCount();
  for (const StyleCase& c : STYLE_CASES) {
    if (c.type == eTextType::TYPE_ATTACK && (c.val < 1 || c.val > 10)) {
      continue; // a ball's value is 1 … 10
    }
    texts->SetText(c.val, {0.5f, -1.0f}, c.type);
    DrawnFrames(50); // popped, faded and back in the pool
    EXPECT_EQ(TextRasterizer::GetFontOpenCount(), opened) << c.text << " of type " << static_cast<int>(c.type);
  }
  texts->SetTextError("エラー", {0.0f, 0.0f});
  DrawnFrames(70);
  EXPECT_EQ(TextRasterizer::GetFontOpenCount(), opened) << "the error note";
}

TEST_F(TextManagerTest, PooledLabelsFloatIndependentlyAndComeBackOpaque)
{
  // Two numbers at one point: two labels, neither waits for the other.
  texts->SetText(4, {0, 0}, eTextType::TYPE_ATTACK);
  Text* first = LastLabel();
  Frames(10);
  texts->SetText(5, {0, 0}, eTextType::TYPE_ATTACK);
  Text* second = LastLabel();
  ASSERT_NE(first, second);
  Frames(40);
  // The first label is now 50 frames old and past its 48, the second only 40.
  EXPECT_FALSE(first->GetObject()->IsActiveSelf());
  EXPECT_TRUE(second->GetObject()->IsActiveSelf());
  Frames(10);
  ASSERT_FALSE(second->GetObject()->IsActiveSelf());
  // Going back to the pool leaves the alpha at 0, so the next use has to set it to opaque again.
  EXPECT_NEAR(second->GetAlpha(), 0.0f, 1e-4f);

  // Taken again after its fade: opaque at once, in its new colour, for a whole new life.
  texts->SetText(-3, {1, 1}, eTextType::TYPE_DAMAGE);
  // The damage number takes a white label, so this heal number is the one that draws on the two
  // black labels used above.
  texts->SetText(2, {1, 1}, eTextType::TYPE_HEAL);
  Text* again = LastLabel();
  EXPECT_TRUE(again == first || again == second);
  EXPECT_EQ(again->GetText(), "+2");
  EXPECT_FLOAT_EQ(again->GetAlpha(), 1.0f);
  ExpectColor(again->gradient[0], {0, 1, 0}, "reused top-left");
  EXPECT_FLOAT_EQ(again->GetObject()->GetLocalScale().x, 1.0f);
  // 46 frames are still inside the 48 of a full life and 49 are outside, so no time from the
  // earlier use is carried over.
  Frames(46);
  EXPECT_TRUE(again->GetObject()->IsActiveSelf());
  EXPECT_GT(again->GetAlpha(), 0.0f);
  Frames(3);
  EXPECT_FALSE(again->GetObject()->IsActiveSelf());
}

TEST_F(TextManagerTest, ErrorNoteIsGreyRisesAndLeavesAfterOneSecond)
{
  const std::string note = "動画の在庫がありません\nしばらくお待ちください";
  texts->SetTextError(note, {-0.5f, 2.0f});
  Text* txt = LastLabel(true);
  ASSERT_NE(txt, nullptr);
  DisplayObject* label = txt->GetObject();
  EXPECT_EQ(TemplateOf(txt), "TextError");
  EXPECT_EQ(txt->GetText(), note);
  ExpectColor(txt->GetColor(), {0.7f, 0.7f, 0.7f, 1.0f}, "note");
  EXPECT_FALSE(txt->gradient_enabled);
  EXPECT_NEAR(label->GetPosition().y, 2.0f, 1e-4f);

  // Frame 48 is 0.8 s, where the fade begins. Frame 54 is the middle of its 0.2 s, and frame 57 of
  // 60 is the last height check before the note leaves.
  Frames(48);
  EXPECT_NEAR(txt->GetAlpha(), 1.0f, 1e-4f);
  Frames(6);
  EXPECT_NEAR(txt->GetAlpha(), 1.0f - Eased(0.5f), 0.02f);
  Frames(3);
  EXPECT_NEAR(label->GetPosition().y - 2.0f, 0.2f * Eased(57.0f / 60.0f), 0.002f);
  EXPECT_TRUE(label->IsActiveSelf());
  Frames(5);
  EXPECT_FALSE(label->IsActiveSelf());
}
