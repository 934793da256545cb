#pragma once
// The scene: the root of the display tree and the frame order. One frame (Tick):
//   1. components created since the last frame wake (Awake, in tree order)
//   2. physics step, then contacts are delivered to both objects' components
//   3. input: presses, drags and releases reach the topmost object that takes them
//   4. Update of every enabled component on an active object, in tree order
//   5. tweens, delayed calls and routines advance on their clocks
//   6. LateUpdate, in tree order
//   7. objects destroyed during the frame are freed
// A hook that throws is caught here (or in the system that called it), logged as an error with
// the component's name, and the frame goes on.

#include "platform/scene/Component.h"
#include "platform/scene/FrameSystem.h"

#include <vector>

class DisplayObject;
class Component;

class Scene
{
public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// The scene in use, or null before one was made. There is one at a time.
  static Scene* GetCurrent() { return s_current; }

  /// The root object; everything in the scene hangs below it. Owned by the scene.
  DisplayObject* GetRoot() const { return m_root; }

  /// Runs one frame of game logic (not drawing) after Time::BeginFrame.
  void Tick();

  /// Systems are stepped in phase order, then in registration order; a system's phase is read
  /// as it registers. Not owned.
  void AddSystem(FrameSystem* system);
  void RemoveSystem(FrameSystem* system);

  /// Milliseconds the last Tick spent in the physics phase (step and contacts), and in all.
  double GetLastPhysicsMs() const { return m_physics_ms; }
  double GetLastTickMs() const { return m_tick_ms; }

  /// Calls a component hook, catching and logging anything it throws.
  template <class F> static void Guard(Component* component, const char* hook, F&& call);

private:
  // The components of one walk (Update or LateUpdate) in tree order, as the tree stood when the
  // walk version was `version`: while the version stays, a frame calls down this list instead of
  // descending the tree.
  struct WalkList
  {
    std::vector<Component*> components;
    uint32_t version = 0;
    bool built = false;
    uint32_t seen = 0; ///< the walk version when the last walk ended
  };

  /// The Update (or LateUpdate) walk of the frame, in tree order.
  template <eHook HOOK> void RunWalk();
  /// Fills `list` with every component below `object` that takes part in HOOK, in tree order.
  template <eHook HOOK> void Collect(DisplayObject* object, WalkList& list);
  /// Walks the tree below `object` and calls HOOK on each component that has not had its turn
  /// in this walk; before m_resume_passed, only looks for the place where the list left off.
  template <eHook HOOK> void Descend(DisplayObject* object);
  /// Calls HOOK of `c` (marked as called in this walk).
  template <eHook HOOK> void Call(Component* c);
  /// Logs what a component's Update or LateUpdate threw, as Guard does.
  static void LogThrow(Component* c, eHook hook, const char* what);
  void StepPhase(eFramePhase phase);

  inline static Scene* s_current = nullptr;
  DisplayObject* m_root = nullptr;
  struct Registered
  {
    FrameSystem* system;
    eFramePhase phase;
  };
  std::vector<Registered> m_systems;
  std::vector<DisplayObject*> m_walk; // children still to visit, kept between frames
  WalkList m_lists[2];                // Update, LateUpdate
  uint32_t m_walk_serial = 0;         // counts walks; marks the components a walk has called
  // A walk that leaves its list half way (the tree changed under it) goes on down the tree from
  // the list's place `m_resume_at`: what lies before it has had its turn.
  const WalkList* m_resume_list = nullptr;
  size_t m_resume_at = 0;
  bool m_resume_passed = true;
  double m_physics_ms = 0.0;
  double m_tick_ms = 0.0;
};

#include "platform/core/Log.h"
#include "platform/scene/Component.h"

#include <exception>
#include <string>

template <class F> void Scene::Guard(Component* component, const char* hook, F&& call)
{
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error(std::string(component->GetTypeName()) + "." + hook + ": " + e.what());
  } catch (...) {
    Log::Error(std::string(component->GetTypeName()) + "." + hook + ": unknown exception");
  }
}
