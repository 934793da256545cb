/*
 * The value and the target point are fixed once per call, so all items of one burst are worth the
 * same. The score rises only as an item lands, just before it returns to the pool; items still in
 * the air are not yet counted.
 */
#include "game/ItemManager.h"

#include "game/DataManager.h"
#include "game/FieldLayers.h"
#include "game/GameManager.h"
#include "platform/core/Random.h"
#include "platform/pool/ObjectPool.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "presentation/TextManager.h"

#include <algorithm>
#include <cmath>

void ItemManager::Awake()
{
  RegisterInstance();
}

// The integer division makes the steps: floor 10 gives 9 / 10 + 1 = 1, floor 11 gives 10 / 10 + 1
// = 2.
int ItemManager::GetItemValue(int floor)
{
  return (floor - 1) / 10 + 1;
}

void ItemManager::AddItem(Vec3 pos, int count, float radius)
{
  const int v = GetItemValue(DataManager::Instance->floor);
  const Vec3 c = GameManager::Instance->GetScorePosition();
  const float a0 = Random::Range(0.0f, 360.0f);
  if (count <= 0) {
    return;
  }
  const float step = 360.0f / static_cast<float>(count);
  radius = std::min(radius, RADIUS_MAX);
  ObjectPool* pool = ObjectPool::Get();
  for (int i = 0; i < count; ++i) {
    DisplayObject* item = pool->Take("Item");
    if (item == nullptr) {
      continue;
    }
    // The flight shrinks an item to 0.7, so a reused one is set to full size here.
    item->SetLocalScale({1, 1, 1});
    FieldLayers::Get()->SetCanvasFw(item);
    // Set after the layer change, which keeps local values and would otherwise shift the world
    // position.
    item->SetPosition(pos);

    const float theta = (a0 + step * static_cast<float>(i) + 90.0f) * 3.14159265f / 180.0f;
    const float dx = radius * std::cos(theta);
    const float dy = radius * std::sin(theta);
    Tweens::DOMove(item, {dx, dy, 0.0f}, 0.2f).SetRelative().BindLife(item).OnComplete([item, v] {
      TextManager::Instance->SetText(v, item->GetPosition().XY(), TextManager::eTextType::TYPE_EXP);
    });

    // Shrink and flight share this delay; at 0.3 s or more it lets the 0.2 s burst end before the
    // path starts.
    const float d = Random::Range(0.3f, 0.6f);
    Tweens::DOScale(item, 0.7f, 0.5f).SetDelay(d).BindLife(item);
    const float e = dx <= 0.0f ? Random::Range(-1.0f, 0.0f) : Random::Range(0.0f, 1.0f);
    const float f = Random::Range(-0.5f, 3.5f);
    const Vec3 waypoint{pos.x + e, pos.y + f, 0.0f};
    Tweens::DOPath(item, {waypoint, c}, 0.5f, 10)
        .SetDelay(d)
        .SetEase(eEase::TYPE_IN_OUT_CUBIC)
        .BindLife(item)
        .OnComplete([item, v] {
          DataManager::Instance->AddScore(v);
          ObjectPool::Get()->Return(item);
        });
  }
}
