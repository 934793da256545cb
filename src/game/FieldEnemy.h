#pragma once
// The enemy as the run and the ball field see it. EnemyManager (enemy/) fills it and plugs itself
// in as it wakes, before GameManager does; game/ calls it without including the enemy's folder.

#include "game/Slot.h"
#include "platform/core/Types.h"

class FieldEnemy : public Slot<FieldEnemy>
{
public:
  /// The kind of enemy action, shown by the dip of the picture and a log line.
  enum class eAttackType
  {
    TYPE_NORMAL = 0,  ///< a direct hit on the player's HP: "攻撃"
    TYPE_LOCKON = 1,  ///< a ball has been locked on: "照準"
    TYPE_DANMAKU = 2, ///< a locked ball burst into a barrage: "弾幕"
  };

  /// Sets up the enemy of DataManager's current floor (GameManager's Init calls it).
  virtual void Init() = 0;
  /// Redraws the attack value; called whenever the player's HP changes.
  virtual void UpdateAtk() = 0;
  /// A player shot lands: HP down by `value`. Ignored while the enemy is dying or out of play.
  virtual void TakeDamage(int value) = 0;
  /// One turn passes (once per dropped ball); at 0 the enemy acts and may lock on to a ball,
  /// which re-enters the ball field. Ignored while dying.
  virtual void NextTurn() = 0;
  /// The dip of the picture and the log line of `attack_type`.
  virtual void AttackAnimation(eAttackType attack_type) = 0;
  /// A fresh random point on the picture, where a player shot lands (one draw of the generator).
  virtual Vec3 GetEnemyPosition() const = 0;
  /// Where the picture stands (its pivot, on its bottom edge): the barrage rises towards it.
  virtual Vec3 GetPicturePosition() const = 0;
  /// The enemy's attack: the damage of a direct hit and the shot count of a barrage.
  virtual int GetAtk() const = 0;

protected:
  ~FieldEnemy() = default;
};
