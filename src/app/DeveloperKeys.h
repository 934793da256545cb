#pragma once
// Keys for developers on the desktop build (listed in the README):
//   F5  start a new run at once (GameManager.Init), in the middle of a run too. For development
//       only: a player ends a run through the continue, name and result windows and starts the
//       next with the result window's retry.

#include "platform/scene/Component.h"

class DeveloperKeys : public Component
{
public:
  SORANO_COMPONENT(DeveloperKeys)

  void Update() override;
};
