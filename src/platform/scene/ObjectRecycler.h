#pragma once
// Spare copies for effects that clone an object for a moment (a ripple of an image, a label's
// echo): instead of making and destroying a copy each time, a finished copy is kept switched off
// below its parent and handed out again, so the effect allocates only the first few times.

#include "platform/scene/DisplayObject.h"

#include <vector>

class ObjectRecycler
{
public:
  /// A kept copy below `holder`, active again and drawn above its siblings, or null when there
  /// is none (make one then). Its components are as the last use left them.
  DisplayObject* TakeSpare(DisplayObject* holder);
  /// Switches `object` off and keeps it for a later TakeSpare below the same parent. Safe on an
  /// object that is gone or being destroyed (it is dropped).
  void Keep(ObjectId object);

private:
  std::vector<ObjectId> m_spares;
};
