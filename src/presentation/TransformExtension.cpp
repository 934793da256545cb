/*
 * Puts an object at a tween's starting value and hands the rest to Tweens, so a delayed tween
 * waits at its start and not at its end. The position moves write through the SetLocalPos helpers,
 * while scales and rotations are written directly. Objects are dereferenced without a test, so
 * callers must pass a live one.
 */
#include "presentation/TransformExtension.h"

#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"

void TransformExtension::SetLocalPosX(DisplayObject* object, float val)
{
  const Vec3 p = object->GetLocalPosition();
  object->SetLocalPosition({val, p.y, p.z});
}

void TransformExtension::SetLocalPosY(DisplayObject* object, float val)
{
  const Vec3 p = object->GetLocalPosition();
  // The zero depth carries over to DOLocalMoveFromY and DOLocalMoveFromToY, which place the object
  // through here.
  object->SetLocalPosition({p.x, val, 0.0f});
}

void TransformExtension::SetLocalPosXY(DisplayObject* object, float val, float val2)
{
  const Vec3 p = object->GetLocalPosition();
  object->SetLocalPosition({val, val2, p.z});
}

Tween TransformExtension::DOLocalMoveFromX(DisplayObject* object, float from, float time, float delay)
{
  // Read before the jump, because it is the tween's target: at x = 5 with `from` = -3 the object
  // jumps to 2 and slides back to 5.
  const float x = object->GetLocalPosition().x;
  SetLocalPosX(object, x + from);
  return Tweens::DOLocalMoveX(object, x, time).SetDelay(delay);
}

Tween TransformExtension::DOLocalMoveFromY(DisplayObject* object, float from, float time, float delay)
{
  const float y = object->GetLocalPosition().y;
  SetLocalPosY(object, y + from);
  return Tweens::DOLocalMoveY(object, y, time).SetDelay(delay);
}

Tween TransformExtension::DOLocalMoveFromToX(DisplayObject* object, float from, float to, float time, float delay)
{
  SetLocalPosX(object, from);
  return Tweens::DOLocalMoveX(object, to, time).SetDelay(delay);
}

Tween TransformExtension::DOLocalMoveFromToY(DisplayObject* object, float from, float to, float time, float delay)
{
  SetLocalPosY(object, from);
  return Tweens::DOLocalMoveY(object, to, time).SetDelay(delay);
}

Tween TransformExtension::DOScaleFromTo(DisplayObject* object, float from, float to, float time, float delay)
{
  object->SetLocalScale({from, from, 0.0f});
  return Tweens::DOScale(object, to, time).SetDelay(delay);
}

Tween TransformExtension::DOScaleFromToX(DisplayObject* object, float from, float to, float time, float delay)
{
  const Vec3 s = object->GetLocalScale();
  object->SetLocalScale({from, s.y, s.z});
  return Tweens::DOScaleX(object, to, time).SetDelay(delay);
}

Tween TransformExtension::DoScaleUpDown(DisplayObject* object, float scale, float time)
{
  object->SetLocalScale({0.0f, 0.0f, 0.0f});
  const Tween up = Tweens::DOScale(object, scale, time);
  // Delayed by the length of the first tween so the two don't overlap: with `time` 0.2 the growth
  // runs from 0 to 0.2 and the return from 0.2 to 0.4.
  Tweens::DOScale(object, 1.0f, time).SetDelay(time);
  return up;
}

Tween TransformExtension::DoScaleUpDownNow(DisplayObject* object, float scale, float time)
{
  // Serves as both base and return value, so it must be read before the tweens start: (2, 1) with
  // `scale` 1.5 grows to (3, 1.5) and returns to (2, 1).
  const Vec3 s = object->GetLocalScale();
  const Tween up = Tweens::DOScale(object, Vec2{s.x * scale, s.y * scale}, time);
  Tweens::DOScale(object, Vec2{s.x, s.y}, time).SetDelay(time);
  return up;
}

void TransformExtension::DoRotateLoop(DisplayObject* object, float z, float time)
{
  object->SetLocalRotation(object->GetLocalRotation() + z);
  Tweens::DORotate(object, -z, time).SetEase(eEase::TYPE_LINEAR).SetLoops(-1, eLoopType::TYPE_YOYO);
}

void TransformExtension::DoLocalRotateLoop(DisplayObject* object, float z, float time)
{
  object->SetLocalRotation(object->GetLocalRotation() + z);
  Tweens::DOLocalRotate(object, -z, time).SetEase(eEase::TYPE_LINEAR).SetLoops(-1, eLoopType::TYPE_YOYO);
}
