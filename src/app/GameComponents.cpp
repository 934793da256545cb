#include "app/GameComponents.h"

#include "platform/Layout.h"

void GameComponents::RegisterAll()
{
  // The game's managers and per-object scripts register here as they are built.
}
