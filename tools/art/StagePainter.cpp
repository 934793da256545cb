/*
 * Paints the sky background of a stage from a table of styles. Paint looks up the style, fills the
 * gradient and then lays the picture from back to front: stars, sun or moon, distant light, hills,
 * banks of clouds, and last the special scenery that belongs in front of them. The shapes are
 * distance fields, negative inside, while clouds, aurora and nebula are worked out pixel by pixel
 * from one shared noise. Stars and much of the scenery draw from one generator seeded with the
 * stage number, so the order of those calls is part of the picture.
 */
#include "art/StagePainter.h"

#include "common/Noise.h"
#include "common/Painter.h"
#include "common/Rng.h"
#include "common/Sdf.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Held as floats so that positions can be given as fractions of the picture and y / H does not
// become an integer division.
constexpr float W = StagePainter::WIDTH, H = StagePainter::HEIGHT;
constexpr float PI = 3.14159265358979f;

// The table below fills this by position, so a new member belongs at the end, or the values of the
// existing rows shift.
struct CloudLayer
{
  float y;             // centre line of the bank (0 = top, 1 = bottom)
  float thickness;     // how far it reaches up and down (fraction of height)
  float cover;         // 0 … 1: sparse wisps to a solid sea
  float scale;         // size of the puffs (larger = bigger clouds)
  uint32_t lit, shade; // colours of the sunny top and the shaded underside
  float alpha;
};

// Also filled by position. Rows without a sun still list zeros for its place, size and colour,
// just to reach the clouds and the special number behind them.
struct Style
{
  uint32_t top, middle, bottom; // sky gradient
  float middle_at = 0.5f;
  float stars = 0; // 0 … 1 density
  int sun = 0;     // 0 none, 1 sun, 2 moon, 3 low sun, 4 big moon
  // The place is a fraction of the picture, the radius is in pixels.
  float sun_x = 0.75f, sun_y = 0.15f, sun_r = 20;
  uint32_t sun_colour = 0xFFF6D0;
  std::vector<CloudLayer> clouds;
  // Some values are also read elsewhere: Paint tests 1 for the hills and 12 for the shafts of
  // light, and PaintSun tests 9 for the crescent. With 0 nothing is added.
  int special = 0; // see PaintSpecial
};

