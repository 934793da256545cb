/*
 * Turns calls on a handle into changes of the record it names. The setters look the record up by
 * index and generation on each call and write to it directly, while Kill and Complete are left to
 * the manager. With no manager or a dead handle the lookup gives null, so a setter changes nothing
 * but still returns the handle and the chain goes on.
 */
#include "platform/tween/Tween.h"

#include "platform/scene/DisplayObject.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>

namespace {
TweenSlot* FindSlot(Tween handle)
{
  TweenManager* manager = TweenManager::Get();
  return manager != nullptr ? manager->Find(handle) : nullptr;
}
} // namespace

Tween Tween::SetEase(eEase ease) const
{
  if (TweenSlot* slot = FindSlot(*this)) {
    slot->ease = ease;
  }
  return *this;
}

Tween Tween::SetDelay(float seconds) const
{
  if (TweenSlot* slot = FindSlot(*this)) {
    slot->delay = std::max(seconds, 0.0f);
    // Inside a sequence the timeline plays the delay; it counts from the tween's place there.
    slot->delay_left = slot->sequence >= 0 ? 0.0f : slot->delay;
  }
  return *this;
}

Tween Tween::SetLoops(int count, eLoopType type) const
{
  if (TweenSlot* slot = FindSlot(*this)) {
    // Any negative count becomes −1 and 0 becomes 1, so a tween plays at least one loop.
    slot->loops = count < 0 ? -1 : std::max(count, 1);
    slot->loop_type = type;
    if (count < 0) {
      // The manager needs no null check here, since the slot was found through it.
      TweenManager::Get()->NoteEndlessLoop();
    }
  }
  return *this;
}

Tween Tween::SetRelative(bool relative) const
{
  if (TweenSlot* slot = FindSlot(*this)) {
    slot->relative = relative;
  }
  return *this;
}

Tween Tween::SetRealClock(bool real_clock) const
{
  if (TweenSlot* slot = FindSlot(*this)) {
    slot->real_clock = real_clock;
  }
  return *this;
}

Tween Tween::OnComplete(InlineFunction<void()> on_complete) const
{
  if (TweenSlot* slot = FindSlot(*this)) {
    slot->on_complete = std::move(on_complete);
  }
  return *this;
}

Tween Tween::BindLife(const DisplayObject* object) const
{
  if (TweenSlot* slot = FindSlot(*this)) {
    if (object == nullptr) {
      // Bound to nothing: the life is over before it began.
      slot->life_bound = true;
      slot->life_object = {};
    } else {
      slot->life_bound = true;
      slot->life_object = object->GetId();
      // The id alone would still match after the object pool hands the same object out again; the
      // life number tells the two uses apart.
      slot->life = object->GetLife();
    }
  }
  return *this;
}

void Tween::Kill(bool complete) const
{
  if (TweenManager* manager = TweenManager::Get()) {
    manager->Kill(*this, complete);
  }
}

void Tween::Complete() const
{
  if (TweenManager* manager = TweenManager::Get()) {
    manager->Complete(*this);
  }
}

bool Tween::IsActive() const
{
  return FindSlot(*this) != nullptr;
}

bool Tween::IsPlaying() const
{
  const TweenSlot* slot = FindSlot(*this);
  // A tween still in its delay is active but not yet started, so this is false where IsActive is
  // true.
  return slot != nullptr && slot->started;
}

float Tween::GetElapsed() const
{
  const TweenSlot* slot = FindSlot(*this);
  if (slot == nullptr) {
    return 0.0f;
  }
  // In the third loop (index 2) of 0.5 s each, 0.1 s in, this gives 2 × 0.5 + 0.1 = 1.1.
  return static_cast<float>(slot->loop_index) * slot->duration + slot->position;
}
