#pragma once
// The single-instance managers of the game (SaveManager, GameManager, ...) share one form:
// the first instance to wake registers itself as T::Instance and lives for the whole
// application; a later copy destroys its own object at creation and does nothing else.

#include "platform/scene/Component.h"

template <class T> class Manager : public Component
{
public:
  /// The single instance, or null before it woke (or after it was destroyed).
  inline static T* Instance = nullptr;

  ~Manager() override
  {
    // Compare as the base: by now the derived part is gone, so no cast down to T is allowed.
    if (Instance != nullptr && static_cast<Manager*>(Instance) == this) {
      Instance = nullptr;
    }
  }

protected:
  /// Call first in Awake. Returns false when another instance already exists: this object
  /// has then been scheduled for destruction and the caller must return at once.
  bool RegisterInstance();
};

#include "platform/scene/DisplayObject.h"

template <class T> bool Manager<T>::RegisterInstance()
{
  if (Instance != nullptr && Instance != static_cast<T*>(this)) {
    DisplayObject::Destroy(GetObject());
    return false;
  }
  Instance = static_cast<T*>(this);
  return true;
}