// The entry for stage n is s[n - 1]. Paint wraps its index by COUNT, so COUNT must not be larger
// than the 24 entries made here.
std::vector<Style> Styles()
{
  std::vector<Style> s(24);
  // 1: the meadow in the morning.
  s[0] = {0x6EC3F4,
          0xA9DDF9,
          0xE7F6FF,
          0.55f,
          0,
          1,
          0.78f,
          0.12f,
          22,
          0xFFF7D6,
          {{0.22f, 0.08f, 0.35f, 1.0f, 0xFFFFFF, 0xC9DDF2, 1}, {0.62f, 0.09f, 0.42f, 1.2f, 0xFFFFFF, 0xCFE0F0, 1}},
          1};
  // 2: high noon above the first clouds.
  s[1] = {0x3C9BEA,
          0x7CC4F5,
          0xCDEBFC,
          0.5f,
          0,
          1,
          0.22f,
          0.1f,
          24,
          0xFFFBE8,
          {{0.45f, 0.1f, 0.38f, 1.4f, 0xFFFFFF, 0xBFD6EE, 1}, {0.9f, 0.12f, 0.7f, 1.6f, 0xFFFFFF, 0xB8CFEA, 1}},
          2};
  // 3: balloons far away.
  s[2] = {0x58B4F0,
          0x9AD3F7,
          0xDDF2FF,
          0.5f,
          0,
          0,
          0,
          0,
          0,
          0,
          {{0.3f, 0.07f, 0.3f, 0.9f, 0xFFFFFF, 0xCCE0F2, 1}, {0.82f, 0.1f, 0.55f, 1.3f, 0xFFFFFF, 0xC4D9EE, 1}},
          3};
  // 4: floating islands.
  s[3] = {0x4AA8EC,
          0x8DCDF5,
          0xD9F0FC,
          0.5f,
          0,
          1,
          0.2f,
          0.14f,
          18,
          0xFFF7D6,
          {{0.7f, 0.1f, 0.45f, 1.3f, 0xFFFFFF, 0xC2D8EE, 1}},
          4};
  // 5: above the sea of clouds.
  s[4] = {0x2F86E0,
          0x6FB8F2,
          0xC6E6FB,
          0.55f,
          0,
          1,
          0.7f,
          0.2f,
          26,
          0xFFFBEA,
          {{0.88f, 0.12f, 0.85f, 1.7f, 0xFFFFFF, 0xB3CBE8, 1}, {0.32f, 0.04f, 0.22f, 0.7f, 0xFFFFFF, 0xDCE8F5, 0.8f}},
          0};
  // 6: a rainbow after a shower.
  s[5] = {0x5AAEE8,
          0x9BD0F2,
          0xE4F3FA,
          0.5f,
          0,
          1,
          0.18f,
          0.1f,
          18,
          0xFFF7D6,
          {{0.78f, 0.1f, 0.55f, 1.3f, 0xFFFFFF, 0xC6D8EA, 1}, {0.18f, 0.06f, 0.25f, 0.9f, 0xFFFFFF, 0xD0E0F0, 1}},
          6};
  // 7: golden afternoon.
  s[6] = {0x4A9BE0,
          0x9CC8EE,
          0xFFE2B8,
          0.6f,
          0,
          1,
          0.8f,
          0.3f,
          24,
          0xFFF0C0,
          {{0.55f, 0.1f, 0.4f, 1.3f, 0xFFF4DC, 0xD8C0C8, 1}, {0.9f, 0.1f, 0.7f, 1.6f, 0xFFF0D8, 0xCBB5C8, 1}},
          2};
  // 8: sunset over the cloud sea.
  s[7] = {0x5A6FC8,
          0xF59A8C,
          0xFFD38A,
          0.55f,
          0,
          3,
          0.5f,
          0.74f,
          34,
          0xFFF0B0,
          {{0.86f, 0.1f, 0.8f, 1.7f, 0xFFC8A0, 0xB07AA0, 1}, {0.3f, 0.06f, 0.3f, 1.0f, 0xFFB8A8, 0x9A78B8, 1}},
          0};
  // 9: dusk, the first stars and a crescent.
  s[8] = {0x2A2F6E,
          0x8A5FA8,
          0xF7A58A,
          0.6f,
          0.25f,
          2,
          0.72f,
          0.16f,
          14,
          0xFFF5D8,
          {{0.88f, 0.1f, 0.7f, 1.6f, 0xE8A0A8, 0x6A5090, 1}},
          9};
  // 10: rain clouds.
  s[9] = {0x5E6F8E,
          0x8A9AB2,
          0xB8C4D2,
          0.5f,
          0,
          0,
          0,
          0,
          0,
          0,
          {{0.15f, 0.14f, 0.75f, 1.5f, 0xC8D0DC, 0x7A869C, 1}, {0.85f, 0.12f, 0.65f, 1.5f, 0xC0C8D6, 0x6E7A92, 1}},
          10};
  // 11: the storm.
  s[10] = {0x22243E,
           0x3E3A66,
           0x5C5A86,
           0.5f,
           0,
           0,
           0,
           0,
           0,
           0,
           {{0.12f, 0.15f, 0.85f, 1.6f, 0x7C7AA8, 0x2E2C4C, 1}, {0.88f, 0.14f, 0.75f, 1.6f, 0x726EA0, 0x2A2846, 1}},
           11};
  // 12: the storm breaks.
  s[11] = {0x46608E,
           0x86A6CC,
           0xDCE8F2,
           0.55f,
           0,
           1,
           0.6f,
           0.12f,
           20,
           0xFFF6DA,
           {{0.1f, 0.1f, 0.6f, 1.5f, 0xDDE4EE, 0x7E8EAA, 1}, {0.86f, 0.1f, 0.6f, 1.5f, 0xF2F4F8, 0x9AA6BE, 1}},
           12};
  // 13: night clouds under a full moon.
  s[12] = {0x0E1638,
           0x1E3266,
           0x3A5A92,
           0.6f,
           0.5f,
           2,
           0.3f,
           0.15f,
           22,
           0xFFF8E0,
           {{0.82f, 0.12f, 0.7f, 1.6f, 0xA8B8DC, 0x2A3868, 1}, {0.45f, 0.04f, 0.25f, 0.9f, 0x8EA0CC, 0x2A3868, 0.8f}},
           0};
  // 14: green aurora.
  s[13] = {
      0x06122E, 0x0E2A4C, 0x1E4E6A, 0.6f, 0.8f, 0, 0, 0, 0, 0, {{0.92f, 0.08f, 0.75f, 1.6f, 0x5E8CA8, 0x12304A, 1}},
      14};
  // 15: pink aurora.
  s[14] = {0x0C0A2E, 0x241A52, 0x4A2E6E, 0.6f, 0.9f, 0, 0, 0, 0, 0, {{0.93f, 0.07f, 0.7f, 1.5f, 0x8A6AA8, 0x24184A, 1}},
           15};
  // 16: the milky way.
  s[15] = {0x050A22, 0x0E1A40, 0x1E2E5A, 0.6f, 1.2f, 0, 0, 0, 0, 0, {}, 16};
  // 17: shooting stars.
  s[16] = {0x0A0A2A, 0x1A1848, 0x36306A, 0.6f, 1.0f, 0, 0, 0, 0, 0, {}, 17};
  // 18: the edge of the sky at dawn.
  s[17] = {0x02040F, 0x0A1640, 0x2E6EC0, 0.7f, 0.8f, 1, 0.2f, 0.78f, 16, 0xFFFFFF, {}, 18};
  // 19: a big moon close by.
  s[18] = {0x03051A, 0x0C1232, 0x1C2450, 0.6f, 0.9f, 4, 0.62f, 0.3f, 70, 0xF2EEE2, {}, 0};
  // 20: a nebula.
  s[19] = {0x0A0622, 0x1A0E3A, 0x2A1650, 0.5f, 0.9f, 0, 0, 0, 0, 0, {}, 20};
  // 21: ringed planets.
  s[20] = {0x080C28, 0x141E4A, 0x243468, 0.6f, 0.9f, 0, 0, 0, 0, 0, {}, 21};
  // 22: the crystal sky.
  s[21] = {0x5E7CD8, 0xB0A8E8, 0xF2D8F2, 0.55f, 0.15f, 0, 0, 0, 0, 0, {{0.9f, 0.1f, 0.6f, 1.5f, 0xFFF0FA, 0xB8A8D8, 1}},
           22};
  // 23: the palace in the clouds.
  s[22] = {0x7AA8E8,
           0xF4D8C0,
           0xFFF0D8,
           0.6f,
           0,
           1,
           0.5f,
           0.18f,
           28,
           0xFFFCE8,
           {{0.88f, 0.12f, 0.85f, 1.7f, 0xFFFFFF, 0xE0C8C0, 1}, {0.55f, 0.05f, 0.3f, 1.0f, 0xFFF8F0, 0xE4D0D0, 1}},
           23};
  // 24: the summit of the sky.
  s[23] = {0xF0B45A,
           0xFFE7A8,
           0xFFFBEA,
           0.5f,
           0.1f,
           1,
           0.5f,
           0.24f,
           34,
           0xFFFFFF,
           {{0.9f, 0.12f, 0.85f, 1.8f, 0xFFFFFF, 0xF0D0A8, 1}, {0.6f, 0.05f, 0.3f, 1.0f, 0xFFFDF4, 0xF2D8B8, 1}},
           24};
  return s;
}

