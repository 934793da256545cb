#include "platform/physics/Collider2D.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/scene/DisplayObject.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
constexpr float kMovedDistance = 1e-5f;
constexpr float kMovedDegrees = 1e-3f;

// A turning object's lossy scale wobbles in the last float digits; only a real change re-fits
// (a re-fit wakes the body, so a wobble would keep a resting pile awake).
bool ScaleChanged(Vec2 a, Vec2 b)
{
  const auto differs = [](float x, float y) { return std::fabs(x - y) > 1e-4f * std::max(1.0f, std::fabs(y)); };
  return differs(a.x, b.x) || differs(a.y, b.y);
}
} // namespace

Collider2D::Collider2D()
{
  PhysicsWorld::Register(this);
}

Collider2D::~Collider2D()
{
  DestroyFixture();
  DestroyOwnBody();
  PhysicsWorld::Unregister(this);
}

void Collider2D::OnDestroy()
{
  DestroyFixture();
  DestroyOwnBody();
}

void Collider2D::Detach()
{
  m_fixture = nullptr;
  m_own_body = nullptr;
  m_world = nullptr;
}

void Collider2D::DestroyFixture()
{
  if (m_fixture == nullptr) {
    return;
  }
  assert(m_world != nullptr && !m_world->IsLocked() && "a collider cannot change during the physics step");
  b2Body* body = m_fixture->GetBody();
  body->DestroyFixture(m_fixture);
  m_fixture = nullptr;
  // A fixture on the RigidBody2D's body means that component is still alive (it takes its body
  // and fixtures along when it goes).
  if (m_attached != nullptr && body != m_own_body) {
    m_attached->FixturesChanged();
  }
}

void Collider2D::DestroyOwnBody()
{
  if (m_own_body != nullptr && m_world != nullptr) {
    assert(!m_world->IsLocked() && "a collider cannot change during the physics step");
    m_world->GetB2World().DestroyBody(m_own_body);
  }
  m_own_body = nullptr;
}

bool Collider2D::IsInWorld() const
{
  return m_fixture != nullptr && m_fixture->GetBody()->IsEnabled();
}

void Collider2D::SetTrigger(bool trigger)
{
  m_trigger = trigger;
  ApplyMaterial();
}

void Collider2D::SetFriction(float friction)
{
  m_friction = friction;
  ApplyMaterial();
}

void Collider2D::SetRestitution(float restitution)
{
  m_restitution = restitution;
  ApplyMaterial();
}

void Collider2D::SetDensity(float density)
{
  m_density = density;
  ApplyMaterial();
}

void Collider2D::SetOffset(Vec2 offset)
{
  m_offset = offset;
  MarkShapeChanged();
}

void Collider2D::ApplyMaterial()
{
  if (m_fixture == nullptr) {
    return;
  }
  assert(!m_world->IsLocked() && "a collider cannot change during the physics step");
  m_fixture->SetSensor(m_trigger);
  m_fixture->SetFriction(m_friction);
  m_fixture->SetRestitution(m_restitution);
  if (m_fixture->GetDensity() != m_density) {
    m_fixture->SetDensity(m_density);
    if (m_attached != nullptr) {
      m_attached->FixturesChanged();
    }
  }
  // Contacts mix the two materials when they begin; the ones already touching mix again.
  for (b2ContactEdge* edge = m_fixture->GetBody()->GetContactList(); edge != nullptr; edge = edge->next) {
    b2Contact* contact = edge->contact;
    if (contact->GetFixtureA() == m_fixture || contact->GetFixtureB() == m_fixture) {
      contact->ResetFriction();
      contact->ResetRestitution();
    }
  }
}

void Collider2D::PrepareOwnBody(PhysicsWorld& world, bool takes_part)
{
  if (!takes_part) {
    if (m_own_body != nullptr && m_own_body->IsEnabled()) {
      m_own_body->SetEnabled(false);
    }
    return;
  }
  const Affine2 m = GetObject()->GetWorldMatrix();
  const Vec2 position = {m.tx, m.ty};
  const float rotation = m.RotationDegrees();
  if (m_own_body == nullptr) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(position.x, position.y);
    def.angle = rotation * kRadiansPerDegree;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_world = &world;
    m_own_body = world.GetB2World().CreateBody(&def);
  } else if (!m_own_body->IsEnabled() || std::fabs(position.x - m_own_position.x) > kMovedDistance ||
             std::fabs(position.y - m_own_position.y) > kMovedDistance ||
             std::fabs(rotation - m_own_rotation) > kMovedDegrees) {
    m_own_body->SetTransform({position.x, position.y}, rotation * kRadiansPerDegree);
    m_own_body->SetEnabled(true);
  }
  m_own_position = position;
  m_own_rotation = rotation;
}

void Collider2D::PrepareAll(PhysicsWorld& world, const std::vector<Collider2D*>& colliders)
{
  for (Collider2D* collider : colliders) {
    const bool takes_part = world.TakesPart(collider->GetObject(), collider->m_part_cache);
    const RigidBody2D* body = collider->m_attached;
    if (takes_part && collider->enabled && collider->m_fixture != nullptr && !collider->m_shape_changed &&
        body != nullptr && body->m_world == &world && body->m_body == collider->m_fixture->GetBody() &&
        collider->GetObject()->GetWorldVersion() == collider->m_checked_version) {
      continue;
    }
    collider->PrepareStep(world, takes_part);
  }
}

void Collider2D::PrepareStep(PhysicsWorld& world, bool takes_part)
{
  if (m_world != nullptr && m_world != &world) {
    return; // made by another world, which steps it
  }
  GetObject()->Watch();
  if (!m_looked_for_body) {
    // The object's components are all in place by its first step (layout and pool build them
    // together), so one look is enough.
    m_attached = GetObject()->GetComponent<RigidBody2D>();
    m_looked_for_body = true;
  }

  b2Body* body = nullptr;
  if (m_attached != nullptr) {
    if (m_attached->m_world == &world) {
      body = m_attached->m_body;
    }
  } else {
    PrepareOwnBody(world, takes_part);
    body = m_own_body;
  }

  if (!enabled || body == nullptr) {
    DestroyFixture();
    return;
  }
  if (!takes_part) {
    return; // the body is switched off with its object; the fixture waits for it
  }

  const uint32_t version = GetObject()->GetWorldVersion();
  if (m_fixture != nullptr && !m_shape_changed && version == m_checked_version) {
    return; // the object's transform, so its scale, is as it was at the last look
  }
  m_checked_version = version;
  const Vec2 scale = GetObject()->GetLossyScale();
  if (m_fixture == nullptr) {
    b2FixtureDef def;
    def.friction = m_friction;
    def.restitution = m_restitution;
    def.density = m_density;
    def.isSensor = m_trigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_world = &world;
    m_fixture = CreateFixture(*body, def, scale);
  } else if (m_shape_changed || ScaleChanged(scale, m_fitted_scale)) {
    // In place, so contacts that go on touching stay the same contacts (no second "enter" for
    // a ball that grows against its neighbour).
    RefitShape(*m_fixture, scale);
    body->SetTransform(body->GetPosition(), body->GetAngle()); // refreshes the broad-phase boxes
    body->SetAwake(true);
  } else {
    return;
  }
  m_fitted_scale = scale;
  m_shape_changed = false;
  if (m_attached != nullptr) {
    m_attached->FixturesChanged();
  }
}
