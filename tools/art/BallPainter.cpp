/*
 * Paints ten numbered balls and ten faces to lay over them, as separate square pictures of the
 * same size. Shapes are distance functions, negative inside and positive outside, which the
 * Painter fills in call order, so later fills cover earlier ones. Taking the larger of two
 * distances keeps their common area, and subtracting a number makes a shape grow by that much.
 * Ball mixes a pattern weight into the base colour and lights it as a sphere, while Chara puts a
 * face together from the small eye, mouth and cheek helpers.
 */
#include "art/BallPainter.h"

#include "common/Painter.h"
#include "common/Sdf.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.14159265358979f;
// Both the middle of the picture and the radius of the ball. Many offsets from it below are plain
// pixel numbers, so they don't follow a change of SIZE.
constexpr float C = BallPainter::SIZE / 2.0f;
const Color INK = Color::Hex(0x2A1A38);
const Color WHITE = Color::Hex(0xFFFFFF);

// An S-shaped step from 0 at e0 to 1 at e1. Many callers pass e0 larger than e1 to turn it round:
// Smooth(0.04, 0, x) is 1 up to x = 0, about 0.84 at 0.01 and 0 from 0.04 on. The two edges must
// differ, or it divides by zero.
float Smooth(float e0, float e1, float x)
{
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// The pattern of each ball as a weight 0 … 1 at a point (u, v in -1 … 1 over the ball).
float Pattern(int n, float u, float v)
{
  const float r = std::sqrt(u * u + v * v);
  const float a = std::atan2(v, u);
  switch (n) {
  case 1: return 0; // plain: the only ball without a pattern
  case 2: {         // big polka dots
    // The dot centres are at least 0.7 from the middle, which leaves room for the face.
    static const float DOTS[][2] = {{-0.55f, -0.45f}, {0.5f, -0.55f}, {0.62f, 0.35f}, {-0.6f, 0.45f},
                                    {0.0f, 0.78f},    {0.0f, -0.86f}, {-0.9f, 0.0f},  {0.92f, -0.05f}};
    float w = 0;
    for (const auto& d : DOTS) {
      w = std::max(w, 1 - Smooth(0.15f, 0.18f, std::hypot(u - d[0], v - d[1])));
    }
    return w;
  }
  case 3: // wide horizontal bands
    // The distance to the nearest band centre, less half the band's width. The added 2 keeps the
    // fmod argument positive, as fmod would return negative remainders for the upper half. Bands
    // lie at v = ±0.25 and ±0.75, and v = 0 stays free.
    return Smooth(0.04f, 0.0f, std::fabs(std::fmod(v + 2.0f, 0.5f) - 0.25f) - 0.085f);
  case 4: { // zigzags
    // A triangle wave between 0 and 0.275 that repeats three times per unit of u. Adding it to v
    // bends straight bands into zigzags.
    const float z = std::fabs(std::fmod(u * 3.0f + 10.0f, 1.0f) - 0.5f) * 0.55f;
    return Smooth(0.04f, 0.0f, std::fabs(std::fmod(v + z + 2.0f, 0.55f) - 0.275f) - 0.07f);
  }
  case 5: // rings like a target
    // With this offset and period there is a small spot in the middle and rings at r = 0.34 and
    // 0.70.
    return Smooth(0.035f, 0.0f, std::fabs(std::fmod(r + 2.0f, 0.36f) - 0.18f) - 0.06f);
  case 6: { // a swirl
    // A period of half a turn gives two arms, and adding r winds them up. The angle jumps by a
    // whole turn at the left, a multiple of 0.5, so no seam shows. The second factor below fades
    // out the middle, where the angle changes too fast to draw.
    const float s = std::fmod(a / (2 * PI) + r * 1.3f + 4.0f, 0.5f);
    return Smooth(0.04f, 0.0f, std::fabs(s - 0.25f) - 0.1f) * Smooth(0.02f, 0.1f, r);
  }
  case 7: { // stars
    static const float STARS[][3] = {{-0.6f, -0.5f, 0.2f},  {0.58f, -0.52f, 0.17f}, {0.66f, 0.42f, 0.2f},
                                     {-0.62f, 0.5f, 0.16f}, {0.0f, 0.82f, 0.15f},   {0.05f, -0.85f, 0.13f}};
    float w = 0;
    for (const auto& s : STARS) {
      const float d = Sdf::Star({u, v}, {s[0], s[1]}, 5, s[2], s[2] * 0.45f, 0.2f);
      // The limits lie on both sides of the outline, so the weight is 0.5 exactly on it and the
      // edge is smooth.
      w = std::max(w, Smooth(0.015f, -0.015f, d));
    }
    return w;
  }
  case 8: { // diamonds
    // Two sets of stripes along the diagonals; the larger of the two distances gives squares
    // standing on a corner.
    const float du = std::fabs(std::fmod(u + v + 4.0f, 0.5f) - 0.25f);
    const float dv = std::fabs(std::fmod(u - v + 4.0f, 0.5f) - 0.25f);
    return Smooth(0.03f, 0.0f, std::max(du, dv) - 0.16f) * 0.9f;
  }
  case 9: { // hearts
    static const float HEARTS[][3] = {{-0.58f, -0.48f, 0.19f},
                                      {0.58f, -0.5f, 0.17f},
                                      {0.62f, 0.45f, 0.19f},
                                      {-0.6f, 0.48f, 0.17f},
                                      {0.0f, 0.82f, 0.14f}};
    float w = 0;
    for (const auto& h : HEARTS) {
      w = std::max(w, Smooth(0.015f, -0.015f, Sdf::Heart({u, v}, {h[0], h[1]}, h[2])));
    }
    return w;
  }
  default: { // rays from the middle
    // Sixteen rays, one of them centred on angle 0. The count must stay whole, or the pattern
    // breaks where the angle jumps at the left.
    const float s = std::fabs(std::fmod(a / (2 * PI) * 16 + 16.5f, 1.0f) - 0.5f);
    return Smooth(0.05f, 0.0f, s - 0.2f) * Smooth(0.35f, 0.75f, r) * 0.7f;
  }
  }
}

} // namespace

