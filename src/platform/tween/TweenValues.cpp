/*
 * Turns the record of a tween into motion on its target, in two phases that share the slot.
 * Capture comes first: it reads the current value into slot.start and makes slot.end an absolute
 * goal, or sets up the shake or path state. Apply then maps an eased progress to a value between
 * the two and writes it to the display object, the component or the setter. A shake keeps its
 * running state in the slot from one Apply to the next, so its result depends on the calls before;
 * a hop is worked out from the progress alone.
 */
#include "platform/tween/TweenValues.h"

#include "platform/core/Random.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Graphic.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/CatmullRomPath.h"
#include "platform/tween/TweenData.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float PI = 3.14159265358979f;

// `t` is not clamped, so an ease that overshoots carries the value past the end: from 0 to 10, t =
// 1.1 gives 11.
float Lerp(float a, float b, float t)
{
  return a + (b - a) * t;
}

Vec3 LerpVec3(const float* a, const float* b, float t)
{
  return {Lerp(a[0], b[0], t), Lerp(a[1], b[1], t), Lerp(a[2], b[2], t)};
}

/// How many of start/end a kind uses (the rest stay 0).
int ValueCount(eTweenKind kind)
{
  // Capture adds the start to this many entries of a relative end. A path returns 0 because its
  // waypoints are shifted instead; one-axis, rotation, alpha and number kinds fall to the default
  // of 1.
  switch (kind) {
  case eTweenKind::TYPE_MOVE:
  case eTweenKind::TYPE_LOCAL_MOVE:
  case eTweenKind::TYPE_JUMP:
  case eTweenKind::TYPE_SHAKE_POSITION: return 3;
  case eTweenKind::TYPE_SCALE:
  case eTweenKind::TYPE_SHAKE_SCALE: return 2;
  case eTweenKind::TYPE_GRAPHIC_COLOR: return 4;
  case eTweenKind::TYPE_NONE:
  case eTweenKind::TYPE_CALL:
  case eTweenKind::TYPE_SEQUENCE:
  case eTweenKind::TYPE_PATH: return 0;
  default: return 1;
  }
}

void SetStart(TweenSlot& slot, Vec3 v)
{
  slot.start[0] = v.x;
  slot.start[1] = v.y;
  slot.start[2] = v.z;
}

/// Point `i` of a shake, drawn when the shake reaches it: each swings roughly opposite to the
/// one before (180° plus up to `randomness` either way); with fade-out they shrink to nothing.
Vec2 NextShakePoint(TweenSlot& slot, int i)
{
  // No random draw here, so the shake ends at offset zero whatever came before.
  if (i >= slot.shake_points - 1) {
    return {}; // the last point is the rest position
  }
  if (i == 0) {
    slot.shake_angle = Random::Range(0.0f, 360.0f);
  } else {
    // With a randomness of 0 the swings go back and forth along one line. The angle may grow past
    // 360°, which cosine and sine take as it is.
    slot.shake_angle += 180.0f + Random::Range(-slot.shake_randomness, slot.shake_randomness);
  }
  // With 5 points the sizes are 1, 0.75, 0.5 and 0.25, then rest. MakeShake sets at least 2
  // points, which keeps the divisor at 1 or more.
  const float size = slot.shake_fade_out ? 1.0f - static_cast<float>(i) / (slot.shake_points - 1) : 1.0f;
  const float rad = slot.shake_angle * PI / 180.0f;
  return {std::cos(rad) * slot.shake_strength.x * size, std::sin(rad) * slot.shake_strength.y * size};
}

// Moves in a straight line between the last two points drawn. With 10 points, eased 0.37 gives
// progress 3.7: point 3 and f = 0.7, so seven tenths of the way from point 2 to point 3.
Vec2 ShakeOffset(TweenSlot& slot, float eased)
{
  const float progress = std::clamp(eased, 0.0f, 1.0f) * slot.shake_points;
  // At eased 1 the progress equals shake_points, one past the last index. The cap stays on the
  // last point and leaves f at 1, which is the rest position.
  const int point = std::min(static_cast<int>(progress), slot.shake_points - 1);
  const float f = progress - point;
  if (point < slot.shake_point) {
    // Played backwards (a loop or a yoyo): start a fresh shake from rest.
    slot.shake_point = -1;
    slot.shake_to = {};
  }
  // One long frame can pass several points. Each is still drawn in turn, since its angle builds on
  // the one before and shake_from must be the point just before the current one.
  while (slot.shake_point < point) {
    slot.shake_point++;
    slot.shake_from = slot.shake_to;
    slot.shake_to = NextShakePoint(slot, slot.shake_point);
  }
  return slot.shake_from + (slot.shake_to - slot.shake_from) * std::min(f, 1.0f);
}

