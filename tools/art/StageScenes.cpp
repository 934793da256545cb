/*
 * Paints stage landscapes in three layers, each built back to front from distance fields, hill
 * lines and clouds. StageScenes::Paint makes a canvas, a Frame of measures with the stage's noise,
 * and an rng, then calls the layer function found in SCENES. Far layers start with Sky, which
 * fills the canvas; mid and near layers leave their upper part unpainted and are cut to their
 * bottom rows, which Composite lines up again at the bottom edge. The layers of a stage share its
 * noise but have separate random sequences, so each can be painted alone.
 */
#include "art/StageScenes.h"

#include "common/Noise.h"
#include "common/Painter.h"
#include "common/Rng.h"
#include "common/Sdf.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

constexpr float PI = 3.14159265358979f;

// Where a stage is painted: sizes are in hundredths of the screen's height (so that a scene keeps
// its proportions on a wide screen), places across as a share of the width, one for a tall
// screen and one for a wide one, where the field covers the middle third.
struct Frame
{
  // A reference, so the canvas has to outlive the frame and whatever was built from it.
  Canvas& c;
  int w, h;
  bool wide;
  Noise noise;

  // With a height of 960, U(5) is 48 pixels at any width, so circles stay round and towers keep
  // their shape.
  float U(float units) const { return units * h / 100.0f; }
  float X(float tall, float wide_at) const { return (wide ? wide_at : tall) * w; }
  float Y(float share) const { return share * h; }
};

using Field = std::function<float(Vec2)>;

// A shape painted only within its box, for speed on a full-size screen.
void Fill(Frame& f, float x0, float y0, float x1, float y1, const Field& field, const Color& colour,
          eBlend mode = eBlend::TYPE_OVER)
{
  Painter p(f.c);
  // The margin of 2 to 3 pixels leaves room for the soft edge, and the clamps keep the box on the
  // canvas. A shape that runs past the box is cut off there, which some callers use to trim one.
  p.SetBounds(std::max(0, static_cast<int>(x0) - 2), std::max(0, static_cast<int>(y0) - 2),
              std::min(f.w, static_cast<int>(x1) + 3), std::min(f.h, static_cast<int>(y1) + 3));
  p.Fill(field, colour, mode);
}

void Glow(Frame& f, Vec2 centre, float r, const Color& colour, float power = 2.0f)
{
  // The light is added to what is already painted, so things meant to be lit come before this call
  // and things meant to stand out against the glow come after.
  Painter(f.c).Glow(centre, r, colour, power, eBlend::TYPE_ADD);
}

// The sky: three colours from the top down, the middle one at `mid_at`. Every row is one colour
// (no dither), which keeps the picture small and the gradient smooth at any size.
void Sky(Frame& f, uint32_t top, uint32_t mid, uint32_t bottom, float mid_at)
{
  // Sky sets each pixel rather than blending, so it wipes the canvas and has to come first in a
  // layer. `mid_at` must lie strictly between 0 and 1, since both parts divide by their share:
  // with 0.5, t = 0.75 is halfway from the middle colour to the bottom one.
  for (int y = 0; y < f.h; ++y) {
    const float t = (y + 0.5f) / f.h;
    const Color c = t < mid_at ? Color::Lerp(Color::Hex(top), Color::Hex(mid), t / mid_at)
                               : Color::Lerp(Color::Hex(mid), Color::Hex(bottom), (t - mid_at) / (1 - mid_at));
    for (int x = 0; x < f.w; ++x) {
      f.c.Set(x, y, c);
    }
  }
}

// Land (or water) below the line top(x), shaded from `lit` at its edge to `deep` `depth` units
// further down; the edge is anti-aliased.
void Ridge(Frame& f, const std::function<float(float)>& top, uint32_t lit, uint32_t deep, float depth,
           float alpha = 1.0f)
{
  const Color a = Color::Hex(lit, alpha), b = Color::Hex(deep, alpha);
  const float span = f.U(depth);
  for (int x = 0; x < f.w; ++x) {
    // The line is sampled at the middle of the column. A line above the screen starts at row 0,
    // and one below it paints nothing.
    const float t = top(x + 0.5f);
    const int y0 = std::max(0, static_cast<int>(std::floor(t)));
    for (int y = y0; y < f.h; ++y) {
      // The share of this pixel that lies below the line. For t = 100.3, row 100 is covered by 0.7
      // and row 101 fully.
      const float cover = std::clamp(y + 1 - t, 0.0f, 1.0f);
      f.c.Blend(x, y, Color::Lerp(a, b, std::clamp((y - t) / span, 0.0f, 1.0f)), cover);
    }
  }
}

// A rolling line of hills around height `base` (share of the height), `amp` units high.
std::function<float(float)> Hills(const Frame& f, float base, float amp, float scale, float seed)
{
  // The returned line holds the frame by reference and must not be used after it. The noise is
  // mapped from -1 … 1 to 0 … 1, so the line runs between `base` and `amp` units above it. `seed`
  // picks another row of the same noise, which gives each range its own outline.
  return [&f, base, amp, scale, seed](float x) {
    return f.Y(base) - f.U(amp) * (0.5f + 0.5f * f.noise.Fbm(x / f.U(scale), seed, 3));
  };
}

// Crisp stars over the upper `reach` of the sky; the brightest get a small cross.
void Stars(Frame& f, Rng& rng, int count, float reach, float bright)
{
  // One pixel up to a height of 960, then growing with the screen: 2 pixels at 1920.
  const float px = std::max(1.0f, f.h / 960.0f);
  for (int i = 0; i < count; ++i) {
    const float x = rng.Range(0, static_cast<float>(f.w)), y = rng.Range(0, f.Y(reach));
    // Stars fade towards the horizon, from full strength at the top to 0.3 at the lower end of
    // `reach`.
    const float fade = 1 - y / f.Y(reach) * 0.7f;
    const float b = rng.Range(0.25f, 1.0f) * bright * fade;
    const Color white = Color::Hex(rng.Chance(0.2f) ? 0xFFE7B8 : 0xF4F6FF);
    const float r = px * (b > 0.8f ? 1.3f : 0.75f);
    Fill(
        f, x - r, y - r, x + r, y + r,
        [=](Vec2 p) {
          return Sdf::Circle(p, {x, y}, r);
        },
        white.WithAlpha(b), eBlend::TYPE_ADD);
    // b cannot exceed `bright`, so the crosses appear just where `bright` is above 0.85: the night
    // scene passes 1.0, while dawn with 0.6 and dusk with 0.8 have none.
    if (b > 0.85f) {
      const float len = px * 4;
      Fill(
          f, x - len, y - len, x + len, y + len,
          [=](Vec2 p) {
            return std::min(Sdf::Capsule(p, {x - len, y}, {x + len, y}, px * 0.35f, px * 0.35f),
                            Sdf::Capsule(p, {x, y - len}, {x, y + len}, px * 0.35f, px * 0.35f));
          },
          white.WithAlpha(0.5f * b), eBlend::TYPE_ADD);
    }
  }
}

