/*
 * Draws small effect textures in code, from distance fields, glows and per-pixel washes. A caller
 * hands a name to Paint, which matches it to one local function, sometimes with arguments that
 * pick a variant. That function makes a fresh canvas, wraps it in a Painter, lays its layers from
 * back to front and returns the canvas by value. The fields are negative inside a shape and grow
 * outwards, so subtracting a number swells a shape, adding one shrinks it, and std::min joins two.
 * Nothing drawn is kept between calls, and the random scatter starts from constant seeds.
 */
#include "art/EffectPainter.h"

#include "common/Painter.h"
#include "common/Rng.h"
#include "common/Sdf.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr float PI = 3.14159265358979f;
const Color WHITE = Color::Hex(0xFFFFFF);

// The result runs from -PI to PI and jumps where the two ends meet, so callers either shift it
// positive before std::fmod or feed it to a cosine that repeats over the full turn.
float Angle(Vec2 p, Vec2 c)
{
  return std::atan2(p.y - c.y, p.x - c.x);
}

Canvas Aim()
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 m{64, 64};
  const Color red = Color::Hex(0xFF4F6E);
  paint.Glow(m, 64, red.WithAlpha(0.35f), 3.0f);
  // An outer ring broken in four, an inner ring, ticks pointing in and a centre dot.
  auto outer = [=](Vec2 p) {
    // Adding PI * 2.25 keeps the fmod argument positive and puts each axis in the middle of a
    // quarter turn: angle 0 becomes PI / 4, then 0 after the subtraction. So a is the signed angle
    // to the nearest axis, and where it is under 0.3 radians the max lifts the field above zero.
    const float a = std::fmod(Angle(p, m) + PI * 2.25f, PI / 2) - PI / 4;
    return std::max(Sdf::Ring(p, m, 52, 4.5f), 0.3f - std::fabs(a));
  };
  paint.Fill([=](Vec2 p) { return outer(p) - 2.0f; }, red);
  paint.Fill(outer, WHITE);
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 30, 1.6f); }, WHITE.WithAlpha(0.9f));
  // The ticks stand on the four axes, where the ring is broken. For i = 0 the base is at x = 122
  // and the tip at x = 104. The red copy, grown by 1.5, goes down first so that it stays visible
  // as a rim round the white one.
  for (int i = 0; i < 4; ++i) {
    const Vec2 d = Vec2{1, 0}.Rotated(i * PI / 2);
    const Vec2 o = m + d * 58, in = m + d * 40;
    const Vec2 side = Vec2{-d.y, d.x} * 6;
    paint.Fill([=](Vec2 p) { return Sdf::Triangle(p, o + side, o - side, in, 1.0f) - 1.5f; }, red);
    paint.Fill([=](Vec2 p) { return Sdf::Triangle(p, o + side, o - side, in, 1.0f); }, WHITE);
  }
  paint.Fill([=](Vec2 p) { return Sdf::Circle(p, m, 5); }, red);
  paint.Fill([=](Vec2 p) { return Sdf::Circle(p, m, 3); }, WHITE);
  return c;
}

