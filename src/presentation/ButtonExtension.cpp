/*
 * Repaints a button's images and labels and pulses its scale. SetEnable and SetColor both write
 * alpha, so the later call wins: SetColor after SetEnable(button, false) makes the child images
 * and labels opaque again, while the button still refuses presses.
 */
#include "presentation/ButtonExtension.h"

#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"

void ButtonExtension::SetEnable(Button* button, bool enable)
{
  button->interactable = enable;
  const float alpha = enable ? 1.0f : 0.5f;
  const DisplayObject* object = button->GetObject();
  for (size_t i = 0; i < object->GetChildCount(); ++i) {
    const DisplayObject* child = object->GetChild(i);
    if (auto* image = child->GetComponent<Image>()) {
      image->SetAlpha(alpha);
    }
    if (auto* text = child->GetComponent<Text>()) {
      text->SetAlpha(alpha);
    }
  }
}

void ButtonExtension::SetColor(Button* button, bool enable, float alpha)
{
  // Here `alpha` is a brightness, not an opacity: 0.5 paints a disabled button's images (0.5, 0.5,
  // 0.5) at full opacity.
  const float g = enable ? 1.0f : alpha;
  const DisplayObject* object = button->GetObject();
  if (auto* own = object->GetComponent<Image>()) {
    own->SetColor({g, g, g, 1.0f});
  }
  for (size_t i = 0; i < object->GetChildCount(); ++i) {
    const DisplayObject* child = object->GetChild(i);
    if (auto* image = child->GetComponent<Image>()) {
      image->SetColor({g, g, g, 1.0f});
    }
    if (auto* text = child->GetComponent<Text>()) {
      // The caption stays opaque on a greyed plate: a faded label would not be read.
      text->SetAlpha(1.0f);
    }
  }
}

void ButtonExtension::Push(Button* button, float scale)
{
  DisplayObject* object = button->GetObject();
  // Starting from scale 1 keeps a press during an earlier pulse from growing out of a half-scaled
  // button.
  object->SetLocalScale({1.0f, 1.0f, 0.0f});
  Tweens::DOScale(object, scale, 0.1f).SetLoops(2, eLoopType::TYPE_YOYO).OnComplete([object] {
    object->SetLocalScale({1.0f, 1.0f, 0.0f});
  });
}