Color BallPainter::Hue(int n)
{
  static const Color HUES[] = {Color::Hsv(355, 0.68f, 0.95f), Color::Hsv(28, 0.74f, 1.0f),
                               Color::Hsv(50, 0.68f, 1.0f),   Color::Hsv(108, 0.55f, 0.78f),
                               Color::Hsv(172, 0.62f, 0.78f), Color::Hsv(198, 0.52f, 1.0f),
                               Color::Hsv(226, 0.62f, 0.86f), Color::Hsv(272, 0.52f, 0.82f),
                               Color::Hsv(322, 0.42f, 1.0f),  Color::Hsv(44, 0.3f, 1.0f)};
  // Numbers outside 1 to 10 take the nearest end: 0 gives the first colour, 12 the last.
  return HUES[std::clamp(n, 1, 10) - 1];
}

Canvas BallPainter::Ball(int n)
{
  Canvas c(SIZE, SIZE);
  Painter paint(c);
  const Color base = Hue(n);
  // Patterns are a lighter tint on dark balls and a deeper one on light balls, so they show on all.
  const bool light_ball = base.Luma() > 0.62f;
  const Color mark = light_ball ? base.Shade(-0.9f) : base.Shade(1.1f);
  // Direction towards the light: up, left and out of the picture. Its length is almost exactly 1,
  // which the dot product below needs.
  const float lx = -0.45f, ly = -0.62f, lz = 0.64f;
  paint.FillShaded(
      [](Vec2 p) {
        return Sdf::Circle(p, {C, C}, C - 0.05f);
      },
      [&](Vec2 p, float) {
        const float u = (p.x - C) / C, v = (p.y - C) / C;
        // Pixels on the smoothed edge can lie just outside the circle; without the limit the
        // square root would get a negative number. u, v and z together are the sphere's surface
        // normal.
        const float r2 = std::min(1.0f, u * u + v * v);
        const float z = std::sqrt(1 - r2);
        // Even at full weight the pattern is mixed in by half, so the base colour still leads.
        Color albedo = Color::Lerp(base, mark, Pattern(n, u, v) * 0.5f);
        if (n == 10) {
          // The largest ball is pearl white with a rainbow sheen round its edge.
          const Color rainbow = Color::Hsv(std::atan2(v, u) * 180.0f / PI + 180.0f, 0.45f, 1.0f);
          albedo = Color::Lerp(albedo, rainbow, Smooth(0.55f, 0.95f, std::sqrt(r2)) * 0.7f);
        }
        const float lambert = std::max(0.0f, u * lx + v * ly + z * lz);
        // The part turned away from the light keeps 0.35 instead of going black. After the factor
        // 1.15 the full colour is reached from a lambert of about 0.8.
        const float wrap = 0.35f + 0.65f * lambert;
        Color col = Color::Lerp(albedo.Shade(-1.6f), albedo, std::min(1.0f, wrap * 1.15f));
        // Bounce light from below right, then a rim that keeps the ball round on any background.
        const float bounce = Smooth(0.6f, 1.0f, std::sqrt(r2)) * std::max(0.0f, u * 0.5f + v * 0.7f);
        col = Color::Lerp(col, albedo.Shade(0.8f), bounce * 0.55f);
        const float rim = Smooth(0.9f, 0.985f, std::sqrt(r2));
        // Mixed in last, so the dark rim also covers the bounce light at the very edge.
        col = Color::Lerp(col, albedo.Shade(-2.2f), rim * 0.85f);
        return col;
      });
  // The gloss: a soft window on the upper left and a bright spot in it.
  paint.Fill(
      [](Vec2 p) {
        return Sdf::Ellipse(p, {C - 26, C - 34}, 26, 15, -0.55f);
      },
      WHITE.WithAlpha(0.42f), eBlend::TYPE_OVER, 9.0f);
  paint.Fill(
      [](Vec2 p) {
        return Sdf::Ellipse(p, {C - 32, C - 36}, 9, 6, -0.6f);
      },
      WHITE.WithAlpha(0.9f), eBlend::TYPE_OVER, 2.0f);
  paint.Fill([](Vec2 p) { return Sdf::Circle(p, {C - 17, C - 44}, 3.5f); }, WHITE.WithAlpha(0.85f));
  return c;
}

