#pragma once
// A timeline of tweens and callbacks that plays as one tween: Append puts an entry after
// everything so far, Join starts it with the entry added last, Insert at a given second.
//
//   Sequence::Create()
//       .Append(Tweens::DOFade(image, 0.5f, 0.2f))
//       .Append(Tweens::DOFade(image, 1.0f, 0.2f))
//       .OnComplete([this] { ... });
//
// Build it in the frame it was made (it starts in the next one), from tweens made that frame and
// fully set up (ease, delay, loops): a tween's delay and loops fix its place on the timeline.
// Its tweens then belong to it: they start when the timeline reaches them (reading their start
// value then), follow the sequence's clock, loops and Kill, and an endless one plays one loop.
// The handle is a Tween underneath, as safe after the end as any tween handle.

#include "platform/core/InlineFunction.h"
#include "platform/tween/Tween.h"

class Sequence
{
public:
  /// A handle to nothing.
  constexpr Sequence() = default;

  /// A new, empty sequence (uses one of the sequences reserved in TweenManager::SetCapacity).
  static Sequence Create();

  /// `tween` after the end of everything added so far.
  Sequence Append(Tween tween) const;
  /// `tween` at the same time as the entry added last (Append, Join, Insert or a callback).
  Sequence Join(Tween tween) const;
  /// `tween` at `at` seconds from the start of the timeline.
  Sequence Insert(float at, Tween tween) const;
  /// A pause after the end of everything added so far.
  Sequence AppendInterval(float seconds) const;
  /// A call after the end of everything added so far; it runs each time play passes it forwards.
  Sequence AppendCallback(InlineFunction<void()> callback) const;
  /// A call at `at` seconds from the start of the timeline.
  Sequence InsertCallback(float at, InlineFunction<void()> callback) const;
  /// A pause before everything added so far (all entries move later).
  Sequence PrependInterval(float seconds) const;

  // As on Tween.
  Sequence SetDelay(float seconds) const;
  Sequence SetLoops(int count, eLoopType type = eLoopType::TYPE_RESTART) const;
  Sequence SetRealClock(bool real_clock = true) const;
  Sequence OnComplete(InlineFunction<void()> on_complete) const;
  Sequence BindLife(const DisplayObject* object) const;
  void Kill(bool complete = false) const { m_tween.Kill(complete); }
  void Complete() const { m_tween.Complete(); }
  bool IsActive() const { return m_tween.IsActive(); }
  float GetElapsed() const { return m_tween.GetElapsed(); }
  /// Seconds of one loop of the timeline.
  float GetDuration() const;

  /// The sequence as a plain tween handle (to keep in a Tween field).
  Tween AsTween() const { return m_tween; }
  operator Tween() const { return m_tween; }

private:
  explicit Sequence(Tween tween) : m_tween(tween) {}
  Sequence Add(float at, Tween tween, InlineFunction<void()> callback) const;

  Tween m_tween;
};