// A soft cloud of puffs along a line, lit from above.
void Cloud(Frame& f, Rng& rng, float cx, float cy, float width, float size, uint32_t lit, uint32_t shade,
           float alpha = 1.0f)
{
  // The count follows the ratio of width to size, so it is the same at each resolution. The sunset
  // streaks, 28 wide and 1.3 in size, get 48 puffs, enough to merge into one band.
  const int puffs = 5 + static_cast<int>(width / size * 2);
  std::vector<Vec2> at;
  std::vector<float> rad;
  for (int i = 0; i < puffs; ++i) {
    const float t = puffs == 1 ? 0.5f : static_cast<float>(i) / (puffs - 1);
    // Puffs at the ends have 0.55 of the size and the middle one all of it, before the random
    // factor. Each puff uses one draw, so a change in the count shifts what the caller draws next.
    const float r = size * (0.55f + 0.45f * std::sin(t * PI)) * rng.Range(0.8f, 1.1f);
    at.push_back({cx - width / 2 + t * width, cy - r * 0.35f});
    rad.push_back(r);
  }
  const Field field = [at, rad, cy, size](Vec2 p) {
    float d = 1e9f;
    for (size_t i = 0; i < at.size(); ++i) {
      d = std::min(d, Sdf::Circle(p, at[i], rad[i]));
    }
    // The larger of two fields is their overlap: this cuts the puffs off flat a quarter of `size`
    // below cy.
    return std::max(d, p.y - cy - size * 0.25f);
  };
  Painter p(f.c);
  // A puff rises at most about 1.5 times `size` above cy (1.35 times a radius of 1.1), so a box
  // reaching 2 above holds them all.
  p.SetBounds(std::max(0, static_cast<int>(cx - width / 2 - size * 1.2f)), std::max(0, static_cast<int>(cy - size * 2)),
              std::min(f.w, static_cast<int>(cx + width / 2 + size * 1.2f)),
              std::min(f.h, static_cast<int>(cy + size)));
  const Color a = Color::Hex(lit, alpha), b = Color::Hex(shade, alpha);
  p.FillShaded(field, [=](Vec2 q, float) {
    return Color::Lerp(a, b, std::clamp((q.y - (cy - size)) / (size * 1.3f), 0.0f, 1.0f));
  });
}

// ---- 1: the meadow at dawn, a windmill on the far hill --------------------------------------

void DawnFar(Frame& f, Rng& rng)
{
  Sky(f, 0x3B2D72, 0xE68FAA, 0xFFD3A0, 0.56f);
  Glow(f, {f.X(0.32f, 0.2f), f.Y(0.7f)}, f.U(28), Color::Hex(0xFFD9A8, 0.8f), 1.6f);
  // The sun's disc reaches from 0.65 to 0.75 of the height. The hill is painted later and covers
  // its lower part, which makes it a rising sun.
  Fill(
      f, 0, 0, static_cast<float>(f.w), static_cast<float>(f.h),
      [&](Vec2 p) {
        return Sdf::Circle(p, {f.X(0.32f, 0.2f), f.Y(0.7f)}, f.U(5));
      },
      Color::Hex(0xFFF1D2));
  Stars(f, rng, 60, 0.25f, 0.6f);
  for (int i = 0; i < 4; ++i) {
    Cloud(f, rng, f.X(0.2f + i * 0.22f, 0.1f + i * 0.27f), f.Y(0.3f + (i % 2) * 0.12f), f.U(18), f.U(2.4f), 0xFFC4CF,
          0xC98AB8, 0.8f);
  }
  const auto hill = Hills(f, 0.72f, 5, 40, 1.5f);
  Ridge(f, hill, 0x9B79A8, 0x8A6C9C, 10);
  // The windmill: a tapering tower, a cap and four sails.
  const float mx = f.X(0.74f, 0.84f), base = hill(mx) + f.U(0.5f), tall = f.U(12);
  const Color wall = Color::Hex(0x6F4F86), sail = Color::Hex(0x5A3E72);
  // The triangle's apex is at 1.25 times the height, but the box ends at the full height and cuts
  // it off. What stays is a trunk that tapers from 2.4 units to about 0.5 on each side.
  Fill(
      f, mx - f.U(3), base - tall, mx + f.U(3), base,
      [=](Vec2 p) {
        return Sdf::Triangle(p, {mx - f.U(2.4f), base}, {mx + f.U(2.4f), base}, {mx, base - tall * 1.25f}, f.U(0.2f));
      },
      wall);
  const Vec2 hub{mx, base - tall * 0.95f};
  for (int i = 0; i < 4; ++i) {
    // Four sails a quarter turn apart, set off the axes by 0.35 radians, or 20 degrees. The
    // capsules widen from the hub to the tip, from 0.35 to 1 unit, as a sail does.
    const float an = 0.35f + i * PI / 2;
    const Vec2 tip{hub.x + std::cos(an) * f.U(8), hub.y + std::sin(an) * f.U(8)};
    Fill(
        f, hub.x - f.U(9), hub.y - f.U(9), hub.x + f.U(9), hub.y + f.U(9),
        [=](Vec2 p) { return Sdf::Capsule(p, hub, tip, f.U(0.35f), f.U(1.0f)); }, sail);
  }
  Fill(
      f, hub.x - f.U(1), hub.y - f.U(1), hub.x + f.U(1), hub.y + f.U(1),
      [=](Vec2 p) { return Sdf::Circle(p, hub, f.U(0.8f)); }, Color::Hex(0xFFD9A8));
}

void DawnMid(Frame& f, Rng& rng)
{
  const auto hill = Hills(f, 0.82f, 6, 28, 7.5f);
  // The ground goes down before the bushes, which are placed by asking the same line for its
  // height at x.
  Ridge(f, hill, 0x8DB27A, 0x4F7F55, 18);
  for (int i = 0; i < 9; ++i) {
    const float x = rng.Range(0, static_cast<float>(f.w)), y = hill(x), r = f.U(rng.Range(1.4f, 2.4f));
    Fill(
        f, x - r, y - r * 3, x + r, y + r,
        [=](Vec2 p) {
          return Sdf::Circle(p, {x, y - r * 1.2f}, r);
        },
        Color::Hex(0x5F8C5C));
  }
}

