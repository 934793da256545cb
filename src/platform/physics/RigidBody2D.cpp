#include "platform/physics/RigidBody2D.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/DisplayObject.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
// How far an object must have been moved by code, since the body last put it, to count as moved.
constexpr float kMovedDistance = 1e-5f;
constexpr float kMovedDegrees = 1e-3f;

b2BodyType ToB2(eBodyType type)
{
  switch (type) {
  case eBodyType::TYPE_DYNAMIC: return b2_dynamicBody;
  case eBodyType::TYPE_KINEMATIC: return b2_kinematicBody;
  case eBodyType::TYPE_STATIC: return b2_staticBody;
  }
  return b2_dynamicBody;
}

float AngleDifference(float a, float b)
{
  float d = std::fmod(a - b, 360.0f);
  if (d > 180.0f) {
    d -= 360.0f;
  } else if (d < -180.0f) {
    d += 360.0f;
  }
  return d;
}
} // namespace

RigidBody2D::RigidBody2D()
{
  PhysicsWorld::Register(this);
}

RigidBody2D::~RigidBody2D()
{
  DestroyBody();
  PhysicsWorld::Unregister(this);
}

void RigidBody2D::OnDestroy()
{
  DestroyBody();
}

void RigidBody2D::DestroyBody()
{
  if (m_body != nullptr && m_world != nullptr) {
    assert(!m_world->IsLocked() && "a body cannot go during the physics step");
    // Its fixtures go along; the world's listener tells their colliders.
    m_world->GetB2World().DestroyBody(m_body);
  }
  m_body = nullptr;
  m_world = nullptr;
}

void RigidBody2D::Detach()
{
  m_body = nullptr;
  m_world = nullptr;
}

bool RigidBody2D::IsLive() const
{
  // A body whose object has been handed out for a new life, or switched off, is not live until
  // the next step has reset it: motion asked for now belongs to that next life.
  const DisplayObject* o = GetObject();
  return m_body != nullptr && m_body->IsEnabled() && o != nullptr && o->GetLife() == m_synced_life &&
         o->IsActiveInHierarchy();
}

void RigidBody2D::SetBodyType(eBodyType type)
{
  m_body_type = type;
  if (m_body != nullptr) {
    assert(!m_world->IsLocked() && "SetBodyType: not during the physics step");
    m_body->SetType(ToB2(type));
    PhysicsWorld::NoteWake();
    FixturesChanged();
  }
}

void RigidBody2D::SetMass(float mass)
{
  assert(mass > 0.0f && "a body's mass must be positive");
  m_mass = mass;
  if (m_body != nullptr) {
    FixturesChanged();
  }
}

void RigidBody2D::SetUseAutoMass(bool use)
{
  m_use_auto_mass = use;
  if (m_body != nullptr) {
    FixturesChanged();
  }
}

void RigidBody2D::SetGravityScale(float scale)
{
  m_gravity_scale = scale;
  if (m_body != nullptr) {
    m_body->SetGravityScale(scale);
    m_body->SetAwake(true); // a sleeping ball given gravity again must fall
    PhysicsWorld::NoteWake();
  }
}

void RigidBody2D::SetLinearDamping(float damping)
{
  m_linear_damping = damping;
  if (m_body != nullptr) {
    m_body->SetLinearDamping(damping);
  }
}

void RigidBody2D::SetAngularDamping(float damping)
{
  m_angular_damping = damping;
  if (m_body != nullptr) {
    m_body->SetAngularDamping(damping);
  }
}

void RigidBody2D::SetFreezeRotation(bool freeze)
{
  m_freeze_rotation = freeze;
  if (m_body != nullptr) {
    m_body->SetFixedRotation(freeze); // resets the mass data: ours goes back on below
    PhysicsWorld::NoteWake();
    FixturesChanged();
  }
}

void RigidBody2D::SetBullet(bool bullet)
{
  m_bullet = bullet;
  if (m_body != nullptr) {
    m_body->SetBullet(bullet);
  }
}

Vec2 RigidBody2D::GetVelocity() const
{
  if (m_queued_velocity) {
    return *m_queued_velocity;
  }
  if (!IsLive()) {
    return {0, 0};
  }
  const b2Vec2 v = m_body->GetLinearVelocity();
  return {v.x, v.y};
}

