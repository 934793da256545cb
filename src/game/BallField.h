#pragma once
// The ball field as the run and the field's own pieces see it. BallManager fills it and plugs
// itself in as it wakes (before GameManager); GameManager drives it through Init, Play and
// Continue, and a ball or a barrage shot hands itself back through it, so that neither
// GameManager nor ScriptBall includes the manager that owns them.

#include "game/Slot.h"
#include "platform/core/Types.h"
#include "platform/render/Sprite.h"

class ScriptBall;
class ScriptEnemyShot;

class BallField : public Slot<BallField>
{
public:
  /// Empties the field for a new run: every ball, shot and barrage shot back to the pool.
  virtual void Init() = 0;
  /// Puts the next ball into the launcher; `first` for the run's first ball.
  virtual void Play(bool first) = 0;
  /// Swaps the piercing continue ball into the launcher (GameManager's Continue).
  virtual void Continue() = 0;

  /// The ball and character pictures of size `index` (1 to 10), or an empty sprite.
  virtual Sprite GetSpriteBall(int index) const = 0;
  virtual Sprite GetSpriteChara(int index) const = 0;
  /// True while `ball` is on the field.
  virtual bool IsOnField(const ScriptBall* ball) const = 0;
  /// Merges two balls of one size (called from the older ball's step after the frame's updates):
  /// both leave the field and the next size comes, with its attack.
  virtual void Merge(ScriptBall* script_ball_from, ScriptBall* script_ball_to) = 0;
  /// Takes `ball` off the field and returns it to the pool at once.
  virtual void RemoveBall(ScriptBall* ball) = 0;
  /// Launches the barrage of a burst ball at `position` (before RemoveBall takes it).
  virtual void EnemyShot(ScriptBall* script_ball, Vec3 position) = 0;
  /// A barrage shot that arrived leaves the list and goes back to the pool.
  virtual void RemoveEnemyShot(ScriptEnemyShot* script_enemy_shot) = 0;

protected:
  ~BallField() = default;
};
