#pragma once
// The shape of an object for physics: what CircleCollider2D and BoxCollider2D share. A collider
// belongs to the RigidBody2D on its object; an object without one gets a static body of the
// collider's own (walls, floor). Sizes and the offset are in the object's local units and follow
// the object's lossy scale, re-fitted whenever the scale changes (a ball that grows).
//
// Component::enabled switches the collider: off, it takes no part in contacts and touches nothing.
// A trigger collider passes through others and reports overlaps (OnTriggerEnter on both objects).

#include "platform/core/Types.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class b2Body;
class b2Fixture;
class PhysicsWorld;
class RigidBody2D;
struct b2FixtureDef;

class Collider2D : public Component
{
public:
  ~Collider2D() override;
  void OnDestroy() override;

  // Settings; any time outside Box2D's step (contact hooks included).
  void SetTrigger(bool trigger);
  bool IsTrigger() const { return m_trigger; }
  void SetFriction(float friction);
  float GetFriction() const { return m_friction; }
  void SetRestitution(float restitution);
  float GetRestitution() const { return m_restitution; }
  /// Mass per unit area; gives the body's mass only with RigidBody2D::SetUseAutoMass.
  void SetDensity(float density);
  float GetDensity() const { return m_density; }
  /// The shape's centre relative to the object's pivot, in local units.
  void SetOffset(Vec2 offset);
  Vec2 GetOffset() const { return m_offset; }

  /// True while the collider has a fixture in a world (enabled, its object active, stepped once).
  bool IsInWorld() const;
  /// The RigidBody2D of the object, or null for a collider with its own static body.
  RigidBody2D* GetAttachedBody() const { return m_attached; }

protected:
  Collider2D();
  /// The shape has to be made again (a size or offset changed).
  void MarkShapeChanged()
  {
    m_shape_changed = true;
    PhysicsWorld::Request();
  }

  /// Adds the fixture for `scale` (the object's lossy scale) to `body` with `def`'s material.
  virtual b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def, Vec2 scale) const = 0;
  /// Re-fits the fixture's shape to `scale` and the current sizes, in place.
  virtual void RefitShape(b2Fixture& fixture, Vec2 scale) const = 0;

private:
  friend class PhysicsWorld;
  friend class RigidBody2D;

  /// Before a step, after the bodies: every collider's PrepareStep, passing over those on a
  /// body whose fixture is in place and whose object is untouched since the last look.
  static void PrepareAll(PhysicsWorld& world, const std::vector<Collider2D*>& colliders);
  /// Before a step, after the bodies: make, re-fit or remove the fixture.
  void PrepareStep(PhysicsWorld& world, bool takes_part);
  void PrepareOwnBody(PhysicsWorld& world, bool takes_part);
  void DestroyFixture();
  void DestroyOwnBody();
  void ApplyMaterial();
  void Detach();

  PhysicsWorld* m_world = nullptr;
  b2Fixture* m_fixture = nullptr;
  b2Body* m_own_body = nullptr; // only without a RigidBody2D
  RigidBody2D* m_attached = nullptr;
  bool m_looked_for_body = false;
  size_t m_registry_index = 0;
  PhysicsWorld::PartCache m_part_cache;

  bool m_trigger = false;
  float m_friction = 0.4f;
  float m_restitution = 0.0f;
  float m_density = 1.0f;
  Vec2 m_offset = {0, 0};
  bool m_shape_changed = false;
  Vec2 m_fitted_scale = {0, 0};
  uint32_t m_checked_version = 0; // the object's world version when its scale was last compared
  Vec2 m_own_position = {0, 0};
  float m_own_rotation = 0.0f;
};
