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

  /// Systems are stepped in phase order, then in registration order. Not owned.
  void AddSystem(FrameSystem* system);
  void RemoveSystem(FrameSystem* system);

  /// Milliseconds the last Tick spent in the physics phase (step and contacts), and in all.
  double GetLastPhysicsMs() const { return m_physics_ms; }
  double GetLastTickMs() const { return m_tick_ms; }

  /// Calls a component hook, catching and logging anything it throws.
  template <class F> static void Guard(Component* component, const char* hook, F&& call);

private:
  /// The Update (or LateUpdate) walk below `object`, in tree order.
  template <eHook HOOK> void RunUpdate(DisplayObject* object);
  void StepPhase(eFramePhase phase);

  inline static Scene* s_current = nullptr;
  DisplayObject* m_root = nullptr;
  std::vector<FrameSystem*> m_systems;
  std::vector<DisplayObject*> m_walk; // children still to visit, kept between frames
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
