/*
 * Paints a face straight into an existing canvas, one whole pixel at a time and without smoothing.
 * Paint works from back to front: blush, eyes, brows, mouth, each later step overwriting the
 * earlier ones. Eyes are built from Oval, which tests pixel centres, and closed eyes from Line;
 * most mouths describe just their right half and let SetPair mirror it about the face axis.
 * Nothing is kept between calls, so the style alone decides the result.
 */
#include "art/PixelFace.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.14159265358979f;

const Color WHITE = Color::Hex(0xFFFFFF);
const Color TONGUE = Color::Hex(0xF0607A);
const Color MOUTH_IN = Color::Hex(0x5A1430);

// Sets pixel (x, y) and its mirror image about the vertical line x = axis.
void SetPair(Canvas& c, float axis, int x, int y, const Color& col, float alpha = 1.0f)
{
  // Works for both kinds of axis. With the axis on a pixel edge at 24, column 24 pairs with 23;
  // with it on a pixel centre at 24.5, column 24 maps to itself and 25 pairs with 23.
  const int mx = static_cast<int>(std::floor(2 * axis - x - 0.5f));
  c.Blend(x, y, col, alpha);
  // A pixel on the axis is its own mirror image; blending it twice would make a translucent colour
  // too strong there.
  if (mx != x) {
    c.Blend(mx, y, col, alpha);
  }
}

// Fills an ellipse cut on pixel centres, calling `pick` for the colour of each pixel by its
// position relative to the ellipse (u, v in -1 … 1).
template <typename Pick> void Oval(Canvas& c, Vec2 centre, float rx, float ry, Pick pick)
{
  // The box is a pixel larger than the oval on each side, so rounding cannot clip it; the test
  // below does the exact cut. Both radii must be above zero, as they are divisors.
  for (int y = static_cast<int>(std::floor(centre.y - ry - 1)); y <= static_cast<int>(centre.y + ry + 1); ++y) {
    for (int x = static_cast<int>(std::floor(centre.x - rx - 1)); x <= static_cast<int>(centre.x + rx + 1); ++x) {
      const float u = (x + 0.5f - centre.x) / rx, v = (y + 0.5f - centre.y) / ry;
      if (u * u + v * v <= 1.0f) {
        Color col;
        // A pick that returns false leaves the canvas pixel as it was.
        if (pick(u, v, col)) {
          c.Set(x, y, col);
        }
      }
    }
  }
}

// Draws a thin curve through the points f(t), t in 0 … 1, one pixel wide.
template <typename Curve> void Line(Canvas& c, float axis, Curve f, const Color& col, bool mirror)
{
  int last_x = -99999, last_y = -99999;
  // The 65 samples must lie less than a pixel apart or the line gets gaps, which holds for curves
  // of face size but not for very long ones.
  for (int i = 0; i <= 64; ++i) {
    const Vec2 p = f(i / 64.0f);
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    // Neighbouring samples often fall into the same pixel, which needs painting just once.
    if (x == last_x && y == last_y) {
      continue;
    }
    last_x = x, last_y = y;
    if (mirror) {
      SetPair(c, axis, x, y, col);
    } else {
      c.Set(x, y, col);
    }
  }
}