namespace {

// A stroke of width w along a circular arc around c with radius r from angle a0 to a1 (radians,
// clockwise on screen from the +x axis).
float Arc(Vec2 p, Vec2 c, float r, float a0, float a1, float w)
{
  const Vec2 q = p - c;
  const float a = std::atan2(q.y, q.x);
  const float mid = (a0 + a1) / 2, half = std::fabs(a1 - a0) / 2;
  // Brings the angle from the arc's middle into -PI … PI, so arcs past PI work although atan2
  // stops there. For the top of a circle, a = -PI/2 and mid = 1.5 PI give 0. The sum must not go
  // negative, so `mid` may be at most 2 PI.
  const float d = std::fmod(a - mid + 3 * PI, 2 * PI) - PI;
  if (std::fabs(d) <= half) {
    return std::fabs(q.Length() - r) - w / 2;
  }
  // Beyond the ends the nearer end point counts, which gives the stroke round caps.
  const Vec2 e0 = c + Vec2{std::cos(a0), std::sin(a0)} * r, e1 = c + Vec2{std::cos(a1), std::sin(a1)} * r;
  return std::min((p - e0).Length(), (p - e1).Length()) - w / 2;
}

void Eye(Painter& paint, Vec2 e, float rx, float ry, int glints)
{
  paint.Fill([=](Vec2 p) { return Sdf::Ellipse(p, e, rx, ry); }, INK);
  // A coloured lower half, like the shine in a real eye.
  paint.Fill([=](Vec2 p) { return std::max(Sdf::Ellipse(p, e, rx * 0.8f, ry * 0.85f), e.y + ry * 0.1f - p.y); },
             Color::Hex(0x5B4A8A));
  paint.Fill(
      [=](Vec2 p) {
        return Sdf::Ellipse(p, {e.x - rx * 0.28f, e.y - ry * 0.38f}, rx * 0.42f, ry * 0.3f);
      },
      WHITE);
  if (glints > 1) {
    paint.Fill(
        [=](Vec2 p) {
          return Sdf::Circle(p, {e.x + rx * 0.35f, e.y + ry * 0.45f}, rx * 0.18f);
        },
        WHITE.WithAlpha(0.9f));
  }
}

void ClosedEye(Painter& paint, Vec2 e, float w, bool happy)
{
  // The happy eye uses the upper part of a circle centred below `e` and curves like an arch. The
  // sleeping one uses the lower part of a circle centred above it. The shifts keep either stroke
  // near the eye's height.
  if (happy) {
    paint.Fill([=](Vec2 p) { return Arc(p, {e.x, e.y + w * 0.45f}, w, PI * 1.12f, PI * 1.88f, 4.0f); }, INK);
  } else {
    paint.Fill([=](Vec2 p) { return Arc(p, {e.x, e.y - w * 0.55f}, w, PI * 0.15f, PI * 0.85f, 4.0f); }, INK);
  }
}

void StarEye(Painter& paint, Vec2 e, float r)
{
  // The dark star is 1.5 pixels larger all round and must come first, so that it shows as an
  // outline.
  paint.Fill([=](Vec2 p) { return Sdf::Star(p, e, 5, r, r * 0.5f, 0) - 1.5f; }, INK);
  paint.Fill([=](Vec2 p) { return Sdf::Star(p, {e.x, e.y + 0.5f}, 5, r * 0.68f, r * 0.34f, 0); }, Color::Hex(0xFFD84A));
  paint.Fill([=](Vec2 p) { return Sdf::Circle(p, {e.x - r * 0.2f, e.y - r * 0.15f}, r * 0.14f); }, WHITE);
}

void Blush(Painter& paint, float dx, float y, float w)
{
  for (const float side : {-1.0f, 1.0f}) {
    paint.Fill(
        [=](Vec2 p) {
          return Sdf::Ellipse(p, {C + side * dx, y}, w, w * 0.52f);
        },
        Color::Hex(0xFF6F9A, 0.5f), eBlend::TYPE_OVER, 3.0f);
  }
}

// An open mouth: a half disc from y_top down, with a tongue; `teeth` shows a row of teeth.
void OpenMouth(Painter& paint, float y, float w, float h, bool teeth, bool tongue)
{
  // The lower half of an ellipse. Tongue and teeth are cut with the same shape, so they can't
  // stick out of the mouth.
  const auto shape = [=](Vec2 p) { return std::max(Sdf::Ellipse(p, {C, y}, w, h), y - p.y); };
  paint.Fill([=](Vec2 p) { return shape(p) - 2.2f; }, INK);
  paint.Fill(shape, Color::Hex(0x7A1F3D));
  if (tongue) {
    paint.Fill(
        [=](Vec2 p) {
          return std::max(shape(p), Sdf::Ellipse(p, {C, y + h * 0.95f}, w * 0.62f, h * 0.55f));
        },
        Color::Hex(0xFF7F96));
  }
  if (teeth) {
    // A strip along the top of the mouth, 0.28 × h high: 2.8 pixels for h 10. It is drawn after
    // the tongue and covers it where they meet.
    paint.Fill([=](Vec2 p) { return std::max(shape(p), p.y - (y + h * 0.28f)); }, WHITE);
  }
}

void Smile(Painter& paint, float y, float w, float thick)
{
  // The circle's centre is above `y`, so the curve hangs around that height: with w 8 its lowest
  // point is 3.6 pixels below.
  paint.Fill([=](Vec2 p) { return Arc(p, {C, y - w * 0.55f}, w, PI * 0.2f, PI * 0.8f, thick); }, INK);
}

void Sparkle(Painter& paint, Vec2 c, float r, const Color& col)
{
  paint.Fill([=](Vec2 p) { return Sdf::Star(p, c, 4, r, r * 0.22f, 0); }, col);
}

} // namespace

