#pragma once
// The TweenManager's records of running tweens and sequences. Game code never sees these; it
// holds Tween and Sequence handles. The factories (Tweens) fill a record right after the manager
// hands it out, before the tween's first frame.

#include "platform/core/InlineFunction.h"
#include "platform/core/Types.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

#include <cstdint>
#include <vector>

class Component;

/// What a tween drives; decides how its start value is read and how a value is written.
enum class eTweenKind : uint8_t
{
  TYPE_NONE = 0, ///< a free record
  TYPE_CALL,     ///< a delayed call: no value, only time and the completion
  TYPE_SEQUENCE, ///< a timeline of other tweens and callbacks
  TYPE_MOVE,     ///< world position
  TYPE_MOVE_X,
  TYPE_MOVE_Y,
  TYPE_LOCAL_MOVE, ///< local position
  TYPE_LOCAL_MOVE_X,
  TYPE_LOCAL_MOVE_Y,
  TYPE_SCALE, ///< local x and y scale
  TYPE_SCALE_X,
  TYPE_SCALE_Y,
  TYPE_ROTATE, ///< world rotation, degrees
  TYPE_LOCAL_ROTATE,
  TYPE_GRAPHIC_ALPHA,
  TYPE_GRAPHIC_COLOR,
  TYPE_GROUP_ALPHA,
  TYPE_FLOAT, ///< a number through a getter and a setter
  TYPE_INT,
  TYPE_SHAKE_POSITION, ///< local position around where it started
  TYPE_SHAKE_SCALE,
  TYPE_SHAKE_ROTATION,
  TYPE_JUMP, ///< world position in hops
  TYPE_PATH, ///< world position along a Catmull-Rom curve
};

struct TweenSlot
{
  uint32_t generation = 0; ///< matches the handles of the tween in this record; 0 while free
  eTweenKind kind = eTweenKind::TYPE_NONE;
  eEase ease = eEase::TYPE_OUT_QUAD;
  eLoopType loop_type = eLoopType::TYPE_RESTART;
  bool started = false; ///< the start value has been read (the delay is over)
  bool relative = false;
  bool real_clock = false;
  bool life_bound = false;

  int loops = 1;      ///< −1 = endless
  int loop_index = 0; ///< loop being played
  float delay = 0.0f;
  float delay_left = 0.0f;
  float duration = 0.0f;     ///< of one loop
  float position = 0.0f;     ///< seconds into the current loop
  int64_t created_frame = 0; ///< the first step comes in a later frame

  ObjectId target;                ///< object driven (or owning the component driven)
  Component* component = nullptr; ///< graphic or group for fades and colours
  ObjectId life_object;           ///< BindLife: the object whose life this tween belongs to
  uint32_t life = 0;

  int sequence = -1;        ///< record of the sequence that drives this tween, −1 at top level
  int data = -1;            ///< path entry (TYPE_PATH) or sequence entry (TYPE_SEQUENCE)
  float child_time = -1.0f; ///< where the sequence last put this tween, in its own seconds

  float start[4] = {0, 0, 0, 0}; ///< value read on the first frame
  float end[4] = {0, 0, 0, 0};   ///< value at the end (made absolute on the first frame)

  // Shakes: random points around the start, `points` of them over the duration, the last one
  // back at rest; `point` is the point being approached, between `shake_from` and `shake_to`.
  Vec2 shake_strength;
  float shake_randomness = 90.0f;
  int shake_points = 2;
  bool shake_fade_out = true;
  int shake_point = -1;
  float shake_angle = 0.0f;
  Vec2 shake_from;
  Vec2 shake_to;

  // Jumps and paths.
  float jump_power = 0.0f;
  int jump_count = 1;
  int path_resolution = 10;

  InlineFunction<void()> on_complete;
  InlineFunction<float()> get_float;
  InlineFunction<void(float)> set_float;
  InlineFunction<int()> get_int;
  InlineFunction<void(int)> set_int;
};

/// One entry on a sequence's timeline: a tween (driven by the sequence) or a callback.
struct SequenceItem
{
  float start = 0.0f;
  float length = 0.0f; ///< the tween's delay plus all its loops; 0 for a callback
  Tween tween;
  InlineFunction<void()> callback;
};

struct SequenceData
{
  std::vector<SequenceItem> items; ///< in order of start time
  float last_start = 0.0f;         ///< start of the last appended entry (Join starts there)
  float playhead = -1.0f;          ///< seconds into the current loop; −1 before its beginning
};