/// Height of the hops at progress t: `count` parabolic arcs of height 1, landing at t = 1.
float HopHeight(float t, int count)
{
  // Past the end u would wrap round and begin another hop, so an overshooting ease stays on the
  // ground instead.
  if (t <= 0.0f || t >= 1.0f) {
    return 0.0f;
  }
  const float f = t * count;
  const float u = f - std::floor(f);
  // With 2 hops, t = 0.25 gives u = 0.5 and the full height 1; t = 0.5 gives u = 0, the landing
  // between the hops.
  return 4.0f * u * (1.0f - u);
}
} // namespace

// A relative slot must be captured once only: `relative` stays set, so a second call would add the
// start to the end, or to the waypoints, again.
bool TweenValues::Capture(TweenSlot& slot, CatmullRomPath* path)
{
  const eTweenKind kind = slot.kind;
  if (kind == eTweenKind::TYPE_FLOAT) {
    slot.start[0] = slot.get_float();
  } else if (kind == eTweenKind::TYPE_INT) {
    slot.start[0] = static_cast<float>(slot.get_int());
  } else if (kind != eTweenKind::TYPE_CALL && kind != eTweenKind::TYPE_SEQUENCE) {
    DisplayObject* object = DisplayObject::Resolve(slot.target);
    if (object == nullptr) {
      return false;
    }
    switch (kind) {
    case eTweenKind::TYPE_MOVE:
    case eTweenKind::TYPE_JUMP: SetStart(slot, object->GetPosition()); break;
    case eTweenKind::TYPE_MOVE_X: slot.start[0] = object->GetPosition().x; break;
    case eTweenKind::TYPE_MOVE_Y: slot.start[0] = object->GetPosition().y; break;
    case eTweenKind::TYPE_LOCAL_MOVE:
    case eTweenKind::TYPE_SHAKE_POSITION: SetStart(slot, object->GetLocalPosition()); break;
    case eTweenKind::TYPE_LOCAL_MOVE_X: slot.start[0] = object->GetLocalPosition().x; break;
    case eTweenKind::TYPE_LOCAL_MOVE_Y: slot.start[0] = object->GetLocalPosition().y; break;
    case eTweenKind::TYPE_SCALE:
    case eTweenKind::TYPE_SHAKE_SCALE: SetStart(slot, object->GetLocalScale()); break;
    case eTweenKind::TYPE_SCALE_X: slot.start[0] = object->GetLocalScale().x; break;
    case eTweenKind::TYPE_SCALE_Y: slot.start[0] = object->GetLocalScale().y; break;
    case eTweenKind::TYPE_ROTATE: slot.start[0] = object->GetRotation(); break;
    case eTweenKind::TYPE_LOCAL_ROTATE:
    case eTweenKind::TYPE_SHAKE_ROTATION: slot.start[0] = object->GetLocalRotation(); break;
    case eTweenKind::TYPE_GRAPHIC_ALPHA: slot.start[0] = static_cast<Graphic*>(slot.component)->GetAlpha(); break;
    case eTweenKind::TYPE_GRAPHIC_COLOR: {
      const Color c = static_cast<Graphic*>(slot.component)->GetColor();
      slot.start[0] = c.r;
      slot.start[1] = c.g;
      slot.start[2] = c.b;
      slot.start[3] = c.a;
      break;
    }
    case eTweenKind::TYPE_GROUP_ALPHA: slot.start[0] = static_cast<CanvasGroup*>(slot.component)->GetAlpha(); break;
    case eTweenKind::TYPE_PATH: {
      const Vec3 from = object->GetPosition();
      SetStart(slot, from);
      // Offsets have to become world points before Build makes the curve from them.
      if (slot.relative) {
        path->OffsetWaypoints(from);
      }
      path->Build(from, slot.path_resolution);
      break;
    }
    default: break;
    }
  }

  const bool shake = kind == eTweenKind::TYPE_SHAKE_POSITION || kind == eTweenKind::TYPE_SHAKE_SCALE ||
                     kind == eTweenKind::TYPE_SHAKE_ROTATION;
  // Tested before `relative`, so that flag has no effect on shakes. A shake_point of -1 means
  // nothing is drawn yet, and a zero shake_to lets the first swing leave from rest.
  if (shake) {
    slot.shake_point = -1;
    slot.shake_to = {};
  } else if (slot.relative) {
    for (int i = 0; i < ValueCount(kind); ++i) {
      slot.end[i] += slot.start[i];
    }
  } else if (kind == eTweenKind::TYPE_ROTATE || kind == eTweenKind::TYPE_LOCAL_ROTATE) {
    // An absolute rotation takes the short way round (from 170° to −170° is 20°, not 340°).
    slot.end[0] = slot.start[0] + std::remainder(slot.end[0] - slot.start[0], 360.0f);
  }
  return true;
}

