/*
 * Sends a copy of a ball along a curve to the enemy and deals the ball's size as damage there.
 * SetShot fills the pictures through SetData, fixes the target and the damage, and starts a path
 * whose completion calls Arrive. Arrive shows the hit, damages the enemy and puts the object back
 * in the pool. SetData on its own starts no movement, which is all a still preview needs.
 */
#include "game/ScriptShot.h"

#include "game/CommonLib.h"
#include "game/FieldEnemy.h"
#include "game/FieldLayers.h"
#include "platform/core/Random.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "presentation/TextManager.h"

#include <algorithm>
#include <cmath>
#include <string>

void ScriptShot::Awake()
{
  BindParts();
}

// May run twice, from an early SetData and again from Awake; it only looks the parts up. One that
// is not found stays null, and SetData skips it.
void ScriptShot::BindParts()
{
  image_shot = GetObject()->GetComponent<Image>();
  if (DisplayObject* chara = GetObject()->FindDeep("image_chara")) {
    image_chara = chara->GetComponent<Image>();
  }
  if (DisplayObject* item = GetObject()->FindDeep("image_item")) {
    image_item = item->GetComponent<Image>();
  }
}

void ScriptShot::SetData(const Sprite& sprite_ball, const Sprite& sprite_chara, ScriptBall::eBallType ball_type)
{
  // The next-ball preview is filled by the run's set-up, which wakes before the preview does.
  if (image_shot == nullptr) {
    BindParts();
  }
  if (image_shot != nullptr) {
    image_shot->sprite = sprite_ball;
  }
  if (image_chara != nullptr) {
    image_chara->sprite = sprite_chara;
  }
  if (image_item == nullptr) {
    return;
  }
  const char* icon = nullptr;
  switch (ball_type) {
  case ScriptBall::eBallType::TYPE_NORMAL: break;
  case ScriptBall::eBallType::TYPE_HEAL: icon = "Image/Item/item_heal"; break;
  case ScriptBall::eBallType::TYPE_SCORE: icon = "Image/Item/item_score"; break;
  default: icon = "Image/Item/item_bomb"; break;
  }
  // Set both ways, since a reused object may still show the badge of its last use.
  image_item->GetObject()->SetActive(icon != nullptr);
  if (icon != nullptr) {
    image_item->sprite = Resources::LoadSprite(icon);
  }
}

void ScriptShot::SetShot(ScriptBall* script_ball, bool bomb)
{
  // The type passed is the plain one whatever the ball's own, so a flying shot carries no item
  // badge.
  SetData(script_ball->image_ball != nullptr ? script_ball->image_ball->sprite : Sprite{},
          script_ball->image_chara != nullptr ? script_ball->image_chara->sprite : Sprite{},
          ScriptBall::eBallType::TYPE_NORMAL);
  DisplayObject* object = GetObject();
  FieldLayers::Get()->SetCanvasFw(object);
  object->SetPosition(script_ball->GetObject()->GetPosition());
  object->SetAsLastSibling();

  target = FieldEnemy::Get()->GetEnemyPosition();
  atk = script_ball->GetValue();

  const Vec3 start = object->GetPosition();
  // A bomb's shot bends away from x = 0: from x = -2 its waypoint lies between -3 and -2. Other
  // shots draw their side.
  const bool left = bomb ? start.x < 0.0f : CommonLib::GetRandom(1, 2);
  const float d = left ? Random::Range(-1.0f, 0.0f) : Random::Range(0.0f, 1.0f);
  const float e = Random::Range(0.0f, 1.5f);
  const Vec3 waypoint{start.x + d, start.y + e, 0.0f};
  Tweens::DOPath(object, {waypoint, target}, Random::Range(0.4f, 0.6f), 10)
      .SetEase(eEase::TYPE_IN_QUAD)
      .BindLife(object)
      .OnComplete([this] { Arrive(); });
}

void ScriptShot::Arrive()
{
  TextManager::Instance->SetText(atk, GetNumberPosition(target.XY()), TextManager::eTextType::TYPE_ATTACK);
  EffectAttack(target);
  FieldEnemy::Get()->TakeDamage(atk);
  AudioAttack();
  // Comes last, because the object may be taken for another shot once it is in the pool.
  ObjectPool::Get()->Return(GetObject());
}

Vec2 ScriptShot::GetNumberPosition(Vec2 hit)
{
  // The number pops out towards the rim of the picture, not on the enemy's face where the hit
  // flashes: the same side of the centre as the hit, at least NUMBER_RIM from it.
  const Vec3 p = FieldEnemy::Get()->GetPicturePosition();
  const Vec2 centre{p.x, p.y + 1.0f};
  const Vec2 out = hit - centre;
  const float length = std::sqrt(out.x * out.x + out.y * out.y);
  // A hit on the centre has no direction and would divide by zero below, so its number goes
  // straight up.
  if (length < 1e-3f) {
    return {centre.x, centre.y + NUMBER_RIM};
  }
  // A hit 0.5 from the centre gives r = 1 / 0.5 = 2 and its number pops 1 away; a hit at 1.5 gives
  // r = 1 and stays put.
  const float r = std::max(length, NUMBER_RIM) / length;
  return {centre.x + out.x * r, centre.y + out.y * r};
}

void ScriptShot::EffectAttack(Vec3 position)
{
  ObjectPool::Get()->Take("e_fire_hit_1", {position.x, position.y, 0.0f}, 1.0f);
}

void ScriptShot::AudioAttack()
{
  AudioManager::Instance->PlaySE("se_attack" + std::to_string(CommonLib::GetRandomRange(1, 5, -1)), 0.0f);
}