void DawnNear(Frame& f, Rng& rng)
{
  const auto ground = Hills(f, 0.93f, 3, 16, 3.1f);
  Ridge(f, ground, 0x4E7A48, 0x2F5436, 6);
  // The number of blades follows the width: at 540 by 960 the step is 11 pixels and 49 blades are
  // drawn. As the step is a whole number used as a divisor, the screen must be at least 84 pixels
  // high.
  for (int i = 0; i < f.w / static_cast<int>(f.U(1.2f)); ++i) {
    const float x = rng.Range(0, static_cast<float>(f.w)), y = ground(x) + f.U(0.5f), len = f.U(rng.Range(1.5f, 3.5f));
    const float lean = f.U(rng.Range(-1, 1));
    Fill(
        f, x - f.U(2), y - len, x + f.U(2), y,
        [=](Vec2 p) {
          // Roots lie half a unit below the ground line and hide in the turf. The lean is at most
          // 1 unit, within the box of 2 on each side.
          return Sdf::Triangle(p, {x - f.U(0.3f), y}, {x + f.U(0.3f), y}, {x + lean, y - len});
        },
        Color::Hex(0x3F6B40));
  }
  for (int i = 0; i < 26; ++i) {
    const float x = rng.Range(0, static_cast<float>(f.w)), y = ground(x) + f.U(rng.Range(0.6f, 4.0f));
    const float r = f.U(0.55f);
    Fill(
        f, x - r, y - r, x + r, y + r,
        [=](Vec2 p) {
          return Sdf::Circle(p, {x, y}, r);
        },
        Color::Hex(rng.Chance(0.5f) ? 0xFFB3C8 : 0xFFE7A0));
  }
}

// ---- 2: the lake in the morning, a lighthouse on the cape -----------------------------------

void LakeFar(Frame& f, Rng& rng)
{
  Sky(f, 0x3F9BE6, 0x94D0F6, 0xE6F6FF, 0.55f);
  Glow(f, {f.X(0.82f, 0.9f), f.Y(0.1f)}, f.U(22), Color::Hex(0xFFFBE6, 0.9f), 1.8f);
  for (int i = 0; i < 5; ++i) {
    Cloud(f, rng, f.X(0.12f + i * 0.2f, 0.08f + i * 0.21f), f.Y(0.22f + (i % 3) * 0.1f), f.U(rng.Range(14, 22)),
          f.U(rng.Range(3, 4.5f)), 0xFFFFFF, 0xC3D9EE);
  }
  Ridge(f, Hills(f, 0.655f, 4, 22, 2.2f), 0x8CB4D2, 0x7DA6C8, 6);
  // The cape and its lighthouse, white with red bands and a shining lamp.
  const float lx = f.X(0.2f, 0.14f), base = f.Y(0.64f);
  Fill(
      f, lx - f.U(9), base - f.U(4), lx + f.U(9), base + f.U(2),
      [=](Vec2 p) {
        return Sdf::Ellipse(p, {lx, base + f.U(1)}, f.U(8), f.U(3.5f));
      },
      Color::Hex(0x6C8A78));
  const float tall = f.U(14);
  // The whole triangle is kept as a field of its own, so that the trunk, and through it the red
  // bands, can be cut from one shape.
  const Field tower = [=](Vec2 p) {
    return Sdf::Triangle(p, {lx - f.U(1.9f), base}, {lx + f.U(1.9f), base}, {lx, base - tall * 1.35f}, f.U(0.1f));
  };
  // The second term is positive above base - tall, so the overlap removes the point and leaves a
  // flat top for the lamp.
  const Field trunk = [=](Vec2 p) { return std::max(tower(p), base - tall - p.y); };
  Fill(f, lx - f.U(3), base - tall, lx + f.U(3), base, trunk, Color::Hex(0xF7F4EE));
  for (int i = 0; i < 3; ++i) {
    const float y = base - tall * (0.2f + i * 0.3f);
    // Each band is the overlap of the trunk with a strip 1.8 units high, so its ends follow the
    // taper. The bands are centred at 0.2, 0.5 and 0.8 of the height.
    Fill(
        f, lx - f.U(3), y - f.U(1), lx + f.U(3), y + f.U(1),
        [=](Vec2 p) { return std::max(trunk(p), std::fabs(p.y - y) - f.U(0.9f)); }, Color::Hex(0xE0524F));
  }
  const Vec2 lamp{lx, base - tall - f.U(1.4f)};
  Fill(
      f, lamp.x - f.U(2), lamp.y - f.U(3), lamp.x + f.U(2), lamp.y + f.U(2),
      [=](Vec2 p) { return Sdf::RoundBox(p, lamp, f.U(1.1f), f.U(1.3f), f.U(0.2f)); }, Color::Hex(0xFFE9A0));
  Fill(
      f, lamp.x - f.U(2), lamp.y - f.U(4), lamp.x + f.U(2), lamp.y,
      [=](Vec2 p) {
        return Sdf::Triangle(p, {lamp.x - f.U(1.7f), lamp.y - f.U(1.2f)}, {lamp.x + f.U(1.7f), lamp.y - f.U(1.2f)},
                             {lamp.x, lamp.y - f.U(3.4f)});
      },
      Color::Hex(0xC8403F));
  // Comes last, so that the glow falls on the lantern, its roof and the tower as well as the sky.
  Glow(f, lamp, f.U(7), Color::Hex(0xFFF3C0, 0.7f));
}

void LakeMid(Frame& f, Rng& rng)
{
  // The water, with the morning light lying on it in streaks.
  const float top = f.Y(0.665f);
  Ridge(
      f, [top](float) { return top; }, 0x7CC0E6, 0x3C86BF, 30);
  for (int i = 0; i < 70; ++i) {
    const float y = rng.Range(top + f.U(1), f.Y(1.0f)), x = rng.Range(0, static_cast<float>(f.w));
    // Streaks lengthen towards the viewer: at the far edge of the water the factor is 1, 20 units
    // further down it is 2.
    const float len = f.U(rng.Range(2, 7)) * (1 + (y - top) / f.U(20));
    Fill(
        f, x - len, y - f.U(0.5f), x + len, y + f.U(0.5f),
        [=](Vec2 p) {
          return Sdf::Capsule(p, {x - len, y}, {x + len, y}, f.U(0.18f), f.U(0.18f));
        },
        Color::Hex(0xE8F7FF, 0.55f));
  }
  // The lighthouse mirrored faintly.
  const float lx = f.X(0.2f, 0.14f);
  Fill(
      f, lx - f.U(2), top, lx + f.U(2), top + f.U(12),
      [=](Vec2 p) {
        return Sdf::RoundBox(p, {lx, top + f.U(6)}, f.U(1.4f), f.U(6), f.U(1));
      },
      Color::Hex(0xF7F4EE, 0.25f));
}

void LakeNear(Frame& f, Rng& rng)
{
  const float ground = f.Y(0.955f);
  Ridge(f, Hills(f, 0.96f, 2, 10, 4.4f), 0x4C7D52, 0x2E5438, 4);
  for (int i = 0; i < 60; ++i) {
    // Reeds crowd the corners and leave the middle open.
    const float side = rng.Chance(0.5f) ? rng.Range(0, 0.3f) : rng.Range(0.7f, 1.0f);
    const float x = side * f.w, len = f.U(rng.Range(4, 10)), lean = f.U(rng.Range(-1.5f, 1.5f));
    Fill(
        f, x - f.U(3), ground - len - f.U(2), x + f.U(3), ground + f.U(1),
        [=](Vec2 p) {
          return Sdf::Capsule(p, {x, ground + f.U(1)}, {x + lean, ground - len}, f.U(0.35f), f.U(0.2f));
        },
        Color::Hex(0x3B6B45));
    if (rng.Chance(0.3f)) {
      // The seed head sits at 0.88 of the reed's length and 0.9 of its lean, so it follows the
      // slanting stem. About three reeds in ten have one.
      const Vec2 head{x + lean * 0.9f, ground - len * 0.88f};
      Fill(
          f, head.x - f.U(1), head.y - f.U(2), head.x + f.U(1), head.y + f.U(2),
          [=](Vec2 p) { return Sdf::Ellipse(p, head, f.U(0.55f), f.U(1.5f)); }, Color::Hex(0x7A5234));
    }
  }
}

