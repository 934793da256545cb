#pragma once
// Sits on a UI root next to its CanvasScaler and decides once, at creation, whether the UI
// follows the screen's width or its height: screens narrower than 9:16 match the width (so
// nothing is cut off at the sides), 9:16 and wider match the height. A later change of
// orientation or size does not run it again.

#include "platform/scene/Component.h"

class CanvasScreenAutoFix : public Component
{
public:
  SORANO_COMPONENT(CanvasScreenAutoFix)

  /// Width ÷ height below which the UI matches the width.
  static constexpr float ASPECT_9_16 = 0.5625f;

  /// Sets the scaler's weight from the engine's screen size; logs an error when the object has
  /// no CanvasScaler.
  void Awake() override;

  /// The weight for a screen of `width` × `height` pixels: 0 (match width) or 1 (match height).
  static float GetMatch(int width, int height);
};
