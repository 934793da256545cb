#pragma once
// Anti-aliased painting of distance-field shapes onto a Canvas: the smooth art (balls, effects,
// the interface, skies) is drawn with it. Pixel centres are at (x + 0.5, y + 0.5).

#include "common/Canvas.h"
#include "common/Vec2.h"

#include <functional>

class Painter
{
public:
  using Field = std::function<float(Vec2)>;
  using Shader = std::function<Color(Vec2 p, float d)>;

  /// Paints onto `canvas`, which must outlive the painter.
  explicit Painter(Canvas& canvas);

  /// Fills the inside of `field` with one colour; `soft` widens the edge blur (1 = crisp).
  void Fill(const Field& field, const Color& color, eBlend mode = eBlend::TYPE_OVER, float soft = 1.0f);
  /// Fills the inside of `field`, the colour of each pixel given by `shader` (p, distance).
  void FillShaded(const Field& field, const Shader& shader, eBlend mode = eBlend::TYPE_OVER, float soft = 1.0f);
  /// Paints a colour over every pixel, weighted by `weight` (0 … 1) per pixel.
  void Wash(const std::function<float(Vec2)>& weight, const Color& color, eBlend mode = eBlend::TYPE_OVER);
  /// A soft round glow: alpha falls from `color.a` at the centre to 0 at radius r.
  void Glow(Vec2 c, float r, const Color& color, float power = 2.0f, eBlend mode = eBlend::TYPE_ADD);

  /// Draws everything enlarged by `zoom` about `centre` (shapes keep their own coordinates).
  void SetZoom(Vec2 centre, float zoom);

  /// Limits painting to a rectangle (for speed); the whole canvas by default.
  void SetBounds(int x0, int y0, int x1, int y1);
  void ResetBounds();

private:
  Canvas& canvas;
  int bx0, by0, bx1, by1;
  Vec2 zoom_centre;
  float zoom = 1.0f;
};
