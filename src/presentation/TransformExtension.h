#pragma once
// The shared moves, scales and swings of every screen. Each operation sets its starting value at
// once and starts its tweens (which play from the next frame, with the default ease unless named);
// those that return a tween hand it back for an ease, a delay or a completion. Where a whole
// position or scale is written at once its depth becomes 0; SetLocalPosX and SetLocalPosXY leave
// the depth alone. Main thread only; the TweenManager must exist.

#include "platform/tween/Tween.h"

class DisplayObject;

class TransformExtension
{
public:
  static void SetLocalPosX(DisplayObject* object, float val);
  /// Writes the whole local position: (x, val, 0).
  static void SetLocalPosY(DisplayObject* object, float val);
  static void SetLocalPosXY(DisplayObject* object, float val, float val2);

  /// Jumps `from` units aside on x and slides back to where it was over `time`, after `delay`.
  static Tween DOLocalMoveFromX(DisplayObject* object, float from, float time, float delay);
  static Tween DOLocalMoveFromY(DisplayObject* object, float from, float time, float delay);
  /// Local x = `from` at once, then to `to` over `time`, after `delay`.
  static Tween DOLocalMoveFromToX(DisplayObject* object, float from, float to, float time, float delay);
  static Tween DOLocalMoveFromToY(DisplayObject* object, float from, float to, float time, float delay);
  /// Scale (`from`, `from`) at once, then uniformly to `to`.
  static Tween DOScaleFromTo(DisplayObject* object, float from, float to, float time, float delay);
  /// Only the x scale: `from` at once, then to `to`; y is kept.
  static Tween DOScaleFromToX(DisplayObject* object, float from, float to, float time, float delay);
  /// Pops in from scale 0: to `scale` over `time`, then to 1 over `time`. Returns the first half;
  /// the second half is timed on its own, so give the returned tween no delay.
  static Tween DoScaleUpDown(DisplayObject* object, float scale, float time);
  /// From the current scale s to s × `scale` over `time` and back to s. Returns the first half.
  static Tween DoScaleUpDownNow(DisplayObject* object, float scale, float time);
  /// Turns by `z` degrees at once, then swings between +`z` and −`z` (world rotation), `time` per
  /// half swing, linear, without end: only killing the object's tweens stops it.
  static void DoRotateLoop(DisplayObject* object, float z, float time);
  /// The same on the local rotation.
  static void DoLocalRotateLoop(DisplayObject* object, float z, float time);
};
