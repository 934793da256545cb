/*
 * Paints the game's interface pieces in code, each on a small canvas of its own. UiPainter::Paint
 * picks a helper by a name listed in Names, while Logo stands apart because it needs a font. A
 * helper describes shapes as functions giving the distance in pixels to an edge, negative inside,
 * and fills them from back to front, so the order of the fills decides what covers what. Adding a
 * number to a distance shrinks the shape by that many pixels and subtracting grows it, which is
 * how outlines and insets come from one shape. Calls share only constants, so each picture is
 * painted afresh.
 */
#include "art/UiPainter.h"

#include "art/BallPainter.h"
#include "common/Painter.h"
#include "common/Sdf.h"
#include "common/TextPainter.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr float PI = 3.14159265358979f;
const Color WHITE = Color::Hex(0xFFFFFF);
const Color INK = Color::Hex(0x33406A);
const Color SKY = Color::Hex(0x5FB4F0);

// A 9-slice window: white, a sky-blue frame and a soft inner shade at the bottom.
Canvas Panel()
{
  Canvas c(96, 96);
  Painter paint(c);
  // The box spans 1 to 95 on the 96 px canvas, which leaves a pixel round it for the soft edge.
  // The layers below reuse this distance, so the rims stay parallel round the corners.
  const auto box = [](Vec2 p) { return Sdf::RoundBox(p, {48, 48}, 47, 47, 22); };
  paint.Fill(box, SKY.Shade(-0.6f));
  paint.Fill([&](Vec2 p) { return box(p) + 2.5f; }, SKY);
  // The shade begins at y = 60 and is full at y = 90, so the upper part stays pure white.
  paint.FillShaded(
      [&](Vec2 p) { return box(p) + 6.0f; },
      [](Vec2 p, float) { return Color::Lerp(WHITE, Color::Hex(0xEAF4FF), std::clamp((p.y - 60) / 30, 0.0f, 1.0f)); });
  paint.Fill([&](Vec2 p) { return std::max(std::fabs(box(p) + 8.0f) - 0.8f, p.y - 30); }, WHITE.WithAlpha(0.9f));
  return c;
}

// A button in greys, so that the game can colour it: a lip at the bottom, gloss on top.
Canvas Button(int w, int h, bool round)
{
  Canvas c(w, h);
  Painter paint(c);
  // The radius gives the long button fully round ends: at 192 × 80, r - 3 is 36, the same as the
  // half height m.y - 4. The round button takes its radius from the width alone, so it needs a
  // canvas at least as tall as it is wide.
  const float r = round ? w / 2.0f - 1 : h / 2.0f - 1;
  const Vec2 m{w / 2.0f, h / 2.0f};
  // A positive lift moves the shape up. At -3 it sits 3 px lower and shows as the lip under the
  // face: at a height of 80 the face covers y = 4 to 76 and the lip reaches 79.
  const auto shape = [=](Vec2 p, float lift) {
    return round ? Sdf::Circle(p, {m.x, m.y - lift}, r - 3)
                 : Sdf::RoundBox(p, {m.x, m.y - lift}, m.x - 1, m.y - 4, r - 3);
  };
  paint.Fill([&](Vec2 p) { return shape(p, -3); }, Color::Hex(0x9AA6B8));
  paint.FillShaded(
      [&](Vec2 p) { return shape(p, 0); },
      [=](Vec2 p, float) { return Color::Lerp(WHITE, Color::Hex(0xDCE3EE), std::clamp(p.y / h, 0.0f, 1.0f)); });
  // The gloss lies 5 px inside the face and stops 2 px above the middle, so the lower half keeps
  // its grey shade.
  paint.Fill([&](Vec2 p) { return std::max(shape(p, 0) + 5, p.y - (m.y - 2)); }, WHITE.WithAlpha(0.8f),
             eBlend::TYPE_OVER, 2);
  return c;
}

