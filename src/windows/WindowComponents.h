#pragma once
// Makes the window layer's components known to layout files by their class names:
// "WindowManager", "CanvasManager", "CanvasScreenAutoFix" and "SafeArea". Each window class
// adds its own component type and its WindowManager::RegisterWindow entry here as it is written.

class WindowComponents
{
public:
  /// Call once at start-up, before the screen layout is built.
  static void Register();
};
