/*
 * Draws a sprite into its object's layout rectangle. Draw works on copies of the local and source
 * rectangles: it first fits them to the sprite's aspect, then cuts them to the fill, and last
 * sends either one quad or up to nine slices, all under the same world matrix.
 */
#include "platform/render/Image.h"

#include "platform/render/RenderContext.h"
#include "platform/scene/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

void Image::SetNativeSize(float scale)
{
  if (sprite.IsNone()) {
    return;
  }
  const RectLayout& rect = std::as_const(*GetObject()).GetRectLayout();
  RectLayout sized = rect;
  sized.size_delta = {sprite.source.w * scale, sprite.source.h * scale};
  GetObject()->SetRect(sized);
}

void Image::Draw(RenderContext& context)
{
  if (sprite.IsNone() || color.a <= 0.0f) {
    return;
  }
  DisplayObject* object = GetObject();
  Rect local = object->GetLocalRect();
  Rect source = sprite.source;
  if (preserve_aspect && source.w > 0 && source.h > 0 && local.w > 0 && local.h > 0) {
    const float sprite_aspect = source.w / source.h;
    const float rect_aspect = local.w / local.h;
    // A 200 × 100 sprite in a 100 × 100 rectangle has aspect 2 against 1, so it is drawn 50 high
    // and moved up 25 to stay centred.
    if (sprite_aspect > rect_aspect) {
      const float h = local.w / sprite_aspect;
      local.y += (local.h - h) * 0.5f;
      local.h = h;
    } else {
      const float w = local.h * sprite_aspect;
      local.x += (local.w - w) * 0.5f;
      local.w = w;
    }
  }
  const Affine2 world = object->GetWorldMatrix();
  const Color corners[4] = {color, color, color, color};
  const float fill = std::clamp(fill_amount, 0.0f, 1.0f);
  // Both rectangles are cut by the same share, so a partly filled bar is cropped, not squeezed; it
  // is also drawn unsliced.
  if (fill < 1.0f) {
    local.w *= fill;
    source.w *= fill;
  }
  if (slice_border <= 0.0f || fill < 1.0f) {
    context.DrawQuad(sprite.texture, source, world, local, corners, material);
    return;
  }
  // Nine slices: corners keep their size, edges stretch one way, the middle both ways.
  const float b = std::min({slice_border, source.w * 0.5f, source.h * 0.5f});
  // A piece stretched one way only (a bar scaled to its value) keeps round ends: the side caps
  // are widened against the stretch so that they show as wide as they are tall.
  const Vec3 scale = object->GetLocalScale();
  // With scale (0.5, 1) the stretch is 2: a border of 10 becomes 20 local units wide and shows as
  // 10. A scale near zero would divide badly, so it counts as unstretched.
  const float stretch = std::fabs(scale.y) > 1e-6f && std::fabs(scale.x) > 1e-6f ? std::fabs(scale.y / scale.x) : 1.0f;
  const float bx = std::min(b * stretch, local.w * 0.5f);
  const float by = std::min(b, local.h * 0.5f);
  const float xs[4] = {local.x, local.x + bx, local.x + local.w - bx, local.x + local.w};
  const float ys[4] = {local.y, local.y + by, local.y + local.h - by, local.y + local.h}; // upwards
  const float us[4] = {source.x, source.x + b, source.x + source.w - b, source.x + source.w};
  const float vs[4] = {source.y + source.h, source.y + source.h - b, source.y + b, source.y}; // texture y down
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const Rect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      // Rows go upwards while texture y goes down, so the bottom row reads the sprite's last rows,
      // and vs[row + 1] is the smaller y.
      const Rect src{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
      if (part.w > 0 && part.h > 0 && src.w > 0 && src.h > 0) {
        context.DrawQuad(sprite.texture, src, world, part, corners, material);
      }
    }
  }
}
