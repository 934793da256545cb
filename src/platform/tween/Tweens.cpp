/*
 * Starts tweens by filling in records obtained from the TweenManager. Plain value tweens and
 * shakes go through MakeValue or MakeShake, which check the object and call Make; the other
 * factories call Make themselves. Make gets a slot from the manager, ties it to its object and
 * component, and has the handle filled in for the caller. The target's current value is not read
 * here: only the goal and the shape of the motion are stored, and TweenValues::Capture reads the
 * start later. With a null target or no manager, an assert fires in debug builds; otherwise a
 * default handle comes back.
 */
#include "platform/tween/Tweens.h"

#include "platform/render/CanvasGroup.h"
#include "platform/render/Graphic.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {
/// A new record driving `object` (and `component` of it, if any), or null when nothing can run.
TweenSlot* Make(eTweenKind kind, float time, const DisplayObject* object, Component* component, Tween* handle)
{
  TweenManager* manager = TweenManager::Get();
  assert(manager != nullptr && "make the scene's TweenManager before starting tweens");
  // Reached when asserts are compiled out. Callers test the returned pointer, so they leave their
  // handle as it was constructed.
  if (manager == nullptr) {
    return nullptr;
  }
  TweenSlot& slot = manager->Create(kind, time, handle);
  // Number tweens and delayed calls pass null here. For the others the id is stored, not the
  // pointer, so that DisplayObject::Resolve can tell later whether the object still exists.
  if (object != nullptr) {
    slot.target = object->GetId();
  }
  slot.component = component;
  return &slot;
}

// `to` fills slot->end from index 0, so its length and order must match what TweenValues reads for
// the kind: three values for a move or jump, two for a scale, one for a single axis or a rotation.
Tween MakeValue(eTweenKind kind, DisplayObject* object, std::initializer_list<float> to, float time)
{
  assert(object != nullptr && "tween target is null");
  Tween handle;
  if (object == nullptr) {
    return handle;
  }
  if (TweenSlot* slot = Make(kind, time, object, nullptr, &handle)) {
    std::copy(to.begin(), to.end(), slot->end);
  }
  return handle;
}

// The number of points follows from vibrato and time: 10 per second over 0.5 s gives 5, while over
// 0.1 s it gives 1, which is raised to 2. A negative vibrato counts as 0 and also ends up at 2.
Tween MakeShake(eTweenKind kind, DisplayObject* object, float time, Vec2 strength, int vibrato, float randomness,
                bool fade_out)
{
  assert(object != nullptr && "tween target is null");
  Tween handle;
  if (object == nullptr) {
    return handle;
  }
  if (TweenSlot* slot = Make(kind, time, object, nullptr, &handle)) {
    slot->shake_strength = strength;
    // 180° either way already reaches every direction, and a negative value would swap the bounds
    // of the random range in NextShakePoint.
    slot->shake_randomness = std::clamp(randomness, 0.0f, 180.0f);
    slot->shake_fade_out = fade_out;
    // Swings of the whole shake: at least one out and back to rest.
    slot->shake_points = std::max(2, static_cast<int>(std::lround(std::max(vibrato, 0) * time)));
  }
  return handle;
}
} // namespace

Tween Tweens::DOMove(DisplayObject* object, Vec3 to, float time)
{
  return MakeValue(eTweenKind::TYPE_MOVE, object, {to.x, to.y, to.z}, time);
}

// A single goal in end[0]; the kind tells Apply which axis it belongs to.
Tween Tweens::DOMoveX(DisplayObject* object, float to, float time)
{
  return MakeValue(eTweenKind::TYPE_MOVE_X, object, {to}, time);
}

Tween Tweens::DOMoveY(DisplayObject* object, float to, float time)
{
  return MakeValue(eTweenKind::TYPE_MOVE_Y, object, {to}, time);
}

Tween Tweens::DOLocalMove(DisplayObject* object, Vec3 to, float time)
{
  return MakeValue(eTweenKind::TYPE_LOCAL_MOVE, object, {to.x, to.y, to.z}, time);
}

Tween Tweens::DOLocalMoveX(DisplayObject* object, float to, float time)
{
  return MakeValue(eTweenKind::TYPE_LOCAL_MOVE_X, object, {to}, time);
}