// Gives the sky colour at t, from 0 at the top to 1 at the bottom. Both halves are eased so that
// they flatten out at their ends, which hides the joint at middle_at. With middle_at 0.5 and t
// 0.125, k is 0.25 and the mix about 0.16 instead of 0.25.
Color Gradient(const Style& s, float t)
{
  const Color a = Color::Hex(s.top), b = Color::Hex(s.middle), c = Color::Hex(s.bottom);
  if (t < s.middle_at) {
    const float k = t / s.middle_at;
    return Color::Lerp(a, b, k * k * (3 - 2 * k));
  }
  const float k = (t - s.middle_at) / (1 - s.middle_at);
  return Color::Lerp(b, c, k * k * (3 - 2 * k));
}

void PaintStars(Canvas& c, float density, Rng& rng)
{
  // A density of 0.25 gives 80 stars, and the 1.2 of the milky way gives 384.
  const int count = static_cast<int>(density * 320);
  for (int i = 0; i < count; ++i) {
    const int x = rng.Int(0, static_cast<int>(W) - 1), y = rng.Int(0, static_cast<int>(H * 0.85f));
    // Stars dim towards the horizon: the factor is 1 at the top and about 0.49 at the lowest row
    // used, 0.85 of the height.
    const float b = rng.Range(0.25f, 1.0f) * (1 - y / H * 0.6f);
    const Color col = Color::Hsv(rng.Chance(0.3f) ? 45.0f : 220.0f, rng.Range(0.0f, 0.25f), 1.0f, b);
    c.Blend(x, y, col, 1, eBlend::TYPE_ADD);
    // Because of that dimming, a brightness above 0.8 only occurs in the top third, so twinkles
    // stay high in the sky. Their arms can reach two pixels past the canvas edge, so Blend gets
    // such coordinates too.
    if (b > 0.8f && rng.Chance(0.35f)) {
      // A twinkle: a little cross.
      for (int d = 1; d <= 2; ++d) {
        const float a = b * (d == 1 ? 0.5f : 0.2f);
        c.Blend(x + d, y, col, a, eBlend::TYPE_ADD);
        c.Blend(x - d, y, col, a, eBlend::TYPE_ADD);
        c.Blend(x, y + d, col, a, eBlend::TYPE_ADD);
        c.Blend(x, y - d, col, a, eBlend::TYPE_ADD);
      }
    }
  }
}

void PaintSun(Canvas& c, const Style& s)
{
  Painter paint(c);
  const Vec2 centre{s.sun_x * W, s.sun_y * H};
  const Color col = Color::Hex(s.sun_colour);
  if (s.sun == 1 || s.sun == 3) {
    paint.Glow(centre, s.sun_r * 6, col.WithAlpha(0.35f), 2.2f);
    paint.Glow(centre, s.sun_r * 2.2f, col.WithAlpha(0.6f), 1.6f);
    paint.Fill([&](Vec2 p) { return Sdf::Circle(p, centre, s.sun_r); }, col);
  } else {
    const float r = s.sun_r;
    // Kind 2 is a crescent only in the dusk style; elsewhere it is a full moon.
    const bool crescent = s.sun == 2 && s.special == 9;
    paint.Glow(centre, r * 4, col.WithAlpha(crescent ? 0.12f : 0.25f), 2.0f);
    const Color shade = Color::Hex(0xC8C4D8);
    // The bite is nearly as large as the disc and shifted up and to the right, so the crescent
    // that remains curves round the lower left.
    const Vec2 bite{centre.x + r * 0.45f, centre.y - r * 0.25f};
    const auto disc = [=](Vec2 p) {
      const float d = Sdf::Circle(p, centre, r);
      return crescent ? Sdf::Subtract(d, Sdf::Circle(p, bite, r * 0.9f)) : d;
    };
    paint.FillShaded(disc, [&](Vec2 p, float) {
      // The shade deepens towards the lower right. At the centre the clamp gives 0.5 and the mix
      // is 0.3; near the lower right rim, with u and v at 0.7, it comes close to 0.6.
      const float u = (p.x - centre.x) / r, v = (p.y - centre.y) / r;
      return Color::Lerp(col, shade, std::clamp(0.5f + 0.5f * (u + v) * 0.7f, 0.0f, 1.0f) * 0.6f);
    });
    if (!crescent) {
      // The craters have their own generator, seeded by the radius, so they use up none of the
      // stage's random values.
      Rng rng("crater", static_cast<uint64_t>(r));
      for (int i = 0; i < (s.sun == 4 ? 9 : 4); ++i) {
        const Vec2 cc{centre.x + rng.Range(-0.6f, 0.6f) * r, centre.y + rng.Range(-0.6f, 0.6f) * r};
        const float cr = rng.Range(0.08f, 0.2f) * r;
        // A crater that would come too near the rim is dropped and not tried again, so a moon can
        // have fewer than the loop allows.
        if ((cc - centre).Length() + cr < r * 0.95f) {
          paint.Fill([&](Vec2 p) { return Sdf::Circle(p, cc, cr); }, shade.Shade(-0.4f).WithAlpha(0.3f),
                     eBlend::TYPE_OVER, 2.0f);
          // A paler disc shifted down and to the right leaves a dark edge on the upper left, which
          // makes the spot look sunken.
          paint.Fill(
              [&](Vec2 p) {
                return Sdf::Circle(p, {cc.x + cr * 0.25f, cc.y + cr * 0.25f}, cr * 0.7f);
              },
              col.WithAlpha(0.35f));
        }
      }
    }
  }
}