// Both bars use the same outline, so the front one lies exactly over the back one. The front is
// white with a darker strip from y = 14 down; the back is a light trough inside a 2.5 px dark rim.
Canvas Bar(bool front)
{
  Canvas c(128, 24);
  Painter paint(c);
  const auto bar = [](Vec2 p) { return Sdf::RoundBox(p, {64, 12}, 63, 11, 11); };
  if (front) {
    paint.Fill(bar, WHITE);
    paint.Fill([&](Vec2 p) { return std::max(bar(p) + 3, p.y - 10); }, WHITE.WithAlpha(1.0f));
    paint.Fill([&](Vec2 p) { return std::max(bar(p) + 2, 14 - p.y); }, Color::Hex(0xD8DEE8));
  } else {
    paint.Fill(bar, Color::Hex(0x7A8496));
    paint.Fill([&](Vec2 p) { return bar(p) + 2.5f; }, Color::Hex(0xE6EAF0));
  }
  return c;
}

// Every pixel is the same opaque white, with no soft edge, so the patch can be stretched to any
// size without showing a border.
Canvas White()
{
  Canvas c(4, 4);
  c.Fill(WHITE);
  return c;
}

Canvas IconExp()
{
  Canvas c(64, 64);
  Painter paint(c);
  // Taking 1 off the distance grows the star by a pixel and rounds its points; the dark outline
  // then adds 3 px more.
  const auto star = [](Vec2 p) { return Sdf::Star(p, {32, 34}, 5, 28, 13, 0) - 1; };
  paint.Fill([&](Vec2 p) { return star(p) - 3; }, Color::Hex(0xB8731E));
  paint.FillShaded(star, [](Vec2 p, float) {
    return Color::Lerp(Color::Hex(0xFFF08A), Color::Hex(0xFFB52E), std::clamp((p.y - 10) / 44, 0.0f, 1.0f));
  });
  paint.Fill([](Vec2 p) { return Sdf::Ellipse(p, {25, 24}, 5, 3, -0.6f); }, WHITE.WithAlpha(0.8f));
  return c;
}

Canvas IconAtk()
{
  Canvas c(64, 64);
  Painter paint(c);
  // A sword held point up, a little slanted.
  const float a = -0.6f;
  // Turns the sampled point back about the centre instead of turning the shapes, so blade, guard
  // and grip can be written upright. The blade's tip at y = -2 would be off the canvas upright;
  // after the tilt of 0.6 radians it is 34 · cos 0.6 = 28 px above the centre, at about y = 4.
  const auto rot = [a](Vec2 p) { return Vec2{32, 32} + (p - Vec2{32, 32}).Rotated(-a); };
  const auto blade = [&](Vec2 p) {
    const Vec2 q = rot(p);
    return std::min(Sdf::RoundBox(q, {32, 22}, 5, 17, 1), Sdf::Triangle(q, {27, 6}, {37, 6}, {32, -2}));
  };
  const auto guard = [&](Vec2 p) { return Sdf::RoundBox(rot(p), {32, 41}, 13, 3.5f, 2); };
  const auto grip = [&](Vec2 p) {
    return std::min(Sdf::RoundBox(rot(p), {32, 50}, 3.5f, 7, 1.5f), Sdf::Circle(rot(p), {32, 59}, 4));
  };
  // The minimum joins the three parts before they grow by 3 px, so they share one outline and no
  // dark line is left where they meet.
  paint.Fill([&](Vec2 p) { return std::min({blade(p), guard(p), grip(p)}) - 3; }, Color::Hex(0x3A2340));
  // The blade is split at x = 32 in its own upright frame, so the light and dark halves follow the
  // tilt.
  paint.FillShaded(blade, [&](Vec2 p, float) { return rot(p).x < 32 ? Color::Hex(0xF4F8FF) : Color::Hex(0xB8C6DC); });
  paint.Fill(guard, Color::Hex(0xFFC83D));
  paint.Fill(grip, Color::Hex(0xE8455A));
  return c;
}

