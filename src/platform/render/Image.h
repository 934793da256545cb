#pragma once
// An image: a sprite stretched over the layout rectangle (or 9-sliced), tinted by its colour.
// The material can be swapped: normal, or a white hit flash that draws the sprite's shape in the
// tint colour (the enemy flashes white when hit).

#include "platform/render/Graphic.h"
#include "platform/render/Sprite.h"

enum class eMaterial
{
  TYPE_NORMAL = 0,
  TYPE_WHITE = 1,    ///< the sprite's alpha shape filled with the colour (hit flash)
  TYPE_ADDITIVE = 2, ///< added onto what lies below (glows, flares)
};

class Image : public Graphic
{
public:
  SORANO_COMPONENT(Image)

  const Sprite& GetSprite() const { return sprite; }
  void SetSprite(const Sprite& s) { sprite = s; }
  /// Resizes the layout rectangle to the sprite's pixel size times `scale`.
  void SetNativeSize(float scale = 1.0f);

  void Draw(RenderContext& context) override;

  Sprite sprite;
  eMaterial material = eMaterial::TYPE_NORMAL;
  bool preserve_aspect = false;
  float slice_border = 0.0f; ///< pixels of the sprite kept unstretched at each edge (0 = simple)
  float fill_amount = 1.0f;  ///< horizontal fill from the left, 0..1 (bars)
};