// ---- 3: the cloud sea at noon, a castle afloat ------------------------------------------------

void NoonFar(Frame& f, Rng& rng)
{
  Sky(f, 0x1762C8, 0x55A4F0, 0xD2ECFF, 0.5f);
  const Vec2 sun{f.X(0.72f, 0.8f), f.Y(0.08f)};
  // The rays: a sine of nine times the angle, with its negative half dropped, gives nine beams 40
  // degrees apart. The sixth power narrows them, and the exponential dims them to about a third at
  // 30 units from the sun.
  Painter(f.c).Wash(
      [&](Vec2 p) {
        const Vec2 d = p - sun;
        return std::pow(std::max(0.0f, std::sin(std::atan2(d.y, d.x) * 9.0f)), 6.0f) * std::exp(-d.Length() / f.U(30)) *
               0.16f;
      },
      Color::Hex(0xFFFBE0), eBlend::TYPE_ADD);
  Glow(f, sun, f.U(16), Color::Hex(0xFFFDF0, 0.95f), 1.5f);
  for (int i = 0; i < 3; ++i) {
    Cloud(f, rng, f.X(0.15f + i * 0.35f, 0.1f + i * 0.4f), f.Y(0.5f + i * 0.04f), f.U(26), f.U(3.5f), 0xFFFFFF,
          0xCADFF5, 0.9f);
  }
  // The floating island: a rock like an upturned cone, grass on top, the castle on it.
  const float ix = f.X(0.27f, 0.16f), iy = f.Y(0.33f), iw = f.U(10);
  Fill(
      f, ix - iw, iy - f.U(1), ix + iw, iy + f.U(12),
      [=](Vec2 p) {
        return Sdf::Triangle(p, {ix - iw, iy}, {ix + iw, iy}, {ix + f.U(1), iy + f.U(11)}, f.U(0.6f));
      },
      Color::Hex(0x8B6B5A));
  // Painted after the rock and slightly wider, so the grass covers the rock's flat upper edge and
  // hangs over its sides.
  Fill(
      f, ix - iw - f.U(1), iy - f.U(2), ix + iw + f.U(1), iy + f.U(2),
      [=](Vec2 p) {
        return Sdf::Ellipse(p, {ix, iy}, iw + f.U(0.4f), f.U(1.4f));
      },
      Color::Hex(0x79C46B));
  const Color wall = Color::Hex(0xF4EFE6), roof = Color::Hex(0x4E6CC0);
  struct Tower
  {
    float dx, width, height;
  };
  // The list is in painting order: the two outer towers, the tall one, then the low walls in front
  // of its foot. A new entry's place decides what it hides.
  for (const Tower& t : {Tower{-5.5f, 1.6f, 7}, Tower{5.5f, 1.6f, 7.5f}, Tower{0, 2.4f, 11}, Tower{-2.5f, 4, 4.5f},
                         Tower{2.5f, 4, 4.5f}}) {
    const float x = ix + f.U(t.dx), hw = f.U(t.width) / 2, top = iy - f.U(t.height);
    Fill(
        f, x - hw, top, x + hw, iy,
        [=](Vec2 p) {
          return Sdf::RoundBox(p, {x, (top + iy) / 2}, hw, (iy - top) / 2, 0);
        },
        wall);
    // Width tells towers from walls: those of 1.6 and 2.4 units get a pointed roof, the two walls
    // of 4 stay flat.
    if (t.width < 3) {
      Fill(
          f, x - hw - f.U(1), top - f.U(5), x + hw + f.U(1), top,
          [=](Vec2 p) {
            return Sdf::Triangle(p, {x - hw - f.U(0.5f), top + f.U(0.2f)}, {x + hw + f.U(0.5f), top + f.U(0.2f)},
                                 {x, top - f.U(3.5f)});
          },
          roof);
    }
  }
  // The tallest tower is 11 units high and its roof adds 3.5, so the roof's tip at 14.5 meets the
  // flag's left edge. The three numbers belong together.
  const float flag_y = iy - f.U(15);
  Fill(
      f, ix, flag_y - f.U(1), ix + f.U(3), flag_y + f.U(1.5f),
      [=](Vec2 p) {
        return Sdf::Triangle(p, {ix, flag_y - f.U(0.6f)}, {ix, flag_y + f.U(0.8f)}, {ix + f.U(2.4f), flag_y});
      },
      Color::Hex(0xFF6B6B));
  (void)rng;
}

void NoonMid(Frame& f, Rng& rng)
{
  // The top of the cloud sea, billowing.
  const float base = f.Y(0.76f);
  Ridge(
      f,
      [&f, base](float x) {
        // The absolute value of a sine gives round humps with sharp dips between them, about 22
        // units apart. The Perlin term shifts the phase along the way, so that they are not evenly
        // spaced.
        const float bump = std::fabs(std::sin(x / f.U(7) + f.noise.Perlin(x / f.U(25), 0.5f) * 2));
        return base - f.U(4) * bump - f.U(2) * f.noise.Fbm(x / f.U(12), 3.3f, 2);
      },
      0xFFFFFF, 0xB9CDEB, 22);
  (void)rng;
}

void NoonNear(Frame& f, Rng& rng)
{
  for (int i = 0; i < 6; ++i) {
    // One cloud for each sixth of the width, moved by up to 4 units, so the row covers the bottom
    // edge without looking regular. Their flat undersides fall below the screen and are not seen.
    const float x = (i + 0.5f) / 6 * f.w + f.U(rng.Range(-4, 4));
    Cloud(f, rng, x, f.Y(0.99f), f.U(rng.Range(18, 26)), f.U(rng.Range(5, 7)), 0xFFFFFF, 0xD6E4F7);
  }
}

// ---- 4: the canyon in the afternoon, a great rock arch ---------------------------------------

std::function<float(float)> Mesas(const Frame& f, float base, float amp, float scale, float seed)
{
  // Flat tops and steep sides: the noise is stepped, the steps smoothed a little.
  return [&f, base, amp, scale, seed](float x) {
    const float n = 0.5f + 0.5f * f.noise.Fbm(x / f.U(scale), seed, 2);
    const float steps = 3;
    const float q = std::floor(n * steps), r = n * steps - q;
    // Each of the three steps is flat for its first four fifths and climbs in the last. For n =
    // 0.6 the scaled value is 1.8 and s is still 1; at n = 0.63 it is 1.89 and s is 1.45, almost
    // halfway up the cliff.
    const float s = q + std::clamp((r - 0.8f) * 5, 0.0f, 1.0f);
    return f.Y(base) - f.U(amp) * s / steps;
  };
}

