#pragma once
// The player's shot: a small copy of a ball that flies from the ball to the enemy along a
// curve and deals the ball's size as damage on arrival. The same component shows the still
// preview of the next ball above the launcher (SetData only).

#include "game/ScriptBall.h"
#include "platform/core/Types.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

class Image;

class ScriptShot : public Component
{
public:
  SORANO_COMPONENT(ScriptShot)

  void Awake() override;
  void SetData(const Sprite& sprite_ball, const Sprite& sprite_chara, ScriptBall::eBallType ball_type);
  void SetShot(ScriptBall* script_ball, bool bomb);
  void AudioAttack();

  Image* image_shot = nullptr;
  Image* image_chara = nullptr;
  Image* image_item = nullptr;

  /// Where the damage number of a hit at `hit` pops: pushed out to the rim of the enemy's
  /// picture (world units from its centre), so the enemy stays in sight during a combo.
  static Vec2 GetNumberPosition(Vec2 hit);
  static constexpr float NUMBER_RIM = 1.0f;

private:
  void BindParts();
  void EffectAttack(Vec3 position);
  void Arrive();

  int atk = 0;
  Vec3 target;
};
