#pragma once
// One shot of a barrage: a copy of the burst ball that rises to a point in front of the enemy,
// waits, and dives at the player's HP bar, taking the ball's size off the player's HP.

#include "game/ScriptBall.h"
#include "platform/core/Types.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

class Image;

class ScriptEnemyShot : public Component
{
public:
  SORANO_COMPONENT(ScriptEnemyShot)

  void Awake() override;
  void SetEnemyShot(ScriptBall* script_ball, Vec3 pos, Vec3 enemy_pos, float delay_time);
  void RemoveEffect();

  Image* image_shot = nullptr;
  Image* image_chara = nullptr;
  Tween tween_shot;
  Tween tween_shot2;

private:
  void Arrive();
  void StopTweens();

  int atk = 0;
  Vec3 target;
  Tween m_tween_grow;
};
