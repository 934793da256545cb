#pragma once
// Keeps a UI root inside the screen's safe area (the part that notches and rounded corners leave
// free): every frame the root's anchors are set to the safe area as fractions of the screen, so it
// follows a change of orientation too. Put it on a panel below the scaled canvas root, whose own
// rectangle the CanvasScaler sets.

#include "platform/core/Types.h"
#include "platform/scene/Component.h"

struct RectLayout;

class SafeArea : public Component
{
public:
  SORANO_COMPONENT(SafeArea)

  /// Takes the object's layout rectangle (logs an error when it has none).
  void Awake() override;
  void Update() override;

  /// Applies the engine's current safe area to rectTransform.
  void ApplySafeArea();
  /// Anchors of `rect` from a safe area in pixels from the bottom-left of a `width` × `height`
  /// screen.
  static void ApplySafeArea(RectLayout& rect, Rect safe_area, int width, int height);

  RectLayout* rectTransform =
      nullptr; ///< the root's layout rectangle, owned by its object; read only (changes go through SetRect)
};