Canvas DarkMagic()
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 m{64, 64};
  paint.Glow(m, 62, Color::Hex(0x7A2CFF, 0.6f), 1.6f);
  // Four arms of a spiral winding in to a dark eye.
  paint.Wash(
      [=](Vec2 p) {
        const float r = (p - m).Length();
        // The logarithm below plunges without limit towards the centre, so the middle is left out.
        // The outer cut leaves no visible edge because the factor 1 - r / 60 has already reached
        // zero there.
        if (r > 60 || r < 4) {
          return 0.0f;
        }
        // Turning the angle by the logarithm of the radius bends straight spokes into spirals. A
        // larger factor winds them tighter.
        const float a = Angle(p, m) + std::log(r) * 2.2f;
        // The cosine repeats four times a turn, which gives four arms and hides the jump in Angle.
        // Cubing thins them: a midway value of 0.5 drops to 0.125 while the crest stays at 1.
        const float arm = std::pow(0.5f + 0.5f * std::cos(a * 4), 3.0f);
        return arm * (1 - r / 60) * 1.2f;
      },
      Color::Hex(0xD08CFF), eBlend::TYPE_ADD);
  // This disc has to be blended over the arms, since adding light could not darken them.
  paint.Fill([=](Vec2 p) { return Sdf::Circle(p, m, 11); }, Color::Hex(0x2A0A4A, 0.85f), eBlend::TYPE_OVER, 6);
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 12, 1.2f); }, Color::Hex(0xF0C8FF, 0.8f), eBlend::TYPE_ADD, 2);
  Rng rng("darkmagic", 1);
  for (int i = 0; i < 14; ++i) {
    const float a = rng.Range(0, 2 * PI), r = rng.Range(20, 56);
    paint.Glow(m + Vec2{std::cos(a), std::sin(a)} * r, rng.Range(2, 4), Color::Hex(0xFFE0FF, 0.9f), 1.0f);
  }
  return c;
}

Canvas Firework()
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 m{64, 64};
  Rng rng("firework", 1);
  for (int i = 0; i < 28; ++i) {
    // Rays are about 0.224 radians apart and each strays by at most 0.05, so neighbours keep at
    // least 0.12 between them and never swap places.
    const float a = i * 2 * PI / 28 + rng.Range(-0.05f, 0.05f);
    const float len = rng.Range(44, 58);
    // The hue goes three times round the wheel, about 38.6 degrees per ray, so adjacent rays
    // differ clearly. It passes 360 from i = 10 on (about 385.7), so Hsv has to accept angles
    // beyond one turn.
    const Color col = Color::Hsv(i * 360.0f / 28 * 3, 0.55f, 1.0f);
    const Vec2 d{std::cos(a), std::sin(a)};
    const Vec2 a0 = m + d * 14, a1 = m + d * len;
    paint.FillShaded([=](Vec2 p) { return Sdf::Capsule(p, a0, a1, 0.6f, 1.8f); },
                     [=](Vec2 p, float) {
                       // The ray starts 14 from the centre, so len - 14 is its length, at least
                       // 30. The clamp covers the rounded ends, which reach past both points.
                       // Squaring t holds the white back towards the tip: halfway along, the mix
                       // is only a quarter.
                       const float t = std::clamp((p - a0).Length() / (len - 14), 0.0f, 1.0f);
                       return Color::Lerp(col.WithAlpha(0.2f), WHITE, t * t);
                     },
                     eBlend::TYPE_ADD);
    paint.Glow(a1, 6, col.WithAlpha(0.9f), 1.5f);
    paint.Fill([=](Vec2 p) { return Sdf::Circle(p, a1, 1.8f); }, WHITE, eBlend::TYPE_ADD);
  }
  paint.Glow(m, 20, Color::Hex(0xFFF2C0, 0.8f), 2.0f);
  return c;
}