bool TweenValues::Apply(TweenSlot& slot, float eased, const CatmullRomPath* path)
{
  const eTweenKind kind = slot.kind;
  const float value = Lerp(slot.start[0], slot.end[0], eased);
  if (kind == eTweenKind::TYPE_FLOAT) {
    slot.set_float(value);
    return true;
  }
  if (kind == eTweenKind::TYPE_INT) {
    // Rounds to the nearest number: 2.6 becomes 3, where a plain cast would give 2.
    slot.set_int(static_cast<int>(std::lround(value)));
    return true;
  }
  if (kind == eTweenKind::TYPE_CALL || kind == eTweenKind::TYPE_SEQUENCE) {
    return true;
  }
  // Looked up on each call, as the object may have been destroyed since the last one.
  DisplayObject* object = DisplayObject::Resolve(slot.target);
  if (object == nullptr) {
    return false;
  }
  switch (kind) {
  case eTweenKind::TYPE_MOVE: object->SetPosition(LerpVec3(slot.start, slot.end, eased)); break;
  // Reads the position afresh and replaces one axis, so another tween can drive the other axis
  // meanwhile.
  case eTweenKind::TYPE_MOVE_X: {
    Vec3 p = object->GetPosition();
    p.x = value;
    object->SetPosition(p);
    break;
  }
  case eTweenKind::TYPE_MOVE_Y: {
    Vec3 p = object->GetPosition();
    p.y = value;
    object->SetPosition(p);
    break;
  }
  case eTweenKind::TYPE_LOCAL_MOVE: object->SetLocalPosition(LerpVec3(slot.start, slot.end, eased)); break;
  case eTweenKind::TYPE_LOCAL_MOVE_X: {
    Vec3 p = object->GetLocalPosition();
    p.x = value;
    object->SetLocalPosition(p);
    break;
  }
  case eTweenKind::TYPE_LOCAL_MOVE_Y: {
    Vec3 p = object->GetLocalPosition();
    p.y = value;
    object->SetLocalPosition(p);
    break;
  }
  case eTweenKind::TYPE_SCALE: {
    const Vec3 s = object->GetLocalScale();
    object->SetLocalScale({value, Lerp(slot.start[1], slot.end[1], eased), s.z});
    break;
  }
  case eTweenKind::TYPE_SCALE_X: {
    Vec3 s = object->GetLocalScale();
    s.x = value;
    object->SetLocalScale(s);
    break;
  }
  case eTweenKind::TYPE_SCALE_Y: {
    Vec3 s = object->GetLocalScale();
    s.y = value;
    object->SetLocalScale(s);
    break;
  }
  case eTweenKind::TYPE_ROTATE: object->SetRotation(value); break;
  case eTweenKind::TYPE_LOCAL_ROTATE: object->SetLocalRotation(value); break;
  case eTweenKind::TYPE_GRAPHIC_ALPHA: static_cast<Graphic*>(slot.component)->SetAlpha(value); break;
  case eTweenKind::TYPE_GRAPHIC_COLOR:
    static_cast<Graphic*>(slot.component)
        ->SetColor({value, Lerp(slot.start[1], slot.end[1], eased), Lerp(slot.start[2], slot.end[2], eased),
                    Lerp(slot.start[3], slot.end[3], eased)});
    break;
  case eTweenKind::TYPE_GROUP_ALPHA: static_cast<CanvasGroup*>(slot.component)->SetAlpha(value); break;
  case eTweenKind::TYPE_SHAKE_POSITION: {
    const Vec2 offset = ShakeOffset(slot, eased);
    // Added to the captured start, not to the current position, so offsets do not pile up from
    // frame to frame.
    object->SetLocalPosition({slot.start[0] + offset.x, slot.start[1] + offset.y, slot.start[2]});
    break;
  }
  case eTweenKind::TYPE_SHAKE_SCALE: {
    const Vec2 offset = ShakeOffset(slot, eased);
    const Vec3 s = object->GetLocalScale();
    object->SetLocalScale({slot.start[0] + offset.x, slot.start[1] + offset.y, s.z});
    break;
  }
  // A rotation has one axis, so only the x part of the offset is used.
  case eTweenKind::TYPE_SHAKE_ROTATION: object->SetLocalRotation(slot.start[0] + ShakeOffset(slot, eased).x); break;
  case eTweenKind::TYPE_JUMP: {
    Vec3 p = LerpVec3(slot.start, slot.end, eased);
    // The hop rides on the straight line from start to end, so jump_power is the height above that
    // line.
    p.y += slot.jump_power * HopHeight(eased, slot.jump_count);
    object->SetPosition(p);
    break;
  }
  case eTweenKind::TYPE_PATH: object->SetPosition(path->Evaluate(eased)); break;
  default: break;
  }
  return true;
}