void CanyonFar(Frame& f, Rng& rng)
{
  Sky(f, 0x5FAEE3, 0xF3D59C, 0xF6B273, 0.6f);
  Glow(f, {f.X(0.2f, 0.12f), f.Y(0.22f)}, f.U(24), Color::Hex(0xFFF0C8, 0.85f), 1.7f);
  for (int i = 0; i < 3; ++i) {
    Cloud(f, rng, f.X(0.3f + i * 0.3f, 0.2f + i * 0.3f), f.Y(0.16f + i * 0.05f), f.U(20), f.U(2), 0xFFF6E8, 0xF1C9A2,
          0.7f);
  }
  Ridge(f, Mesas(f, 0.66f, 10, 18, 4.1f), 0xD39277, 0xC7826A, 10);
  // The arch: a broad block with a round window worn through it.
  const float ax = f.X(0.76f, 0.85f), base = f.Y(0.67f), hw = f.U(9), tall = f.U(14);
  Fill(
      f, ax - hw, base - tall, ax + hw, base,
      [=](Vec2 p) {
        const float block = Sdf::RoundBox(p, {ax, base - tall / 2}, hw, tall / 2, f.U(2.5f));
        const float hole = Sdf::Ellipse(p, {ax, base}, hw * 0.62f, tall * 0.72f);
        // Taking the larger of the block and the negated hole cuts the hole out. The ellipse is
        // centred on the base line, so its upper half makes the opening; it is 0.72 of the height
        // and leaves about 4 units of rock above.
        return std::max(block, -hole);
      },
      Color::Hex(0xB9624B));
  Fill(
      f, ax - hw, base - tall, ax + hw, base - tall + f.U(2),
      [=](Vec2 p) {
        return Sdf::RoundBox(p, {ax, base - tall + f.U(0.6f)}, hw - f.U(0.8f), f.U(0.6f), f.U(0.6f));
      },
      Color::Hex(0xE08E6C));
}

void CanyonMid(Frame& f, Rng&)
{
  Ridge(f, Mesas(f, 0.79f, 12, 13, 8.2f), 0xB05C45, 0x8E4534, 14);
}

void CanyonNear(Frame& f, Rng& rng)
{
  // This line is kept because each cactus asks it for the height of the ground it stands on.
  const auto ground = Hills(f, 0.95f, 3, 9, 5.7f);
  Ridge(f, ground, 0x6A3A30, 0x4A2824, 6);
  for (int i = 0; i < 5; ++i) {
    // One draw picks the side and a second the place on it, which keeps the middle of the screen
    // free for play.
    const float x = (rng.Chance(0.5f) ? rng.Range(0.03f, 0.28f) : rng.Range(0.72f, 0.97f)) * f.w;
    const float y = ground(x) + f.U(1), tall = f.U(rng.Range(5, 9));
    const Color green = Color::Hex(0x4D7446);
    Fill(
        f, x - f.U(5), y - tall - f.U(1), x + f.U(5), y,
        [=](Vec2 p) {
          float d = Sdf::Capsule(p, {x, y}, {x, y - tall}, f.U(1.1f), f.U(1.1f));
          // Each arm is two capsules that share an elbow: one upright, and one running from the
          // elbow back to the trunk. The left arm is set higher than the right.
          d = std::min(
              d, Sdf::Capsule(p, {x - f.U(3), y - tall * 0.55f}, {x - f.U(3), y - tall * 0.85f}, f.U(0.7f), f.U(0.7f)));
          d = std::min(d, Sdf::Capsule(p, {x - f.U(3), y - tall * 0.55f}, {x, y - tall * 0.5f}, f.U(0.7f), f.U(0.7f)));
          d = std::min(
              d, Sdf::Capsule(p, {x + f.U(3), y - tall * 0.4f}, {x + f.U(3), y - tall * 0.7f}, f.U(0.7f), f.U(0.7f)));
          return std::min(d,
                          Sdf::Capsule(p, {x + f.U(3), y - tall * 0.4f}, {x, y - tall * 0.35f}, f.U(0.7f), f.U(0.7f)));
        },
        green);
  }
}

// ---- 5: the harbour at sunset, a clock tower on the shore ------------------------------------

void HarbourFar(Frame& f, Rng& rng)
{
  Sky(f, 0x3A2C6E, 0xEE6470, 0xFFB55E, 0.52f);
  const Vec2 sun{f.X(0.5f, 0.5f), f.Y(0.68f)};
  Glow(f, sun, f.U(34), Color::Hex(0xFFC070, 0.8f), 1.4f);
  // The disc reaches 7 units below its centre while the sea, painted later, begins 2 units below
  // it, so the water hides the lower part and the sun appears to set.
  Fill(
      f, sun.x - f.U(8), sun.y - f.U(8), sun.x + f.U(8), sun.y + f.U(8),
      [=](Vec2 p) { return Sdf::Circle(p, sun, f.U(7)); }, Color::Hex(0xFFE59A));
  for (int i = 0; i < 5; ++i) {
    const float y = f.Y(0.2f + i * 0.08f);
    Cloud(f, rng, f.X(0.15f + (i % 3) * 0.35f, 0.1f + (i % 3) * 0.4f), y, f.U(28), f.U(1.3f), 0xFF9D8A, 0x9C4D7A,
          0.75f);
  }
  // The sea to the horizon, the sun's path glittering on it.
  const float sea = f.Y(0.7f);
  Ridge(
      f, [sea](float) { return sea; }, 0xD35E6C, 0x5C2C5F, 30);
  for (int i = 0; i < 80; ++i) {
    // The glitter fans out from 3 units on each side at the horizon to 10 units at 20 further
    // down, centred under the sun.
    const float y = rng.Range(sea + f.U(0.5f), f.Y(1.0f)), spread = f.U(3) + (y - sea) * 0.35f;
    const float x = sun.x + rng.Range(-spread, spread), len = f.U(rng.Range(1, 3));
    Fill(
        f, x - len, y - f.U(0.4f), x + len, y + f.U(0.4f),
        [=](Vec2 p) {
          return Sdf::Capsule(p, {x - len, y}, {x + len, y}, f.U(0.2f), f.U(0.2f));
        },
        Color::Hex(0xFFE3A0, 0.7f));
  }
  // The clock tower on its point of land.
  const float tx = f.X(0.82f, 0.86f), base = f.Y(0.705f), hw = f.U(2.2f), tall = f.U(22);
  const Color stone = Color::Hex(0x4B2A4E);
  // The point of land comes after the sea and lies across its edge, so the tower's foot is on
  // ground and not on water.
  Fill(
      f, tx - f.U(8), base - f.U(2), tx + f.U(10), base + f.U(2),
      [=](Vec2 p) {
        return Sdf::Ellipse(p, {tx + f.U(1), base + f.U(0.5f)}, f.U(9), f.U(1.6f));
      },
      stone);
  Fill(
      f, tx - hw, base - tall, tx + hw, base,
      [=](Vec2 p) {
        return Sdf::RoundBox(p, {tx, base - tall / 2}, hw, tall / 2, 0);
      },
      stone);
  Fill(
      f, tx - hw - f.U(1), base - tall - f.U(7), tx + hw + f.U(1), base - tall + f.U(1),
      [=](Vec2 p) {
        return Sdf::Triangle(p, {tx - hw - f.U(0.6f), base - tall + f.U(0.3f)},
                             {tx + hw + f.U(0.6f), base - tall + f.U(0.3f)}, {tx, base - tall - f.U(6)});
      },
      stone);
  const Vec2 clock{tx, base - tall + f.U(3)};
  Fill(
      f, clock.x - f.U(2), clock.y - f.U(2), clock.x + f.U(2), clock.y + f.U(2),
      [=](Vec2 p) { return Sdf::Circle(p, clock, f.U(1.5f)); }, Color::Hex(0xFFE9B0));
  // The hands are painted over the lit dial in the tower's own stone colour: the long one up, the
  // short one to the right, which reads three o'clock.
  Fill(
      f, clock.x - f.U(2), clock.y - f.U(2), clock.x + f.U(2), clock.y + f.U(2),
      [=](Vec2 p) {
        return std::min(Sdf::Capsule(p, clock, {clock.x, clock.y - f.U(1.1f)}, f.U(0.15f), f.U(0.15f)),
                        Sdf::Capsule(p, clock, {clock.x + f.U(0.8f), clock.y}, f.U(0.15f), f.U(0.15f)));
      },
      stone);
}