Canvas Guard()
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 m{64, 64};
  const Color cyan = Color::Hex(0x5FE0FF);
  paint.Wash(
      [=](Vec2 p) {
        const float d = Sdf::Polygon(p, m, 6, 58, PI / 6);
        // Inside the hexagon d is negative, so the light is 0.62 at the rim, about 0.30 ten pixels
        // in, and sinks towards 0.12 in the middle.
        return d < 0 ? 0.12f + 0.5f * std::exp(d / 10.0f) : 0.0f;
      },
      cyan, eBlend::TYPE_ADD);
  // A honeycomb inside the hexagon.
  paint.Wash(
      [=](Vec2 p) {
        if (Sdf::Polygon(p, m, 6, 56, PI / 6) > 0) {
          return 0.0f;
        }
        const float s = 14;
        const Vec2 q = (p - m) / s;
        const float r3 = 1.7320508f;
        // Cell centres form two rectangular grids, 1 by sqrt(3), shifted by half a cell in both
        // directions; a and b are the offsets to the nearest centre of each. The added 100 keeps
        // fmod away from negative input, as q stays within about 4.6 of zero. It is no multiple of
        // sqrt(3), so both y terms need the same 100 or the grids would slip against each other.
        Vec2 a{std::fmod(q.x + 100.0f, 1.0f) - 0.5f, std::fmod(q.y + 100.0f, r3) - r3 / 2};
        Vec2 b{std::fmod(q.x + 100.5f, 1.0f) - 0.5f, std::fmod(q.y + 100.0f + r3 / 2, r3) - r3 / 2};
        // Taking the nearer of the two centres is what turns the rectangles into hexagonal cells.
        const Vec2 g = a.Dot(a) < b.Dot(b) ? a : b;
        // Cells are s = 14 pixels apart. A hexagon one unit across its flats has corners at 1 /
        // sqrt(3), about 0.577, hence the factor 0.58.
        const float hex = Sdf::Polygon(g * s, {0, 0}, 6, s * 0.58f, 0);
        return std::exp(-std::fabs(hex) / 1.2f) * 0.45f;
      },
      WHITE, eBlend::TYPE_ADD);
  // The absolute value turns the filled hexagon into a band along its outline, reaching 2.5 to
  // either side.
  paint.Fill([=](Vec2 p) { return std::fabs(Sdf::Polygon(p, m, 6, 58, PI / 6)) - 2.5f; }, WHITE);
  paint.Fill([=](Vec2 p) { return std::fabs(Sdf::Polygon(p, m, 6, 58, PI / 6)) - 5.0f; }, cyan.WithAlpha(0.5f),
             eBlend::TYPE_ADD, 3);
  return c;
}

Canvas PickItem(bool heal)
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 m{64, 64};
  const Color col = heal ? Color::Hex(0x7CFF9A) : Color::Hex(0xFFD84A);
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 44, 3); }, col.WithAlpha(0.6f), eBlend::TYPE_ADD, 4);
  paint.Glow(m, 40, col.WithAlpha(0.45f), 2.0f);
  if (heal) {
    Rng rng("heal", 3);
    for (int i = 0; i < 6; ++i) {
      // Both draws stand in braces, which C++ evaluates left to right, so x always takes the first
      // number and y the second. Function-call parentheses would not fix that order.
      const Vec2 p0{rng.Range(26, 102), rng.Range(22, 100)};
      const float s = rng.Range(5, 9);
      paint.Fill(
          [=](Vec2 p) {
            // Two crossed bars joined by std::min make a plus. The second fill uses the same field
            // grown by 3 for a soft halo.
            return std::min(Sdf::RoundBox(p, p0, s, s * 0.34f, 1), Sdf::RoundBox(p, p0, s * 0.34f, s, 1));
          },
          WHITE);
      paint.Fill(
          [=](Vec2 p) {
            return std::min(Sdf::RoundBox(p, p0, s, s * 0.34f, 1), Sdf::RoundBox(p, p0, s * 0.34f, s, 1)) - 3;
          },
          col.WithAlpha(0.4f), eBlend::TYPE_ADD, 3);
    }
  } else {
    for (int i = 0; i < 8; ++i) {
      const float a = i * PI / 4;
      const Vec2 p0 = m + Vec2{std::cos(a), std::sin(a)} * 44;
      // Even steps fall on the axes and get the large stars; odd ones fall on the diagonals and
      // get the small ones.
      const float r = i % 2 == 0 ? 12 : 8;
      paint.Glow(p0, r * 1.4f, col.WithAlpha(0.6f), 2);
      paint.Fill([=](Vec2 p) { return Sdf::Star(p, p0, 4, r, r * 0.22f, 0); }, WHITE);
    }
  }
  paint.Fill([=](Vec2 p) { return Sdf::Star(p, m, 4, 20, 4, 0); }, WHITE.WithAlpha(0.9f), eBlend::TYPE_ADD);
  return c;
}

