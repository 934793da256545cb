/*
 * Turns distance fields, weights and glows into per-pixel coverage and passes it to Canvas::Blend.
 * All painting loops stay inside the current bounds, which start as the whole canvas. Fill is
 * FillShaded with a constant shader, and both apply the zoom. Bounds and zoom stay in force for
 * later calls until they are set again.
 */
#include "common/Painter.h"

#include <algorithm>
#include <cmath>

Painter::Painter(Canvas& target) : canvas(target)
{
  ResetBounds();
}

void Painter::SetBounds(int x0, int y0, int x1, int y1)
{
  // Clipped to the canvas, with x1 and y1 excluded. A rectangle wholly outside leaves the loops
  // empty.
  bx0 = std::max(0, x0);
  by0 = std::max(0, y0);
  bx1 = std::min(canvas.Width(), x1);
  by1 = std::min(canvas.Height(), y1);
}

void Painter::SetZoom(Vec2 centre, float z)
{
  zoom_centre = centre;
  zoom = z;
}

void Painter::ResetBounds()
{
  bx0 = by0 = 0;
  bx1 = canvas.Width();
  by1 = canvas.Height();
}

void Painter::Fill(const Field& field, const Color& color, eBlend mode, float soft)
{
  FillShaded(
      field, [&color](Vec2, float) { return color; }, mode, soft);
}

void Painter::FillShaded(const Field& field, const Shader& shader, eBlend mode, float soft)
{
  for (int y = by0; y < by1; ++y) {
    for (int x = bx0; x < bx1; ++x) {
      Vec2 p{x + 0.5f, y + 0.5f};
      if (zoom != 1.0f) {
        // The pixel is mapped back into shape coordinates: at zoom 2 about 10, position 14.5
        // samples 12.25. The distance is then multiplied by the zoom, so the edge blur stays
        // measured in canvas pixels.
        p = zoom_centre + (p - zoom_centre) / zoom;
      }
      const float d = field(p) * zoom;
      // With soft = 1, coverage is 1 at d = -0.5, a half on the outline and 0 at d = 0.5.
      const float cover = std::clamp(0.5f - d / soft, 0.0f, 1.0f);
      if (cover > 0) {
        canvas.Blend(x, y, shader(p, d), cover, mode);
      }
    }
  }
}

void Painter::Wash(const std::function<float(Vec2)>& weight, const Color& color, eBlend mode)
{
  for (int y = by0; y < by1; ++y) {
    for (int x = bx0; x < bx1; ++x) {
      const float w = weight({x + 0.5f, y + 0.5f});
      if (w > 0) {
        canvas.Blend(x, y, color, std::min(w, 1.0f), mode);
      }
    }
  }
}

void Painter::Glow(Vec2 c, float r, const Color& color, float power, eBlend mode)
{
  const int x0 = std::max(bx0, static_cast<int>(c.x - r) - 1), x1 = std::min(bx1, static_cast<int>(c.x + r) + 2);
  const int y0 = std::max(by0, static_cast<int>(c.y - r) - 1), y1 = std::min(by1, static_cast<int>(c.y + r) + 2);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const float t = (Vec2{x + 0.5f, y + 0.5f} - c).Length() / r;
      // A zero radius fails this test and paints nothing. Halfway out, power 2 leaves a quarter of
      // the strength.
      if (t < 1) {
        canvas.Blend(x, y, color, std::pow(1 - t, power), mode);
      }
    }
  }
}
