#pragma once
// Behaviour attached to a display object. The scene calls the hooks below on the main thread in
// a fixed order each frame: Awake (once, at creation, before the object's first frame), Update
// (every frame, for active objects, in tree order), physics contacts (after the physics step),
// LateUpdate (after every Update of the frame). An exception thrown from a hook is caught by the
// scene, logged with the component's type name, and the frame goes on.

#include <cstdint>
#include <string>

class DisplayObject;

/// The per-frame work a component may need; each display object counts them in its subtree,
/// so the frame walks only where there is work (see DisplayObject::GetHookCount).
enum class eHook : uint8_t
{
  TYPE_AWAKE = 0,       ///< created, not yet woken (counted below inactive objects too)
  TYPE_UPDATE = 1,      ///< overrides Update (assumed until the base Update runs once)
  TYPE_LATE_UPDATE = 2, ///< overrides LateUpdate (likewise)
  TYPE_DRAW = 3,        ///< a Graphic
  TYPE_MAX = 4,
};

/// What the renderer needs to know of a component, found once when it is attached.
enum class eComponentKind : uint8_t
{
  TYPE_OTHER = 0,
  TYPE_GRAPHIC = 1,
  TYPE_CANVAS_GROUP = 2,
  TYPE_RECT_MASK = 3,
};

/// A component's on/off switch: reads and assigns as a bool. Every change anywhere is counted, so
/// a system that remembers what it found (physics passes over resting bodies) knows to look again.
class ComponentSwitch
{
public:
  operator bool() const { return m_on; }
  ComponentSwitch& operator=(bool on)
  {
    if (on != m_on) {
      m_on = on;
      s_changes++;
    }
    return *this;
  }
  /// Changes of any component's switch so far.
  static uint32_t GetChangeCount() { return s_changes; }

private:
  bool m_on = true;
  inline static uint32_t s_changes = 0;
};

class Component
{
public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  /// The object this component is attached to; it owns the component.
  DisplayObject* GetObject() const { return m_object; }

  /// A readable name for log lines ("BallManager").
  virtual const char* GetTypeName() const = 0;

  /// Once, when the component is created (with the scene, or when its object is instantiated).
  virtual void Awake() {}
  /// Every frame while the object is active in the hierarchy and the component is enabled.
  /// (The base version takes the component off the frame's walk: a component that does not
  /// override it is called once at most.)
  virtual void Update();
  /// Every frame after all Update calls (the base version likewise ends the calls).
  virtual void LateUpdate();
  /// A solid contact began with another object's collider (delivered after the physics step).
  virtual void OnCollisionEnter(DisplayObject* other) { (void)other; }
  /// A trigger collider began to overlap another object's collider (after the physics step).
  virtual void OnTriggerEnter(DisplayObject* other) { (void)other; }
  /// The object was taken from the object pool (it is active again).
  virtual void OnTakenFromPool() {}
  /// The object is going back to the object pool (it is switched off next).
  virtual void OnReturnedToPool() {}
  /// The object is about to be destroyed.
  virtual void OnDestroy() {}

  ComponentSwitch enabled;

  /// True while the component still takes part in `hook` (engine-internal).
  bool HasHook(eHook hook) const { return (m_hooks & (1u << static_cast<unsigned>(hook))) != 0; }
  eComponentKind GetKind() const { return m_kind; }

protected:
  /// Set once in the constructor of a kind the renderer treats apart (graphics, groups, masks).
  void SetKind(eComponentKind kind) { m_kind = kind; }
  /// Joins (on) or leaves the frame's Update or LateUpdate calls (`hook` is one of the two), for
  /// a component whose override has nothing to do for a while: an idle one costs the frame
  /// nothing. Any time, from any hook; a component that joins during a walk may be called from
  /// the next frame on.
  void SetHook(eHook hook, bool on);

private:
  friend class DisplayObject;
  friend class Scene;
  void DropHook(eHook hook);

  DisplayObject* m_object = nullptr;
  bool m_awoken = false;
  uint8_t m_hooks = 0; // eHook bits
  eComponentKind m_kind = eComponentKind::TYPE_OTHER;
  // The scene's walks: the number of the last walk that called this component, and its place in
  // the scene's list of the Update and of the LateUpdate walk (valid while the list holds it there).
  uint32_t m_walk_mark = 0;
  uint32_t m_walk_place[2] = {0, 0};
};

/// Declares the type name of a component class in one line.
#define SORANO_COMPONENT(Type)                                                                                         \
  const char* GetTypeName() const override                                                                             \
  {                                                                                                                    \
    return #Type;                                                                                                      \
  }