void RigidBody2D::SetVelocity(Vec2 velocity)
{
  if (IsLive()) {
    m_body->SetLinearVelocity({velocity.x, velocity.y});
    if (velocity.x != 0.0f || velocity.y != 0.0f) {
      m_body->SetAwake(true);
      PhysicsWorld::NoteWake();
    }
  } else {
    m_queued_velocity = velocity;
    PhysicsWorld::Request();
    m_queued_impulse = {0, 0}; // a set velocity replaces what was queued before it
  }
}

float RigidBody2D::GetAngularVelocity() const
{
  if (m_queued_angular_velocity) {
    return *m_queued_angular_velocity;
  }
  return IsLive() ? m_body->GetAngularVelocity() / kRadiansPerDegree : 0.0f;
}

void RigidBody2D::SetAngularVelocity(float degrees_per_second)
{
  if (IsLive()) {
    m_body->SetAngularVelocity(degrees_per_second * kRadiansPerDegree);
    if (degrees_per_second != 0.0f) {
      m_body->SetAwake(true);
      PhysicsWorld::NoteWake();
    }
  } else {
    m_queued_angular_velocity = degrees_per_second;
    PhysicsWorld::Request();
  }
}

void RigidBody2D::AddForce(Vec2 force)
{
  m_queued_force += force;
  PhysicsWorld::Request();
}

void RigidBody2D::AddImpulse(Vec2 impulse)
{
  if (IsLive()) {
    m_body->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
    PhysicsWorld::NoteWake();
  } else {
    m_queued_impulse += impulse;
    PhysicsWorld::Request();
  }
}

bool RigidBody2D::IsSleeping() const
{
  return m_body != nullptr && m_body->IsEnabled() && !m_body->IsAwake();
}

void RigidBody2D::WakeUp()
{
  if (m_body != nullptr) {
    m_body->SetAwake(true);
    PhysicsWorld::NoteWake();
  }
}

bool RigidBody2D::IsSimulated() const
{
  return IsLive();
}

void RigidBody2D::RememberPose()
{
  const Affine2 m = GetObject()->GetWorldMatrix();
  m_synced_position = {m.tx, m.ty};
  // The rotation is kept as the matrix's first column; its angle is taken only when it differs.
  m_synced_column = {m.a, m.b};
  m_synced_life = GetObject()->GetLife();
  m_synced_version = GetObject()->GetWorldVersion();
}

bool RigidBody2D::PoseChanged(const Affine2& m) const
{
  if (std::fabs(m.tx - m_synced_position.x) > kMovedDistance ||
      std::fabs(m.ty - m_synced_position.y) > kMovedDistance) {
    return true;
  }
  if (m.a == m_synced_column.x && m.b == m_synced_column.y) {
    return false; // the same rotation, bit for bit
  }
  const float synced_degrees = std::atan2(m_synced_column.y, m_synced_column.x) * 180.0f / 3.14159265358979f;
  return std::fabs(AngleDifference(m.RotationDegrees(), synced_degrees)) > kMovedDegrees;
}

bool RigidBody2D::IsInStep() const
{
  // Nothing has touched the object's transform since the body last put it (all a resting or a
  // sleeping body costs).
  const DisplayObject* object = GetObject();
  return m_body != nullptr && object->GetWorldVersion() == m_synced_version && object->GetLife() == m_synced_life &&
         m_body->IsEnabled() && !HasQueued();
}

void RigidBody2D::PrepareAll(PhysicsWorld& world, const std::vector<RigidBody2D*>& bodies)
{
  // No component code runs in these passes, so the registry cannot change under them.
  for (RigidBody2D* body : bodies) {
    const bool takes_part = body->enabled && world.TakesPart(body->GetObject(), body->m_part_cache);
    if (!(takes_part && body->m_world == &world && body->IsInStep())) {
      body->PrepareStep(world, takes_part);
    }
    // A force waits for the first step; a sleeping body it is for must be awake by then, as the
    // steps only visit awake bodies (Box2D would wake a dynamic one for it as well).
    b2Body* b = body->m_body;
    if ((body->m_queued_force.x != 0.0f || body->m_queued_force.y != 0.0f) && b != nullptr && body->m_world == &world &&
        b->IsEnabled() && b->GetType() == b2_dynamicBody && !b->IsAwake()) {
      b->SetAwake(true);
    }
  }
}

