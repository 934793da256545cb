/*
 * Paints the house ads' pictures from signed-distance shapes and gradients, with no image files
 * and no text. The small helpers each draw one motif onto a canvas, and Banner and MovieBack stack
 * them from back to front, so the order of calls decides what covers what. Sky comes first because
 * it sets each pixel outright and would wipe out anything already painted. Scattered positions
 * come from remainders of the loop index instead of a random generator, so each run places them
 * alike.
 */
#include "ads/AdPainter.h"

#include "common/Painter.h"
#include "common/Sdf.h"

#include <algorithm>
#include <cmath>

namespace {
const Color WHITE = Color::Hex(0xFFFFFF);

// A vertical gradient over the whole canvas, top colour to bottom colour.
void Sky(Canvas& c, const Color& top, const Color& bottom)
{
  // Dividing by Height() - 1 makes the last row exactly the bottom colour; the canvas therefore
  // has to be at least two rows tall.
  for (int y = 0; y < c.Height(); ++y) {
    const Color row = Color::Lerp(top, bottom, static_cast<float>(y) / static_cast<float>(c.Height() - 1));
    for (int x = 0; x < c.Width(); ++x) {
      c.Set(x, y, row);
    }
  }
}

// A glossy ball like the game's: a shaded body, a darker rim and a highlight.
void Ball(Painter& paint, Vec2 centre, float r, const Color& body)
{
  // The shadow goes down first, 8% of the radius lower, so that the body covers all but its lower
  // edge.
  paint.Fill(
      [=](Vec2 p) {
        return Sdf::Circle(p, centre + Vec2{0, r * 0.08f}, r);
      },
      Color::Hex(0x000000, 0.25f), eBlend::TYPE_OVER, 4);
  paint.FillShaded([=](Vec2 p) { return Sdf::Circle(p, centre, r); },
                   [=](Vec2 p, float d) {
                     // The tint blends to the plain body colour at about 71% of the radius (1 /
                     // 1.4). The rim then fades in over the outer 12%, from d = -0.12r to the edge
                     // at d = 0, and is mixed in at 70% at most.
                     const float t = std::clamp((p - centre).Length() / r, 0.0f, 1.0f);
                     Color c = Color::Lerp(body.Shade(0.8f), body, std::min(t * 1.4f, 1.0f));
                     return Color::Lerp(c, body.Shade(-1.2f), std::clamp(1 + d / (r * 0.12f), 0.0f, 1.0f) * 0.7f);
                   });
  paint.Fill(
      [=](Vec2 p) {
        return Sdf::Ellipse(p, centre + Vec2{-r * 0.32f, -r * 0.42f}, r * 0.34f, r * 0.18f, -0.5f);
      },
      WHITE.WithAlpha(0.75f));
}

// Two dots and a smile, the face every ball wears.
void Face(Painter& paint, Vec2 centre, float r)
{
  const Color ink = Color::Hex(0x2A2340);
  for (float side : {-1.0f, 1.0f}) {
    paint.Fill([=](Vec2 p) { return Sdf::Circle(p, centre + Vec2{side * r * 0.32f, -r * 0.05f}, r * 0.1f); }, ink);
  }
  // The smile: the lower half of a ring.
  const Vec2 mouth = centre + Vec2{0, r * 0.08f};
  // Here y grows downwards, so mouth.y - p.y is negative below the mouth's centre, and the
  // intersection keeps that half of the ring.
  paint.Fill([=](Vec2 p) { return Sdf::Intersect(Sdf::Ring(p, mouth, r * 0.2f, r * 0.045f), mouth.y - p.y); }, ink);
}

void Clouds(Painter& paint, float w, float h, const Color& color, int seed)
{
  for (int i = 0; i < 5; ++i) {
    // The centre wraps around the width: seed 3 on a 960 wide banner gives x = 411, 622, 833, 84
    // and 295. Heights stay between a quarter and three quarters of h.
    const float x = std::fmod(static_cast<float>(seed * 137 + i * 211), w);
    const float y = h * (0.25f + 0.5f * std::fmod(static_cast<float>(seed * 31 + i * 57), 100.0f) / 100.0f);
    const float r = h * 0.18f;
    paint.Fill(
        [=](Vec2 p) {
          float d = Sdf::RoundBox(p, {x, y}, r * 2.2f, r * 0.6f, r * 0.6f);
          d = Sdf::SmoothUnion(d, Sdf::Circle(p, {x - r * 0.8f, y - r * 0.5f}, r * 0.8f), 6);
          return Sdf::SmoothUnion(d, Sdf::Circle(p, {x + r * 0.6f, y - r * 0.7f}, r), 6);
        },
        color, eBlend::TYPE_OVER, 3);
  }
}

void Sparkle(Painter& paint, Vec2 c, float r, const Color& color)
{
  paint.Fill([=](Vec2 p) { return Sdf::Star(p, c, 4, r, r * 0.25f, 0.0f); }, color);
}
} // namespace

