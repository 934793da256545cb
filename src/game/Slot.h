#pragma once
// The game's folders depend one way: game/ below enemy/, windows/, online/ and services/. Where
// the run needs something of a folder above it (the enemy to set up, a window to open, a floor
// to post), game/ owns a small interface for it and the manager above fills it: it derives from
// the interface and plugs itself in as it wakes. game/ reaches it through Get(), as the managers
// reach one another through their Instance, without including a header of the folder above.

template <class T> class Slot
{
public:
  /// The manager that filled this interface, or null before it woke (or after it was destroyed).
  static T* Get() { return s_current; }

protected:
  Slot() = default;
  ~Slot()
  {
    // Compared as the base: by now the derived part is gone.
    if (s_current != nullptr && static_cast<Slot*>(s_current) == this) {
      s_current = nullptr;
    }
  }
  /// Call from the filling manager's Awake, once it registered as the single instance.
  void PlugIn(T* self) { s_current = self; }

private:
  inline static T* s_current = nullptr;
};
