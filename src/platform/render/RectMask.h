#pragma once
// Clips everything drawn below this object to its layout rectangle (axis-aligned on screen).
// Scroll views use it for their viewport.

#include "platform/scene/Component.h"

class RectMask : public Component
{
public:
  SORANO_COMPONENT(RectMask)

  RectMask() { SetKind(eComponentKind::TYPE_RECT_MASK); }
};