Tween Tweens::DOLocalMoveY(DisplayObject* object, float to, float time)
{
  return MakeValue(eTweenKind::TYPE_LOCAL_MOVE_Y, object, {to}, time);
}

Tween Tweens::DOScale(DisplayObject* object, float to, float time)
{
  // TYPE_SCALE reads two goals, so a uniform scale gives the same one for x and y.
  return MakeValue(eTweenKind::TYPE_SCALE, object, {to, to}, time);
}

Tween Tweens::DOScale(DisplayObject* object, Vec2 to, float time)
{
  return MakeValue(eTweenKind::TYPE_SCALE, object, {to.x, to.y}, time);
}

Tween Tweens::DOScaleX(DisplayObject* object, float to, float time)
{
  return MakeValue(eTweenKind::TYPE_SCALE_X, object, {to}, time);
}

Tween Tweens::DOScaleY(DisplayObject* object, float to, float time)
{
  return MakeValue(eTweenKind::TYPE_SCALE_Y, object, {to}, time);
}

// The degrees are stored as given. Capture settles whether they are a goal or a turn, because
// `relative` can still be set through the returned handle.
Tween Tweens::DORotate(DisplayObject* object, float degrees, float time)
{
  return MakeValue(eTweenKind::TYPE_ROTATE, object, {degrees}, time);
}

Tween Tweens::DOLocalRotate(DisplayObject* object, float degrees, float time)
{
  return MakeValue(eTweenKind::TYPE_LOCAL_ROTATE, object, {degrees}, time);
}

// The slot holds the graphic's object as well as the graphic: Capture and Apply resolve that
// object first and touch the component only if it is found.
Tween Tweens::DOFade(Graphic* graphic, float alpha, float time)
{
  assert(graphic != nullptr && "tween target is null");
  Tween handle;
  if (graphic != nullptr) {
    if (TweenSlot* slot = Make(eTweenKind::TYPE_GRAPHIC_ALPHA, time, graphic->GetObject(), graphic, &handle)) {
      slot->end[0] = alpha;
    }
  }
  return handle;
}

Tween Tweens::DOColor(Graphic* graphic, Color to, float time)
{
  assert(graphic != nullptr && "tween target is null");
  Tween handle;
  if (graphic != nullptr) {
    if (TweenSlot* slot = Make(eTweenKind::TYPE_GRAPHIC_COLOR, time, graphic->GetObject(), graphic, &handle)) {
      // The order r, g, b, a must match the one in which Capture reads the start and Apply writes
      // the colour.
      slot->end[0] = to.r;
      slot->end[1] = to.g;
      slot->end[2] = to.b;
      slot->end[3] = to.a;
    }
  }
  return handle;
}

// Needs its own kind, since Apply casts the component by kind: with TYPE_GRAPHIC_ALPHA the group
// would be treated as a Graphic.
Tween Tweens::DOFade(CanvasGroup* group, float alpha, float time)
{
  assert(group != nullptr && "tween target is null");
  Tween handle;
  if (group != nullptr) {
    if (TweenSlot* slot = Make(eTweenKind::TYPE_GROUP_ALPHA, time, group->GetObject(), group, &handle)) {
      slot->end[0] = alpha;
    }
  }
  return handle;
}

// The slot has no object, so destroying one does not end this tween by itself; whatever the
// callables refer to must live as long as it runs. Capture calls the getter, and each Apply calls
// the setter.
Tween Tweens::DOFloat(InlineFunction<float()> getter, InlineFunction<void(float)> setter, float to, float time)
{
  assert(getter && setter && "a number tween needs a getter and a setter");
  Tween handle;
  if (getter && setter) {
    if (TweenSlot* slot = Make(eTweenKind::TYPE_FLOAT, time, nullptr, nullptr, &handle)) {
      slot->get_float = std::move(getter);
      slot->set_float = std::move(setter);
      slot->end[0] = to;
    }
  }
  return handle;
}

Tween Tweens::DOInt(InlineFunction<int()> getter, InlineFunction<void(int)> setter, int to, float time)
{
  assert(getter && setter && "a number tween needs a getter and a setter");
  Tween handle;
  if (getter && setter) {
    if (TweenSlot* slot = Make(eTweenKind::TYPE_INT, time, nullptr, nullptr, &handle)) {
      slot->get_int = std::move(getter);
      slot->set_int = std::move(setter);
      // Kept as a float because the values in between are fractions; Apply rounds them before it
      // calls the setter.
      slot->end[0] = static_cast<float>(to);
    }
  }
  return handle;
}

