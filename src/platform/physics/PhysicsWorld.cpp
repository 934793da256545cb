#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

namespace {
std::vector<RigidBody2D*>& Bodies()
{
  static std::vector<RigidBody2D*> bodies;
  return bodies;
}

std::vector<Collider2D*>& Colliders()
{
  static std::vector<Collider2D*> colliders;
  return colliders;
}

} // namespace

/// One side of a contact as it was when the contact began: the collider, and its object's id and
/// life, so a delivery can tell that the object went away or started a new life from the pool.
struct PhysicsWorld::ContactSide
{
  Collider2D* collider = nullptr;
  ObjectId object;
  uint32_t life = 0;
};

struct PhysicsWorld::ContactRecord
{
  ContactSide a;
  ContactSide b;
  bool trigger = false;
};

// Box2D's callbacks. Contacts are only written down here: Box2D is mid-step and locked.
class PhysicsWorld::Listener : public b2ContactListener, public b2DestructionListener
{
public:
  explicit Listener(PhysicsWorld& world) : m_owner(world) {}

  void BeginContact(b2Contact* contact) override
  {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    auto* a = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
    auto* b = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
    if (a != nullptr && b != nullptr) {
      m_owner.RecordContact(a, b, fa->IsSensor() || fb->IsSensor());
    }
  }

  void SayGoodbye(b2Joint* joint) override { (void)joint; }

  // A body went and took its fixtures along: their colliders must forget them.
  void SayGoodbye(b2Fixture* fixture) override
  {
    if (auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer)) {
      collider->m_fixture = nullptr;
    }
  }

private:
  PhysicsWorld& m_owner;
};

std::string PhysicsWorld::GetSimulationVersion()
{
  return std::to_string(b2_version.major) + "." + std::to_string(b2_version.minor) + "." +
         std::to_string(b2_version.revision);
}

