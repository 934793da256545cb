#pragma once
// Makes the presentation managers known to layout files by their class names: "AudioManager"
// and "TextManager".

class PresentationComponents
{
public:
  /// Call once at start-up, before the screen layout is built.
  static void Register();
};
