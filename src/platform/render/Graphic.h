#pragma once
// Base of everything that draws into its object's layout rectangle: images, labels, particles.
// A graphic has a colour (with alpha) and may take pointer input (raycast_target); the input
// system asks the topmost one under the pointer. The final alpha is the colour's alpha times the
// group alpha of every CanvasGroup above it.

#include "platform/core/Types.h"
#include "platform/scene/Component.h"

class RenderContext;

class Graphic : public Component
{
public:
  Graphic() { SetKind(eComponentKind::TYPE_GRAPHIC); }

  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }
  float GetAlpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  /// Draws the graphic; called by the renderer in tree order for active objects only.
  virtual void Draw(RenderContext& context) = 0;
  /// Does ahead the costly part of the next Draw (rasterising a changed text); true when there
  /// was any. Nothing by default.
  virtual bool Prepare(RenderContext& context)
  {
    (void)context;
    return false;
  }

  /// True when the world point lies on this graphic (its layout rectangle by default).
  virtual bool HitTest(Vec2 world_point) const;

  Color color = Color::White();
  bool raycast_target = false; ///< takes pointer presses (and keeps them off what lies below)
};
