#pragma once
// Makes the presentation managers known to layout files by their class names: "AudioManager"
// and "TextManager", and the "KeepOut" mark of the readouts floating numbers leave clear.

class PresentationComponents
{
public:
  /// Call once at start-up, before the screen layout is built.
  static void Register();
};