// Lengths scale with half the canvas size, but the streak thickness is in fixed pixels. With size
// 96, h is 48, so streaks start 4.8 to 16.8 from the centre and end 26.4 to 45.6 from it, within
// the canvas. The ranges of r0 and r1 do not overlap, so for a positive size the division by r1 -
// r0 never meets zero.
Canvas Sparks(int size, uint64_t seed, const Color& hot, int count)
{
  Canvas c(size, size);
  Painter paint(c);
  const float h = size / 2.0f;
  const Vec2 m{h, h};
  Rng rng("sparks", seed);
  paint.Glow(m, h * 0.6f, hot.WithAlpha(0.7f), 2.0f);
  for (int i = 0; i < count; ++i) {
    const float a = rng.Range(0, 2 * PI), r0 = rng.Range(0.1f, 0.35f) * h, r1 = rng.Range(0.55f, 0.95f) * h;
    const Vec2 d{std::cos(a), std::sin(a)};
    paint.FillShaded([=](Vec2 p) { return Sdf::Capsule(p, m + d * r0, m + d * r1, 1.8f, 0.4f); },
                     [=](Vec2 p, float) {
                       const float t = std::clamp(((p - m).Length() - r0) / (r1 - r0), 0.0f, 1.0f);
                       return Color::Lerp(WHITE, hot, t);
                     },
                     eBlend::TYPE_ADD);
  }
  // Painted after the streaks, so that their inner ends melt into one white core.
  paint.Glow(m, h * 0.25f, WHITE, 1.5f);
  return c;
}

Canvas Up()
{
  Canvas c(128, 128);
  Painter paint(c);
  const Color green = Color::Hex(0x9CFF6A);
  paint.Glow({64, 64}, 60, green.WithAlpha(0.3f), 2.0f);
  for (int i = 0; i < 3; ++i) {
    // The tips lie at y = 34, 60 and 86 with strengths 1, 0.75 and 0.5, so the arrows fade from
    // the top one down.
    const float y = 34 + i * 26;
    const float alpha = 1.0f - i * 0.25f;
    auto chevron = [=](Vec2 p) {
      // Both arms start at the same point with the same thickness, so the union has a smooth round
      // tip.
      return std::min(Sdf::Capsule(p, {64, y}, {36, y + 22}, 6, 6), Sdf::Capsule(p, {64, y}, {92, y + 22}, 6, 6));
    };
    paint.Fill([=](Vec2 p) { return chevron(p) - 4; }, green.WithAlpha(0.5f * alpha), eBlend::TYPE_ADD, 4);
    paint.Fill(chevron, WHITE.WithAlpha(alpha));
  }
  return c;
}

Canvas Shield()
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 m{64, 64};
  const Color blue = Color::Hex(0x6FC8FF);
  // A soap-bubble dome: clear in the middle, bright at the rim, with a window glint.
  paint.FillShaded([=](Vec2 p) { return Sdf::Circle(p, m, 60); },
                   [=](Vec2 p, float) {
                     const float r = (p - m).Length() / 60;
                     // The sixth power keeps the middle clear: halfway out the alpha is about
                     // 0.13, at the rim 0.87.
                     return blue.WithAlpha(0.12f + 0.75f * std::pow(r, 6.0f));
                   });
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 58.5f, 1.2f); }, WHITE.WithAlpha(0.9f));
  paint.Wash(
      [=](Vec2 p) {
        const Vec2 q = (p - m) / 12.0f;
        // Two sets of waves cross almost at right angles. Their product passes 0.93 only where
        // both are near a crest, which leaves a regular grid of small spots some 13 to 15 pixels
        // apart.
        const float v = std::fabs(std::sin(q.x * 2.2f + q.y * 1.27f)) * std::fabs(std::sin(q.y * 2.5f - q.x * 1.27f));
        return (p - m).Length() < 58 ? (v > 0.93f ? 0.35f : 0.0f) : 0.0f;
      },
      WHITE, eBlend::TYPE_ADD);
  paint.Fill(
      [=](Vec2 p) {
        return Sdf::Ellipse(p, {40, 36}, 16, 8, -0.7f);
      },
      WHITE.WithAlpha(0.55f), eBlend::TYPE_OVER, 6);
  paint.Fill([=](Vec2 p) { return Sdf::Circle(p, {84, 90}, 3); }, WHITE.WithAlpha(0.6f));
  return c;
}

