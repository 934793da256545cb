#pragma once
// Marks a part of the screen that floating numbers never cover: the readouts a player watches
// (the top bar, the HP bars and figures, the enemy's turn counter, the log, the record badges)
// and the field with its balls. Set in the layout on the object; its rectangle, while it is
// shown, is what TextManager keeps clear.

#include "platform/core/Types.h"
#include "platform/scene/Component.h"

class DisplayObject;

class KeepOut : public Component
{
public:
  SORANO_COMPONENT(KeepOut)

  /// A number asked for inside this rectangle may stay inside it (a window's note over the field);
  /// off: numbers always leave it (a readout).
  bool hold_inside = false;

  /// The world rectangle that `object`'s layout rectangle covers (the box around its corners).
  static Rect GetWorldRect(const DisplayObject& object);
  /// Whether two world rectangles share more than an edge.
  static bool Overlaps(const Rect& a, const Rect& b)
  {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }
};