void PaintEye(Canvas& c, const PixelFaceStyle& f, Vec2 e, bool left)
{
  const Color ink = PixelFace::Ink();
  const float w = f.eye_w, h = f.eye_h;
  // Glints sit on the upper left of every eye: the light comes from there.
  const float gx = e.x - w * 0.35f, gy = e.y - h * 0.4f;
  switch (f.eye) {
  case eEye::TYPE_DOT:
    // The comma expression assigns the colour and then returns true, meaning that the pixel is
    // painted.
    Oval(c, e, w, h, [&](float, float, Color& col) { return col = ink, true; });
    c.Set(static_cast<int>(std::floor(gx)), static_cast<int>(std::floor(gy)), WHITE);
    break;
  case eEye::TYPE_IRIS:
  case eEye::TYPE_ANGRY:
  case eEye::TYPE_SPARKLE: {
    const Color iris_dark = f.iris.Shade(-1.2f), iris_light = f.iris.Shade(1.2f);
    Oval(c, e, w, h, [&](float u, float v, Color& col) {
      // Ink covers the top of the eye and a rim all round, as an upper lid would. Below it the
      // bands run dark, middle, light with growing v, so the iris brightens downwards.
      if (v < -0.15f || u * u + v * v > 0.62f) {
        col = ink;
      } else {
        col = v > 0.45f ? iris_light : (v > 0.1f ? f.iris : iris_dark);
      }
      return true;
    });
    const int gxi = static_cast<int>(std::floor(gx)), gyi = static_cast<int>(std::floor(gy));
    c.Set(gxi, gyi, WHITE);
    // The larger glint needs room: an eye with a half width under 2.2 keeps a single white pixel,
    // so that some iris stays visible.
    if (w >= 2.2f) {
      c.Set(gxi + 1, gyi, WHITE);
      c.Set(gxi, gyi + 1, WHITE);
      if (f.eye == eEye::TYPE_SPARKLE) {
        c.Set(gxi - 1, gyi, WHITE.WithAlpha(0.8f));
        c.Set(gxi, gyi - 1, WHITE.WithAlpha(0.8f));
      }
    }
    // The second glint sits lower right, opposite the first, and is left out on eyes too low to
    // hold both.
    const int sx = static_cast<int>(std::floor(e.x + w * 0.4f)), sy = static_cast<int>(std::floor(e.y + h * 0.45f));
    if (h >= 2.4f) {
      c.Set(sx, sy, WHITE.WithAlpha(0.85f));
    }
    if (f.eye == eEye::TYPE_ANGRY) {
      // A brow sloping down towards the nose, cutting the top of the eye.
      const float dir = left ? 1.0f : -1.0f;
      // Since y grows downwards, dir = 1 lowers the right end of the left eye's brow, the end at
      // the nose; the other eye gets the reverse. With h = 3 the inner end lies about 3 pixels
      // below the outer one.
      for (float t = -1.1f; t <= 1.1f; t += 0.05f) {
        const float x = e.x + t * (w + 0.6f);
        const float y = e.y - h * 0.85f + (t * dir) * h * 0.45f;
        c.Set(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), ink);
        c.Set(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)) - 1, ink);
      }
    }
    break;
  }
  case eEye::TYPE_GOOGLY: {
    Oval(c, e, w + 0.6f, h + 0.6f, [&](float u, float v, Color& col) {
      col = u * u + v * v > 0.6f ? ink : WHITE;
      return true;
    });
    // Each pupil moves a fifth of the eye width towards the nose and a little down. The minimum
    // radii below keep it from vanishing in tiny eyes.
    const Vec2 pupil{e.x + (left ? 0.4f : -0.4f) * w * 0.5f, e.y + h * 0.2f};
    Oval(c, pupil, std::max(0.8f, w * 0.5f), std::max(0.9f, h * 0.55f),
         [&](float, float, Color& col) { return col = ink, true; });
    break;
  }
  case eEye::TYPE_CYCLOPS: {
    Oval(c, e, w, h, [&](float u, float v, Color& col) {
      const float r = u * u + v * v;
      col = r > 0.72f ? ink : (v > 0.55f ? Color::Hex(0xD8E0F0) : WHITE);
      return true;
    });
    const Color iris_light = f.iris.Shade(1.0f);
    // Drawn over the white, with the pupil (r below 0.3) and the iris cut from the same oval so
    // that they stay concentric.
    Oval(c, {e.x, e.y + h * 0.1f}, w * 0.52f, h * 0.55f, [&](float u, float v, Color& col) {
      const float r = u * u + v * v;
      col = r < 0.3f ? ink : (v > 0.3f ? iris_light : f.iris);
      return true;
    });
    c.Set(static_cast<int>(std::floor(e.x - w * 0.25f)), static_cast<int>(std::floor(e.y - h * 0.2f)), WHITE);
    break;
  }
  case eEye::TYPE_SLIT: {
    const Color iris_light = f.iris.Shade(1.3f);
    Oval(c, e, w, h, [&](float u, float v, Color& col) {
      if (u * u + v * v > 0.6f) {
        col = ink;
      } else if (std::fabs(u) < 0.28f) {
        col = ink;
      } else {
        col = v > 0.2f ? iris_light : f.iris;
      }
      return true;
    });
    c.Set(static_cast<int>(std::floor(gx)), static_cast<int>(std::floor(gy + 0.5f)), WHITE);
    break;
  }
  case eEye::TYPE_HAPPY:
    Line(
        c, 0,
        [&](float t) {
          const float a = PI * t;
          // Half a turn of the angle runs from the left corner to the right one. Subtracting the
          // sine lifts the middle, as y grows downwards; the sleepy eye adds it and sags instead.
          return Vec2{e.x - std::cos(a) * (w + 0.3f), e.y + h * 0.3f - std::sin(a) * h * 0.75f};
        },
        ink, false);
    break;
  case eEye::TYPE_SLEEPY:
    Line(
        c, 0,
        [&](float t) {
          const float a = PI * t;
          return Vec2{e.x - std::cos(a) * (w + 0.3f), e.y - h * 0.1f + std::sin(a) * h * 0.45f};
        },
        ink, false);
    break;
  default: break;
  }
}

