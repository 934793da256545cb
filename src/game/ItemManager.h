#pragma once
// EXP items: rings of small pick-ups that burst out at a point, show their value, and fly along
// a curve into the EXP counter, where each adds its value to the run's score.

#include "platform/core/Types.h"
#include "platform/scene/Manager.h"

class ItemManager : public Manager<ItemManager>
{
public:
  SORANO_COMPONENT(ItemManager)

  static constexpr float RADIUS_MAX = 1.8f;

  void Awake() override;
  /// Releases `count` items at world point `pos` in a ring of `radius` (at most 1.8).
  void AddItem(Vec3 pos, int count, float radius);
  /// EXP of one item on the current floor: 1 on floors 1–10, 2 on 11–20, …
  static int GetItemValue(int floor);
};
