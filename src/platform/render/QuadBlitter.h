#pragma once
// Fills textured quads that stand upright on the pixel grid straight into the pixels of a
// software renderer's target, pixel for pixel as the platform's triangle rasteriser fills the two
// triangles of the same quad: the same corners (cut to whole pixels), the same texel picked for
// each pixel centre, the same blending sums. It only looks the texel up once per column and row
// instead of interpolating per pixel, and copies opaque texels without blending them, which makes
// it tens of times faster on the backdrop, the panels and the labels. RenderContext hands it the
// quads it takes (Takes) and TriangleBlitter the rest. Plain C++: no platform calls.

#include "platform/render/RenderBackend.h"

#include <cstdint>
#include <vector>

/// A rectangle of target pixels, [x0, x1) × [y0, y1).
struct PixelRect
{
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;

  bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
};

class QuadBlitter
{
public:
  QuadBlitter();

  /// True when `quad` (top-left, top-right, bottom-left, bottom-right, as RenderContext pushes
  /// them) is one Draw fills exactly as the triangle rasteriser would: its corners on the same
  /// whole-pixel rows and columns, its texture coordinates running along the same axes, one
  /// colour on all four corners, inside a `texture_width` × `texture_height` texture.
  static bool Takes(const RenderVertex quad[4], int texture_width, int texture_height);
  /// The target pixels the rasteriser fills for a quad Takes: all pixels whose centres it covers.
  static PixelRect Covers(const RenderVertex quad[4]);

  /// Blends (or with `additive`, adds) a quad Takes of `texture` over `target`, within `clip`
  /// (target pixels, inside the target). With `background` (r, g, b) the target's pixels under
  /// the quad are taken as that opaque colour instead of read: the quad covers a clear that was
  /// never made. Both views must stay valid for the call; main thread only.
  void Draw(const PixelView& texture, const PixelView& target, PixelRect clip, const RenderVertex quad[4],
            bool additive, const uint8_t* background = nullptr);

private:
  std::vector<int> m_columns; // texel offset in bytes of each column drawn, kept between quads
};