void PaintMouth(Canvas& c, const PixelFaceStyle& f)
{
  const Color ink = PixelFace::Ink();
  const float axis = f.center.x;
  const float my = f.center.y + f.mouth_dy;
  const float w = f.mouth_w;
  switch (f.mouth) {
  case eMouth::TYPE_NONE: break;
  case eMouth::TYPE_SMILE:
    Line(
        c, axis,
        [&](float t) {
          const float x = t * (w + 0.5f);
          // A parabola, lowest on the axis and back up at the corner. With w = 4 it starts 1.3
          // below my and ends 0.5 above it, 4.5 pixels out; the mirror image supplies the other
          // half.
          return Vec2{axis + x, my + (1 - (x / (w + 0.5f)) * (x / (w + 0.5f))) * std::max(1.0f, w * 0.45f) - 0.5f};
        },
        ink, true);
    break;
  case eMouth::TYPE_CAT:
    Line(
        c, axis,
        [&](float t) {
          const float a = PI * t;
          const float r = std::max(1.0f, w * 0.5f);
          // A half circle that starts on the axis and hangs down, so its mirror image meets it
          // there and the two form the double curve.
          return Vec2{axis + r - std::cos(a) * r, my + std::sin(a) * r * 0.9f - 0.4f};
        },
        ink, true);
    break;
  case eMouth::TYPE_OPEN:
  case eMouth::TYPE_GRIN: {
    const float h = std::max(1.6f, w * 0.8f);
    for (int y = static_cast<int>(std::floor(my - 1)); y <= static_cast<int>(my + h + 1); ++y) {
      for (int x = static_cast<int>(std::floor(axis - w - 1)); x <= static_cast<int>(axis + w + 1); ++x) {
        const float u = (x + 0.5f - axis) / (w + 0.4f), v = (y + 0.5f - my) / h;
        // Dropping v < 0 keeps the lower half of the ellipse, which gives the mouth a straight
        // upper edge at my.
        if (v < 0 || u * u + v * v > 1) {
          continue;
        }
        Color col = MOUTH_IN;
        // The rim is tested first, so teeth and tongue can never break through the outline.
        if (u * u + v * v > 0.62f) {
          col = ink;
        } else if (f.mouth == eMouth::TYPE_GRIN && v < 0.42f) {
          col = WHITE;
        } else if (v > 0.55f && std::fabs(u) < 0.55f) {
          col = TONGUE;
        }
        c.Set(x, y, col);
      }
    }
    break;
  }
  case eMouth::TYPE_FANG: {
    Line(
        c, axis,
        [&](float t) {
          const float x = t * (w + 0.5f);
          return Vec2{axis + x, my + (1 - (x / (w + 0.5f)) * (x / (w + 0.5f))) * std::max(1.0f, w * 0.4f) - 0.5f};
        },
        ink, true);
    // The fang hangs at 0.45 of the half width, and fy uses the same depth term as the curve
    // above; change both together or the fang comes loose from the lip.
    const int fx = static_cast<int>(std::floor(axis + w * 0.45f));
    const int fy = static_cast<int>(std::floor(my + std::max(1.0f, w * 0.4f) * 0.7f));
    SetPair(c, axis, fx, fy, WHITE);
    if (w >= 3.5f) {
      SetPair(c, axis, fx, fy + 1, WHITE);
    }
    break;
  }
  case eMouth::TYPE_O:
    Oval(c, {axis, my + 0.8f}, std::max(1.0f, w * 0.45f), std::max(1.1f, w * 0.55f), [&](float u, float v, Color& col) {
      col = u * u + v * v > 0.45f ? ink : MOUTH_IN;
      return true;
    });
    break;
  case eMouth::TYPE_TINY:
    Line(
        c, axis,
        [&](float t) {
          return Vec2{axis + t * std::max(1.0f, w * 0.5f), my};
        },
        ink, true);
    break;
  case eMouth::TYPE_WAVY:
    Line(
        c, axis,
        [&](float t) {
          const float x = t * (w + 0.5f);
          // A full sine wave on each side of the axis; both halves start at my, so they join
          // without a step.
          return Vec2{axis + x, my + std::sin(t * PI * 2) * 0.9f};
        },
        ink, true);
    break;
  default: break;
  }
}

} // namespace