void HarbourMid(Frame& f, Rng& rng)
{
  // Roofs of the harbour town on both shores, windows lit.
  const float shore = f.Y(0.78f);
  Ridge(
      f, [shore](float) { return shore; }, 0x3D2243, 0x2E1835, 10);
  const Color house = Color::Hex(0x3D2243), light = Color::Hex(0xFFD98A);
  for (int i = 0; i < 18; ++i) {
    // Houses keep to the outer 34 hundredths on each side and leave the middle open. Body and roof
    // are joined in one field, so no seam shows between them.
    const float t = rng.Chance(0.5f) ? rng.Range(0.0f, 0.34f) : rng.Range(0.66f, 1.0f);
    const float x = t * f.w, hw = f.U(rng.Range(1.8f, 3)), tall = f.U(rng.Range(3, 7));
    Fill(
        f, x - hw - f.U(1), shore - tall - f.U(3), x + hw + f.U(1), shore,
        [=](Vec2 p) {
          return std::min(Sdf::RoundBox(p, {x, shore - tall / 2}, hw, tall / 2, 0),
                          Sdf::Triangle(p, {x - hw - f.U(0.4f), shore - tall + f.U(0.2f)},
                                        {x + hw + f.U(0.4f), shore - tall + f.U(0.2f)}, {x, shore - tall - f.U(2.2f)}));
        },
        house);
    // The window is at most 0.8 units off the middle and 0.45 wide to each side, so it stays
    // inside even the narrowest house, 1.8. It is painted with its house, and a later house may
    // cover it.
    const Vec2 win{x + f.U(rng.Range(-0.8f, 0.8f)), shore - tall * rng.Range(0.3f, 0.7f)};
    Fill(
        f, win.x - f.U(1), win.y - f.U(1), win.x + f.U(1), win.y + f.U(1),
        [=](Vec2 p) { return Sdf::RoundBox(p, win, f.U(0.45f), f.U(0.6f), 0); }, light);
  }
}

void HarbourNear(Frame& f, Rng& rng)
{
  // The pier: planks across the bottom, posts, and lamps just lit.
  const float deck = f.Y(0.94f);
  // The deck is a ridge with a constant line, which gives it the same shading from edge to depth
  // as land.
  Ridge(
      f, [deck](float) { return deck; }, 0x2A1526, 0x1E0F1C, 4);
  for (float t : {0.08f, 0.92f}) {
    const float x = t * f.w, top = deck - f.U(13);
    Fill(
        f, x - f.U(1), top - f.U(2), x + f.U(1), deck,
        [=](Vec2 p) {
          return Sdf::RoundBox(p, {x, (top + deck) / 2}, f.U(0.45f), (deck - top) / 2, 0);
        },
        Color::Hex(0x2A1526));
    const Vec2 lamp{x, top - f.U(0.8f)};
    Fill(
        f, lamp.x - f.U(2), lamp.y - f.U(2), lamp.x + f.U(2), lamp.y + f.U(2),
        [=](Vec2 p) { return Sdf::Circle(p, lamp, f.U(1.3f)); }, Color::Hex(0xFFE4A0));
    Glow(f, lamp, f.U(8), Color::Hex(0xFFCB70, 0.6f));
  }
  for (int i = 0; i < 3; ++i) {
    const float y = deck + f.U(1.2f + i * 1.6f);
    // The field depends on y alone, so the line between planks runs the full width of the box.
    Fill(
        f, 0, y - f.U(0.3f), static_cast<float>(f.w), y + f.U(0.3f),
        [=](Vec2 p) { return std::fabs(p.y - y) - f.U(0.12f); }, Color::Hex(0x4A2840));
  }
  (void)rng;
}

// ---- 6: the mountains at dusk, an observatory on the highest peak ----------------------------

std::function<float(float)> Peaks(const Frame& f, float base, float amp, float scale, float seed)
{
  return [&f, base, amp, scale, seed](float x) {
    // The noise crosses zero along the crests: there n is 1 and the peak has its full height,
    // while noise of 0.5 in either direction leaves a quarter of it. The square deepens the
    // valleys and makes the crests sharp.
    const float n = 1 - std::fabs(f.noise.Fbm(x / f.U(scale), seed, 4, 0.45f));
    return f.Y(base) - f.U(amp) * n * n;
  };
}

