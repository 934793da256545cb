#pragma once
// Group alpha: multiplies the alpha of every graphic below this object, and can keep pointer
// presses off the whole group (a window fading out takes no presses).

#include "platform/scene/Component.h"

class DisplayObject;

class CanvasGroup : public Component
{
public:
  SORANO_COMPONENT(CanvasGroup)

  CanvasGroup() { SetKind(eComponentKind::TYPE_CANVAS_GROUP); }

  float GetAlpha() const { return alpha; }
  void SetAlpha(float a) { alpha = a; }

  /// Product of the group alphas of `object` and its ancestors.
  static float GetGroupAlpha(const DisplayObject* object);
  /// False when a group above `object` blocks presses.
  static bool IsInteractable(const DisplayObject* object);

  float alpha = 1.0f;
  bool interactable = true;
};