Canvas EnergyBall()
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 m{64, 64};
  const Color blue = Color::Hex(0x59B8FF);
  paint.Glow(m, 62, blue.WithAlpha(0.55f), 2.0f);
  Rng rng("energy", 10);
  for (int i = 0; i < 8; ++i) {
    // Crackling tendrils out from the core, spread all round.
    Vec2 p = m;
    // Starting directions are an eighth of a turn apart, about 0.785 radians, and stray by at most
    // 0.3, so no two tendrils set out the same way.
    float a = i * PI / 4 + rng.Range(-0.3f, 0.3f);
    for (int s = 0; s < 5; ++s) {
      // The turns add up, so a tendril wanders instead of wobbling about a straight line. Five
      // steps of at most 10 pixels end no more than 50 from the centre, which keeps them on the
      // canvas.
      a += rng.Range(-0.5f, 0.5f);
      const Vec2 q = p + Vec2{std::cos(a), std::sin(a)} * rng.Range(7, 10);
      paint.Fill([=](Vec2 x) { return Sdf::Capsule(x, p, q, 1.3f, 1.0f); }, WHITE.WithAlpha(0.9f), eBlend::TYPE_ADD);
      paint.Fill([=](Vec2 x) { return Sdf::Capsule(x, p, q, 4, 3); }, blue.WithAlpha(0.25f), eBlend::TYPE_ADD, 3);
      // The next piece starts where this one ended, so the move has to wait until both strokes are
      // painted.
      p = q;
    }
  }
  paint.Glow(m, 26, WHITE, 1.4f);
  paint.Fill([=](Vec2 p) { return Sdf::Circle(p, m, 10); }, WHITE);
  return c;
}

Canvas EnergyRing()
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 m{64, 64};
  const Color pink = Color::Hex(0xFF6FD8);
  paint.Wash(
      [=](Vec2 p) {
        const float d = std::fabs((p - m).Length() - 44);
        // A bell curve gives the body of the ring and a slower exponential its wide haze. On the
        // circle they sum to 1.15; 14 pixels away the haze supplies most of the remaining 0.13.
        return std::exp(-d * d / 60.0f) * 0.9f + std::exp(-d / 14.0f) * 0.25f;
      },
      pink, eBlend::TYPE_ADD);
  paint.Wash(
      [=](Vec2 p) {
        const float d = std::fabs((p - m).Length() - 44);
        return std::exp(-d * d / 6.0f);
      },
      WHITE, eBlend::TYPE_ADD);
  for (int i = 0; i < 6; ++i) {
    const float a = i * PI / 3 + 0.3f;
    const Vec2 p0 = m + Vec2{std::cos(a), std::sin(a)} * 44;
    paint.Fill([=](Vec2 p) { return Sdf::Star(p, p0, 4, 9, 1.8f, 0); }, WHITE, eBlend::TYPE_ADD);
  }
  return c;
}