// A bank of clouds: puffs from thresholded noise, lit on top and shaded underneath, with a soft
// bright rim. Painted in two flat tones with a gentle blend, the way painted skies look.
void PaintClouds(Canvas& c, const CloudLayer& l, const Noise& noise, float seed_shift)
{
  const Color lit = Color::Hex(l.lit), shade = Color::Hex(l.shade);
  auto density = [&](float x, float y) {
    // fy is 0 on the centre line and 1 or -1 at the edges of the bank, so band falls from 1 to 0
    // there and below 0 outside. Noise may push puffs beyond the edges, but the bank ends at band
    // -0.6, about 1.26 thicknesses from the centre line.
    const float fy = (y / H - l.y) / l.thickness;
    const float band = 1 - fy * fy;
    if (band <= -0.6f) {
      return -1.0f;
    }
    // Puffy tops: the noise is stretched sideways and the bank rounds off above and below.
    const float n = noise.Fbm(x / (70 * l.scale) + seed_shift, y / (48 * l.scale), 4, 0.45f);
    // Cover sets how much the noise has to make up for. On the centre line, where band adds 0.9, a
    // cover of 0.85 takes off only 0.165 and the bank is nearly solid; a cover of 0.22 takes off
    // 0.858, so little is left without a noise peak.
    return n * 1.2f + band * 0.9f - (1 - l.cover) * 1.1f;
  };
  for (int y = 0; y < static_cast<int>(H); ++y) {
    for (int x = 0; x < static_cast<int>(W); ++x) {
      const float d = density(x + 0.5f, y + 0.5f);
      if (d <= -0.05f) {
        continue;
      }
      // The edge fades in over densities from -0.05 to 0.05, so at 0 a pixel has half of the
      // layer's alpha. Without the ramp the puffs would have jagged rims.
      const float alpha = std::clamp((d + 0.05f) / 0.1f, 0.0f, 1.0f) * l.alpha;
      // Light comes from above: compare with the density a few pixels higher.
      const float above = density(x + 0.5f, y - 5.5f);
      // A density that drops towards the sky marks the top of a puff: a difference of 0.2 gives
      // 0.6, and a third or more is fully lit. Above the bank density returns -1, so its upper
      // limit counts as lit too.
      const float edge = std::clamp((d - above) * 3.0f, 0.0f, 1.0f);
      const float depth = std::clamp(d * 1.6f, 0.0f, 1.0f);
      Color col = Color::Lerp(shade, lit, std::clamp(0.35f + edge * 0.9f - depth * 0.35f, 0.0f, 1.0f));
      // Thin places lean towards a brighter tone: 40 percent at density 0 or below, 20 percent at
      // 0.06, and nothing from 0.12 on.
      col = Color::Lerp(col, lit.Shade(0.6f), std::clamp((0.12f - d) / 0.12f, 0.0f, 1.0f) * 0.4f);
      c.Blend(x, y, col, alpha);
    }
  }
}

void PaintHills(Canvas& c)
{
  Painter paint(c);
  const Color far_col = Color::Hex(0x8CCF8A), near_col = Color::Hex(0x6CBF5E), top_col = Color::Hex(0xA8E07A);
  paint.FillShaded(
      [](Vec2 p) { return (H * 0.83f + std::sin(p.x / 38.0f) * 10 + std::sin(p.x / 17.0f + 1) * 4) - p.y; },
      [&](Vec2, float d) { return Color::Lerp(far_col, far_col.Shade(0.5f), std::clamp(-d / 6, 0.0f, 1.0f)); });
  // The near hill is painted second and covers the foot of the far one. The field is the crest
  // line minus y, so everything below the crest is inside, and the colour darkens over the first
  // ten pixels of depth.
  paint.FillShaded([](Vec2 p) { return (H * 0.9f + std::sin(p.x / 50.0f + 2) * 12) - p.y; },
                   [&](Vec2, float d) { return Color::Lerp(top_col, near_col, std::clamp(d / -10, 0.0f, 1.0f)); });
  // A fixed seed of their own keeps the flowers the same and leaves the stage's generator alone.
  Rng rng("flowers", 1);
  for (int i = 0; i < 70; ++i) {
    const float x = rng.Range(0, W), y = rng.Range(H * 0.92f, H - 2);
    const Color f = Color::Hsv(rng.Chance(0.5f) ? 50.0f : rng.Range(320, 360), rng.Range(0.2f, 0.6f), 1.0f);
    const float r = rng.Range(1.0f, 1.6f);
    paint.Fill([=](Vec2 p) { return Sdf::Circle(p, {x, y}, r); }, f);
  }
}

