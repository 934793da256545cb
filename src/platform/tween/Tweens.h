#pragma once
// The tween factories: each starts one tween on a display object, a graphic, a group or a
// number, and returns its handle for setters (ease, delay, loops, completion). Tweens play from
// the next frame on, read their start value when their delay is over, and use the default ease
// (TweenManager::SetDefaultEase) unless given one. A tween whose object is destroyed ends
// silently. Main thread only; the scene's TweenManager must exist.
//
// Positions are in world or local units as named, rotations in degrees about the depth axis,
// times in seconds.

#include "platform/core/InlineFunction.h"
#include "platform/core/Types.h"
#include "platform/tween/Tween.h"

#include <initializer_list>
#include <span>

class CanvasGroup;
class Component;
class DisplayObject;
class Graphic;

class Tweens
{
public:
  // Moves. The depth of a whole-position move is tweened too; one-axis moves leave the others
  // free for other tweens.
  static Tween DOMove(DisplayObject* object, Vec3 to, float time);
  static Tween DOMoveX(DisplayObject* object, float to, float time);
  static Tween DOMoveY(DisplayObject* object, float to, float time);
  static Tween DOLocalMove(DisplayObject* object, Vec3 to, float time);
  static Tween DOLocalMoveX(DisplayObject* object, float to, float time);
  static Tween DOLocalMoveY(DisplayObject* object, float to, float time);

  // Local scale (x and y; the depth scale is left alone).
  static Tween DOScale(DisplayObject* object, float to, float time);
  static Tween DOScale(DisplayObject* object, Vec2 to, float time);
  static Tween DOScaleX(DisplayObject* object, float to, float time);
  static Tween DOScaleY(DisplayObject* object, float to, float time);

  /// World rotation to `degrees` the short way round; with SetRelative, turns by `degrees`
  /// exactly (−360 is one full turn).
  static Tween DORotate(DisplayObject* object, float degrees, float time);
  static Tween DOLocalRotate(DisplayObject* object, float degrees, float time);

  // Alpha and colour (the colour's alpha included) of an image or label, and group alpha.
  static Tween DOFade(Graphic* graphic, float alpha, float time);
  static Tween DOColor(Graphic* graphic, Color to, float time);
  static Tween DOFade(CanvasGroup* group, float alpha, float time);

  /// A number counted from getter() to `to`, written through setter() every frame (rounded for
  /// DOInt). The callables are kept until the tween ends; small captures do not allocate.
  static Tween DOFloat(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to, float time);
  static Tween DOInt(InlineFunction<int()> getter, InlineFunction<void(int)> setter, int to, float time);

  /// Shakes the local position around where it is when the shake starts, and ends there
  /// (shakes are always about the start: SetRelative changes nothing).
  /// `strength`: the largest offset (per axis for the Vec2 form); `vibrato`: vibrations per
  /// second; `randomness`: how far (degrees) each swing may stray from straight back;
  /// `fade_out`: the swings shrink to nothing by the end.
  static Tween DOShakePosition(DisplayObject* object, float time, float strength, int vibrato = 10,
                               float randomness = 90.0f, bool fade_out = true);
  static Tween DOShakePosition(DisplayObject* object, float time, Vec2 strength, int vibrato = 10,
                               float randomness = 90.0f, bool fade_out = true);
  /// The same on the local scale.
  static Tween DOShakeScale(DisplayObject* object, float time, float strength, int vibrato = 10,
                            float randomness = 90.0f, bool fade_out = true);
  static Tween DOShakeScale(DisplayObject* object, float time, Vec2 strength, int vibrato = 10,
                            float randomness = 90.0f, bool fade_out = true);
  /// The same on the local rotation; `strength` in degrees.
  static Tween DOShakeRotation(DisplayObject* object, float time, float strength, int vibrato = 10,
                               float randomness = 90.0f, bool fade_out = true);

  /// World position to `end` in `jumps` hops of height `power` (world units), landing exactly at
  /// `end`; with SetRelative, `end` is an offset from the start.
  static Tween DOJump(DisplayObject* object, Vec3 end, float power, int jumps, float time);

  /// World position along a Catmull-Rom curve from where the object is when the tween starts
  /// through every waypoint, ending exactly at the last, at constant speed along the curve
  /// (`resolution` samples per stretch between two points). With SetRelative, the waypoints are
  /// offsets from the start. The points are copied.
  static Tween DOPath(DisplayObject* object, std::span<const Vec3> waypoints, float time, int resolution = 10);
  static Tween DOPath(DisplayObject* object, std::initializer_list<Vec3> waypoints, float time, int resolution = 10);

  /// Calls `callback` once after `seconds` of game time (or real time with `real_clock`).
  /// The handle can Kill it, or BindLife it to a pooled object so that it is dropped when that
  /// object's life is over.
  static Tween DelayedCall(float seconds, InlineFunction<void()> callback, bool real_clock = false);

  /// Ends every tween driving `object` or one of its graphics or groups; with `complete` each
  /// jumps to its end and fires its completion first. Returns how many ended.
  static int KillTweensOf(const DisplayObject* object, bool complete = false);
  /// Ends every tween driving `component`.
  static int KillTweensOf(const Component* component, bool complete = false);
};
