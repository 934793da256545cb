#pragma once
// A handle to one tween, delayed call or sequence run by the TweenManager.
//
// The handle is a small value (slot index and generation): copy it freely and keep it in fields.
// Once the tween has ended (finished, killed, or its target destroyed) the handle is dead: every
// call on it does nothing and IsActive() is false, so a late Kill or Complete is always safe.
//
// Setters return the handle so that they chain after a factory:
//   Tweens::DOLocalMoveX(obj, 40.0f, 0.1f).SetEase(eEase::TYPE_LINEAR).SetDelay(0.2f);
// Call the setters in the same frame as the factory: the tween reads its start value on its first
// frame, and delay, loops and relative mode only make sense before that.

#include "platform/core/InlineFunction.h"
#include "platform/tween/Ease.h"

#include <cstdint>

class DisplayObject;

enum class eLoopType
{
  TYPE_RESTART = 0, ///< every loop runs from the start value to the end value
  TYPE_YOYO = 1,    ///< odd loops run back, as if played in reverse (the ease mirrored in time)
};

class Tween
{
public:
  /// A handle to nothing (IsActive() false).
  constexpr Tween() = default;
  constexpr Tween(uint32_t index, uint32_t generation) : m_index(index), m_generation(generation) {}

  /// The curve of each loop; tweens that name none use the manager's default ease.
  Tween SetEase(eEase ease) const;
  /// Seconds to wait (on the tween's clock) before the first loop starts.
  Tween SetDelay(float seconds) const;
  /// `count` loops (−1 = endless: the tween never completes, only Kill ends it).
  Tween SetLoops(int count, eLoopType type = eLoopType::TYPE_RESTART) const;
  /// The end value is an offset from the value the target has when the tween starts.
  Tween SetRelative(bool relative = true) const;
  /// Runs on the real clock instead of the game clock (keeps running at time scale 0).
  Tween SetRealClock(bool real_clock = true) const;
  /// Called once, on the main thread, when the last loop has finished or Complete() was called.
  /// Not called when the tween is killed or its target or bound life is gone. Replaces a
  /// previous completion. Small captures (a pointer or two) are stored without allocation.
  Tween OnComplete(InlineFunction<void()> on_complete) const;
  /// Ties the tween to the current life of `object`: once that object is destroyed or has been
  /// handed out again by the object pool, the tween ends silently (no completion). Use it for
  /// every delayed call and completion that touches a pooled object.
  Tween BindLife(const DisplayObject* object) const;

  /// Ends the tween where it is; with `complete`, first jumps to the end and fires the completion.
  void Kill(bool complete = false) const;
  /// Jumps to the end value of the whole tween (all loops: a yoyo with an even count ends where it
  /// began), then fires the completion and ends the tween. An endless tween ends at the end of a
  /// forward loop (restart) or back at its start (yoyo).
  void Complete() const;

  /// True until the tween has ended.
  bool IsActive() const;
  /// True while the tween moves its target: active and past its delay.
  bool IsPlaying() const;
  /// Seconds played so far, loops included, delay excluded; 0 for a dead handle.
  float GetElapsed() const;

  uint32_t GetIndex() const { return m_index; }
  uint32_t GetGeneration() const { return m_generation; }
  constexpr bool operator==(const Tween&) const = default;

private:
  uint32_t m_index = 0;
  uint32_t m_generation = 0; ///< 0 never names a live tween
};
