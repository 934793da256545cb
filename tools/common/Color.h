#pragma once
// A colour in straight (not premultiplied) RGBA, each channel 0 … 1, in sRGB as painted.

#include <cstdint>

struct Color
{
  float r = 0, g = 0, b = 0, a = 1;

  /// From a 0xRRGGBB number, opaque.
  static Color Hex(uint32_t rgb, float alpha = 1.0f);
  /// From hue (degrees, any value), saturation and value (0 … 1).
  static Color Hsv(float h, float s, float v, float alpha = 1.0f);
  /// The linear mix of two colours, alpha included: t = 0 gives a, t = 1 gives b.
  static Color Lerp(const Color& a, const Color& b, float t);

  /// Hue in degrees, saturation and value of this colour.
  void ToHsv(float& h, float& s, float& v) const;
  /// The same colour with another alpha.
  Color WithAlpha(float alpha) const;
  /// Scales the colour channels (not alpha) by k.
  Color Scaled(float k) const;
  /// Relative luminance-like brightness (Rec. 709 weights on the painted values).
  float Luma() const;
  /// A shade of this colour for pixel-art ramps: `step` < 0 darkens and shifts the hue towards
  /// blue-violet, `step` > 0 lightens and shifts it towards warm yellow (one step is a noticeable
  /// tone, about ±0.15 in value).
  Color Shade(float step) const;
};