Canvas Flare()
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 m{64, 64};
  paint.Glow(m, 50, Color::Hex(0xFFE9B0, 0.6f), 2.5f);
  paint.Wash(
      [=](Vec2 p) {
        const Vec2 d = p - m;
        // Each beam falls off exponentially across its width and linearly along its length, ending
        // at 62. The max stops the taper from going negative beyond that.
        const float h = std::exp(-std::fabs(d.y) / 1.6f) * std::max(0.0f, 1 - std::fabs(d.x) / 62);
        const float v = std::exp(-std::fabs(d.x) / 1.6f) * std::max(0.0f, 1 - std::fabs(d.y) / 62);
        // In the turned frame the diagonals lie on the axes, so the same formula draws them,
        // shorter at 34 and at half strength.
        const Vec2 r = d.Rotated(PI / 4);
        const float diag = (std::exp(-std::fabs(r.y) / 1.2f) * std::max(0.0f, 1 - std::fabs(r.x) / 34) +
                            std::exp(-std::fabs(r.x) / 1.2f) * std::max(0.0f, 1 - std::fabs(r.y) / 34)) *
                           0.5f;
        return h + v + diag;
      },
      WHITE, eBlend::TYPE_ADD);
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 30, 1.0f); }, Color::Hex(0xBFE3FF, 0.35f), eBlend::TYPE_ADD, 2);
  paint.Glow(m, 14, WHITE, 1.2f);
  return c;
}

Canvas FlashRound()
{
  Canvas c(128, 128);
  Painter paint(c);
  paint.Glow({64, 64}, 64, Color::Hex(0xFFD94A, 0.9f), 1.3f);
  paint.Glow({64, 64}, 36, WHITE, 1.5f);
  return c;
}

Canvas Burst(int points, float inner, const Color& edge, const Color& fill, bool comic)
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 m{64, 64};
  // The style is part of the seed, so a comic and a soft burst with equal point counts get
  // different seeds: 12 comic points give 112, 12 soft ones 12.
  Rng rng("burst", static_cast<uint64_t>(points) + (comic ? 100u : 0u));
  std::vector<float> radii(points * 2);
  for (int i = 0; i < points * 2; ++i) {
    // Even entries are tips and odd ones the notches between them. The tips stop at 62, just
    // inside the half size of 64.
    radii[i] = i % 2 == 0 ? rng.Range(50, 62) : rng.Range(inner * 0.85f, inner * 1.1f);
  }
  // An uneven star: its points differ in length, like an impact drawn by hand.
  auto shape = [=](Vec2 p) {
    const float a = std::fmod(Angle(p, m) + 2 * PI, 2 * PI);
    // One segment spans from a tip to the next notch. With 9 points it covers 20 degrees, so 30
    // degrees gives seg = 1.5: halfway between notch 1 and tip 2.
    const float seg = a / (PI / points);
    // The remainder closes the star by joining the last notch to the first tip. It also keeps i0
    // in range if rounding brings seg up to points * 2.
    const int i0 = static_cast<int>(seg) % (points * 2), i1 = (i0 + 1) % (points * 2);
    const float t = seg - std::floor(seg);
    const float r = radii[i0] + (radii[i1] - radii[i0]) * t;
    // The difference in radius overstates the distance to a slanted edge, so it is scaled down.
    // Offsets applied to shape therefore count for more along the radius: adding 5 pulls the
    // outline in by 6.25 pixels.
    return ((p - m).Length() - r) * 0.8f;
  };
  if (comic) {
    paint.Fill([=](Vec2 p) { return shape(p) - 1.0f; }, edge);
    paint.Fill([=](Vec2 p) { return shape(p) + 5.0f; }, fill);
    paint.Fill([=](Vec2 p) { return Sdf::Circle(p, m, inner * 0.55f); }, WHITE);
  } else {
    paint.Glow(m, 62, edge.WithAlpha(0.5f), 2.0f);
    paint.Fill(shape, edge.WithAlpha(0.9f), eBlend::TYPE_OVER, 2);
    paint.Fill([=](Vec2 p) { return shape(p) + 10.0f; }, fill, eBlend::TYPE_OVER, 3);
    paint.Glow(m, inner, WHITE, 1.2f, eBlend::TYPE_OVER);
  }
  return c;
}

Canvas ImpactRing()
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 m{64, 64};
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 30, 5); }, WHITE.WithAlpha(0.95f));
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 30, 10); }, Color::Hex(0xFFC14A, 0.35f), eBlend::TYPE_ADD, 5);
  for (int i = 0; i < 12; ++i) {
    // Twelve streaks 30 degrees apart; the small extra turn keeps them off the axes.
    const float a = i * PI / 6 + 0.12f;
    const Vec2 d{std::cos(a), std::sin(a)};
    paint.Fill([=](Vec2 p) { return Sdf::Capsule(p, m + d * 42, m + d * 60, 2.6f, 0.6f); }, WHITE);
  }
  return c;
}