Color PixelFace::Ink()
{
  return Color::Hex(0x1E1430);
}

void PixelFace::Paint(Canvas& c, const PixelFaceStyle& f)
{
  // Blush goes first, so that eyes and mouth stay clean where they overlap it. Its upper edge lies
  // 0.2 pixels below the bottom of the eyes.
  if (f.blush) {
    const float bw = std::max(1.2f, f.eye_w * 0.9f), bh = std::max(0.6f, f.eye_h * 0.35f);
    const float bx = f.eye_dx + f.eye_w * 0.9f, by = f.center.y + f.eye_h + bh + 0.2f;
    for (const float side : {-1.0f, 1.0f}) {
      const Vec2 centre{f.center.x + side * bx, by};
      for (int y = static_cast<int>(centre.y - bh - 1); y <= static_cast<int>(centre.y + bh + 1); ++y) {
        for (int x = static_cast<int>(centre.x - bw - 1); x <= static_cast<int>(centre.x + bw + 1); ++x) {
          const float u = (x + 0.5f - centre.x) / bw, v = (y + 0.5f - centre.y) / bh;
          // Just fully opaque pixels are tinted, so the blush neither spills into the background
          // nor colours soft edges.
          if (u * u + v * v <= 1 && c.Alpha(x, y) > 0.99f) {
            c.Blend(x, y, f.blush_color, 0.55f);
          }
        }
      }
    }
  }
  if (f.eye == eEye::TYPE_CYCLOPS) {
    PaintEye(c, f, f.center, true);
  } else {
    PaintEye(c, f, {f.center.x - f.eye_dx, f.center.y}, true);
    PaintEye(c, f, {f.center.x + f.eye_dx, f.center.y}, false);
  }
  // Angry eyes already paint a brow of their own in PaintEye.
  if (f.brows && f.eye != eEye::TYPE_ANGRY) {
    for (const float side : {-1.0f, 1.0f}) {
      const float ex = f.center.x + side * f.eye_dx;
      for (float t = -1.0f; t <= 1.0f; t += 0.05f) {
        const float x = ex + t * f.eye_w;
        // The factor side * -0.9 lowers the end nearer the nose on both sides: by 0.9 at t = 1 on
        // the left and at t = -1 on the right.
        const float y = f.center.y - f.eye_h - 1.4f + t * side * -0.9f;
        c.Set(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), Ink());
      }
    }
  }
  PaintMouth(c, f);
}
