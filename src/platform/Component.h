#pragma once
// Behaviour attached to a display object. The scene calls the hooks below on the main thread in
// a fixed order each frame: Awake (once, at creation, before the object's first frame), Update
// (every frame, for active objects, in tree order), physics contacts (after the physics step),
// LateUpdate (after every Update of the frame). An exception thrown from a hook is caught by the
// scene, logged with the component's type name, and the frame goes on.

#include <string>

class DisplayObject;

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
  virtual void Update() {}
  /// Every frame after all Update calls.
  virtual void LateUpdate() {}
  /// A solid contact began with another object's collider (delivered after the physics step).
  virtual void OnCollisionEnter(DisplayObject* other) { (void)other; }
  /// A trigger collider began to overlap another object's collider (after the physics step).
  virtual void OnTriggerEnter(DisplayObject* other) { (void)other; }
  /// The object was taken from the object pool (it is active again).
  virtual void OnTakenFromPool() {}
  /// The object is about to be destroyed.
  virtual void OnDestroy() {}

  bool enabled = true;

private:
  friend class DisplayObject;
  DisplayObject* m_object = nullptr;
  bool m_awoken = false;
};

/// Declares the type name of a component class in one line.
#define SORANO_COMPONENT(Type)                                                                                         \
  const char* GetTypeName() const override                                                                             \
  {                                                                                                                    \
    return #Type;                                                                                                      \
  }
