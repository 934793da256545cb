#pragma once
// Reading and writing what a tween drives: the start value on its first frame, then the value at
// each eased progress. Shakes, jumps and paths shape their motion here too. Used by the
// TweenManager only; getters and setters of number tweens may throw, the manager catches.

struct TweenSlot;
class CatmullRomPath;

class TweenValues
{
public:
  /// Reads the start value and makes a relative end absolute. False when the target is gone.
  /// `path` is the path entry of a path tween, else null.
  static bool Capture(TweenSlot& slot, CatmullRomPath* path);
  /// Writes the value at eased progress `eased` (0 = start, 1 = end; may overshoot).
  /// False when the target is gone.
  static bool Apply(TweenSlot& slot, float eased, const CatmullRomPath* path);
};
