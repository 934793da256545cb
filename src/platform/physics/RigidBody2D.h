#pragma once
// A physics body for its object: the object's position and rotation follow the body after every
// physics step, and code that moves the object moves (teleports) the body. Its colliders are the
// Collider2D components on the same object. The Box2D body is made the first time the world steps
// the component, so pooled objects may be built before any world exists; settings made before
// that are kept and applied then.
//
// An object that comes back from inactive (the pool hands it out again) starts at rest.

#include "platform/core/Types.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class b2Body;
class PhysicsWorld;

enum class eBodyType
{
  TYPE_DYNAMIC = 0,   ///< moved by gravity, forces and contacts
  TYPE_KINEMATIC = 1, ///< moved only by its velocity; pushes dynamic bodies
  TYPE_STATIC = 2,    ///< never moves
};

class RigidBody2D : public Component
{
public:
  SORANO_COMPONENT(RigidBody2D)

  RigidBody2D();
  ~RigidBody2D() override;
  void OnDestroy() override;

  // Settings. Each may be changed at any time outside Box2D's step (contact hooks included).
  void SetBodyType(eBodyType type);
  eBodyType GetBodyType() const { return m_body_type; }
  /// Mass of a dynamic body; the colliders' densities only shape its inertia. Must be > 0.
  void SetMass(float mass);
  float GetMass() const { return m_mass; }
  /// Takes the mass from the colliders' densities and areas instead of SetMass.
  void SetUseAutoMass(bool use);
  bool GetUseAutoMass() const { return m_use_auto_mass; }
  void SetGravityScale(float scale);
  float GetGravityScale() const { return m_gravity_scale; }
  void SetLinearDamping(float damping);
  float GetLinearDamping() const { return m_linear_damping; }
  void SetAngularDamping(float damping);
  float GetAngularDamping() const { return m_angular_damping; }
  /// The body keeps its rotation whatever hits it.
  void SetFreezeRotation(bool freeze);
  bool GetFreezeRotation() const { return m_freeze_rotation; }
  /// Always test this body continuously against other moving bodies. Without it the world still
  /// does so by itself for a step in which the body moves more than half its size.
  void SetBullet(bool bullet);
  bool GetBullet() const { return m_bullet; }

  // Motion, in world units per second (and degrees per second).
  Vec2 GetVelocity() const;
  void SetVelocity(Vec2 velocity);
  float GetAngularVelocity() const;
  void SetAngularVelocity(float degrees_per_second);
  /// A force on the centre of mass during the next physics step only: a velocity change of
  /// force × step time / mass. Forces added before the same step add up.
  void AddForce(Vec2 force);
  /// An instant change of momentum: a velocity change of impulse / mass, at once when the body
  /// exists, else when it is made.
  void AddImpulse(Vec2 impulse);

  /// True while Box2D has put the resting body to sleep.
  bool IsSleeping() const;
  void WakeUp();
  /// True when a Box2D body exists for the component and takes part in the world.
  bool IsSimulated() const;

private:
  friend class PhysicsWorld;
  friend class Collider2D;

  /// The passes of a frame over the bodies. PrepareAll looks at a body with nothing to do
  /// (untouched since its last step) in a few loads and goes on; the others visit awake ones.
  static void PrepareAll(PhysicsWorld& world, const std::vector<RigidBody2D*>& bodies);
  /// BeforeSolve for the awake bodies of Box2D's body list `list`; returns how many there were.
  static int BeforeSolveAll(b2Body* list, float step_seconds, bool first);
  /// True when a body of `list` is awake.
  static bool AnyAwake(b2Body* list);
  /// WriteBack for the bodies that moved; true when a write moved another watched object (a
  /// body's object below a body's object), which its own body must then look at.
  static bool WriteBackAll(PhysicsWorld& world, const std::vector<RigidBody2D*>& bodies);
  /// Before a step: make, switch, teleport the body and hand it what was queued.
  void PrepareStep(PhysicsWorld& world, bool takes_part);
  /// True when the body is where its object is and nothing is queued (PrepareStep has no work).
  bool IsInStep() const;
  /// Before each Box2D step: the queued force (first step only) and the automatic bullet flag.
  void BeforeSolve(float step_seconds, bool first);
  /// After the step: the body's pose onto the object.
  void WriteBack();
  /// Mass and size after colliders changed their fixtures.
  void FixturesChanged();
  /// The world is going away with everything in it.
  void Detach();
  void DestroyBody();
  bool IsLive() const;
  void ApplyQueued();
  bool HasQueued() const;
  void RememberPose();
  bool PoseChanged(const Affine2& world) const;

  PhysicsWorld* m_world = nullptr;
  b2Body* m_body = nullptr;
  size_t m_registry_index = 0;
  PhysicsWorld::PartCache m_part_cache;

  eBodyType m_body_type = eBodyType::TYPE_DYNAMIC;
  float m_mass = 1.0f;
  bool m_use_auto_mass = false;
  float m_gravity_scale = 1.0f;
  float m_linear_damping = 0.0f;
  float m_angular_damping = 0.05f;
  bool m_freeze_rotation = false;
  bool m_bullet = false;

  // Motion asked for while there was no live body; applied when it becomes live.
  std::optional<Vec2> m_queued_velocity;
  std::optional<float> m_queued_angular_velocity;
  Vec2 m_queued_impulse = {0, 0};
  Vec2 m_queued_force = {0, 0}; // always waits for the next step
  // The object's world pose when the body last wrote it (or was put there), to notice moves.
  Vec2 m_synced_position = {0, 0};
  Vec2 m_synced_column = {1, 0}; // the rotation, as the world matrix's first column (a, b)
  bool m_written_asleep = false; // the last write-back was of a sleeping body
  uint32_t m_synced_life = 0;    // the object's life the body was last synced in
  uint32_t m_synced_version = 0; // the object's world version when last synced (see above)
  float m_min_extent = 0.0f;     // half the size of the body's smallest fixture, for the bullet test
};
