#pragma once
// Fills the two triangles of a quad that does not stand upright on the pixel grid (turned, or
// with corners of several colours) straight into the pixels of a software renderer's target,
// exactly as the renderer's own triangle rasteriser fills them: the same corners cut to whole
// pixels, the same pixel centres covered (its top-left rule on shared edges), the same texel and
// colour interpolated at each centre, the same blending sums. It finds each row's run of covered
// pixels at once and steps the interpolations along it without a division per pixel, which the
// rasteriser makes several of. Plain C++: no platform calls.

#include "platform/render/QuadBlitter.h"
#include "platform/render/RenderBackend.h"

class TriangleBlitter
{
public:
  /// Draws the triangles `indices` [0, 3) and [3, 6) of `vertices` with `texture` over `target`
  /// within `clip` (blended, or with `additive` added). False, with nothing drawn, for a triangle
  /// the rasteriser would refuse or that lies beyond the ranges handled here, and where texture
  /// and target keep their channels in different bytes: the caller hands those to the renderer.
  static bool Draw(const PixelView& texture, const PixelView& target, PixelRect clip, const RenderVertex* vertices,
                   const int indices[6], bool additive);
};
