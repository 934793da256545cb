#pragma once
// Makes the game's scene components known to layout files by their class names.

struct GameSettings;

class GameComponents
{
public:
  /// Registers every component type; the managers that take settings (ServerManager,
  /// AdmobManager, SocialManager) are made with a copy of `settings`'s parts.
  static void RegisterAll(const GameSettings& settings);
};
