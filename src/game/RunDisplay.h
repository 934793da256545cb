#pragma once
// The run's numbers on the play screen. DataManager changes the floor, the score and the HP and
// has them redrawn at once through this interface; GameManager fills it (it owns the labels and
// the bars), so that the store of numbers never includes the screen that shows them.

#include "game/Slot.h"

class RunDisplay : public Slot<RunDisplay>
{
public:
  /// Redraws the floor label; from the second floor of every ten the music changes, and a floor
  /// past today's or the all-time best shows its record cut-in once.
  virtual void UpdateFloor() = 0;
  /// Redraws the EXP counter; `effect` swells it as a gain does.
  virtual void UpdateScore(bool effect) = 0;
  /// Redraws the player's HP and the enemy's attack colour; at 0 HP in play the game over begins
  /// (and may re-enter DataManager through the windows it opens).
  virtual void UpdateHp() = 0;

protected:
  ~RunDisplay() = default;
};
