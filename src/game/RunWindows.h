#pragma once
// The windows that a run's end opens, as GameManager needs them: the continue window, the name
// input and the result. WindowManager (windows/) fills it and plugs itself in as it wakes, before
// GameManager; the windows call back into GameManager (Continue, GameOver) when they close.

#include "game/Slot.h"

class RunWindows : public Slot<RunWindows>
{
public:
  /// True when the continue window is on this screen (registered, its root found): ShowContine
  /// then opens it.
  virtual bool CanShowContinue() const = 0;
  /// True when the name input window is on this screen, likewise.
  virtual bool CanShowInputName() const = 0;
  /// Opens the continue window; its buttons end in GameManager's Continue or GameOver.
  virtual void ShowContine() = 0;
  /// Opens the name input window; its close ends in GameManager's GameOver.
  virtual void ShowInputName() = 0;
  /// Opens the result window behind an overlay flash.
  virtual void ShowResult() = 0;

protected:
  ~RunWindows() = default;
};