int RigidBody2D::BeforeSolveAll(b2Body* list, float step_seconds, bool first)
{
  // Box2D's own sleep state, read once per body: a sleeping body has nothing to do in a step.
  int awake = 0;
  for (b2Body* b = list; b != nullptr; b = b->GetNext()) {
    if (b->IsAwake() && b->IsEnabled() && b->GetType() != b2_staticBody) {
      // Only RigidBody2D makes bodies that move (a collider's own body is static).
      reinterpret_cast<RigidBody2D*>(b->GetUserData().pointer)->BeforeSolve(step_seconds, first);
      awake++;
    }
  }
  return awake;
}

bool RigidBody2D::AnyAwake(b2Body* list)
{
  for (b2Body* b = list; b != nullptr; b = b->GetNext()) {
    if (b->IsAwake() && b->IsEnabled() && b->GetType() != b2_staticBody) {
      return true;
    }
  }
  return false;
}

bool RigidBody2D::WriteBackAll(PhysicsWorld& world, const std::vector<RigidBody2D*>& bodies)
{
  // In registry order, as a body below another body's object must be written after it.
  bool moved_others = false;
  for (RigidBody2D* body : bodies) {
    if (body->m_world == &world && body->m_body != nullptr && (body->m_body->IsAwake() || !body->m_written_asleep)) {
      const uint32_t before = DisplayObject::GetWatchedMoves();
      body->WriteBack();
      // Its own object's move is the write itself; one more means a watched object below it.
      moved_others |= DisplayObject::GetWatchedMoves() - before > 1;
    }
  }
  return moved_others;
}

void RigidBody2D::PrepareStep(PhysicsWorld& world, bool takes_part)
{
  if (m_world != nullptr && m_world != &world) {
    return; // made by another world, which steps it
  }
  if (!takes_part) {
    if (m_body != nullptr && m_body->IsEnabled()) {
      m_body->SetEnabled(false);
    }
    // Motion queued for a life that has ended meanwhile.
    m_queued_velocity.reset();
    m_queued_angular_velocity.reset();
    m_queued_impulse = {0, 0};
    m_queued_force = {0, 0};
    return;
  }

  DisplayObject* object = GetObject();
  if (m_body != nullptr && object->GetWorldVersion() == m_synced_version && object->GetLife() == m_synced_life &&
      m_body->IsEnabled()) {
    ApplyQueued(); // untouched since the body last put it: only what was queued
    return;
  }
  object->Watch();
  const Affine2 m = object->GetWorldMatrix();
  if (m_body != nullptr && m_body->IsEnabled() && object->GetLife() == m_synced_life && !PoseChanged(m)) {
    // Where the body left it, give or take a rounding (the usual case, and all a sleeping body
    // costs): no trigonometry, no Box2D call unless motion was queued.
    RememberPose();
    if (HasQueued()) {
      ApplyQueued();
    }
    return;
  }
  const b2Vec2 position(m.tx, m.ty);
  const float angle = m.RotationDegrees() * kRadiansPerDegree;
  if (m_body == nullptr) {
    b2BodyDef def;
    def.type = ToB2(m_body_type);
    def.position = position;
    def.angle = angle;
    def.gravityScale = m_gravity_scale;
    def.linearDamping = m_linear_damping;
    def.angularDamping = m_angular_damping;
    def.fixedRotation = m_freeze_rotation;
    def.bullet = m_bullet;
    def.allowSleep = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_world = &world;
    m_body = world.GetB2World().CreateBody(&def);
    FixturesChanged();
  } else if (!m_body->IsEnabled() || object->GetLife() != m_synced_life) {
    // Back from inactive, or a new life from the pool: at rest where the object now is.
    m_body->SetTransform(position, angle);
    m_body->SetLinearVelocity({0, 0});
    m_body->SetAngularVelocity(0);
    m_body->SetEnabled(true);
    m_body->SetAwake(true);
  } else {
    // Code moved the object: the body jumps there and keeps its velocity.
    m_body->SetTransform(position, angle);
    m_body->SetAwake(true);
  }
  RememberPose();
  ApplyQueued();
}

