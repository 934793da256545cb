#pragma once
// Easing curves for tweens: Robert Penner's set. Each maps the normalised time of a tween
// (0 at its start, 1 at its end) to its progress; progress is 0 at 0 and 1 at 1 for every curve,
// while Back and Elastic overshoot in between.

enum class eEase
{
  TYPE_LINEAR = 0,
  TYPE_IN_SINE,
  TYPE_OUT_SINE,
  TYPE_IN_OUT_SINE,
  TYPE_IN_QUAD,
  TYPE_OUT_QUAD,
  TYPE_IN_OUT_QUAD,
  TYPE_IN_CUBIC,
  TYPE_OUT_CUBIC,
  TYPE_IN_OUT_CUBIC,
  TYPE_IN_QUART,
  TYPE_OUT_QUART,
  TYPE_IN_OUT_QUART,
  TYPE_IN_QUINT,
  TYPE_OUT_QUINT,
  TYPE_IN_OUT_QUINT,
  TYPE_IN_EXPO,
  TYPE_OUT_EXPO,
  TYPE_IN_OUT_EXPO,
  TYPE_IN_CIRC,
  TYPE_OUT_CIRC,
  TYPE_IN_OUT_CIRC,
  TYPE_IN_BACK,
  TYPE_OUT_BACK,
  TYPE_IN_OUT_BACK,
  TYPE_IN_ELASTIC,
  TYPE_OUT_ELASTIC,
  TYPE_IN_OUT_ELASTIC,
  TYPE_IN_BOUNCE,
  TYPE_OUT_BOUNCE,
  TYPE_IN_OUT_BOUNCE,
  TYPE_MAX,
};

class Ease
{
public:
  /// Progress of `ease` at normalised time `t`; `t` is clamped to 0 … 1. Pure, any thread.
  static float Evaluate(eEase ease, float t);
};
