/*
 * Finds the upright world box around an object's local rectangle by transforming its four corners
 * and taking their extremes.
 */
#include "presentation/KeepOut.h"

#include "platform/scene/DisplayObject.h"

#include <algorithm>

Rect KeepOut::GetWorldRect(const DisplayObject& object)
{
  const Rect local = object.GetLocalRect();
  const Vec2 corners[4] = {object.TransformPoint({local.x, local.y}),
                           object.TransformPoint({local.x + local.w, local.y}),
                           object.TransformPoint({local.x, local.y + local.h}),
                           object.TransformPoint({local.x + local.w, local.y + local.h})};
  // Starting from a real corner, not zero, keeps the world origin out of the box; under rotation
  // or mirroring any corner can be the extreme.
  Vec2 low = corners[0];
  Vec2 high = corners[0];
  for (const Vec2& c : corners) {
    low = {std::min(low.x, c.x), std::min(low.y, c.y)};
    high = {std::max(high.x, c.x), std::max(high.y, c.y)};
  }
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}
