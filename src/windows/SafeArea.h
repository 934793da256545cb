#pragma once
// Keeps a UI root inside the screen's safe area (the part that notches and rounded corners leave
// free): every frame the root's anchors are set to the safe area as fractions of the screen, so it
// follows a change of orientation too. Put it on a panel below the scaled canvas root, whose own
// rectangle the CanvasScaler sets. With a column width, a window wider than the portrait screen
// keeps the panel to a centred column of that width.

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
  float column_width = 0.0f; ///< layout units; 0: the whole safe width

  /// Narrows `rect`'s anchors to a centred column `column_width` layout units wide when the
  /// parent (`parent_width` units) is wider: a wide window keeps the portrait play column.
  static void ApplyColumn(RectLayout& rect, float column_width, float parent_width);
};
