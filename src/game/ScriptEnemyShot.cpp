/*
 * Flies an enemy's shot to the player in two moves and deals its damage on landing. SetEnemyShot
 * copies the ball's pictures and size, then starts the rise, the growth and the delayed dive
 * together. When the dive completes, Arrive deals the damage and hands the shot to BallField;
 * RemoveEffect ends the flight early, without damage.
 */
#include "game/ScriptEnemyShot.h"

#include "game/BallField.h"
#include "game/FieldLayers.h"
#include "game/GameManager.h"
#include "platform/core/Random.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Image.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "presentation/TextManager.h"
#include "presentation/TransformExtension.h"

void ScriptEnemyShot::Awake()
{
  image_shot = GetObject()->GetComponent<Image>();
  if (DisplayObject* chara = GetObject()->FindDeep("image_chara")) {
    image_chara = chara->GetComponent<Image>();
  }
}

void ScriptEnemyShot::StopTweens()
{
  tween_shot.Kill();
  tween_shot2.Kill();
  m_tween_grow.Kill();
}

void ScriptEnemyShot::SetEnemyShot(ScriptBall* script_ball, Vec3 pos, Vec3 enemy_pos, float delay_time)
{
  // Tweens left from an earlier flight would pull the object against the new ones.
  StopTweens();
  if (image_shot != nullptr && script_ball->image_ball != nullptr) {
    image_shot->sprite = script_ball->image_ball->sprite;
  }
  if (image_chara != nullptr && script_ball->image_chara != nullptr) {
    image_chara->sprite = script_ball->image_chara->sprite;
  }
  // Copied now, since AddCount removes the ball right after the launch; Arrive needs only atk and
  // target.
  atk = script_ball->GetValue();

  DisplayObject* object = GetObject();
  FieldLayers::Get()->SetCanvasFw(object);
  object->SetPosition(pos);

  tween_shot = Tweens::DOMove(object, enemy_pos, 0.4f).BindLife(object);
  m_tween_grow = TransformExtension::DOScaleFromTo(object, 0.0f, 1.2f, 0.2f, 0.0f).SetEase(eEase::TYPE_OUT_BACK);

  target = GameManager::Instance->GetPlayerPosition();
  // The delay counts from launch: with delay_time 0.5 the dive starts at 1.3 s, 0.9 s after the
  // rise ends.
  tween_shot2 = Tweens::DOMove(object, target, Random::Range(0.4f, 0.6f))
                    .SetDelay(delay_time + 0.8f)
                    .SetEase(eEase::TYPE_IN_BACK)
                    .BindLife(object)
                    .OnComplete([this] { Arrive(); });
}

void ScriptEnemyShot::Arrive()
{
  TextManager::Instance->SetText(-atk, target.XY(), TextManager::eTextType::TYPE_DAMAGE);
  ObjectPool::Get()->Take("scratch_1", target, 1.0f);
  GameManager::Instance->TakeDamage(atk);
  AudioManager::Instance->PlaySE("se_damage", 0.0f);
  BallField::Get()->RemoveEnemyShot(this);
}

void ScriptEnemyShot::RemoveEffect()
{
  ObjectPool::Get()->Take("EffectShield", GetObject()->GetPosition(), 1.0f);
  // Stopped before the return, so that no tween moves the pooled object.
  StopTweens();
  ObjectPool::Get()->Return(GetObject());
}