Canvas AdPainter::Banner(int n)
{
  Canvas c(BANNER_W, BANNER_H);
  Painter paint(c);
  const float w = BANNER_W, h = BANNER_H;
  // A number other than 1 or 2 gets the third design, both here and in the branches below.
  const Color frame = n == 1 ? Color::Hex(0x2F6FC8) : n == 2 ? Color::Hex(0x5B3BA8) : Color::Hex(0xD0662A);
  if (n == 1) {
    // Daytime: the title among falling balls.
    Sky(c, Color::Hex(0x7CC8FF), Color::Hex(0xD8F1FF));
    Clouds(paint, w, h, WHITE.WithAlpha(0.8f), 3);
    const Color bodies[] = {Color::Hex(0xF0455A), Color::Hex(0xFF9A2E), Color::Hex(0xF4D03F), Color::Hex(0x59C45A)};
    for (int i = 0; i < 4; ++i) {
      // Odd balls sit 26 pixels higher and each is 3 pixels larger in radius than the last: (60,
      // 92) with 24, (122, 66) with 27, and so on.
      const Vec2 centre = {60.0f + i * 62.0f, 92.0f - (i % 2) * 26.0f};
      Ball(paint, centre, 24.0f + i * 3.0f, bodies[i]);
      Face(paint, centre, 24.0f + i * 3.0f);
    }
  } else if (n == 2) {
    // Night: a boss's silhouette and a big merge.
    Sky(c, Color::Hex(0x1B1446), Color::Hex(0x47307E));
    for (int i = 0; i < 40; ++i) {
      const Vec2 p = {std::fmod(i * 97.0f, w), std::fmod(i * 53.0f + 11.0f, h * 0.9f)};
      Sparkle(paint, p, 3.0f + (i % 3) * 2.0f, Color::Hex(0xFFF4C0, 0.8f));
    }
    // The stars are already down, so the silhouette hides those behind it. Its centre lies on the
    // bottom edge, which leaves only the upper half of the circle in view.
    paint.Fill([=](Vec2 p) { return Sdf::Circle(p, {830, 150}, 120); }, Color::Hex(0x120A2E));
    for (float side : {-1.0f, 1.0f}) {
      paint.Fill(
          [=](Vec2 p) {
            return Sdf::Triangle(p, {830 + side * 50, 50}, {830 + side * 95, 10}, {830 + side * 95, 60});
          },
          Color::Hex(0x120A2E));
      paint.Fill([=](Vec2 p) { return Sdf::Circle(p, {830 + side * 38, 95}, 9); }, Color::Hex(0xFF4A5A));
    }
    Ball(paint, {95, 78}, 52, Color::Hex(0x3E6FE0));
    Face(paint, {95, 78}, 52);
    paint.Glow({95, 78}, 80, Color::Hex(0x9FD0FF, 0.5f));
  } else {
    // Evening: the daily board.
    Sky(c, Color::Hex(0xFF9F5A), Color::Hex(0xFFE0A8));
    Clouds(paint, w, h, Color::Hex(0xFFF3E0, 0.7f), 7);
    const Color medals[] = {Color::Hex(0xF6C945), Color::Hex(0xC9D2DC), Color::Hex(0xD98B4A)};
    for (int i = 0; i < 3; ++i) {
      // The first medal is the highest, at y = 70 against 86 for the other two.
      const Vec2 centre = {70.0f + i * 80.0f, 80.0f + (i == 0 ? -10.0f : 6.0f)};
      paint.Fill([=](Vec2 p) { return Sdf::Circle(p, centre, 34); }, medals[i].Shade(-1.0f));
      paint.Fill([=](Vec2 p) { return Sdf::Circle(p, centre, 28); }, medals[i]);
      Sparkle(paint, centre, 16, WHITE.WithAlpha(0.9f));
    }
  }
  // A rounded frame, so the banner reads as one piece on any backdrop.
  paint.Fill(
      [=](Vec2 p) {
        return Sdf::Subtract(Sdf::RoundBox(p, {w / 2, h / 2}, w / 2, h / 2, 14),
                             Sdf::RoundBox(p, {w / 2, h / 2}, w / 2 - 5, h / 2 - 5, 10));
      },
      frame);
  // Outside the rounded corners stays transparent.
  for (int y = 0; y < BANNER_H; ++y) {
    for (int x = 0; x < BANNER_W; ++x) {
      // This runs last because the sky fills the corners too. Distances are taken at pixel
      // centres: pixel (0, 0) lies about 5.1 outside the curve and is cleared, while those within
      // half a pixel stay, keeping the frame's edge smooth.
      const float d = Sdf::RoundBox({x + 0.5f, y + 0.5f}, {w / 2, h / 2}, w / 2, h / 2, 14);
      if (d > 0.5f) {
        c.Set(x, y, Color::Hex(0, 0.0f));
      }
    }
  }
  return c;
}

Canvas AdPainter::MovieBack()
{
  const int w = 540, h = 960;
  Canvas c(w, h);
  Sky(c, Color::Hex(0x24306E), Color::Hex(0xF29A6B));
  Painter paint(c);
  paint.Glow({270, 760}, 420, Color::Hex(0xFFD08A, 0.55f));
  for (int i = 0; i < 60; ++i) {
    // Stars keep to the top 45% of the picture, above y = 432, clear of the glow's centre at 760.
    const Vec2 p = {std::fmod(i * 89.0f + 13.0f, static_cast<float>(w)), std::fmod(i * 41.0f + 7.0f, h * 0.45f)};
    Sparkle(paint, p, 2.0f + (i % 4), Color::Hex(0xFFFFFF, 0.7f));
  }
  // Passing half the height keeps the cloud centres between y = 120 and 360.
  Clouds(paint, static_cast<float>(w), static_cast<float>(h) * 0.5f, Color::Hex(0xFFFFFF, 0.18f), 5);
  return c;
}