// cx and cy mark the middle of the grass and w is half its width; the other measures scale with w.
// The rock ends in a tip 1.1 w below, about 37 pixels for w 34. The grass is painted after the
// rock to cover its straight top edge, and two round green crowns go on last.
void PaintIsland(Canvas& c, float cx, float cy, float w, float alpha)
{
  Painter paint(c);
  const Color grass = Color::Hex(0x7ED07A), rock = Color::Hex(0xB49A86), rock_dark = Color::Hex(0x8A7488);
  paint.FillShaded(
      [=](Vec2 p) {
        return Sdf::Intersect(Sdf::Ellipse(p, {cx, cy}, w, w * 0.9f), p.y - cy - w * 0.05f < 0 ? cy - p.y : -1.0f) + 0;
      },
      [=](Vec2 p, float) { return Color::Lerp(rock, rock_dark, std::clamp((p.y - cy) / (w * 0.9f), 0.0f, 1.0f)); },
      eBlend::TYPE_OVER, 1.0f);
  // The underside tapers to a point.
  paint.FillShaded(
      [=](Vec2 p) {
        return Sdf::Triangle(p, {cx - w, cy}, {cx + w, cy}, {cx + w * 0.1f, cy + w * 1.1f});
      },
      [=](Vec2 p, float) {
        return Color::Lerp(rock, rock_dark, std::clamp((p.y - cy) / (w * 1.1f), 0.0f, 1.0f)).WithAlpha(alpha);
      });
  paint.Fill([=](Vec2 p) { return Sdf::Ellipse(p, {cx, cy}, w * 1.02f, w * 0.18f); }, grass.WithAlpha(alpha));
  paint.Fill(
      [=](Vec2 p) {
        return Sdf::Circle(p, {cx - w * 0.4f, cy - w * 0.22f}, w * 0.3f);
      },
      Color::Hex(0x5EB86A).WithAlpha(alpha));
  paint.Fill(
      [=](Vec2 p) {
        return Sdf::Circle(p, {cx - w * 0.15f, cy - w * 0.3f}, w * 0.24f);
      },
      Color::Hex(0x6CC476).WithAlpha(alpha));
}

void PaintBalloon(Canvas& c, float x, float y, float r, const Color& col)
{
  Painter paint(c);
  paint.FillShaded(
      [=](Vec2 p) {
        return Sdf::Circle(p, {x, y}, r);
      },
      [=](Vec2 p, float) {
        const float t = std::clamp(((p.x - x) + (p.y - y)) / (2 * r) + 0.5f, 0.0f, 1.0f);
        return Color::Lerp(col.Shade(0.6f), col.Shade(-0.8f), t);
      });
  paint.Fill(
      [=](Vec2 p) {
        // The maximum of two fields is their overlap, so the stripe is a strip of half width 0.16
        // r that ends at the balloon's outline.
        return std::max(Sdf::Circle(p, {x, y}, r), std::fabs(p.x - x) - r * 0.16f);
      },
      col.Shade(0.9f).WithAlpha(0.6f));
  paint.Fill(
      [=](Vec2 p) {
        // The basket's top edge is at 1.33 r and the ropes end at 1.35 r, so they meet at any
        // size. For r 6 the basket's middle hangs 9.3 pixels under the balloon's.
        return Sdf::RoundBox(p, {x, y + r * 1.55f}, r * 0.28f, r * 0.22f, 1.0f);
      },
      Color::Hex(0x9A6A4A));
  paint.Fill(
      [=](Vec2 p) {
        return Sdf::Capsule(p, {x - r * 0.6f, y + r * 0.7f}, {x - r * 0.25f, y + r * 1.35f}, 0.4f, 0.4f);
      },
      Color::Hex(0x6A5A5A));
  paint.Fill(
      [=](Vec2 p) {
        return Sdf::Capsule(p, {x + r * 0.6f, y + r * 0.7f}, {x + r * 0.25f, y + r * 1.35f}, 0.4f, 0.4f);
      },
      Color::Hex(0x6A5A5A));
}

void PaintRainbow(Canvas& c, Vec2 centre, float r, float alpha)
{
  Painter paint(c);
  static const uint32_t BANDS[] = {0xFF6B6B, 0xFFA94D, 0xFFE066, 0x8CE99A, 0x74C0FC, 0x9775FA};
  for (int i = 0; i < 6; ++i) {
    const float rr = r - i * 5.0f;
    // The bands go inwards in steps of 5 pixels, so with r 190 the red one is at 190 and the
    // violet one at 165. The second field cuts off everything below the centre, leaving an arch.
    paint.Fill([=](Vec2 p) { return std::max(Sdf::Ring(p, centre, rr, 2.6f), p.y - centre.y); },
               Color::Hex(BANDS[i], alpha), eBlend::TYPE_OVER, 3.0f);
  }
}

void PaintBolt(Canvas& c, Rng& rng, Vec2 start, float length)
{
  Painter paint(c);
  Vec2 p = start;
  std::vector<Vec2> points{p};
  // Each step goes down by at least 10, so the loop ends, and the last point may overshoot the
  // length by one step of up to 22.
  while (p.y < start.y + length) {
    p = p + Vec2{rng.Range(-14, 14), rng.Range(10, 22)};
    points.push_back(p);
  }
  for (size_t i = 1; i < points.size(); ++i) {
    const Vec2 a = points[i - 1], b = points[i];
    // Pieces share their end points, so the round capsule ends close the corners. The wide halo is
    // added to the sky as light, then the thin core is painted over it.
    paint.Fill([=](Vec2 q) { return Sdf::Capsule(q, a, b, 6, 6); }, Color::Hex(0xB8A8FF, 0.18f), eBlend::TYPE_ADD, 6);
    paint.Fill([=](Vec2 q) { return Sdf::Capsule(q, a, b, 1.3f, 1.3f); }, Color::Hex(0xFFFBE0), eBlend::TYPE_OVER, 1);
  }
}

void PaintAurora(Canvas& c, const Noise& noise, const Color& low, const Color& high, float y0)
{
  for (int y = 0; y < static_cast<int>(H * 0.75f); ++y) {
    for (int x = 0; x < static_cast<int>(W); ++x) {
      // Curtains: a wavy lower edge, rays rising from it and fading upwards.
      const float edge = H * y0 + noise.Fbm(x / 90.0f, 3.1f, 3) * 60 + std::sin(x / 40.0f) * 20;
      const float h = edge - y;
      if (h < -40 || h > 170) {
        continue;
      }
      // The noise changes fast with x and slowly with height, which draws it out into upright
      // rays.
      const float rays = 0.55f + 0.45f * noise.Perlin(x / 6.0f, h / 120.0f + 9.7f);
      // Brightest just above the lower hem, which itself dissolves downwards.
      const float fade = h < 12 ? std::pow(std::max(0.0f, (h + 40) / 52.0f), 2.0f) : std::exp(-(h - 12) / 70.0f);
      const Color col = Color::Lerp(low, high, std::clamp(h / 140.0f, 0.0f, 1.0f));
      c.Blend(x, y, col, std::clamp(fade * rays * 0.75f, 0.0f, 1.0f), eBlend::TYPE_ADD);
    }
  }
}

