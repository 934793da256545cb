#pragma once
// An RGBA picture held as premultiplied floats while it is painted, so that layers, glows and
// scaling blend correctly; converted to 8-bit straight alpha only when it is written out.

#include "common/Color.h"

#include <cstdint>
#include <vector>

enum class eBlend
{
  TYPE_OVER, // normal painting: the new colour covers what is below
  TYPE_ADD,  // light: colours add up (glows, sparks)
};

class Canvas
{
public:
  Canvas() = default;
  /// A transparent picture of w × h pixels.
  Canvas(int w, int h);

  int Width() const { return width; }
  int Height() const { return height; }

  /// The straight colour at a pixel; transparent outside the picture.
  Color Get(int x, int y) const;
  /// Replaces a pixel (ignored outside the picture).
  void Set(int x, int y, const Color& c);
  /// Paints colour c over a pixel with the given coverage 0 … 1 (ignored outside the picture).
  void Blend(int x, int y, const Color& c, float coverage = 1.0f, eBlend mode = eBlend::TYPE_OVER);
  /// Fills every pixel with c.
  void Fill(const Color& c);
  /// Paints another picture over this one with its top-left corner at (x, y).
  void Draw(const Canvas& src, int x, int y, float opacity = 1.0f, eBlend mode = eBlend::TYPE_OVER);
  /// The alpha of a pixel (0 outside).
  float Alpha(int x, int y) const;
  /// Multiplies every pixel's alpha (and premultiplied colour) by k.
  void Fade(float k);

  /// Each pixel repeated k × k times (pixel art enlarged without blur).
  Canvas ScaledNearest(int k) const;
  /// The picture resampled to w × h by area averaging (for shrinking) or bilinear (growing).
  Canvas Resized(int w, int h) const;
  /// A copy of the rectangle (x, y, w, h).
  Canvas Crop(int x, int y, int w, int h) const;

  /// Straight 8-bit RGBA (or RGB when `alpha` is false), row by row from the top. `dither` adds a
  /// fixed ordered dither so smooth skies show no bands.
  std::vector<uint8_t> ToBytes(bool alpha, bool dither) const;

private:
  void BleedEdges(std::vector<uint8_t>& rgba) const;

  int width = 0, height = 0;
  std::vector<float> data; // premultiplied r, g, b, a per pixel
};