bool RigidBody2D::HasQueued() const
{
  return m_queued_velocity || m_queued_angular_velocity || m_queued_impulse.x != 0.0f || m_queued_impulse.y != 0.0f;
}

void RigidBody2D::ApplyQueued()
{
  if (m_queued_velocity) {
    m_body->SetLinearVelocity({m_queued_velocity->x, m_queued_velocity->y});
    m_body->SetAwake(true);
    m_queued_velocity.reset();
  }
  if (m_queued_angular_velocity) {
    m_body->SetAngularVelocity(*m_queued_angular_velocity * kRadiansPerDegree);
    m_body->SetAwake(true);
    m_queued_angular_velocity.reset();
  }
  if (m_queued_impulse.x != 0.0f || m_queued_impulse.y != 0.0f) {
    m_body->ApplyLinearImpulseToCenter({m_queued_impulse.x, m_queued_impulse.y}, true);
    m_queued_impulse = {0, 0};
  }
}

void RigidBody2D::BeforeSolve(float step_seconds, bool first)
{
  if (m_body == nullptr || !m_body->IsEnabled()) {
    return;
  }
  if (first && (m_queued_force.x != 0.0f || m_queued_force.y != 0.0f)) {
    // Box2D clears forces after each step, so this acts over exactly this one.
    m_body->ApplyForceToCenter({m_queued_force.x, m_queued_force.y}, true);
    m_queued_force = {0, 0};
  }
  if (!m_body->IsAwake()) {
    return; // a sleeping body does not move: its bullet flag stays as it fell asleep with
  }
  if (m_body->GetType() == b2_dynamicBody && m_min_extent > 0.0f) {
    // A body that would cross more than half its size in one step could pass through a ball
    // between two steps; Box2D then sweeps it against the other moving bodies as well.
    const bool fast = m_body->GetLinearVelocity().Length() * step_seconds > 0.5f * m_min_extent;
    m_body->SetBullet(m_bullet || fast);
  }
}

void RigidBody2D::WriteBack()
{
  if (m_body == nullptr || !m_body->IsEnabled() || m_body->GetType() == b2_staticBody) {
    return;
  }
  // A body that slept through the whole step has not moved since its pose was last written, and
  // the object has not moved since the step began (PrepareStep would have woken the body).
  const bool asleep = !m_body->IsAwake();
  if (asleep && m_written_asleep) {
    return;
  }
  m_written_asleep = asleep;
  DisplayObject* object = GetObject();
  const b2Vec2 p = m_body->GetPosition();
  object->SetPosition({p.x, p.y, object->GetLocalPosition().z});
  if (!m_freeze_rotation) {
    object->SetRotation(m_body->GetAngle() / kRadiansPerDegree);
  }
  RememberPose();
}

void RigidBody2D::FixturesChanged()
{
  if (m_body == nullptr) {
    return;
  }
  m_min_extent = 0.0f;
  for (b2Fixture* f = m_body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0.0f)), 0);
    const b2Vec2 half = box.GetExtents();
    const float extent = std::min(half.x, half.y);
    m_min_extent = m_min_extent == 0.0f ? extent : std::min(m_min_extent, extent);
  }
  if (m_body->GetType() != b2_dynamicBody) {
    return;
  }
  m_body->ResetMassData();
  if (m_use_auto_mass) {
    return;
  }
  // Our mass, with the inertia the shapes give, rescaled to it about the same centre.
  b2MassData data;
  m_body->GetMassData(&data);
  const float center_sq = b2Dot(data.center, data.center);
  if (data.mass > 0.0f && data.I > 0.0f) {
    const float inertia_at_center = data.I - data.mass * center_sq;
    data.I = inertia_at_center * (m_mass / data.mass) + m_mass * center_sq;
  } else {
    data.I = 0.0f;
  }
  data.mass = m_mass;
  m_body->SetMassData(&data);
}
