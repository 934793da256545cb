// The shared motions where a slip is easy: what each sets at once, what it tweens and what it
// leaves alone, the endless swing, the looks of buttons and the ripple copies.

#include "presentation_fixture.h"

#include "platform/render/Text.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "presentation/ButtonExtension.h"
#include "presentation/ImageExtension.h"
#include "presentation/RichTextExtension.h"
#include "presentation/TransformExtension.h"

namespace {
class MotionTest : public PresentationFixture
{
protected:
  DisplayObject* MakeObject(const char* name, DisplayObject* parent)
  {
    DisplayObject* object = DisplayObject::Create(name, parent);
    RectLayout rect;
    rect.size_delta = {120, 80};
    object->SetRect(rect);
    return object;
  }
};
} // namespace

TEST_F(MotionTest, MovesAndScalesStartFromTheirSetValue)
{
  // From local x 40: jumps to 240 and slides back to 40 in 0.1 s; y and depth untouched.
  DisplayObject* panel = MakeObject("panel", canvas);
  panel->SetLocalPosition({40, 7, 3});
  const Tween slide = TransformExtension::DOLocalMoveFromX(panel, 200, 0.1f, 0);
  EXPECT_EQ(panel->GetLocalPosition(), Vec3(240, 7, 3));
  Frames(3);
  EXPECT_GT(panel->GetLocalPosition().x, 40.0f);
  EXPECT_LT(panel->GetLocalPosition().x, 240.0f);
  Frames(4);
  EXPECT_NEAR(panel->GetLocalPosition().x, 40.0f, 1e-3f);
  EXPECT_FALSE(slide.IsActive());
  EXPECT_EQ(panel->GetLocalPosition().y, 7.0f);
  EXPECT_EQ(panel->GetLocalPosition().z, 3.0f);

  // The delay holds it at the offset.
  TransformExtension::DOLocalMoveFromX(panel, -100, 0.1f, 0.2f);
  Frames(11);
  EXPECT_NEAR(panel->GetLocalPosition().x, -60.0f, 1e-3f);
  Frames(8);
  EXPECT_NEAR(panel->GetLocalPosition().x, 40.0f, 1e-3f);

  // Only the x scale grows from 0 to 1; the y scale stays 0.98 all the way.
  DisplayObject* picture = MakeObject("picture", canvas);
  picture->SetLocalScale({1, 0.98f, 1});
  TransformExtension::DOScaleFromToX(picture, 0, 1, 0.2f, 0);
  EXPECT_EQ(picture->GetLocalScale().x, 0.0f);
  Frames(6);
  EXPECT_GT(picture->GetLocalScale().x, 0.1f);
  EXPECT_LT(picture->GetLocalScale().x, 0.99f);
  EXPECT_FLOAT_EQ(picture->GetLocalScale().y, 0.98f);
  Frames(7);
  EXPECT_NEAR(picture->GetLocalScale().x, 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(picture->GetLocalScale().y, 0.98f);

  // A whole scale written at once has depth 0; the pop-in goes 0 → 1.2 → 1.
  TransformExtension::DoScaleUpDown(picture, 1.2f, 0.2f);
  EXPECT_EQ(picture->GetLocalScale(), Vec3(0, 0, 0));
  Frames(12);
  EXPECT_NEAR(picture->GetLocalScale().x, 1.2f, 0.01f);
  EXPECT_NEAR(picture->GetLocalScale().y, 1.2f, 0.01f);
  Frames(13);
  EXPECT_NEAR(picture->GetLocalScale().x, 1.0f, 1e-4f);
}

TEST_F(MotionTest, RotateLoopSwingsBetweenPlusAndMinusWithoutEnd)
{
  DisplayObject* chara = MakeObject("chara", canvas);
  TransformExtension::DoRotateLoop(chara, 10, 1);
  EXPECT_FLOAT_EQ(chara->GetRotation(), 10.0f);
  const float expected[] = {0.0f, -10.0f, 0.0f, 10.0f}; // every half second
  for (int round = 0; round < 3; ++round) {
    for (float angle : expected) {
      Frames(30);
      EXPECT_NEAR(chara->GetRotation(), angle, 0.05f) << "round " << round;
    }
  }
  // Linear: a quarter of the way from +10 to −10 after a quarter second.
  Frames(15);
  EXPECT_NEAR(chara->GetRotation(), 5.0f, 0.05f);
  EXPECT_EQ(Tweens::KillTweensOf(chara), 1);
}

TEST_F(MotionTest, ButtonLooksPaintOnlyWhatTheyShould)
{
  DisplayObject* object = MakeObject("button_ok", canvas);
  auto* button = object->AddComponent<Button>();
  auto* background = object->AddComponent<Image>();
  background->color = {0.2f, 0.4f, 0.6f, 1.0f};
  auto* icon = MakeObject("icon", object)->AddComponent<Image>();
  icon->color = {1.0f, 0.5f, 0.0f, 1.0f};
  auto* label = MakeObject("label", object)->AddComponent<Text>();
  label->color = {0.0f, 0.0f, 1.0f, 1.0f};
  auto* badge = MakeObject("badge", icon->GetObject())->AddComponent<Image>();

  ButtonExtension::SetEnable(button, false);
  EXPECT_FALSE(button->interactable);
  EXPECT_EQ(icon->color, Color(1.0f, 0.5f, 0.0f, 0.5f));
  EXPECT_EQ(label->color, Color(0.0f, 0.0f, 1.0f, 0.5f));
  EXPECT_EQ(background->color, Color(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(badge->color, Color::White());
  ButtonExtension::SetEnable(button, true);
  EXPECT_TRUE(button->interactable);
  EXPECT_EQ(icon->color.a, 1.0f);
  EXPECT_EQ(label->color.a, 1.0f);

  // Selected: everything at grey level 1, whatever the alpha argument says.
  button->interactable = false;
  ButtonExtension::SetColor(button, true, 0.3f);
  EXPECT_EQ(background->color, Color::White());
  EXPECT_EQ(icon->color, Color::White());
  EXPECT_EQ(label->color, Color(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_FALSE(button->interactable);
  ButtonExtension::SetColor(button, false, 0.3f);
  EXPECT_EQ(background->color, Color(0.3f, 0.3f, 0.3f, 1.0f));
  EXPECT_EQ(icon->color, Color(0.3f, 0.3f, 0.3f, 1.0f));
  EXPECT_EQ(label->color, Color(0.0f, 0.0f, 1.0f, 1.0f)) << "a caption is never faded on its greyed plate";
  EXPECT_EQ(badge->color, Color::White());
}

TEST_F(MotionTest, RipplesAreCopiesThatGrowFadeAndGo)
{
  DisplayObject* panel = MakeObject("panel", canvas);
  panel->SetLocalPosition({100, -50, 0});
  DisplayObject* enemy = MakeObject("image_enemy", panel);
  enemy->GetRectLayout().pivot = {0.5f, 0.0f};
  enemy->SetLocalPosition({30, 20, 0});
  auto* picture = enemy->AddComponent<Image>();
  picture->color = {1.0f, 0.8f, 0.8f, 1.0f};
  picture->material = eMaterial::TYPE_WHITE;
  picture->raycast_target = true;

  // Beside the image, on top of its siblings, with its look; turning once when asked.
  ImageExtension::Spread(picture, 1.8f, 0.5f, false, true);
  DisplayObject* copy = panel->GetChild(panel->GetChildCount() - 1);
  ASSERT_EQ(copy->GetName(), "Spread");
  auto* ripple = copy->GetComponent<Image>();
  EXPECT_EQ(ripple->material, eMaterial::TYPE_WHITE);
  EXPECT_EQ(ripple->color, picture->color);
  EXPECT_FALSE(ripple->raycast_target);
  EXPECT_EQ(copy->GetRectSize(), Vec2(120, 80));
  EXPECT_NEAR(copy->GetPosition().x, enemy->GetPosition().x, 1e-4f);
  EXPECT_NEAR(copy->GetPosition().y, enemy->GetPosition().y, 1e-4f);
  const ObjectId copy_id = copy->GetId();
  Frames(6);
  EXPECT_NEAR(copy->GetRotation(), -360.0f * 0.36f, 0.5f); // out-quad at a fifth of the time
  Frames(9);
  EXPECT_NEAR(copy->GetLocalScale().x, 1.0f + 0.8f * 0.75f, 0.01f); // and at half the time
  EXPECT_NEAR(ripple->GetAlpha(), 0.25f, 0.01f);
  Frames(16);
  ASSERT_NE(DisplayObject::Resolve(copy_id), nullptr);
  EXPECT_FALSE(copy->IsActiveSelf()) << "a finished ripple is switched off and kept";

  // The next ripple of the same image takes the kept object, fresh: unturned, full size, opaque.
  ImageExtension::Spread(picture, 1.8f, 0.5f, false, false);
  EXPECT_EQ(panel->GetChild(panel->GetChildCount() - 1), copy);
  EXPECT_TRUE(copy->IsActiveSelf());
  EXPECT_EQ(copy->GetLocalRotation(), 0.0f);
  EXPECT_EQ(copy->GetLocalScale().x, 1.0f);
  EXPECT_EQ(ripple->color, picture->color);
  Frames(31);
  EXPECT_FALSE(copy->IsActiveSelf());

  // Standing on its bottom edge, moved to the container: rises by half the height, normal look.
  ImageExtension::SpreadPivot0(picture, 1.5f, 0.3f, true);
  DisplayObject* raised = canvas->GetChild(canvas->GetChildCount() - 1);
  ASSERT_EQ(raised->GetName(), "SpreadXY");
  EXPECT_EQ(raised->GetComponent<Image>()->material, eMaterial::TYPE_NORMAL);
  EXPECT_NEAR(raised->GetPosition().y - enemy->GetPosition().y, 40.0f * canvas->GetLossyScale().y, 1e-3f);

  // A label ripple without delay fades from the start and is gone after its time.
  auto* prompt = MakeObject("text_tap_to_start", panel)->AddComponent<Text>();
  prompt->text = "タップしてスタート";
  prompt->font_size = 64;
  RichTextExtension::Spread(prompt, 1.2f, 0.0f, 0.2f);
  DisplayObject* burst = panel->GetChild(panel->GetChildCount() - 1);
  auto* burst_text = burst->GetComponent<Text>();
  ASSERT_NE(burst_text, nullptr);
  EXPECT_EQ(burst_text->text, prompt->text);
  EXPECT_EQ(burst_text->font_size, 64);
  const ObjectId burst_id = burst->GetId();
  Frames(1);
  EXPECT_LT(burst_text->GetAlpha(), 0.9f);
  EXPECT_GT(burst->GetLocalScale().x, 1.0f);
  Frames(12);
  ASSERT_NE(DisplayObject::Resolve(burst_id), nullptr);
  EXPECT_FALSE(burst->IsActiveSelf()) << "a finished label ripple is switched off and kept";
  EXPECT_EQ(prompt->GetAlpha(), 1.0f);
}