Canvas IconTurn()
{
  Canvas c(64, 64);
  Painter paint(c);
  const auto frame = [](Vec2 p) {
    return std::min({Sdf::RoundBox(p, {32, 8}, 18, 4, 2), Sdf::RoundBox(p, {32, 56}, 18, 4, 2)});
  };
  // Two triangles touching at the centre (32, 32), which makes the neck of the glass.
  const auto glass = [](Vec2 p) {
    return std::min(Sdf::Triangle(p, {17, 11}, {47, 11}, {32, 32}, 2),
                    Sdf::Triangle(p, {17, 53}, {47, 53}, {32, 32}, 2));
  };
  paint.Fill([&](Vec2 p) { return std::min(frame(p), glass(p)) - 3; }, Color::Hex(0x3A2340));
  paint.Fill(glass, Color::Hex(0xD8F0FF));
  // Sand: a heap in the lower bulb and what is left in the upper one.
  paint.Fill([&](Vec2 p) { return std::max(glass(p) + 1.5f, 42 - p.y); }, Color::Hex(0xFFCF5A));
  paint.Fill([](Vec2 p) { return Sdf::Triangle(p, {24, 18}, {40, 18}, {32, 27}); }, Color::Hex(0xFFCF5A));
  // Painted last to cover the flat ends of both bulbs.
  paint.Fill(frame, Color::Hex(0xB07A4A));
  return c;
}

Canvas IconOption()
{
  Canvas c(64, 64);
  Painter paint(c);
  const Vec2 m{32, 32};
  const auto gear = [=](Vec2 p) {
    const float a = std::atan2(p.y - m.y, p.x - m.x);
    // The cosine goes round eight times, giving eight teeth, with no seam where atan2 jumps from
    // PI to -PI. Tripling and clamping it flattens the tops and steepens the flanks: the rim
    // radius swings between 23 - 5 = 18 and 23 + 5 = 28.
    const float teeth = std::clamp(std::cos(a * 8) * 3.0f, -1.0f, 1.0f);
    return Sdf::Subtract((p - m).Length() - (23 + teeth * 5), Sdf::Circle(p, m, 9));
  };
  paint.Fill([&](Vec2 p) { return gear(p) - 3; }, Color::Hex(0x3A4560));
  paint.FillShaded(gear, [=](Vec2 p, float) {
    return Color::Lerp(WHITE, Color::Hex(0xB8C2D4), std::clamp((p.x + p.y - 40) / 50, 0.0f, 1.0f));
  });
  return c;
}

Canvas IconShare()
{
  Canvas c(64, 64);
  Painter paint(c);
  const Vec2 a{46, 14}, b{16, 32}, d{46, 50};
  // Links run from a to b and from b to d only, so the right side stays open.
  const auto shape = [=](Vec2 p) {
    return std::min({Sdf::Circle(p, a, 8), Sdf::Circle(p, b, 8), Sdf::Circle(p, d, 8),
                     Sdf::Capsule(p, a, b, 2.6f, 2.6f), Sdf::Capsule(p, b, d, 2.6f, 2.6f)});
  };
  paint.Fill([&](Vec2 p) { return shape(p) - 3; }, Color::Hex(0x2E5A9A));
  paint.Fill(shape, WHITE);
  return c;
}

Canvas Hand()
{
  Canvas c(96, 96);
  Painter paint(c);
  // A gloved hand: the index finger points up, the other fingers are folded, a cuff below.
  const auto fist = [](Vec2 p) { return Sdf::RoundBox(p, {54, 60}, 19, 17, 9); };
  const auto finger = [](Vec2 p) { return Sdf::Capsule(p, {44, 52}, {44, 12}, 7.5f, 7.0f); };
  const auto thumb = [](Vec2 p) { return Sdf::Capsule(p, {38, 66}, {29, 54}, 6.5f, 6.0f); };
  const auto cuff = [](Vec2 p) { return Sdf::RoundBox(p, {55, 84}, 17, 7, 4); };
  // The small blend radii round off the joints between finger, fist and thumb. The cuff is left
  // out, so that it can have its own colour, and joins only in the outline below.
  const auto hand = [&](Vec2 p) {
    return Sdf::SmoothUnion(Sdf::SmoothUnion(fist(p), finger(p), 2.5f), thumb(p), 2.0f);
  };
  paint.Fill([&](Vec2 p) { return std::min(hand(p), cuff(p)) - 3.5f; }, Color::Hex(0x3A2340));
  paint.FillShaded(hand, [](Vec2 p, float d) {
    const Color base = Color::Lerp(WHITE, Color::Hex(0xE2E7F2), std::clamp((p.x - 30) / 45, 0.0f, 1.0f));
    // Shades the rim: at the edge d is 0 and the grey counts 0.6, at 1.5 px inside 0.3, and from 3
    // px inwards nothing.
    return Color::Lerp(base, Color::Hex(0xC4CCDE), std::clamp(1 + d / 3, 0.0f, 1.0f) * 0.6f);
  });
  // Creases between the folded fingers.
  for (int i = 0; i < 2; ++i) {
    const float y = 56 + i * 9.0f;
    paint.Fill([=](Vec2 p) { return Sdf::Capsule(p, {53, y}, {70, y}, 1.1f, 1.1f); }, Color::Hex(0x9AA4BC));
  }
  paint.Fill([](Vec2 p) { return Sdf::Ellipse(p, {41, 24}, 2.5f, 6, 0); }, WHITE.WithAlpha(0.9f));
  paint.FillShaded(
      cuff, [](Vec2 p, float) { return Color::Lerp(SKY.Shade(0.5f), SKY, std::clamp((p.y - 78) / 12, 0.0f, 1.0f)); });
  return c;
}