void PaintNebula(Canvas& c, const Noise& noise, const Color& a, const Color& b, float amount)
{
  for (int y = 0; y < static_cast<int>(H); ++y) {
    for (int x = 0; x < static_cast<int>(W); ++x) {
      const float n = noise.Fbm(x / 170.0f, y / 170.0f, 4, 0.45f);
      // A second noise picks the colour, so the hue does not simply follow the thickness of the
      // fog.
      const float m = noise.Fbm(x / 90.0f + 5, y / 90.0f + 2, 3);
      // The height difference counts only 0.7, so the bright core is taller than it is wide.
      const float core = std::exp(-std::hypot(x - W * 0.55f, (y - H * 0.4f) * 0.7f) / 120.0f);
      // Where the noise is 0 a faint veil of 0.15 remains, and in the middle of the core it is
      // 0.65. An amount of 0.9 then gives a strength of about 0.35 in the blend below.
      const float w = std::clamp(n * 1.4f + 0.15f + core * 0.5f, 0.0f, 1.0f) * amount;
      c.Blend(x, y, Color::Lerp(a, b, std::clamp(m + 0.5f, 0.0f, 1.0f)), w * 0.6f, eBlend::TYPE_ADD);
    }
  }
}

void PaintPlanet(Canvas& c, Vec2 centre, float r, const Color& col, bool ring)
{
  Painter paint(c);
  auto ring_field = [=](Vec2 p) { return std::fabs(Sdf::Ellipse(p, centre, r * 1.9f, r * 0.45f, -0.35f)) - r * 0.12f; };
  if (ring) {
    // Turning the point by 0.35 undoes the ring's tilt, so the sign of y tells which side of the
    // long axis it is on. This half is painted before the globe and the other, with the opposite
    // sign, after it, so the globe sits inside the ring. The two signs have to stay opposite.
    paint.Fill([=](Vec2 p) { return std::max(ring_field(p), -((p - centre).Rotated(0.35f).y)); },
               Color::Hex(0xF2DDB8, 0.85f));
  }
  paint.FillShaded([=](Vec2 p) { return Sdf::Circle(p, centre, r); },
                   [=](Vec2 p, float) {
                     const float u = (p.x - centre.x) / r, v = (p.y - centre.y) / r;
                     // The sine over v makes the stripes, and the small share of u slants them.
                     const float band = 0.5f + 0.5f * std::sin(v * 9.0f + u * 1.5f);
                     Color base = Color::Lerp(col, col.Shade(0.7f), band * 0.5f);
                     return Color::Lerp(base.Shade(0.5f), base.Shade(-1.8f),
                                        std::clamp(0.5f + (u + v) * 0.45f, 0.0f, 1.0f));
                   });
  if (ring) {
    paint.Fill([=](Vec2 p) { return std::max(ring_field(p), (p - centre).Rotated(0.35f).y); },
               Color::Hex(0xF2DDB8, 0.9f));
  }
}

void PaintCrystal(Canvas& c, Vec2 centre, float h, float tilt, const Color& col)
{
  Painter paint(c);
  // The corners are turned about the centre, which gives a slim kite: h 30 is 60 tall and about 23
  // wide.
  const Vec2 top = centre + Vec2{0, -h}.Rotated(tilt), bottom = centre + Vec2{0, h}.Rotated(tilt);
  const Vec2 left = centre + Vec2{-h * 0.38f, 0}.Rotated(tilt), right = centre + Vec2{h * 0.38f, 0}.Rotated(tilt);
  paint.Glow(centre, h * 2.2f, col.WithAlpha(0.25f), 2.0f);
  paint.Fill(
      [=](Vec2 p) { return std::min(Sdf::Triangle(p, top, left, right), Sdf::Triangle(p, bottom, right, left)); },
      col.Shade(-0.3f).WithAlpha(0.9f));
  // The left half is painted again in a paler tone, so the edge down the middle reads as a facet.
  paint.Fill(
      [=](Vec2 p) { return std::min(Sdf::Triangle(p, top, left, centre), Sdf::Triangle(p, bottom, left, centre)); },
      col.Shade(0.9f).WithAlpha(0.9f));
}

void PaintPalace(Canvas& c)
{
  Painter paint(c);
  const Color stone = Color::Hex(0xFFF8EE), shadow = Color::Hex(0xE6D2C8), gold = Color::Hex(0xFFD27A);
  const float base = H * 0.8f;
  for (int i = 0; i < 5; ++i) {
    // The columns stand at 40, 87.5, 135, 182.5 and 230, and are 120 high in the middle and 84 at
    // the ends. These are pixels, centred on 135 like the roof, so they do not follow a change of
    // the picture's width.
    const float x = 40 + i * 47.5f, top = base - 120 + std::fabs(i - 2.0f) * 18;
    paint.FillShaded(
        [=](Vec2 p) {
          return Sdf::RoundBox(p, {x, (top + base) / 2}, 8, (base - top) / 2, 1);
        },
        [=](Vec2 p, float) { return Color::Lerp(stone, shadow, std::clamp((p.x - x + 8) / 16, 0.0f, 1.0f)); });
    paint.Fill([=](Vec2 p) { return Sdf::RoundBox(p, {x, top - 3}, 12, 4, 1.5f); }, stone);
  }
  paint.Fill([=](Vec2 p) { return Sdf::Triangle(p, {20, base - 146}, {250, base - 146}, {135, base - 196}); }, stone);
  paint.Fill([=](Vec2 p) { return Sdf::RoundBox(p, {135, base - 144}, 118, 6, 2); }, shadow);
  paint.Fill([=](Vec2 p) { return Sdf::Circle(p, {135, base - 168}, 8); }, gold);
}

