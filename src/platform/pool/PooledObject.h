#pragma once
// Bookkeeping the pool keeps on each of its instances: which template it came from and the
// rotation and scale it had when it was last taken.

#include "platform/core/Types.h"
#include "platform/scene/Component.h"

#include <string>

class PooledObject : public Component
{
public:
  SORANO_COMPONENT(PooledObject)

  std::string template_name;
  float taken_rotation = 0.0f;
  Vec3 taken_scale = {1, 1, 1};
};
