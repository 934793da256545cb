#pragma once
// Makes the game's scene components known to layout files by their class names.

class GameComponents
{
public:
  static void RegisterAll();
};