// Runs at most once per picture, either before or after the clouds, as Paint decides from the same
// number. Styles whose number has no case here get nothing from it.
void PaintSpecial(Canvas& c, const Style& s, Rng& rng, const Noise& noise)
{
  Painter paint(c);
  switch (s.special) {
  case 2: { // sun rays
    const Vec2 sun{s.sun_x * W, s.sun_y * H};
    paint.Wash(
        [&](Vec2 p) {
          const Vec2 d = p - sun;
          const float a = std::atan2(d.y, d.x);
          // The sine is positive nine times in a full turn, which gives nine rays. The sixth power
          // narrows them, and the light fades to about a third at 260 pixels from the sun.
          const float ray = std::pow(std::max(0.0f, std::sin(a * 9.0f)), 6.0f);
          return ray * std::exp(-d.Length() / 260.0f) * 0.12f;
        },
        Color::Hex(0xFFFBE0), eBlend::TYPE_ADD);
    break;
  }
  case 3:
    PaintBalloon(c, 60, 140, 9, Color::Hex(0xFF8A8A));
    PaintBalloon(c, 210, 95, 6, Color::Hex(0xFFD36B));
    PaintBalloon(c, 185, 300, 7, Color::Hex(0x8AC8FF));
    break;
  case 4:
    PaintIsland(c, 58, 120, 34, 1);
    PaintIsland(c, 222, 236, 24, 1);
    PaintIsland(c, 120, 330, 14, 0.9f);
    break;
  case 6: PaintRainbow(c, {W * 0.3f, H * 0.7f}, 190, 0.35f); break;
  case 12: PaintRainbow(c, {W * 0.75f, H * 0.78f}, 160, 0.22f); break;
  case 11:
  case 10:
    // Rain and storm share the drops; only the storm has bolts, and they come first so that the
    // rain falls in front of them.
    if (s.special == 11) {
      PaintBolt(c, rng, {W * 0.28f, H * 0.2f}, H * 0.35f);
      PaintBolt(c, rng, {W * 0.78f, H * 0.62f}, H * 0.28f);
    }
    for (int i = 0; i < 260; ++i) {
      const float x = rng.Range(-40, W), y = rng.Range(0, H), len = rng.Range(8, 16);
      paint.Fill(
          [=](Vec2 p) {
            return Sdf::Capsule(p, {x, y}, {x + len * 0.25f, y + len}, 0.45f, 0.45f);
          },
          Color::Hex(0xDDE6F2, 0.45f));
    }
    break;
  case 14: PaintAurora(c, noise, Color::Hex(0x3DFFB0), Color::Hex(0x6A7CFF), 0.5f); break;
  case 15: PaintAurora(c, noise, Color::Hex(0xFF6AD5), Color::Hex(0x7A6AFF), 0.45f); break;
  case 16: { // the milky way: a diagonal band of dust and many small stars
    paint.Wash(
        [&](Vec2 p) {
          // The factors 0.8 and 0.6 form a direction of length 1, so d is a true distance in
          // pixels from the slanted middle line.
          const float d = std::fabs((p.x - W * 0.5f) * 0.8f + (p.y - H * 0.45f) * 0.6f);
          const float n = noise.Fbm(p.x / 40, p.y / 40, 4);
          return std::exp(-d / 60.0f) * (0.35f + n * 0.4f);
        },
        Color::Hex(0xB8B0FF), eBlend::TYPE_ADD);
    Rng dust("dust", 16);
    for (int i = 0; i < 900; ++i) {
      const float t = dust.Range(-1, 1);
      // The specks run along 0.6 and -0.8, at right angles to the direction used for d, and so
      // follow the same band with up to 40 pixels of scatter each way. If one slope changes, the
      // other must too.
      const float x = W * 0.5f + t * 300 * 0.6f + dust.Range(-40, 40),
                  y = H * 0.45f - t * 300 * 0.8f + dust.Range(-40, 40);
      c.Blend(static_cast<int>(x), static_cast<int>(y), Color::Hex(0xFFFFFF), dust.Range(0.2f, 0.8f), eBlend::TYPE_ADD);
    }
    break;
  }
  case 17:
    for (int i = 0; i < 6; ++i) {
      // A head can start up to 40 pixels beyond the right edge, but no tail is shorter than 40, so
      // its end still reaches back to the picture.
      const float x = rng.Range(40, W + 40), y = rng.Range(20, H * 0.6f), len = rng.Range(40, 90);
      paint.FillShaded(
          [=](Vec2 p) {
            return Sdf::Capsule(p, {x, y}, {x - len, y + len * 0.55f}, 1.6f, 0.2f);
          },
          [=](Vec2 p, float) {
            // 0 at the head and 1 at the end of the tail, so the streak is brightest at the upper
            // right and fades out as it narrows.
            const float t = std::clamp((x - p.x) / len, 0.0f, 1.0f);
            return Color::Hex(0xFFFFFF, 1 - t);
          },
          eBlend::TYPE_ADD);
    }
    break;
  case 18: { // the curve of the world glowing below
    // The circle is centred far below the picture; its top comes to 1.9 - 1.15 = 0.75 of the
    // height, so only a shallow arc shows.
    const Vec2 c0{W * 0.5f, H * 1.9f};
    paint.FillShaded([=](Vec2 p) { return Sdf::Circle(p, c0, H * 1.15f); },
                     [=](Vec2, float d) {
                       const float t = std::clamp(-d / 90.0f, 0.0f, 1.0f);
                       return Color::Lerp(Color::Hex(0x9FE0FF), Color::Hex(0x1E4E9E), t);
                     });
    paint.Wash(
        [=](Vec2 p) {
          const float d = Sdf::Circle(p, c0, H * 1.15f);
          // Only points outside the globe glow, which leaves its surface as painted and puts a
          // thin layer of air above the horizon.
          return d > 0 ? std::exp(-d / 25.0f) * 0.8f : 0.0f;
        },
        Color::Hex(0x7FD4FF), eBlend::TYPE_ADD);
    break;
  }
  case 20: PaintNebula(c, noise, Color::Hex(0xFF5FA8), Color::Hex(0x5F8CFF), 0.9f); break;
  case 21:
    PaintPlanet(c, {W * 0.7f, H * 0.2f}, 34, Color::Hex(0xF2A65A), true);
    PaintPlanet(c, {W * 0.2f, H * 0.7f}, 16, Color::Hex(0x6FC2E8), false);
    PaintPlanet(c, {W * 0.85f, H * 0.82f}, 9, Color::Hex(0xC78BF2), false);
    break;
  case 22:
    for (int i = 0; i < 7; ++i) {
      const Vec2 p{rng.Range(20, W - 20), rng.Range(30, H * 0.75f)};
      // Skipped crystals are not replaced, so fewer than seven may appear.
      if (p.x > W * 0.3f && p.x < W * 0.7f && p.y > H * 0.25f) {
        continue; // keep the middle of the field calm
      }
      PaintCrystal(c, p, rng.Range(18, 34), rng.Range(-0.4f, 0.4f), Color::Hsv(rng.Range(180, 320), 0.35f, 1.0f));
    }
    break;
  case 23: PaintPalace(c); break;
  case 24: {
    const Vec2 sun{s.sun_x * W, s.sun_y * H};
    paint.Wash(
        [&](Vec2 p) {
          const Vec2 d = p - sun;
          const float a = std::atan2(d.y, d.x);
          return std::pow(std::max(0.0f, std::sin(a * 12.0f)), 4.0f) * std::exp(-d.Length() / 300.0f) * 0.28f;
        },
        Color::Hex(0xFFFFFF), eBlend::TYPE_ADD);
    for (int i = 0; i < 40; ++i) {
      const Vec2 p{rng.Range(0, W), rng.Range(0, H * 0.8f)};
      const float r = rng.Range(2, 5);
      paint.Fill([=](Vec2 q) { return Sdf::Star(q, p, 4, r, r * 0.25f, 0); }, Color::Hex(0xFFFFFF, 0.8f),
                 eBlend::TYPE_ADD);
    }
    break;
  }
  default: break;
  }
}

} // namespace

