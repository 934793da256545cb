/*
 * Maps linear progress t to eased progress, with one formula per curve. Evaluate settles both ends
 * first, so the formulas work between 0 and 1. Each out curve equals 1 - in(1 - t), and an in-out
 * curve joins a half-size in to a half-size out at t = 0.5. Back and elastic curves leave the 0 to
 * 1 range on the way, so a caller must not count on a bounded result.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace {
constexpr float PI = 3.14159265358979f;
// Makes the in back curve dip to about -0.1, near t = 0.42, before it climbs to 1.
constexpr float BACK_OVERSHOOT = 1.70158f;
// The in-out back curve uses a larger overshoot so that each half bends as far as the single one.
constexpr float BACK_OVERSHOOT_IN_OUT = BACK_OVERSHOOT * 1.525f;
constexpr float ELASTIC_PERIOD = 0.3f;
constexpr float ELASTIC_PERIOD_IN_OUT = 0.45f;

// Pieces of one parabola, each shifted to its own low point and raised so that neighbours meet at
// 1. 7.5625 is 2.75 squared, so the first piece ends at 1; the second has its low of 0.75 at t =
// 1.5 / 2.75 and gains 0.5 squared at its edges, again 1.
float OutBounce(float t)
{
  if (t < 1.0f / 2.75f) {
    return 7.5625f * t * t;
  }
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

float InElastic(float t, float period)
{
  // The quarter-period shift puts the sine at -1 when t is 1, so the curve ends at 1.
  const float s = period / 4.0f;
  t -= 1.0f;
  return -std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * PI) / period);
}
} // namespace

float Ease::Evaluate(eEase ease, float t)
{
  // Some formulas miss the ends: in expo would give 2^-10, about 0.001, at t = 0.
  if (t <= 0.0f) {
    return 0.0f;
  }
  if (t >= 1.0f) {
    return 1.0f;
  }
  switch (ease) {
  case eEase::TYPE_LINEAR: return t;
  case eEase::TYPE_IN_SINE: return 1.0f - std::cos(t * PI / 2.0f);
  case eEase::TYPE_OUT_SINE: return std::sin(t * PI / 2.0f);
  case eEase::TYPE_IN_OUT_SINE: return -0.5f * (std::cos(PI * t) - 1.0f);
  case eEase::TYPE_IN_QUAD: return t * t;
  case eEase::TYPE_OUT_QUAD: return t * (2.0f - t);
  case eEase::TYPE_IN_OUT_QUAD: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
  case eEase::TYPE_IN_CUBIC: return t * t * t;
  case eEase::TYPE_OUT_CUBIC: {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
  }
  case eEase::TYPE_IN_OUT_CUBIC: {
    const float u = 1.0f - t;
    return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
  }
  case eEase::TYPE_IN_QUART: return t * t * t * t;
  case eEase::TYPE_OUT_QUART: {
    const float u = 1.0f - t;
    return 1.0f - u * u * u * u;
  }
  case eEase::TYPE_IN_OUT_QUART: {
    const float u = 1.0f - t;
    return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
  }
  case eEase::TYPE_IN_QUINT: return t * t * t * t * t;
  case eEase::TYPE_OUT_QUINT: {
    const float u = 1.0f - t;
    return 1.0f - u * u * u * u * u;
  }
  case eEase::TYPE_IN_OUT_QUINT: {
    const float u = 1.0f - t;
    return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - 16.0f * u * u * u * u * u;
  }
  case eEase::TYPE_IN_EXPO: return std::pow(2.0f, 10.0f * (t - 1.0f));
  case eEase::TYPE_OUT_EXPO: return 1.0f - std::pow(2.0f, -10.0f * t);
  case eEase::TYPE_IN_OUT_EXPO:
    return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
  case eEase::TYPE_IN_CIRC: return 1.0f - std::sqrt(1.0f - t * t);
  case eEase::TYPE_OUT_CIRC: return std::sqrt((2.0f - t) * t);
  case eEase::TYPE_IN_OUT_CIRC:
    return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t))
                    : 0.5f * (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f);
  case eEase::TYPE_IN_BACK: return t * t * ((BACK_OVERSHOOT + 1.0f) * t - BACK_OVERSHOOT);
  case eEase::TYPE_OUT_BACK: {
    const float u = t - 1.0f;
    return u * u * ((BACK_OVERSHOOT + 1.0f) * u + BACK_OVERSHOOT) + 1.0f;
  }
  case eEase::TYPE_IN_OUT_BACK: {
    const float s = BACK_OVERSHOOT_IN_OUT;
    if (t < 0.5f) {
      const float u = 2.0f * t;
      return 0.5f * (u * u * ((s + 1.0f) * u - s));
    }
    // u runs from -1 to 0 here, which takes the result from 0.5 to 1.
    const float u = 2.0f * t - 2.0f;
    return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
  }
  case eEase::TYPE_IN_ELASTIC: return InElastic(t, ELASTIC_PERIOD);
  case eEase::TYPE_OUT_ELASTIC: return 1.0f - InElastic(1.0f - t, ELASTIC_PERIOD);
  case eEase::TYPE_IN_OUT_ELASTIC:
    return t < 0.5f ? 0.5f * InElastic(2.0f * t, ELASTIC_PERIOD_IN_OUT)
                    : 1.0f - 0.5f * InElastic(2.0f - 2.0f * t, ELASTIC_PERIOD_IN_OUT);
  case eEase::TYPE_IN_BOUNCE: return 1.0f - OutBounce(1.0f - t);
  case eEase::TYPE_OUT_BOUNCE: return OutBounce(t);
  case eEase::TYPE_IN_OUT_BOUNCE:
    return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
  case eEase::TYPE_MAX: break;
  }
  // TYPE_MAX ends up here and eases linearly.
  return t;
}