Canvas DeadLine()
{
  Canvas c(512, 8);
  Painter paint(c);
  const Color red = Color::Hex(0xFF5A78);
  for (int i = 0; i < 16; ++i) {
    // Sixteen dashes 32 px apart fill the 512 px. Each is 22 px wide with a gap of 10; the first
    // starts at 5 and the last ends at 507, so strips laid end to end keep the same gap at the
    // join.
    const float x = 16 + i * 32.0f;
    paint.Fill([=](Vec2 p) { return Sdf::RoundBox(p, {x, 4}, 11, 3.2f, 3); }, red);
    paint.Fill([=](Vec2 p) { return Sdf::RoundBox(p, {x, 3.5f}, 9, 1.0f, 1); }, WHITE.WithAlpha(0.85f));
  }
  return c;
}

Canvas Launcher()
{
  Canvas c(128, 72);
  Painter paint(c);
  // A little cloud that holds the next ball, with a funnel underneath.
  const auto cloud = [](Vec2 p) {
    float d = Sdf::RoundBox(p, {64, 38}, 44, 12, 12);
    d = Sdf::SmoothUnion(d, Sdf::Circle(p, {44, 28}, 16), 2);
    d = Sdf::SmoothUnion(d, Sdf::Circle(p, {70, 22}, 19), 2);
    d = Sdf::SmoothUnion(d, Sdf::Circle(p, {92, 32}, 13), 2);
    return d;
  };
  const auto funnel = [](Vec2 p) { return Sdf::Triangle(p, {50, 44}, {78, 44}, {64, 66}, 3); };
  paint.Fill([&](Vec2 p) { return std::min(cloud(p), funnel(p)) - 3; }, Color::Hex(0x5A7AB8));
  // The funnel goes before the cloud, which reaches down to about y = 50 and so hides the funnel's
  // top edge at y = 44.
  paint.FillShaded(funnel, [](Vec2 p, float) {
    return Color::Lerp(Color::Hex(0xFFD86A), Color::Hex(0xF0A03A), std::clamp((p.x - 50) / 28, 0.0f, 1.0f));
  });
  paint.FillShaded(cloud, [](Vec2 p, float d) {
    const Color base = Color::Lerp(WHITE, Color::Hex(0xD6E6F8), std::clamp((p.y - 20) / 30, 0.0f, 1.0f));
    return Color::Lerp(base, Color::Hex(0xBCD2EE), std::clamp(1 + d / 3, 0.0f, 1.0f) * 0.5f);
  });
  return c;
}

Canvas AimDot()
{
  Canvas c(16, 16);
  Painter paint(c);
  // The radius of 6.5 leaves 1.5 px to the canvas edge, room for the dot to fade out.
  paint.Fill([](Vec2 p) { return Sdf::Circle(p, {8, 8}, 6.5f); }, WHITE, eBlend::TYPE_OVER, 1.5f);
  return c;
}

