#pragma once
// Keys for developers on the desktop build (listed in the README):
//   F5  start a new run (GameManager.Init) — until the result window offers a retry, this is
//       how a finished run is played again without restarting the game.

#include "platform/scene/Component.h"

class DeveloperKeys : public Component
{
public:
  SORANO_COMPONENT(DeveloperKeys)

  void Update() override;
};
