#pragma once
// Where the game's window was: its size, position and whether it filled the screen. Kept in a
// small text file in the data folder, so the window opens again where the player left it. A
// missing or damaged file gives the defaults; values out of reason are brought back in.

#include <string>

struct WindowPlacement
{
  static constexpr int MIN_SIDE = 180; ///< smaller windows are not restored
  static constexpr int MAX_SIDE = 16384;
  static constexpr int UNPLACED = -100000; ///< no position: the system centres the window

  int x = UNPLACED;
  int y = UNPLACED;
  int width = 0; ///< 0: no size remembered
  int height = 0;
  bool fullscreen = false;

  /// Reads `path`. False (and the defaults) when there is no file or nothing usable in it;
  /// lines it does not know are skipped, a bad value keeps that value's default.
  bool Load(const std::string& path);
  /// Writes `path` whole (through a temporary file, so a crash never leaves half of it).
  bool Save(const std::string& path) const;
  bool HasSize() const { return width > 0 && height > 0; }
  bool HasPosition() const { return x != UNPLACED && y != UNPLACED; }
};