// A tapered curved stroke from a to b bending by `bend` (pixels to the side at the middle).
float Stroke(Vec2 p, Vec2 a, Vec2 b, float bend, float width)
{
  // The points a and b must differ, because the length is a divisor below.
  const Vec2 d = b - a;
  const float len = d.Length();
  const Vec2 dir = d / len, side{-dir.y, dir.x};
  const Vec2 q = p - a;
  const float t = std::clamp(q.Dot(dir) / len, 0.0f, 1.0f);
  // The factor 4t(1 - t) is 0 at both ends and 1 in the middle, so the centre line leaves the
  // straight one by the full bend halfway. With bend 6 it is 4.5 away at t = 0.25.
  const float offset = q.Dot(side) - bend * 4 * t * (1 - t);
  // The half width swells from 0.3 at the ends to width + 0.3 in the middle, so the ends stay thin
  // without vanishing.
  const float w = width * std::sin(t * PI) + 0.3f;
  // Positive only beyond either end, which lets the max below cut the stroke off there.
  const float along = std::max(-q.Dot(dir), q.Dot(dir) - len);
  return std::max(std::fabs(offset) - w, along);
}

Canvas Scratch(bool cross)
{
  Canvas c(128, 128);
  Painter paint(c);
  const Color red = Color::Hex(0xFF5A5A);
  std::vector<std::pair<Vec2, Vec2>> lines;
  if (cross) {
    lines = {{{22, 20}, {106, 108}}, {{106, 20}, {22, 108}}};
  } else {
    // Three parallel strokes 20 pixels apart, starting at x = 18, 38 and 58.
    for (int i = -1; i <= 1; ++i) {
      lines.push_back({{38.0f + i * 20, 14}, {86.0f + i * 20, 114}});
    }
  }
  // Each line gets its halo and its white core before the next begins, so where two cross, the
  // later halo tints the earlier core.
  for (const auto& l : lines) {
    paint.Fill([=](Vec2 p) { return Stroke(p, l.first, l.second, 6, 5.5f) - 3; }, red.WithAlpha(0.55f),
               eBlend::TYPE_OVER, 3);
    paint.Fill([=](Vec2 p) { return Stroke(p, l.first, l.second, 6, 5.5f); }, WHITE);
  }
  return c;
}

Canvas Slash()
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 m{64, 70};
  // A crescent: a big disc minus an offset one, thinning to points.
  auto crescent = [=](Vec2 p) {
    // The centres are about 17.2 apart, so the crescent is some 19 pixels thick at the upper left
    // and gone on the opposite side.
    return Sdf::Subtract(Sdf::Circle(p, m, 56), Sdf::Circle(p, {m.x + 10, m.y + 14}, 54));
  };
  paint.Fill([=](Vec2 p) { return crescent(p) - 5; }, Color::Hex(0x6FE3FF, 0.45f), eBlend::TYPE_ADD, 5);
  paint.FillShaded(crescent, [=](Vec2, float d) {
    // The distance d is negative inside: the edge is white, and the tint is complete 6 pixels in.
    return Color::Lerp(WHITE, Color::Hex(0xBDF3FF), std::clamp(-d / 6, 0.0f, 1.0f));
  });
  return c;
}

Canvas Particle()
{
  Canvas c(32, 32);
  Painter paint(c);
  // The radius is half the canvas, so the dot uses the full width of the texture.
  paint.Glow({16, 16}, 16, WHITE, 1.6f, eBlend::TYPE_OVER);
  return c;
}

