#pragma once
// Sharing as the run needs it: the defeat's screenshot taken as the game over begins, and the
// play screen's share button. SocialManager (services/) fills it and plugs itself in as it wakes;
// without it (a build without services) neither happens.

#include "game/Slot.h"

class RunShare : public Slot<RunShare>
{
public:
  /// Captures the screen for the result's share, at the end of this frame.
  virtual void ScreenShotResult() = 0;
  /// Opens the share sheet with the play screen's text (SocialManager's Twitter, TYPE_PLAY).
  virtual void TwitterPlay() = 0;

protected:
  ~RunShare() = default;
};
