/*
 * Converts between packed, hue-based and RGB forms of a colour and derives mixes and ramp tones.
 * Shade uses most of it: ToHsv takes the colour apart, the three parts are moved, and Hsv wraps
 * and clamps them while rebuilding. No function changes the colour it is called on.
 */
#include "common/Color.h"

#include <algorithm>
#include <cmath>

Color Color::Hex(uint32_t rgb, float alpha)
{
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

Color Color::Hsv(float h, float s, float v, float alpha)
{
  h = std::fmod(h, 360.0f);
  if (h < 0) {
    h += 360.0f;
  }
  s = std::clamp(s, 0.0f, 1.0f);
  v = std::clamp(v, 0.0f, 1.0f);
  const float c = v * s;
  const float x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1));
  const float m = v - c;
  float r = 0, g = 0, b = 0;
  // Each case is a 60 degree sector. Hue 210 at full saturation and value gives 3.5, so case 3
  // with x = 0.5 and the result (0, 0.5, 1). The default also takes 6, which a tiny negative hue
  // can round to after the wrap.
  switch (static_cast<int>(h / 60.0f)) {
  case 0: r = c, g = x; break;
  case 1: r = x, g = c; break;
  case 2: g = c, b = x; break;
  case 3: g = x, b = c; break;
  case 4: r = x, b = c; break;
  default: r = c, b = x; break;
  }
  return {r + m, g + m, b + m, alpha};
}

Color Color::Lerp(const Color& a, const Color& b, float t)
{
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void Color::ToHsv(float& h, float& s, float& v) const
{
  const float mx = std::max({r, g, b});
  const float mn = std::min({r, g, b});
  const float d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  if (d <= 1e-6f) {
    h = 0;
  } else if (mx == r) {
    // Negative when blue exceeds green: (1, 0, 0.5) gives -30, which the wrap below turns into
    // 330.
    h = 60.0f * std::fmod((g - b) / d, 6.0f);
  } else if (mx == g) {
    h = 60.0f * ((b - r) / d + 2);
  } else {
    h = 60.0f * ((r - g) / d + 4);
  }
  if (h < 0) {
    h += 360.0f;
  }
}

Color Color::WithAlpha(float alpha) const
{
  return {r, g, b, alpha};
}

Color Color::Scaled(float k) const
{
  return {std::clamp(r * k, 0.0f, 1.0f), std::clamp(g * k, 0.0f, 1.0f), std::clamp(b * k, 0.0f, 1.0f), a};
}

float Color::Luma() const
{
  return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

namespace {

// Moves hue h towards target by up to `amount` degrees along the shorter way round.
float HueToward(float h, float target, float amount)
{
  // The signed short way round, from -180 to 180: from 350 to 55 it is +65, not -295. The 540
  // keeps the dividend positive for fmod. The returned hue may pass 360, which Hsv wraps.
  float d = std::fmod(target - h + 540.0f, 360.0f) - 180.0f;
  if (std::fabs(d) < amount) {
    return target;
  }
  return h + (d > 0 ? amount : -amount);
}

} // namespace

Color Color::Shade(float step) const
{
  float h, s, v;
  ToHsv(h, s, v);
  if (step < 0) {
    const float k = -step;
    // Shadows turn cooler and richer, as painted shadows do, and never reach black.
    h = HueToward(h, 255.0f, 14.0f * k * (s > 0.08f ? 1.0f : 0.0f));
    s = std::min(1.0f, s + 0.08f * k + (s < 0.08f ? 0.04f * k : 0));
    // One step takes 0.5 to 0.38; the floor of 0.06 applies even to pure black.
    v = std::max(0.06f, v * std::pow(0.80f, k) - 0.02f * k);
    if (s < 0.08f) {
      // Near-white materials get a faint blue shadow instead of plain grey.
      h = 230.0f;
    }
  } else {
    const float k = step;
    h = HueToward(h, 55.0f, 10.0f * k * (s > 0.08f ? 1.0f : 0.0f));
    s = std::max(0.0f, s - 0.12f * k);
    // Covers part of the remaining distance to white, so bright colours move less: one step takes
    // 0.5 to 0.775.
    v = std::min(1.0f, v + (1.0f - v) * 0.45f * k + 0.05f * k);
  }
  return Hsv(h, s, v, a);
}