// The band of radius 12 goes down before the core of radius 10.5, which covers any part of it that
// reaches inside. The plus comes last, over the highlight.
Canvas Orb(const Color& glow, const Color& core, bool cross, bool ring)
{
  Canvas c(48, 48);
  Painter paint(c);
  const Vec2 m{24, 24};
  paint.Glow(m, 24, glow.WithAlpha(0.75f), 1.8f, eBlend::TYPE_OVER);
  if (ring) {
    paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 12, 1.6f); }, glow.Shade(-0.8f));
  }
  paint.Fill([=](Vec2 p) { return Sdf::Circle(p, m, 10.5f); }, core);
  paint.Fill([=](Vec2 p) { return Sdf::Circle(p, {m.x - 3, m.y - 3}, 4); }, WHITE.WithAlpha(0.9f));
  if (cross) {
    paint.Fill([=](Vec2 p) { return std::min(Sdf::RoundBox(p, m, 7, 2.4f, 1), Sdf::RoundBox(p, m, 2.4f, 7, 1)); },
               WHITE);
  }
  return c;
}

} // namespace

const std::vector<std::string>& EffectPainter::Names()
{
  // Built on the first call and alive until the program ends, so the returned reference stays
  // valid. Each entry needs a branch in Paint with exactly the same spelling, or painting it ends
  // in the throw.
  static const std::vector<std::string> NAMES = {"_2D_Aim_01",        "_2D_DarkMagic_01", "_2D_Firework_01",
                                                 "_2D_Guard_01",      "_2D_PickItem_01",  "_2D_PickItem_03",
                                                 "e_fire_hit_1",      "effect_up",        "EffectShield",
                                                 "Energy10_2",        "Energy9_2",        "flare_lv2",
                                                 "Flash_round_ellow", "hit_orange_2",     "punch_1",
                                                 "punch_2",           "scratch_1",        "scratch_3",
                                                 "slash_3",           "particle",         "shot",
                                                 "enemy_shot",        "heal_orb"};
  return NAMES;
}

// Names are compared exactly, including case, and the picture is drawn anew on each call, so
// callers that need it repeatedly should keep the result.
Canvas EffectPainter::Paint(const std::string& name)
{
  if (name == "_2D_Aim_01")
    return Aim();
  if (name == "_2D_DarkMagic_01")
    return DarkMagic();
  if (name == "_2D_Firework_01")
    return Firework();
  if (name == "_2D_Guard_01")
    return Guard();
  if (name == "_2D_PickItem_01")
    return PickItem(false);
  if (name == "_2D_PickItem_03")
    return PickItem(true);
  if (name == "e_fire_hit_1")
    return Sparks(96, 1, Color::Hex(0xFF8A2A), 22);
  if (name == "effect_up")
    return Up();
  if (name == "EffectShield")
    return Shield();
  if (name == "Energy10_2")
    return EnergyBall();
  if (name == "Energy9_2")
    return EnergyRing();
  if (name == "flare_lv2")
    return Flare();
  if (name == "Flash_round_ellow")
    return FlashRound();
  if (name == "hit_orange_2")
    return Burst(9, 26, Color::Hex(0xFF8C2E), Color::Hex(0xFFD56A), false);
  if (name == "punch_1")
    return Burst(12, 34, Color::Hex(0xFF7A2E), Color::Hex(0xFFF3B0), true);
  if (name == "punch_2")
    return ImpactRing();
  if (name == "scratch_1")
    return Scratch(false);
  if (name == "scratch_3")
    return Scratch(true);
  if (name == "slash_3")
    return Slash();
  if (name == "particle")
    return Particle();
  if (name == "shot")
    return Orb(Color::Hex(0x7FD8FF), Color::Hex(0xE8FAFF), false, false);
  if (name == "enemy_shot")
    return Orb(Color::Hex(0xFF4F8A), Color::Hex(0xFFE0EC), false, true);
  if (name == "heal_orb")
    return Orb(Color::Hex(0x6FEA8A), Color::Hex(0x9CF5B0), true, false);
  throw std::invalid_argument("no effect called " + name);
}