Tween Tweens::DOShakePosition(DisplayObject* object, float time, float strength, int vibrato, float randomness,
                              bool fade_out)
{
  return MakeShake(eTweenKind::TYPE_SHAKE_POSITION, object, time, {strength, strength}, vibrato, randomness, fade_out);
}

Tween Tweens::DOShakePosition(DisplayObject* object, float time, Vec2 strength, int vibrato, float randomness,
                              bool fade_out)
{
  return MakeShake(eTweenKind::TYPE_SHAKE_POSITION, object, time, strength, vibrato, randomness, fade_out);
}

Tween Tweens::DOShakeScale(DisplayObject* object, float time, float strength, int vibrato, float randomness,
                           bool fade_out)
{
  return MakeShake(eTweenKind::TYPE_SHAKE_SCALE, object, time, {strength, strength}, vibrato, randomness, fade_out);
}

Tween Tweens::DOShakeScale(DisplayObject* object, float time, Vec2 strength, int vibrato, float randomness,
                           bool fade_out)
{
  return MakeShake(eTweenKind::TYPE_SHAKE_SCALE, object, time, strength, vibrato, randomness, fade_out);
}

Tween Tweens::DOShakeRotation(DisplayObject* object, float time, float strength, int vibrato, float randomness,
                              bool fade_out)
{
  return MakeShake(eTweenKind::TYPE_SHAKE_ROTATION, object, time, {strength, strength}, vibrato, randomness, fade_out);
}

Tween Tweens::DOJump(DisplayObject* object, Vec3 end, float power, int jumps, float time)
{
  Tween handle = MakeValue(eTweenKind::TYPE_JUMP, object, {end.x, end.y, end.z}, time);
  // MakeValue returns only the handle, so the slot is looked up through it. The manager is tested
  // again because MakeValue also returns normally without one.
  if (TweenSlot* slot = TweenManager::Get() != nullptr ? TweenManager::Get()->Find(handle) : nullptr) {
    slot->jump_power = power;
    // With 0 hops HopHeight would stay at 0 and the object would slide along a straight line.
    slot->jump_count = std::max(jumps, 1);
  }
  return handle;
}

Tween Tweens::DOPath(DisplayObject* object, std::span<const Vec3> waypoints, float time, int resolution)
{
  assert(object != nullptr && "tween target is null");
  Tween handle;
  if (object == nullptr) {
    return handle;
  }
  if (TweenSlot* slot = Make(eTweenKind::TYPE_PATH, time, object, nullptr, &handle)) {
    slot->path_resolution = std::max(resolution, 1);
    // Make returned a slot, so the manager exists. The curve is not built yet: it begins at the
    // object's position, which is read in Capture.
    TweenManager::Get()->GetPath(*slot).SetWaypoints(waypoints.data(), waypoints.size());
  }
  return handle;
}

Tween Tweens::DOPath(DisplayObject* object, std::initializer_list<Vec3> waypoints, float time, int resolution)
{
  // The span views the array behind the braces, which lives only until the call ends; that is
  // enough because the points are copied.
  return DOPath(object, std::span<const Vec3>(waypoints.begin(), waypoints.size()), time, resolution);
}

Tween Tweens::DelayedCall(float seconds, InlineFunction<void()> callback, bool real_clock)
{
  Tween handle;
  // The wait is a tween of length `seconds` that drives nothing: Apply returns early for
  // TYPE_CALL, and the callback sits in on_complete.
  if (TweenSlot* slot = Make(eTweenKind::TYPE_CALL, seconds, nullptr, nullptr, &handle)) {
    slot->on_complete = std::move(callback);
    slot->real_clock = real_clock;
  }
  return handle;
}

int Tweens::KillTweensOf(const DisplayObject* object, bool complete)
{
  TweenManager* manager = TweenManager::Get();
  // Without a manager there are no tweens to end, so this answers 0 and, unlike Make, does not
  // assert.
  return manager != nullptr ? manager->KillTweensOf(object, complete) : 0;
}

int Tweens::KillTweensOf(const Component* component, bool complete)
{
  TweenManager* manager = TweenManager::Get();
  return manager != nullptr ? manager->KillTweensOf(component, complete) : 0;
}