// Paints stage n, counted from 1, and gives the same picture for the same n. The styles repeat
// after COUNT, but noise and generator are seeded with n itself, so a repeated style gets
// different clouds. An n below 1 would give a negative index.
Canvas StagePainter::Paint(int n)
{
  static const std::vector<Style> STYLES = Styles();
  const Style& s = STYLES[(n - 1) % COUNT];
  Canvas c(static_cast<int>(W), static_cast<int>(H));
  const Noise noise(Rng::Hash("stage") + n);
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      c.Set(x, y, Gradient(s, (y + 0.5f) / H));
    }
  }
  // The stars draw from this first and PaintSpecial continues with it, so a change in the number
  // of stars also moves the rain, crystals and sparkles of that stage.
  Rng rng("stage", n);
  if (s.stars > 0) {
    PaintStars(c, s.stars, rng);
  }
  // In style 18 the sun stands at the rim of the world, so it has to wait until the globe is
  // painted, or the globe could cover it.
  const bool sun_behind = s.special != 18;
  if (s.sun != 0 && sun_behind) {
    PaintSun(c, s);
  }
  // These four are lights in the far sky and go behind the clouds. The test after the clouds must
  // exclude the same numbers, or a picture would get them twice.
  if (s.special == 14 || s.special == 15 || s.special == 16 || s.special == 20) {
    PaintSpecial(c, s, rng, noise);
  }
  // The hills come before the clouds, so a bank can drift in front of them.
  if (s.special == 1) {
    PaintHills(c);
  }
  if (s.special == 12) {
    // Light breaking through: the shafts start behind the clouds that part for them.
    const Vec2 sun{s.sun_x * W, s.sun_y * H};
    // Six shafts, turned a little by the 0.5. The rainbow of this style comes later from
    // PaintSpecial, in front of the clouds.
    Painter(c).Wash(
        [&](Vec2 p) {
          const Vec2 d = p - sun;
          const float a = std::atan2(d.y, d.x);
          return std::pow(std::max(0.0f, std::sin(a * 6.0f + 0.5f)), 3.0f) * std::exp(-d.Length() / 320.0f) * 0.22f;
        },
        Color::Hex(0xFFF6D0), eBlend::TYPE_ADD);
  }
  // Banks are painted in the order of the table, so a later one covers an earlier one where they
  // meet.
  for (size_t i = 0; i < s.clouds.size(); ++i) {
    PaintClouds(c, s.clouds[i], noise, static_cast<float>(i) * 17.3f);
  }
  if (s.special != 14 && s.special != 15 && s.special != 16 && s.special != 20 && s.special != 1) {
    PaintSpecial(c, s, rng, noise);
  }
  if (s.sun != 0 && !sun_behind) {
    PaintSun(c, s);
  }
  return c;
}
