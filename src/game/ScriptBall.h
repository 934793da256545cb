#pragma once
// One ball: the one in the launcher, a dropped ball, a ball born of a merge, or the piercing
// continue ball. It sets up its look and physics for each life it gets from the pool, records
// equal, older balls it touches, and once per frame (when BallManager asks) hands a recorded
// partner to the merge, tests itself against the dead line and counts its lock-on down.

#include "platform/core/Types.h"
#include "platform/pool/ObjectPool.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <vector>

class CircleCollider2D;
class DisplayObject;
class Image;
class ParticleEffect;
class RigidBody2D;
class Text;
class Trail;

class ScriptBall : public Component
{
public:
  SORANO_COMPONENT(ScriptBall)

  enum class eBallType
  {
    TYPE_NORMAL = 0,
    TYPE_HEAL = 1,
    TYPE_BOMB = 2,
    TYPE_SCORE = 3,
    TYPE_CONTINUE = 4,
  };

  /// The ball's scale for size `value` (1 to 10); 1 for any other size.
  static float GetScale(int value);
  /// The smallest and the largest scale a ball has on the field, its pop after a merge included.
  static void GetScaleRange(float& low, float& high);

  /// Caches the parts of the template and starts the portrait's sway (once per pooled instance).
  void Awake() override;
  ~ScriptBall() override;
  /// The portrait's sway, then the glow's frame, for a ball that is not out of the pool (balls
  /// out of the pool are stepped all together after the scene's Update walk instead).
  void Update() override { StepLooks(); }
  /// Out of the pool: joins the balls stepped together; back in: leaves them.
  void OnTakenFromPool() override;
  void OnReturnedToPool() override;
  void LateUpdate() override;
  /// Starts a new life: `init` true = in the launcher, false = born of a merge and falling.
  void SetData(int id, int value, Vec2 pos, bool init, eBallType ball_type);
  /// Lets the ball fall: its collider on and a push of DROP_IMPULSE down.
  void SetDrop();
  static constexpr Vec2 DROP_IMPULSE = {0.0f, -12.0f};
  /// The per-frame step: merge with a recorded partner, the dead-line test.
  void SendUpdate();
  void LockOn(bool over);
  void ResetLock(bool effect);
  void AddCount();
  void UpdateCount();

  eBallType GetBallType() const { return m_ball_type; }
  int GetId() const { return m_id; }
  int GetValue() const { return m_value; }
  bool GetLock() const { return is_lock; }
  bool IsMuteki() const { return muteki_time > 0.0f; }
  /// This ball's life in the pool, so that callers can tell a stale record from a live ball.
  PoolHandle GetHandle() const { return ObjectPool::GetHandle(GetObject()); }

  void OnCollisionEnter(DisplayObject* other) override;
  void OnTriggerEnter(DisplayObject* other) override;

  eBallType m_ball_type = eBallType::TYPE_NORMAL;
  Image* image_ball = nullptr;
  Image* image_chara = nullptr;
  Image* image_item = nullptr;
  Image* image_lock = nullptr;
  Text* text_count = nullptr;
  ParticleEffect* fire_effect = nullptr;
  DisplayObject* m_transform = nullptr;
  RigidBody2D* m_rididbody_2d = nullptr;
  CircleCollider2D* circle_collider_2d = nullptr;
  Trail* trail_render = nullptr;
  int m_id = 0;
  int m_value = 0;
  bool is_lock = false;
  bool is_over = false;
  int lock_count = 10;
  float muteki_time = 0.0f;
  bool is_ready = true;
  /// Balls recorded since the last step, each in the life in which it touched this one.
  std::vector<PoolHandle> collision_list;
  Tween tween_lock_count;

private:
  static constexpr float SWAY_DEGREES = 3.0f;
  static constexpr float SWAY_SECONDS = 2.0f;

  void RecordPartner(DisplayObject* other);
  /// One frame of what the ball shows on its own: the portrait's sway and the glow.
  void StepLooks();
  /// StepLooks for each ball out of the pool that is switched on (LooksPass's step).
  static void StepLooksOfAll(const std::vector<ScriptBall*>& balls);

  // The balls out of the pool, stepped together once a frame right after the scene's Update
  // walk (ScriptBall.cpp).
  class LooksPass;
  // This ball's place among the balls out of the pool that LooksPass steps.
  static constexpr size_t NOT_OUT = static_cast<size_t>(-1);
  size_t m_out_place = NOT_OUT;

  float m_sway_base = 0.0f; // the portrait's rotation at rest
  float m_sway_time = 0.0f; // seconds into the sway's back-and-forth
};