Canvas MagicCircle()
{
  Canvas c(256, 256);
  Painter paint(c);
  const Vec2 m{128, 128};
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 122, 2.5f); }, WHITE);
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 110, 1.2f); }, WHITE);
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 70, 1.5f); }, WHITE);
  // Rune ticks between the outer rings.
  paint.Fill(
      [=](Vec2 p) {
        const float r = (p - m).Length();
        const float a = std::atan2(p.y - m.y, p.x - m.x);
        // The distance in pixels, measured along the circle of radius 116, to the nearest of 48
        // evenly spaced ticks. Adding 48 keeps fmod's input positive for negative angles, and the
        // extra half puts zero on a tick. Halfway between ticks it is 0.5 × 2 PI × 116 / 48, about
        // 7.6 px.
        const float k = std::fabs(std::fmod(a / (2 * PI) * 48 + 48.5f, 1.0f) - 0.5f) * 2 * PI * 116 / 48;
        const float mark = std::max(std::fabs(r - 116) - 3.5f,
                                    k - (static_cast<int>(std::floor(a / (2 * PI) * 48 + 48)) % 3 == 0 ? 1.6f : 0.8f));
        return mark;
      },
      WHITE);
  // A hexagram of two triangles.
  for (int t = 0; t < 2; ++t) {
    Vec2 v[3];
    for (int i = 0; i < 3; ++i) {
      // The first triangle points up, since y grows downwards; t = 1 turns the second by half a
      // circle.
      const float a = -PI / 2 + i * 2 * PI / 3 + t * PI;
      v[i] = m + Vec2{std::cos(a), std::sin(a)} * 108;
    }
    for (int i = 0; i < 3; ++i) {
      const Vec2 a = v[i], b = v[(i + 1) % 3];
      paint.Fill([=](Vec2 p) { return Sdf::Capsule(p, a, b, 1.6f, 1.6f); }, WHITE);
    }
  }
  for (int i = 0; i < 6; ++i) {
    const float a = -PI / 2 + i * PI / 3;
    // The six small rings sit inside the hexagram's points, 19 px in from the tips at 108. There a
    // 60 degree point leaves 19 · sin 30° = 9.5 px to each side, so a radius of 9 just fits.
    // Changing one radius means changing the others.
    const Vec2 q = m + Vec2{std::cos(a), std::sin(a)} * 89;
    paint.Fill([=](Vec2 p) { return Sdf::Ring(p, q, 9, 1.4f); }, WHITE);
    paint.Fill([=](Vec2 p) { return Sdf::Circle(p, q, 3); }, WHITE);
  }
  paint.Fill([=](Vec2 p) { return Sdf::Star(p, m, 8, 30, 12, 0); }, WHITE.WithAlpha(0.8f));
  paint.Glow(m, 128, WHITE.WithAlpha(0.15f), 1.5f);
  return c;
}

// The big boss's circle: grander than the mid boss's at a glance, with a crown of spikes round
// a double rim, an eight-pointed star of two squares, and rune rings at its points.
Canvas MagicCircleBig()
{
  Canvas c(256, 256);
  Painter paint(c);
  const Vec2 m{128, 128};
  paint.Fill(
      [=](Vec2 p) {
        // Sixteen spikes standing on the rim.
        const float r = (p - m).Length(), a = std::atan2(p.y - m.y, p.x - m.x);
        // Zero on the axis of a spike and 1 midway between two. The rim's outer radius therefore
        // runs from 127 at a tip, a pixel inside the canvas, down to 118 in the valleys, over a
        // solid band that starts at 114.
        const float f = std::fabs(std::fmod(a / (2 * PI) * 16 + 16.5f, 1.0f) - 0.5f) * 2;
        return std::max(r - (118 + 9 * (1 - f)), 114 - r);
      },
      WHITE);
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 110, 2.2f); }, WHITE);
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 100, 1.2f); }, WHITE);
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 56, 2.0f); }, WHITE);
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 48, 1.0f); }, WHITE);
  paint.Fill(
      [=](Vec2 p) {
        const float r = (p - m).Length(), a = std::atan2(p.y - m.y, p.x - m.x);
        // The same tick measure as in MagicCircle, with 64 ticks at radius 105, about 10.3 px
        // apart. They reach from 102 to 108 and so stay between the rings at 100 and 110.
        const float k = std::fabs(std::fmod(a / (2 * PI) * 64 + 64.5f, 1.0f) - 0.5f) * 2 * PI * 105 / 64;
        return std::max(std::fabs(r - 105) - 3.0f, k - 0.9f);
      },
      WHITE);
  for (int t = 0; t < 2; ++t) {
    Vec2 v[4];
    for (int i = 0; i < 4; ++i) {
      // The second square is turned by 45 degrees, so the eight corners lie at the same angles as
      // the rune rings painted below.
      const float a = -PI / 2 + i * PI / 2 + t * PI / 4;
      v[i] = m + Vec2{std::cos(a), std::sin(a)} * 98;
    }
    for (int i = 0; i < 4; ++i) {
      const Vec2 a = v[i], b = v[(i + 1) % 4];
      paint.Fill([=](Vec2 p) { return Sdf::Capsule(p, a, b, 1.8f, 1.8f); }, WHITE);
    }
  }
  for (int i = 0; i < 8; ++i) {
    const float a = -PI / 2 + i * PI / 4;
    const Vec2 q = m + Vec2{std::cos(a), std::sin(a)} * 78;
    paint.Fill([=](Vec2 p) { return Sdf::Ring(p, q, 8, 1.3f); }, WHITE);
    paint.Fill([=](Vec2 p) { return Sdf::Star(p, q, 4, 5, 1.8f, 0); }, WHITE);
  }
  paint.Fill([=](Vec2 p) { return Sdf::Star(p, m, 12, 40, 18, 0); }, WHITE.WithAlpha(0.85f));
  paint.Glow(m, 128, WHITE.WithAlpha(0.2f), 1.5f);
  return c;
}

