#pragma once
// Who owns the frame loop. On the desktop the program does: it loops until it is done. In a
// browser the page does: the program hands it one frame at a time and returns to the page in
// between, so the page can draw, take input and run its own work. The Engine writes its loop as
// one frame and lets this run it either way (src/platform/engine/desktop/ and .../web/).

#include <functional>

class FrameLoop
{
public:
  /// Calls `frame` until it returns false, then `done`. `unpaced` is asked before each frame:
  /// true lets the platform run frames back to back (headless runs, skipping ahead), false
  /// leaves the pace to `frame` on the desktop and to the display in a browser.
  ///
  /// Desktop: everything happens before Run returns, and Run returns true. Browser: Run returns
  /// false at once and the frames come later, from the page; `frame`, `done` and whatever they
  /// use must then outlive the caller's scope. `done` is the last call either way: it may
  /// destroy what `frame` used.
  static bool Run(std::function<bool()> frame, std::function<void()> done, std::function<bool()> unpaced);

  /// True when the display paces the frames (a browser's animation frames): the program then
  /// never sleeps to keep the frame rate.
  static bool IsPacedByDisplay();

  /// Ends the program with `code` once its loop is done (`done` has run). The desktop returns
  /// the code from main instead; a browser's page is told, and stops calling in.
  static void Exit(int code);
};