PhysicsWorld::PhysicsWorld(Scene& scene)
    : m_scene(scene), m_world(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      m_listener(std::make_unique<Listener>(*this))
{
  ReserveRoom(*m_world); // before the listeners: the scratch pile's contacts are nobody's business
  m_world->SetContactListener(m_listener.get());
  m_world->SetDestructionListener(m_listener.get());
  m_world->SetAllowSleeping(true);
  m_world->SetContinuousPhysics(true);
  // A busy field's contacts of one step fit without the buffer growing in play.
  m_contacts.reserve(256);
  m_scene.AddSystem(this);
  s_current = this;
}

// Box2D grows its broad-phase tree, its move and pair buffers and its block allocator's chunks
// from the heap, in the middle of a step, the first time a frame holds more shapes, overlapping
// pairs or contacts than any frame before. A world takes that room once, when it is made, by
// building a scratch pile, letting Box2D find its contacts, and taking it down again.
//
// Box2D gives each shape in the broad phase the first node of a free list, and the node ids
// decide the order in which pairs, contacts and so the solver meet the bodies. Taking the pile
// down in the reverse order of its making gives the nodes back as a fresh world holds them, so
// every body later gets the id it would get in a fresh world: the simulation, seeded runs and
// recorded replays stay the same to the bit. Memory from the block allocator carries no order.
void PhysicsWorld::ReserveRoom(b2World& world)
{
  assert(world.GetBodyCount() == 0);
  // A clump where every shape of one body overlaps every shape of the other, so each such pair
  // is a contact: circles against circles and boxes, as balls meet balls and walls.
  constexpr int CLUMP_CIRCLES = 32;
  constexpr int CLUMP_TARGETS = RESERVED_CONTACTS / CLUMP_CIRCLES;
  constexpr int CLUMP_BOXES = CLUMP_TARGETS / 4;
  // The rest of the shapes stand apart in a row, far from the clump, touching nothing.
  constexpr int SPARE_SHAPES = RESERVED_PROXIES - CLUMP_CIRCLES - CLUMP_TARGETS;
  static_assert(SPARE_SHAPES >= 0);

  b2BodyDef targets_def;
  targets_def.type = b2_staticBody;
  b2Body* targets = world.CreateBody(&targets_def);
  b2CircleShape circle;
  circle.m_radius = 1.0f;
  b2PolygonShape box;
  box.SetAsBox(1.0f, 1.0f);
  for (int i = 0; i < CLUMP_TARGETS; ++i) {
    targets->CreateFixture(i < CLUMP_BOXES ? static_cast<b2Shape*>(&box) : &circle, 0.0f);
  }
  for (int i = 0; i < SPARE_SHAPES; ++i) {
    circle.m_p.Set(1000.0f + 4.0f * static_cast<float>(i), 0.0f);
    targets->CreateFixture(&circle, 0.0f);
  }
  circle.m_p.SetZero();
  b2BodyDef movers_def;
  movers_def.type = b2_dynamicBody;
  b2Body* movers = world.CreateBody(&movers_def);
  for (int i = 0; i < CLUMP_CIRCLES; ++i) {
    movers->CreateFixture(&circle, 1.0f);
  }
  // A step of no time finds the new pairs and makes their contacts, and moves nothing.
  world.Step(0.0f, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
  assert(world.GetContactCount() == CLUMP_CIRCLES * CLUMP_TARGETS);
  // A body takes its newest shape out first; the bodies go newest first too.
  world.DestroyBody(movers);
  world.DestroyBody(targets);
  assert(world.GetBodyCount() == 0 && world.GetProxyCount() == 0 && world.GetContactCount() == 0);
}

PhysicsWorld::~PhysicsWorld()
{
  m_scene.RemoveSystem(this);
  // The b2World frees every body and fixture; the components keep only their settings.
  for (RigidBody2D* body : Bodies()) {
    if (body->m_world == this) {
      body->Detach();
    }
  }
  for (Collider2D* collider : Colliders()) {
    if (collider->m_world == this) {
      collider->Detach();
    }
  }
  m_world.reset();
  if (s_current == this) {
    s_current = nullptr;
  }
}

PhysicsWorld::Looks PhysicsWorld::CurrentLooks()
{
  return {DisplayObject::GetHierarchyVersion(), DisplayObject::GetWatchedMoves(), ComponentSwitch::GetChangeCount(),
          s_requests};
}

void PhysicsWorld::Register(RigidBody2D* body)
{
  Request();
  body->m_registry_index = Bodies().size();
  Bodies().push_back(body);
}

void PhysicsWorld::Unregister(RigidBody2D* body)
{
  Request();
  auto& list = Bodies();
  assert(body->m_registry_index < list.size() && list[body->m_registry_index] == body && "body registry out of step");
  list[body->m_registry_index] = list.back();
  list[body->m_registry_index]->m_registry_index = body->m_registry_index;
  list.pop_back();
}

void PhysicsWorld::Register(Collider2D* collider)
{
  Request();
  collider->m_registry_index = Colliders().size();
  Colliders().push_back(collider);
}

void PhysicsWorld::Unregister(Collider2D* collider)
{
  Request();
  auto& list = Colliders();
  assert(collider->m_registry_index < list.size() && list[collider->m_registry_index] == collider &&
         "collider registry out of step");
  list[collider->m_registry_index] = list.back();
  list[collider->m_registry_index]->m_registry_index = collider->m_registry_index;
  list.pop_back();
}

void PhysicsWorld::SetGravity(Vec2 gravity)
{
  assert(!IsLocked() && "gravity cannot change during the physics step");
  m_world->SetGravity({gravity.x, gravity.y});
}

Vec2 PhysicsWorld::GetGravity() const
{
  const b2Vec2 g = m_world->GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::SetAllowSleeping(bool allow)
{
  m_world->SetAllowSleeping(allow);
  NoteWake(); // switched off, Box2D wakes every body
}

bool PhysicsWorld::GetAllowSleeping() const
{
  return m_world->GetAllowSleeping();
}

bool PhysicsWorld::IsLocked() const
{
  return m_world->IsLocked();
}

int PhysicsWorld::GetBodyCount() const
{
  return m_world->GetBodyCount();
}

int PhysicsWorld::GetContactCount() const
{
  return m_world->GetContactCount();
}

int PhysicsWorld::GetTouchingCount() const
{
  int n = 0;
  for (const b2Contact* c = m_world->GetContactList(); c != nullptr; c = c->GetNext()) {
    n += c->IsTouching() ? 1 : 0;
  }
  return n;
}

bool PhysicsWorld::TakesPart(const DisplayObject* object) const
{
  if (object == nullptr || object->IsDestroyed()) {
    return false;
  }
  const DisplayObject* top = object;
  for (const DisplayObject* o = object; o != nullptr; o = o->GetParent()) {
    if (!o->IsActiveSelf()) {
      return false;
    }
    top = o;
  }
  return top == m_scene.GetRoot();
}

bool PhysicsWorld::RefreshPart(const DisplayObject* object, PartCache& cache) const
{
  cache.world = this;
  cache.version = DisplayObject::GetHierarchyVersion();
  cache.takes_part = TakesPart(object);
  return cache.takes_part;
}

void PhysicsWorld::Step()
{
  Advance(Time::GetDeltaTime());
}

void PhysicsWorld::Advance(float seconds)
{
  if (!(seconds > 0.0f)) {
    return; // a stopped game clock stops the world: no step, no contacts
  }

  // 1. Catch up with the objects. Bodies first: the colliders hang their fixtures on them.
  // No component code runs in these loops, so the registries cannot change under them.
  // While nothing they depend on has changed since the last frame (a resting pile, nothing
  // moved by code), they are passed over without a visit.
  const bool changed = !m_looked || m_look_again || !(CurrentLooks() == m_looks);
  if (changed) {
    RigidBody2D::PrepareAll(*this, Bodies());
  }
  if (changed || m_colliders_due) {
    Collider2D::PrepareAll(*this, Colliders());
  }

  // 2. Box2D, in equal steps of at most MAX_STEP_SECONDS.
  int steps = static_cast<int>(std::ceil(seconds / MAX_STEP_SECONDS - 1e-3f));
  steps = std::max(steps, 1);
  float step_seconds = seconds / static_cast<float>(steps);
  if (steps > MAX_STEPS_PER_FRAME) {
    steps = MAX_STEPS_PER_FRAME;
    step_seconds = MAX_STEP_SECONDS;
  }
  // A world whose bodies all slept through the last step sleeps on unless something woke one:
  // Box2D wakes a body only through an awake one. Then no body needs looking at.
  const bool may_be_awake = changed || m_colliders_due || m_any_awake || s_wakes != m_seen_wakes;
  m_seen_wakes = s_wakes;
  const auto solve_start = std::chrono::steady_clock::now();
  bool moving = false;
  for (int i = 0; i < steps; ++i) {
    if (may_be_awake) {
      moving |= RigidBody2D::BeforeSolveAll(m_world->GetBodyList(), step_seconds, i == 0) > 0;
    }
    m_world->Step(step_seconds, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    m_step_count++;
  }
  m_last_solve_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - solve_start).count();

  // 3. Poses back onto the objects: of the bodies that moved (and of those that just fell asleep,
  // which were awake as the step began).
  moving = moving || (may_be_awake && RigidBody2D::AnyAwake(m_world->GetBodyList()));
  m_any_awake = moving;
  m_look_again = moving && RigidBody2D::WriteBackAll(*this, Bodies());
  m_colliders_due = moving;
  m_looks = CurrentLooks();
  m_looked = true;

  // 4. Contacts, now that Box2D is done.
  DeliverContacts();
}

void PhysicsWorld::RecordContact(Collider2D* a, Collider2D* b, bool trigger)
{
  const DisplayObject* oa = a->GetObject();
  const DisplayObject* ob = b->GetObject();
  m_contacts.push_back({{a, oa->GetId(), oa->GetLife()}, {b, ob->GetId(), ob->GetLife()}, trigger});
}

bool PhysicsWorld::IsLive(const ContactSide& side)
{
  // Resolve first: the collider pointer is only safe while its object still exists.
  DisplayObject* object = DisplayObject::Resolve(side.object);
  if (object == nullptr || object->GetLife() != side.life || !object->IsActiveInHierarchy()) {
    return false;
  }
  const Collider2D* c = side.collider;
  if (!c->enabled || c->m_fixture == nullptr) {
    return false;
  }
  return c->m_attached == nullptr || c->m_attached->enabled;
}

void PhysicsWorld::DeliverTo(const ContactSide& self, DisplayObject* other, bool trigger)
{
  DisplayObject* object = DisplayObject::Resolve(self.object);
  // Index loop: a hook may add components.
  for (size_t i = 0; i < object->GetComponents().size(); ++i) {
    Component* c = object->GetComponents()[i].get();
    if (!c->enabled) {
      continue;
    }
    if (trigger) {
      Scene::Guard(c, "OnTriggerEnter", [c, other] { c->OnTriggerEnter(other); });
    } else {
      Scene::Guard(c, "OnCollisionEnter", [c, other] { c->OnCollisionEnter(other); });
    }
    if (!object->IsActiveInHierarchy()) {
      return;
    }
  }
}

void PhysicsWorld::DeliverContacts()
{
  if (m_contacts.empty()) {
    return;
  }
  std::vector<ContactRecord> batch;
  batch.swap(m_contacts);
  for (const ContactRecord& contact : batch) {
    // An earlier delivery of this batch may have removed, switched off or reused either object.
    if (!IsLive(contact.a) || !IsLive(contact.b)) {
      continue;
    }
    DisplayObject* a = DisplayObject::Resolve(contact.a.object);
    DisplayObject* b = DisplayObject::Resolve(contact.b.object);
    DeliverTo(contact.a, b, contact.trigger);
    if (!IsLive(contact.a) || !IsLive(contact.b)) {
      continue;
    }
    DeliverTo(contact.b, a, contact.trigger);
  }
  // Keep the buffer's capacity for the next frame.
  batch.clear();
  m_contacts.swap(batch);
}