Canvas Banner()
{
  Canvas c(512, 64);
  Painter paint(c);
  // White band with slanting light-grey stripes and dark edges, for the game to tint.
  paint.FillShaded([](Vec2 p) { return std::fabs(p.y - 32) - 26; },
                   [](Vec2 p, float) {
                     // Adding x and y makes the stripes slant, 20 px white and 20 px grey along a
                     // row. The 512 keeps fmod's input positive.
                     const float s = std::fmod(p.x + p.y + 512, 40.0f);
                     return s < 20 ? WHITE : Color::Hex(0xE2E2E2);
                   });
  // Two lines from one formula: the absolute value mirrors the band about y = 32, so the dark
  // edges cover y = 1 to 5 and y = 59 to 63.
  paint.Fill([](Vec2 p) { return std::fabs(std::fabs(p.y - 32) - 29) - 2; }, Color::Hex(0x505050));
  return c;
}

Canvas Lock()
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 m{64, 64};
  const Color red = Color::Hex(0xFF3F62);
  // A ring cut into four arcs with arrowheads pointing in; the middle stays clear for the count.
  const auto arcs = [=](Vec2 p) {
    const float a = std::atan2(p.y - m.y, p.x - m.x);
    // The angle, in radians, to the nearest of the directions right, down, left and up. The ring
    // is left open where this is below 0.18, so the arcs are centred on the diagonals, where the
    // arrowheads stand. The added full turn keeps fmod's input positive.
    const float k = std::fabs(std::fmod(a + PI * 2 + PI / 4, PI / 2) - PI / 4);
    return std::max(Sdf::Ring(p, m, 54, 5), 0.18f - k);
  };
  paint.Fill([=](Vec2 p) { return arcs(p) - 2.5f; }, Color::Hex(0x5A1020, 0.9f));
  paint.Fill(arcs, red);
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 54, 1.2f); }, WHITE.WithAlpha(0.7f));
  for (int i = 0; i < 4; ++i) {
    const Vec2 d = Vec2{1, 0}.Rotated(PI / 4 + i * PI / 2);
    const Vec2 side{-d.y, d.x};
    // Each arrowhead has its base at radius 50, under the arc, and its tip at 36, clear of the
    // disc of radius 27 in the middle.
    const Vec2 o = m + d * 50, in = m + d * 36;
    paint.Fill([=](Vec2 p) { return Sdf::Triangle(p, o + side * 8, o - side * 8, in, 1) - 2.5f; },
               Color::Hex(0x5A1020, 0.9f));
    paint.Fill([=](Vec2 p) { return Sdf::Triangle(p, o + side * 8, o - side * 8, in, 1); }, red);
  }
  paint.Fill([=](Vec2 p) { return Sdf::Circle(p, m, 27); }, WHITE.WithAlpha(0.88f));
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 27, 2.2f); }, red);
  return c;
}

