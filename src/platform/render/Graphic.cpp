/*
 * The default hit test: the point is compared with the layout rectangle in local space.
 */
#include "platform/render/Graphic.h"

#include "platform/scene/DisplayObject.h"

bool Graphic::HitTest(Vec2 world_point) const
{
  const DisplayObject* object = GetObject();
  const Vec2 local = object->InverseTransformPoint(world_point);
  return object->GetLocalRect().Contains(local);
}
