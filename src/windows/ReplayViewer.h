#pragma once
// What the online ranking window needs to show a run's replay over the player's screen. The
// window downloads the file (online/); the viewer, filled in by the application (app/ReplayWatch),
// checks it and plays it back on a save of its own, so the player's save and profile are never
// touched. While a viewer is open it covers the screen and takes every press.

#include "game/Slot.h"

#include <string>

class ReplayViewer : public Slot<ReplayViewer>
{
public:
  /// True when this platform can play a replay beside the game (the rows offer none otherwise).
  virtual bool CanWatch() const = 0;
  /// Covers the screen while the file downloads; returns a ticket for Play or Refuse. A ticket
  /// whose viewer was closed in the meantime is ignored.
  virtual int Open() = 0;
  /// Checks `bytes` and plays them, or shows why they cannot be played.
  virtual void Play(int ticket, const std::string& bytes) = 0;
  /// Shows `message` (Japanese, for the player) in place of a replay.
  virtual void Refuse(int ticket, const std::string& message) = 0;
  /// True while the viewer covers the screen.
  virtual bool IsOpen() const = 0;

protected:
  ~ReplayViewer() = default;
};