Canvas BallPainter::Chara(int n)
{
  Canvas c(SIZE, SIZE);
  Painter paint(c);
  // Set before the first fill, so the face is enlarged about the middle as a whole and the numbers
  // below are sizes before the zoom.
  paint.SetZoom({C, C}, 1.18f);
  const float ey = C - 6, dx = 21;
  const Vec2 le{C - dx, ey}, re{C + dx, ey};
  switch (std::clamp(n, 1, 10)) {
  case 1: // asleep, breathing a little bubble
    ClosedEye(paint, le, 9, false);
    ClosedEye(paint, re, 9, false);
    paint.Fill([](Vec2 p) { return Sdf::Ellipse(p, {C, C + 16}, 4, 3); }, INK);
    paint.Fill([](Vec2 p) { return Sdf::Ring(p, {C + 13, C + 10}, 6, 1.2f); }, WHITE.WithAlpha(0.85f));
    paint.Fill([](Vec2 p) { return Sdf::Circle(p, {C + 11, C + 7}, 1.6f); }, WHITE.WithAlpha(0.9f));
    break;
  case 2: // calm
    paint.Fill([&](Vec2 p) { return Sdf::Ellipse(p, le, 5, 6.5f); }, INK);
    paint.Fill([&](Vec2 p) { return Sdf::Ellipse(p, re, 5, 6.5f); }, INK);
    paint.Fill([&](Vec2 p) { return Sdf::Circle(p, {le.x - 1.5f, le.y - 2.5f}, 1.8f); }, WHITE);
    paint.Fill([&](Vec2 p) { return Sdf::Circle(p, {re.x - 1.5f, re.y - 2.5f}, 1.8f); }, WHITE);
    Smile(paint, C + 14, 8, 3.5f);
    break;
  case 3: // content, a cat's mouth
    Eye(paint, le, 6.5f, 8, 1);
    Eye(paint, re, 6.5f, 8, 1);
    Blush(paint, 30, C + 8, 7);
    // Two small arcs side by side; both circles touch the middle line, so the strokes join there.
    paint.Fill([](Vec2 p) { return Arc(p, {C - 5, C + 12}, 5, PI * 0.05f, PI * 0.95f, 3.5f); }, INK);
    paint.Fill([](Vec2 p) { return Arc(p, {C + 5, C + 12}, 5, PI * 0.05f, PI * 0.95f, 3.5f); }, INK);
    break;
  case 4: // cheerful
    Eye(paint, le, 7.5f, 9.5f, 2);
    Eye(paint, re, 7.5f, 9.5f, 2);
    Blush(paint, 31, C + 9, 7);
    OpenMouth(paint, C + 12, 9, 8, false, true);
    break;
  case 5: // happy, eyes closed in a smile
    ClosedEye(paint, le, 9, true);
    ClosedEye(paint, re, 9, true);
    Blush(paint, 31, C + 7, 8);
    OpenMouth(paint, C + 10, 12, 11, false, true);
    break;
  case 6: { // excited, brows up
    Eye(paint, le, 9, 11, 2);
    Eye(paint, re, 9, 11, 2);
    for (const float side : {-1.0f, 1.0f}) {
      paint.Fill([=](Vec2 p) { return Arc(p, {C + side * dx, ey - 6}, 11, PI * 1.3f, PI * 1.7f, 3.5f); }, INK);
    }
    Blush(paint, 33, C + 10, 8);
    OpenMouth(paint, C + 13, 10, 12, false, true);
    break;
  }
  case 7: // playful: a wink and a tongue
    Eye(paint, le, 8.5f, 10.5f, 2);
    ClosedEye(paint, re, 9, true);
    Blush(paint, 32, C + 9, 8);
    Smile(paint, C + 15, 11, 3.8f);
    // Drawn after the smile so that the tongue covers part of the line. The grown copy in ink goes
    // first and leaves an outline around the pink one.
    paint.Fill([](Vec2 p) { return std::max(Sdf::Ellipse(p, {C + 3, C + 19}, 5.5f, 7), C + 15 - p.y) - 2.0f; }, INK);
    paint.Fill(
        [](Vec2 p) {
          return std::max(Sdf::Ellipse(p, {C + 3, C + 19}, 5.5f, 7), C + 15 - p.y);
        },
        Color::Hex(0xFF7F96));
    break;
  case 8: // bold: brows set, a toothy grin
    Eye(paint, le, 8.5f, 10, 2);
    Eye(paint, re, 8.5f, 10, 2);
    for (const float side : {-1.0f, 1.0f}) {
      paint.Fill(
          [=](Vec2 p) {
            // The inner end is 5 pixels lower than the outer one, which gives the brows their
            // determined slant.
            return Sdf::Capsule(p, {C + side * (dx - 11), ey - 12}, {C + side * (dx + 9), ey - 17}, 2.2f, 2.2f);
          },
          INK);
    }
    Blush(paint, 33, C + 9, 7);
    OpenMouth(paint, C + 11, 14, 10, true, true);
    break;
  case 9: // delighted: star eyes, laughing
    StarEye(paint, le, 12);
    StarEye(paint, re, 12);
    Blush(paint, 34, C + 10, 8);
    OpenMouth(paint, C + 11, 13, 14, false, true);
    Sparkle(paint, {C + 44, C - 30}, 8, WHITE);
    break;
  // After the clamp this is number 10 alone.
  default: // radiant
    Eye(paint, le, 10, 12, 2);
    Eye(paint, re, 10, 12, 2);
    for (const Vec2 e : {le, re}) {
      Sparkle(paint, {e.x + 2.5f, e.y - 3.5f}, 6.5f, WHITE);
    }
    Blush(paint, 35, C + 11, 9);
    OpenMouth(paint, C + 12, 14, 14, true, true);
    Sparkle(paint, {C - 44, C - 30}, 9, Color::Hex(0xFFF2A0));
    Sparkle(paint, {C + 42, C - 36}, 7, WHITE);
    Sparkle(paint, {C + 46, C + 20}, 6, Color::Hex(0xFFF2A0));
    break;
  }
  return c;
}