Canvas FrameField()
{
  Canvas c(96, 96);
  Painter paint(c);
  const auto box = [](Vec2 p) { return Sdf::RoundBox(p, {48, 48}, 47, 47, 20); };
  paint.Fill([&](Vec2 p) { return std::fabs(box(p) + 4) - 3.5f; }, WHITE.WithAlpha(0.95f));
  paint.Fill([&](Vec2 p) { return std::fabs(box(p) + 9) - 1.5f; }, WHITE.WithAlpha(0.45f));
  // The negated distance selects what lies outside the inner box, so this faint tint leaves the
  // middle of the field untouched.
  paint.Fill([&](Vec2 p) { return -(box(p) + 11); }, Color::Hex(0xFFFFFF, 0.12f));
  return c;
}

// The application's icon: a smiling ball of the sky on a rounded tile of sky blue.
Canvas AppIcon()
{
  const int size = 256;
  Canvas c(size, size);
  Painter paint(c);
  const auto tile = [](Vec2 p) { return Sdf::RoundBox(p, {128, 128}, 120, 120, 48); };
  paint.FillShaded(tile, [](Vec2 p, float) {
    return Color::Lerp(Color::Hex(0x8FD0FF), Color::Hex(0x3F8FE0), std::clamp(p.y / 256.0f, 0.0f, 1.0f));
  });
  paint.Fill([&](Vec2 p) { return std::max(tile(p) + 6, p.y - 120); }, WHITE.WithAlpha(0.18f));
  const int ball = 184;
  const int at = (size - ball) / 2;
  Canvas sphere = BallPainter::Ball(5).Resized(ball, ball);
  // Ball and face must be the same kind and the same size, or the face would not sit on its ball.
  sphere.Draw(BallPainter::Chara(5).Resized(ball, ball), 0, 0);
  // Set 6 px below the centre: the tile is 256 px and the ball 184, so it starts at x = 36 and y =
  // 42.
  c.Draw(sphere, at, at + 6);
  return c;
}

} // namespace

// The names Paint accepts, for callers that want to go through all the pieces. The list is built
// on the first call and lives until the program ends, so the reference stays valid. A new piece
// needs an entry here and a branch in Paint.
const std::vector<std::string>& UiPainter::Names()
{
  static const std::vector<std::string> NAMES = {
      "panel",       "button",           "button_round", "bar_back",     "bar_front",  "white",
      "icon_exp",    "icon_atk",         "icon_turn",    "icon_option",  "icon_share", "hand",
      "dead_line",   "launcher",         "aim_dot",      "magic_circle", "banner",     "lock",
      "frame_field", "magic_circle_big", "icon"};
  return NAMES;
}

// Compares the name exactly, case included, and paints the piece anew on every call, so a caller
// that needs it often should keep the result. An unknown name throws std::invalid_argument instead
// of giving an empty picture.
Canvas UiPainter::Paint(const std::string& name)
{
  if (name == "panel")
    return Panel();
  if (name == "button")
    return Button(192, 80, false);
  if (name == "button_round")
    return Button(96, 96, true);
  if (name == "bar_back")
    return Bar(false);
  if (name == "bar_front")
    return Bar(true);
  if (name == "white")
    return White();
  if (name == "icon_exp")
    return IconExp();
  if (name == "icon_atk")
    return IconAtk();
  if (name == "icon_turn")
    return IconTurn();
  if (name == "icon_option")
    return IconOption();
  if (name == "icon_share")
    return IconShare();
  if (name == "hand")
    return Hand();
  if (name == "dead_line")
    return DeadLine();
  if (name == "launcher")
    return Launcher();
  if (name == "aim_dot")
    return AimDot();
  if (name == "magic_circle")
    return MagicCircle();
  if (name == "magic_circle_big")
    return MagicCircleBig();
  if (name == "banner")
    return Banner();
  if (name == "lock")
    return Lock();
  if (name == "frame_field")
    return FrameField();
  if (name == "icon")
    return AppIcon();
  throw std::invalid_argument("no interface piece called " + name);
}