void DuskFar(Frame& f, Rng& rng)
{
  Sky(f, 0x18204C, 0x6A4C90, 0xEC9C96, 0.58f);
  Stars(f, rng, 140, 0.45f, 0.8f);
  // A young moon: a disc with a darker disc taken out of it.
  const Vec2 moon{f.X(0.24f, 0.14f), f.Y(0.14f)};
  Glow(f, moon, f.U(9), Color::Hex(0xFFF3D6, 0.35f));
  Fill(
      f, moon.x - f.U(4), moon.y - f.U(4), moon.x + f.U(4), moon.y + f.U(4),
      [=](Vec2 p) {
        // The second circle is shifted to the upper right and taken out, which leaves the bright
        // crescent at the lower left. It comes after the glow, so the dark part shows glowing sky.
        return std::max(Sdf::Circle(p, moon, f.U(3)), -Sdf::Circle(p, moon + Vec2{f.U(1.3f), -f.U(0.8f)}, f.U(2.6f)));
      },
      Color::Hex(0xFFF0C8));
  const auto peaks = Peaks(f, 0.64f, 22, 30, 2.9f);
  Ridge(f, peaks, 0x6A639C, 0x5A5690, 14);
  // The observatory stands on the highest point of its stretch of the range.
  float ox = f.X(0.7f, 0.84f);
  float best = peaks(ox);
  // Walks along the range pixel by pixel. A smaller y is higher, so `best` ends as the smallest
  // height met and `ox` as its column; columns off the screen are passed over.
  for (float x = ox - f.U(12); x <= ox + f.U(12); x += 1) {
    if (x > 0 && x < f.w && peaks(x) < best) {
      best = peaks(x), ox = x;
    }
  }
  // Its footing goes down to the lowest point under it, so that it never stands on a needle.
  const float hw = f.U(3.2f);
  float base = best;
  for (float x = ox - hw; x <= ox + hw; x += 1) {
    // The largest y under the building is the lowest ground. If the summit is at 500 and the slope
    // falls to 540 within its width, the base is 540 plus 0.8 units, and both sides reach the
    // rock.
    base = std::max(base, peaks(x));
  }
  base += f.U(0.8f);
  // Fills the height between summit and base in the ridge's own upper colour, so that it passes
  // for mountain. The building is painted over it afterwards.
  Fill(
      f, ox - hw, best, ox + hw, base + f.U(1),
      [=](Vec2 p) {
        return Sdf::RoundBox(p, {ox, (best + base) / 2}, hw * 0.9f, (base - best) / 2 + f.U(0.5f), 0);
      },
      Color::Hex(0x6A639C));
  Fill(
      f, ox - hw, base - f.U(3), ox + hw, base,
      [=](Vec2 p) {
        return Sdf::RoundBox(p, {ox, base - f.U(1.5f)}, hw, f.U(1.5f), 0);
      },
      Color::Hex(0xC9C6DC));
  Fill(
      f, ox - hw, base - f.U(7), ox + hw, base - f.U(2.9f),
      [=](Vec2 p) {
        // A circle cut off at the wall's top edge gives the dome, and a narrow tilted box is then
        // taken out of it as the telescope's slit.
        const float dome = std::max(Sdf::Circle(p, {ox, base - f.U(3)}, hw), p.y - (base - f.U(3)));
        return std::max(dome, -Sdf::RoundBox(p, {ox + f.U(0.6f), base - f.U(5)}, f.U(0.35f), f.U(2), 0, -0.3f));
      },
      Color::Hex(0xE6E4F2));
  const Vec2 window{ox - f.U(1.4f), base - f.U(1.5f)};
  Fill(
      f, window.x - f.U(1), window.y - f.U(1), window.x + f.U(1), window.y + f.U(1),
      [=](Vec2 p) { return Sdf::RoundBox(p, window, f.U(0.4f), f.U(0.5f), 0); }, Color::Hex(0xFFD98A));
}

void DuskMid(Frame& f, Rng&)
{
  Ridge(f, Peaks(f, 0.78f, 14, 22, 6.4f), 0x474476, 0x3A3866, 14);
}

void DuskNear(Frame& f, Rng& rng)
{
  const auto ground = Hills(f, 0.95f, 2, 12, 1.9f);
  Ridge(f, ground, 0x1E2342, 0x161A34, 4);
  for (int i = 0; i < 12; ++i) {
    const float x = (rng.Chance(0.5f) ? rng.Range(0.0f, 0.3f) : rng.Range(0.7f, 1.0f)) * f.w;
    const float y = ground(x) + f.U(0.5f), tall = f.U(rng.Range(8, 15)), hw = tall * 0.28f;
    Fill(
        f, x - hw, y - tall, x + hw, y,
        [=](Vec2 p) {
          float d = Sdf::RoundBox(p, {x, y - tall * 0.08f}, f.U(0.5f), tall * 0.08f, 0);
          // Three tiers of branches, each a quarter of `hw` narrower than the one below. A tier's
          // tip lies above the next one's lower edge, so the tiers overlap and the tree has no
          // gaps.
          for (int k = 0; k < 3; ++k) {
            const float top = y - tall * (0.45f + k * 0.27f), bottom = y - tall * (0.1f + k * 0.25f);
            const float wdt = hw * (1 - k * 0.25f);
            d = std::min(d, Sdf::Triangle(p, {x - wdt, bottom}, {x + wdt, bottom}, {x, top - tall * 0.1f}));
          }
          return d;
        },
        Color::Hex(0x1B2040));
  }
}

// ---- 7: the forest under the stars, a spire with lit windows ---------------------------------

void NightFar(Frame& f, Rng& rng)
{
  Sky(f, 0x070B28, 0x15225A, 0x2E407E, 0.62f);
  Painter(f.c).Wash(
      [&](Vec2 p) {
        // Distance from a slanting line through the middle of the width at 0.35 of the height. The
        // factors 0.6 and 0.8 form a unit vector, so d is in pixels; the light falls to about a
        // third at 9 units, and the noise breaks it into patches.
        const float d = std::fabs((p.x - f.w * 0.5f) * 0.6f + (p.y - f.h * 0.35f) * 0.8f);
        return std::exp(-d / f.U(9)) * (0.25f + 0.2f * f.noise.Fbm(p.x / f.U(6), p.y / f.U(6), 3));
      },
      Color::Hex(0x8A86E0), eBlend::TYPE_ADD);
  Stars(f, rng, 420, 0.7f, 1.0f);
  const Vec2 moon{f.X(0.78f, 0.88f), f.Y(0.15f)};
  Glow(f, moon, f.U(16), Color::Hex(0xFFF4D0, 0.45f));
  Fill(
      f, moon.x - f.U(5), moon.y - f.U(5), moon.x + f.U(5), moon.y + f.U(5),
      [=](Vec2 p) { return Sdf::Circle(p, moon, f.U(4.2f)); }, Color::Hex(0xFFF6DC));
  for (int i = 0; i < 3; ++i) {
    // A spot's centre is at most 2.8 units from the moon's and its radius at most 0.9, so it stays
    // within the disc of 4.2.
    const Vec2 spot{moon.x + f.U(rng.Range(-2, 2)), moon.y + f.U(rng.Range(-2, 2))};
    const float r = f.U(rng.Range(0.4f, 0.9f));
    Fill(
        f, spot.x - f.U(1.2f), spot.y - f.U(1.2f), spot.x + f.U(1.2f), spot.y + f.U(1.2f),
        [=](Vec2 p) { return Sdf::Circle(p, spot, r); }, Color::Hex(0xE9DDB8, 0.8f));
  }
  const auto hill = Hills(f, 0.7f, 6, 30, 3.6f);
  Ridge(f, hill, 0x1A2452, 0x18214A, 10);
  // The spire: a slender tower, windows lit up its length, a beacon on the tip.
  const float sx = f.X(0.22f, 0.14f), base = hill(sx) + f.U(1), tall = f.U(26), hw = f.U(1.8f);
  const Color dark = Color::Hex(0x141B40);
  Fill(
      f, sx - hw * 2, base - tall * 1.2f, sx + hw * 2, base,
      [=](Vec2 p) {
        return std::min(Sdf::Triangle(p, {sx - hw, base}, {sx + hw, base}, {sx, base - tall * 1.15f}, f.U(0.1f)),
                        Sdf::RoundBox(p, {sx, base - tall * 0.6f}, hw * 1.3f, f.U(1), 0));
      },
      dark);
  for (int i = 0; i < 5; ++i) {
    const Vec2 w{sx, base - tall * (0.15f + i * 0.15f)};
    Fill(
        f, w.x - f.U(1), w.y - f.U(1), w.x + f.U(1), w.y + f.U(1),
        [=](Vec2 p) { return Sdf::RoundBox(p, w, f.U(0.3f), f.U(0.5f), 0); }, Color::Hex(0xFFD77A));
  }
  Glow(f, {sx, base - tall * 1.13f}, f.U(5), Color::Hex(0xFF9FD0, 0.8f));
}

