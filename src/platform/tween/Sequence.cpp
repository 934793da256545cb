/*
 * Builds a timeline inside a TweenManager record that is itself a tween. The handle holds no
 * timeline state, which is why the building methods can be const. Append, Join, Insert and the
 * callback variants only choose a start time and meet in Add, which adopts the tween, stretches
 * the duration and files the entry by start time. Two values steer the placing: the record's
 * duration, where the next Append goes, and last_start, where the next Join goes. On a dead handle
 * the calls change nothing.
 */
#include "platform/tween/Sequence.h"

#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cassert>

Sequence Sequence::Create()
{
  TweenManager* manager = TweenManager::Get();
  assert(manager != nullptr && "make the scene's TweenManager before starting sequences");
  if (manager == nullptr) {
    return {};
  }
  Tween handle;
  // The duration starts at zero and grows with each entry, so the first Append lands at 0.
  manager->Create(eTweenKind::TYPE_SEQUENCE, 0.0f, &handle);
  return Sequence(handle);
}

Sequence Sequence::Add(float at, Tween tween, InlineFunction<void()> callback) const
{
  TweenManager* manager = TweenManager::Get();
  TweenSlot* slot = manager != nullptr ? manager->Find(m_tween) : nullptr;
  if (slot == nullptr) {
    return *this;
  }
  assert(!slot->started && "build a sequence in the frame it was made, before it starts");
  SequenceItem item;
  item.start = std::max(at, 0.0f);
  // A set callback is what marks a callback entry; its length stays 0 and the tween argument is
  // ignored.
  if (callback) {
    item.callback = std::move(callback);
  } else {
    if (manager->Find(tween) == nullptr) {
      return *this; // a tween that already ended adds nothing
    }
    // From here the sequence drives the tween; the length returned covers its delay and loops, so
    // those must be set beforehand.
    item.length = manager->Adopt(m_tween, tween);
    item.tween = tween;
  }
  SequenceData& data = manager->GetSequence(*slot);
  // Callbacks and inserts move this too, so a Join after either starts beside it.
  data.last_start = item.start;
  // With a duration of 0.5, an entry at 0.2 lasting 0.1 changes nothing, while one at 0.4 lasting
  // 0.3 stretches it to 0.7.
  slot->duration = std::max(slot->duration, item.start + item.length);
  // Entries stay in order of start time, and in order of adding among equal starts.
  const auto place = std::upper_bound(data.items.begin(), data.items.end(), item.start,
                                      [](float start, const SequenceItem& other) { return start < other.start; });
  data.items.insert(place, std::move(item));
  return *this;
}

Sequence Sequence::Append(Tween tween) const
{
  return Add(GetDuration(), tween, nullptr);
}

Sequence Sequence::Join(Tween tween) const
{
  TweenManager* manager = TweenManager::Get();
  TweenSlot* slot = manager != nullptr ? manager->Find(m_tween) : nullptr;
  if (slot == nullptr) {
    return *this;
  }
  return Add(manager->GetSequence(*slot).last_start, tween, nullptr);
}

Sequence Sequence::Insert(float at, Tween tween) const
{
  return Add(at, tween, nullptr);
}

Sequence Sequence::AppendInterval(float seconds) const
{
  TweenManager* manager = TweenManager::Get();
  TweenSlot* slot = manager != nullptr ? manager->Find(m_tween) : nullptr;
  if (slot == nullptr) {
    return *this;
  }
  assert(!slot->started && "build a sequence in the frame it was made, before it starts");
  // The pause counts as the last entry: at duration 0.4, a pause of 0.5 makes a following Join
  // start at 0.4 and a following Append at 0.9.
  manager->GetSequence(*slot).last_start = slot->duration;
  slot->duration += std::max(seconds, 0.0f);
  return *this;
}

Sequence Sequence::AppendCallback(InlineFunction<void()> callback) const
{
  if (!callback) {
    return *this;
  }
  return Add(GetDuration(), Tween{}, std::move(callback));
}

Sequence Sequence::InsertCallback(float at, InlineFunction<void()> callback) const
{
  if (!callback) {
    return *this;
  }
  return Add(at, Tween{}, std::move(callback));
}

Sequence Sequence::PrependInterval(float seconds) const
{
  TweenManager* manager = TweenManager::Get();
  TweenSlot* slot = manager != nullptr ? manager->Find(m_tween) : nullptr;
  if (slot == nullptr) {
    return *this;
  }
  assert(!slot->started && "build a sequence in the frame it was made, before it starts");
  seconds = std::max(seconds, 0.0f);
  SequenceData& data = manager->GetSequence(*slot);
  // Shifting every start by the same amount keeps the list sorted, so nothing has to be inserted
  // again.
  for (SequenceItem& item : data.items) {
    item.start += seconds;
  }
  // Moves along with the entries, so a later Join still meets the entry it would have met before.
  data.last_start += seconds;
  slot->duration += seconds;
  return *this;
}

Sequence Sequence::SetDelay(float seconds) const
{
  m_tween.SetDelay(seconds);
  return *this;
}

Sequence Sequence::SetLoops(int count, eLoopType type) const
{
  m_tween.SetLoops(count, type);
  return *this;
}

Sequence Sequence::SetRealClock(bool real_clock) const
{
  m_tween.SetRealClock(real_clock);
  return *this;
}

Sequence Sequence::OnComplete(InlineFunction<void()> on_complete) const
{
  m_tween.OnComplete(std::move(on_complete));
  return *this;
}

Sequence Sequence::BindLife(const DisplayObject* object) const
{
  m_tween.BindLife(object);
  return *this;
}

float Sequence::GetDuration() const
{
  TweenManager* manager = TweenManager::Get();
  const TweenSlot* slot = manager != nullptr ? manager->Find(m_tween) : nullptr;
  return slot != nullptr ? slot->duration : 0.0f;
}
