#pragma once
// The 2D physics of a scene, on Box2D. One world per scene, stepped once per frame in the physics
// phase by the frame's game-clock time, so the game's slow motion slows it and a time scale of 0
// stops it. Each frame:
//   1. bodies and colliders catch up with their objects: created on their first step, switched
//      off while their object is inactive, teleported when code moved the object, re-fitted when
//      the object's scale changed;
//   2. Box2D steps (split into steps of at most 1/60 s);
//   3. moving bodies write their position and rotation back to their objects;
//   4. the contacts that began during the step are delivered to the components of both objects:
//      OnCollisionEnter for solid contacts, OnTriggerEnter when either collider is a trigger.
// Components never run while Box2D iterates, so whatever they change in a contact hook (switch a
// collider off, return a ball to the pool, add an impulse) takes effect outside the step.
//
// A resting field costs next to nothing: step 1 runs only after something it depends on changed
// (see Looks: a watched object moved, a component switched, motion queued, the hierarchy), and
// steps 2 and 3 visit only the bodies Box2D has awake; once no body is awake they look for none
// until something could have woken one (a change step 1 sees, or code waking a body).

#include "platform/core/Types.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/FrameSystem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class b2World;
class Collider2D;
class DisplayObject;
class RigidBody2D;
class Scene;

class PhysicsWorld : public FrameSystem
{
public:
  // Solver passes per step: Box2D's own choice. Piles of 40 and 100 balls in the field settle and
  // fall asleep within about 5 s with these; 10/4 and 12/6 settled no better and cost more.
  static constexpr int VELOCITY_ITERATIONS = 8;
  static constexpr int POSITION_ITERATIONS = 3;
  /// The longest single Box2D step; a longer frame is split into equal steps.
  static constexpr float MAX_STEP_SECONDS = 1.0f / 60.0f;
  /// The most steps one frame may take; the rest of a longer hitch is dropped (the game slows
  /// for a moment rather than letting the pile jump).
  static constexpr int MAX_STEPS_PER_FRAME = 4;
  /// The room a world takes when it is made, so that Box2D never grows its buffers from the heap
  /// in play: shapes in the broad phase at once, and contacts. A field piled to the top with 100
  /// balls holds 103 shapes and 424 contacts; self-play's busiest fields 35 and 91.
  static constexpr int RESERVED_PROXIES = 256;
  static constexpr int RESERVED_CONTACTS = 640;

  /// Registers with `scene` as its physics phase and becomes the current world. The scene must
  /// outlive the world; components keep their settings when the world goes and are rebuilt in
  /// the next world that steps them.
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world made last that still exists, or null.
  static PhysicsWorld* GetCurrent() { return s_current; }
  /// The simulation library's version ("2.4.1"): recorded runs replay only on the same one.
  static std::string GetSimulationVersion();

  eFramePhase GetPhase() const override { return eFramePhase::TYPE_PHYSICS; }
  /// One frame of physics by Time::GetDeltaTime() (nothing happens when it is 0). The scene calls it.
  void Step() override;
  /// One frame of physics by `seconds` of simulated time (tools and benchmarks).
  void Advance(float seconds);

  void SetGravity(Vec2 gravity);
  Vec2 GetGravity() const;
  /// Resting bodies fall asleep (cost nothing, do not drift) unless this is off.
  void SetAllowSleeping(bool allow);
  bool GetAllowSleeping() const;

  /// Makes Box2D take its room for RESERVED_PROXIES and RESERVED_CONTACTS in `world`, which
  /// must be empty and have no listeners yet, and leaves it simulating exactly as a fresh world.
  /// Every PhysicsWorld does this to its own world when it is made.
  static void ReserveRoom(b2World& world);

  /// True while Box2D iterates; no body, fixture or world setting may change then.
  bool IsLocked() const;

  /// Box2D's counts (bodies with or without fixtures; contacts including non-touching pairs).
  int GetBodyCount() const;
  int GetContactCount() const;
  /// Of those, the pairs whose shapes touch.
  int GetTouchingCount() const;
  /// Box2D steps taken so far, and the milliseconds the last frame spent inside Box2D.
  int64_t GetStepCount() const { return m_step_count; }
  double GetLastSolveMs() const { return m_last_solve_ms; }

private:
  friend class RigidBody2D;
  friend class Collider2D;
  class Listener;
  struct ContactSide;
  struct ContactRecord;

  /// What a frame's physics depends on outside Box2D, as counts of changes: while all stay the
  /// same, every body and collider is as the last frame left it and needs no look.
  struct Looks
  {
    uint32_t hierarchy = 0; // objects activated, moved to another parent, destroyed
    uint32_t moves = 0;     // watched objects moved or given a new life
    uint32_t switches = 0;  // components switched on or off
    uint32_t requests = 0;  // bodies and colliders made or gone, motion queued, shapes changed
    bool operator==(const Looks&) const = default;
  };
  static Looks CurrentLooks();
  /// A body or collider has something for the next step (engine-internal).
  static void Request() { s_requests++; }
  /// Code woke a body, or may have, outside the step (engine-internal): the next step looks for
  /// awake bodies even if the world was left with none.
  static void NoteWake() { s_wakes++; }

  // Every body and collider component in the process, whether or not a world exists yet.
  static void Register(RigidBody2D* body);
  static void Unregister(RigidBody2D* body);
  static void Register(Collider2D* collider);
  static void Unregister(Collider2D* collider);

  b2World& GetB2World() { return *m_world; }

  /// An object takes part while it is active and hangs under this world's scene root.
  bool TakesPart(const DisplayObject* object) const;
  /// The same, remembered in `cache` for as long as no object changes its place or activity.
  struct PartCache
  {
    const PhysicsWorld* world = nullptr;
    uint32_t version = 0;
    bool takes_part = false;
  };
  bool TakesPart(const DisplayObject* object, PartCache& cache) const
  {
    if (cache.world == this && cache.version == DisplayObject::GetHierarchyVersion()) {
      return cache.takes_part;
    }
    return RefreshPart(object, cache);
  }
  bool RefreshPart(const DisplayObject* object, PartCache& cache) const;
  void RecordContact(Collider2D* a, Collider2D* b, bool trigger);
  void DeliverContacts();
  static bool IsLive(const ContactSide& side);
  static void DeliverTo(const ContactSide& self, DisplayObject* other, bool trigger);

  inline static PhysicsWorld* s_current = nullptr;
  inline static uint32_t s_requests = 0;
  inline static uint32_t s_wakes = 0;
  Looks m_looks;                // as the last frame left them, after its write-back
  bool m_looked = false;        // a frame has looked at everything once
  bool m_look_again = false;    // the write-back moved a watched object below a body
  bool m_colliders_due = false; // bodies moved last frame: their colliders check their scale
  bool m_any_awake = true;      // a body was awake in the last frame's step
  uint32_t m_seen_wakes = 0;    // s_wakes as the last frame saw it
  Scene& m_scene;
  std::unique_ptr<b2World> m_world;
  std::unique_ptr<Listener> m_listener;
  std::vector<ContactRecord> m_contacts;
  int64_t m_step_count = 0;
  double m_last_solve_ms = 0.0;
};