void NightMid(Frame& f, Rng& rng)
{
  const auto hill = Hills(f, 0.82f, 5, 20, 8.8f);
  Ridge(f, hill, 0x111838, 0x0D1330, 12);
  // The same colour as the upper edge of the hill, so that the crowns melt into one dark outline
  // with it.
  const Color tree = Color::Hex(0x111838);
  // More trees on a wider screen, as with the grass at dawn. The step is cut to whole pixels and
  // used as a divisor, which asks for a height of at least 40.
  for (int i = 0; i < f.w / static_cast<int>(f.U(2.5f)); ++i) {
    const float x = rng.Range(0, static_cast<float>(f.w)), y = hill(x), r = f.U(rng.Range(1.5f, 2.8f));
    Fill(
        f, x - r, y - r * 2.6f, x + r, y,
        [=](Vec2 p) {
          return Sdf::Circle(p, {x, y - r}, r);
        },
        tree);
  }
  for (int i = 0; i < 6; ++i) {
    // Lights lie 1.5 to 5 units below the hill line, so they are on the slope and never in the
    // sky.
    const float x = rng.Range(0, static_cast<float>(f.w)), y = hill(x) + f.U(rng.Range(1.5f, 5));
    Fill(
        f, x - f.U(1), y - f.U(1), x + f.U(1), y + f.U(1),
        [=](Vec2 p) {
          return Sdf::RoundBox(p, {x, y}, f.U(0.45f), f.U(0.4f), 0);
        },
        Color::Hex(0xFFC866));
    Glow(f, {x, y}, f.U(2.5f), Color::Hex(0xFFB850, 0.35f));
  }
}

void NightNear(Frame& f, Rng& rng)
{
  const Color dark = Color::Hex(0x080C22);
  Ridge(f, Hills(f, 0.965f, 2, 10, 2.3f), 0x080C22, 0x060918, 3);
  // Tall trees at both edges, frame of the field.
  for (float t : {0.02f, 0.98f}) {
    const float x = t * f.w, y = f.Y(0.98f), tall = f.U(24), hw = f.U(6);
    Fill(
        f, x - hw, y - tall, x + hw, y,
        [=](Vec2 p) {
          float d = 1e9f;
          for (int k = 0; k < 4; ++k) {
            const float bottom = y - tall * (0.1f + k * 0.2f), wdt = hw * (1 - k * 0.18f);
            // Tiers start every 0.2 of the height and are 0.32 high, so each reaches 0.12 into the
            // next and the outline stays closed.
            d = std::min(d, Sdf::Triangle(p, {x - wdt, bottom}, {x + wdt, bottom}, {x, bottom - tall * 0.32f}));
          }
          return d;
        },
        dark);
  }
  for (int i = 0; i < 24; ++i) {
    const Vec2 fly{rng.Range(0, static_cast<float>(f.w)), f.Y(rng.Range(0.86f, 0.97f))};
    Glow(f, fly, f.U(1.2f), Color::Hex(0xD8FF8A, 0.8f), 1.5f);
  }
}

using Layer = void (*)(Frame&, Rng&);
struct Scene
{
  Layer far, mid, near;
};

// A row is one stage, in order from stage 1, with its far, mid and near painters. Paint looks a
// row up by n - 1, so moving rows renumbers the stages.
const Scene SCENES[StageScenes::COUNT] = {
    {DawnFar, DawnMid, DawnNear},       {LakeFar, LakeMid, LakeNear},          {NoonFar, NoonMid, NoonNear},
    {CanyonFar, CanyonMid, CanyonNear}, {HarbourFar, HarbourMid, HarbourNear}, {DuskFar, DuskMid, DuskNear},
    {NightFar, NightMid, NightNear},
};

// The bottom rows of a see-through layer, the same share of the screen for every stage, so that
// the layers of one stage take the textures of the last ones in place.
Canvas CutToCover(const Canvas& c, eStageLayer layer)
{
  const float share = layer == eStageLayer::TYPE_MID ? StageScenes::MID_SHARE : StageScenes::NEAR_SHARE;
  // What a mid or near painter puts above these rows is lost, so hills and towers in those layers
  // have to stay within the share for their layer.
  const int rows = static_cast<int>(std::lround(c.Height() * share));
  return c.Crop(0, c.Height() - rows, c.Width(), rows);
}

} // namespace

Canvas StageScenes::Paint(int n, eStageLayer layer, int w, int h)
{
  // Stages count from 1. The check comes before the table is read, so a wrong number throws and
  // does not index outside it.
  if (n < 1 || n > COUNT) {
    throw std::out_of_range("stage scene");
  }
  Canvas canvas(w, h);
  // The same landscape in both shapes: the noise follows the height, not the width.
  Frame frame{canvas, w, h, w > h, Noise(Rng::Hash("stage scene") + static_cast<uint64_t>(n))};
  // Stage, layer and shape each go into the seed, so repeating a call repeats the picture. The
  // wide shape adds 5, and stages are 10 apart, which keeps the seeds distinct while layer values
  // stay below 5.
  Rng rng("stage scene", static_cast<uint64_t>(n * 10 + static_cast<int>(layer) + (w > h ? 5 : 0)));
  const Scene& s = SCENES[n - 1];
  switch (layer) {
  // The far layer covers the screen and is returned whole; the other two leave the switch and are
  // cut to their bottom rows.
  case eStageLayer::TYPE_FAR: s.far(frame, rng); return canvas;
  case eStageLayer::TYPE_MID: s.mid(frame, rng); break;
  case eStageLayer::TYPE_NEAR: s.near(frame, rng); break;
  }
  return CutToCover(canvas, layer);
}

Canvas StageScenes::Composite(int n, int w, int h)
{
  Canvas c = Paint(n, eStageLayer::TYPE_FAR, w, h);
  for (eStageLayer layer : {eStageLayer::TYPE_MID, eStageLayer::TYPE_NEAR}) {
    const Canvas part = Paint(n, layer, w, h);
    // A cut layer is placed so that its last row meets the screen's last row, which puts it back
    // where it was painted. Mid goes on before near, as near has to cover it.
    c.Draw(part, 0, h - part.Height());
  }
  return c;
}