Canvas UiPainter::Logo(const TextPainter& font)
{
  const Canvas text = font.Render("ソラノタマ", WHITE);
  const int w = 560, h = 260;
  Canvas c(w, h);
  Painter paint(c);
  // The cloud the title sits on.
  const auto cloud = [](Vec2 p) {
    float d = Sdf::RoundBox(p, {280, 160}, 250, 58, 58);
    // Each puff is a centre x, a centre y and a radius.
    const float puffs[][3] = {{120, 118, 62}, {230, 96, 78}, {350, 100, 72}, {455, 128, 56}};
    for (const auto& q : puffs) {
      d = Sdf::SmoothUnion(d, Sdf::Circle(p, {q[0], q[1]}, q[2]), 6);
    }
    return d;
  };
  // Sampling the cloud 8 px higher moves its picture 8 px down, which makes the drop shadow.
  paint.Fill([&](Vec2 p) { return cloud({p.x, p.y - 8}) - 2; }, Color::Hex(0x3A6AB0, 0.35f), eBlend::TYPE_OVER, 8);
  paint.Fill([&](Vec2 p) { return cloud(p) - 5; }, Color::Hex(0x4F8FDA));
  paint.FillShaded(cloud, [](Vec2 p, float d) {
    const Color base = Color::Lerp(WHITE, Color::Hex(0xDDEBFA), std::clamp((p.y - 80) / 150, 0.0f, 1.0f));
    return Color::Lerp(base, Color::Hex(0xC6DCF6), std::clamp(1 + d / 6, 0.0f, 1.0f) * 0.5f);
  });
  // The title: a thick outline, then the white letters with a warm gradient at the bottom.
  const int tx = (w - text.Width()) / 2, ty = 150 - text.Height() / 2;
  Canvas outline(w, h);
  for (int y = 0; y < text.Height(); ++y) {
    for (int x = 0; x < text.Width(); ++x) {
      const float a = text.Alpha(x, y);
      if (a <= 0) {
        continue;
      }
      // Stamps a disc round every covered pixel of the text. That is 361 offsets a pixel, which is
      // why empty pixels are skipped first.
      for (int dy = -9; dy <= 9; ++dy) {
        for (int dx = -9; dx <= 9; ++dx) {
          const float r = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          if (r <= 9.5f) {
            // Full strength up to a radius of 8.5, fading to nothing at 9.5; at r = 9 it is half
            // the letter's own coverage.
            const float k = std::clamp(9.5f - r, 0.0f, 1.0f) * a;
            const int ox = tx + x + dx, oy = ty + y + dy;
            // Keeps the strongest stamp instead of adding them up, so overlapping discs do not
            // harden the soft rim.
            if (outline.Alpha(ox, oy) < k) {
              outline.Set(ox, oy, Color::Hex(0x2F6FC8, k));
            }
          }
        }
      }
    }
  }
  // The same outline 6 px lower at half strength serves as a shadow. It must go first, so that the
  // full outline covers it.
  c.Draw(outline, 0, 6, 0.5f);
  c.Draw(outline, 0, 0);
  Canvas letters(w, h);
  for (int y = 0; y < text.Height(); ++y) {
    for (int x = 0; x < text.Width(); ++x) {
      const float a = text.Alpha(x, y);
      if (a > 0) {
        const float t = static_cast<float>(y) / text.Height();
        // White down to 45 % of the text's height, then warmer until 95 %. The letter's coverage
        // becomes the alpha, so its soft edges blend into the outline when the layer is drawn.
        letters.Set(tx + x, ty + y,
                    Color::Lerp(WHITE, Color::Hex(0xFFE58A), std::clamp((t - 0.45f) * 2.0f, 0.0f, 1.0f)).WithAlpha(a));
      }
    }
  }
  c.Draw(letters, 0, 0);
  // Balls tumbling round the title.
  const int sizes[] = {56, 42, 34, 48};
  const int positions[][2] = {{18, 22}, {486, 8}, {512, 196}, {8, 190}};
  const int kinds[] = {3, 6, 9, 1};
  for (int i = 0; i < 4; ++i) {
    Canvas ball = BallPainter::Ball(kinds[i]);
    ball.Draw(BallPainter::Chara(kinds[i]), 0, 0);
    // The face is drawn on at full size and both are shrunk together, so they stay aligned at
    // every size.
    c.Draw(ball.Resized(sizes[i], sizes[i]), positions[i][0], positions[i][1]);
  }
  return c;
}
