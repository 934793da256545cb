/*
 * Keeps a picture as rows of four floats per pixel, with colour premultiplied by alpha, and offers
 * pixel access, blending, scaling and conversion to bytes. Get and Set translate between this
 * storage and the straight colours callers use. Code that works on the floats directly, such as
 * scaling and fading, relies on premultiplication to mix pixels correctly. ToBytes goes back to
 * straight colour and, when alpha is kept, finishes with BleedEdges.
 */
#include "common/Canvas.h"

#include <algorithm>
#include <cmath>

// All zeros means fully transparent. The cast comes first so that the product is computed as
// size_t and not as int.
Canvas::Canvas(int w, int h) : width(w), height(h), data(static_cast<size_t>(w) * h * 4, 0.0f)
{
}

Color Canvas::Get(int x, int y) const
{
  if (x < 0 || y < 0 || x >= width || y >= height) {
    return {0, 0, 0, 0};
  }
  const float* p = &data[(static_cast<size_t>(y) * width + x) * 4];
  // Alpha this small would make the division below blow up, so the pixel counts as empty.
  if (p[3] <= 1e-6f) {
    return {0, 0, 0, 0};
  }
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Canvas::Set(int x, int y, const Color& c)
{
  if (x < 0 || y < 0 || x >= width || y >= height) {
    return;
  }
  float* p = &data[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = c.r * c.a;
  p[1] = c.g * c.a;
  p[2] = c.b * c.a;
  p[3] = c.a;
}

// Pixels outside the canvas are skipped, so shapes may overhang the edges. Coverage multiplies the
// colour's alpha: 0.5 of a half-transparent colour blends with a = 0.25.
void Canvas::Blend(int x, int y, const Color& c, float coverage, eBlend mode)
{
  if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) {
    return;
  }
  float* p = &data[(static_cast<size_t>(y) * width + x) * 4];
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (mode == eBlend::TYPE_ADD) {
    p[0] = std::min(1.0f, p[0] + c.r * a);
    p[1] = std::min(1.0f, p[1] + c.g * a);
    p[2] = std::min(1.0f, p[2] + c.b * a);
    p[3] = std::min(1.0f, p[3] + a);
    // Keep premultiplied colour within alpha so it converts back cleanly.
    const float m = std::max({p[0], p[1], p[2]});
    if (m > p[3]) {
      p[3] = m;
    }
    return;
  }
  // Standard "over" blending. White at a = 0.25 on opaque black gives 0.25 + 0 × 0.75 = 0.25 for
  // colour and 0.25 + 1 × 0.75 = 1 for alpha.
  const float k = 1 - a;
  p[0] = c.r * a + p[0] * k;
  p[1] = c.g * a + p[1] * k;
  p[2] = c.b * a + p[2] * k;
  p[3] = a + p[3] * k;
}

void Canvas::Fill(const Color& c)
{
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Set(x, y, c);
    }
  }
}

// Opacity is passed on as coverage, and Blend clips, so the offset may be negative.
void Canvas::Draw(const Canvas& src, int x0, int y0, float opacity, eBlend mode)
{
  for (int y = 0; y < src.height; ++y) {
    for (int x = 0; x < src.width; ++x) {
      const Color c = src.Get(x, y);
      if (c.a > 0) {
        Blend(x0 + x, y0 + y, c, opacity, mode);
      }
    }
  }
}

float Canvas::Alpha(int x, int y) const
{
  if (x < 0 || y < 0 || x >= width || y >= height) {
    return 0;
  }
  return data[(static_cast<size_t>(y) * width + x) * 4 + 3];
}

// Scaling colour and alpha together leaves the straight colour unchanged and only makes it more
// transparent.
void Canvas::Fade(float k)
{
  for (float& v : data) {
    v *= k;
  }
}

Canvas Canvas::ScaledNearest(int k) const
{
  Canvas out(width * k, height * k);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // Integer division repeats each source pixel k times: with k = 3, target columns 6, 7 and 8
      // all read column 2.
      const float* s = &data[(static_cast<size_t>(y / k) * width + x / k) * 4];
      std::copy(s, s + 4, &out.data[(static_cast<size_t>(y) * out.width + x) * 4]);
    }
  }
  return out;
}

// Averages when neither side grows; otherwise both axes are interpolated, even if one of them
// shrinks. Mixing premultiplied values keeps transparent pixels from tinting the result.
Canvas Canvas::Resized(int w, int h) const
{
  Canvas out(w, h);
  const float sx = static_cast<float>(width) / w;
  const float sy = static_cast<float>(height) / h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float acc[4] = {0, 0, 0, 0};
      if (sx >= 1 && sy >= 1) {
        // Shrinking: average every source pixel the target pixel covers, weighted by overlap.
        const float x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
        float total = 0;
        for (int yy = static_cast<int>(y0); yy < std::min(height, static_cast<int>(std::ceil(y1))); ++yy) {
          // The part of this source row inside the target pixel. From 5 rows to 2, the first
          // target row covers 0 … 2.5 and weighs rows 0, 1 and 2 by 1, 1 and 0.5.
          const float wy = std::min(y1, yy + 1.0f) - std::max(y0, static_cast<float>(yy));
          for (int xx = static_cast<int>(x0); xx < std::min(width, static_cast<int>(std::ceil(x1))); ++xx) {
            const float wx = std::min(x1, xx + 1.0f) - std::max(x0, static_cast<float>(xx));
            const float wgt = wx * wy;
            const float* s = &data[(static_cast<size_t>(yy) * width + xx) * 4];
            for (int c = 0; c < 4; ++c) {
              acc[c] += s[c] * wgt;
            }
            total += wgt;
          }
        }
        for (float& v : acc) {
          v /= std::max(total, 1e-6f);
        }
      } else {
        // Pixel centres are aligned, hence the two halves. When doubling the width, target column
        // 1 samples source position 0.25; column 0 would be at −0.25 and is clamped to 0.
        const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, width - 1.0f);
        const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, height - 1.0f);
        // Stops one short of the last column so that ix + 1 exists; with a single column it is 0
        // and the lambda clamps the neighbour.
        const int ix = std::min(static_cast<int>(fx), width - 2 < 0 ? 0 : width - 2);
        const int iy = std::min(static_cast<int>(fy), height - 2 < 0 ? 0 : height - 2);
        const float tx = fx - ix, ty = fy - iy;
        for (int c = 0; c < 4; ++c) {
          auto at = [&](int xx, int yy) {
            return data[(static_cast<size_t>(std::min(yy, height - 1)) * width + std::min(xx, width - 1)) * 4 + c];
          };
          acc[c] = (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty) +
                   (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
        }
      }
      std::copy(acc, acc + 4, &out.data[(static_cast<size_t>(y) * w + x) * 4]);
    }
  }
  return out;
}

// Parts of the rectangle outside the picture come out transparent.
Canvas Canvas::Crop(int x0, int y0, int w, int h) const
{
  Canvas out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      out.Set(x, y, Get(x0 + x, y0 + y));
    }
  }
  return out;
}

std::vector<uint8_t> Canvas::ToBytes(bool alpha, bool dither) const
{
  static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const int channels = alpha ? 4 : 3;
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Color c = Get(x, y);
      // Between −0.47 and +0.47 of a byte step. A level of 100.3 becomes 100 or 101 depending on
      // the cell, while an exact 100 stays 100. Alpha gets no offset, so flat edges don't turn
      // grainy.
      const float offset = dither ? (BAYER[y & 3][x & 3] + 0.5f) / 16.0f - 0.5f : 0.0f;
      const float v[4] = {c.r, c.g, c.b, c.a};
      uint8_t* o = &out[(static_cast<size_t>(y) * width + x) * channels];
      for (int k = 0; k < channels; ++k) {
        const float d = k < 3 ? offset : 0.0f;
        o[k] = static_cast<uint8_t>(std::clamp(std::floor(v[k] * 255.0f + 0.5f + d), 0.0f, 255.0f));
      }
      // Alpha that rounds to 0 marks the pixel as empty for BleedEdges, so its colour is cleared
      // first.
      if (alpha && o[3] == 0) {
        o[0] = o[1] = o[2] = 0;
      }
    }
  }
  if (alpha) {
    BleedEdges(out);
  }
  return out;
}

void Canvas::BleedEdges(std::vector<uint8_t>& rgba) const
{
  // Transparent pixels next to the picture take their neighbours' colour, so a renderer that
  // filters the picture when scaling blends towards the picture's own colour instead of black.
  // Pixels further out stay black, which keeps the files small.
  std::vector<uint8_t> filled(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < filled.size(); ++i) {
    filled[i] = rgba[i * 4 + 3] > 0 ? 1 : 0;
  }
  // Each pass grows the border by one pixel, diagonals included, so two passes reach two pixels
  // out.
  for (int pass = 0; pass < 2; ++pass) {
    // New pixels are marked in a copy; otherwise they would feed their neighbours within the same
    // pass and smear colour along the scan direction.
    std::vector<uint8_t> next = filled;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const size_t i = static_cast<size_t>(y) * width + x;
        if (filled[i] != 0) {
          continue;
        }
        int sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= width || yy >= height) {
              continue;
            }
            const size_t j = static_cast<size_t>(yy) * width + xx;
            if (filled[j] != 0) {
              for (int k = 0; k < 3; ++k) {
                sum[k] += rgba[j * 4 + k];
              }
              ++n;
            }
          }
        }
        if (n > 0) {
          for (int k = 0; k < 3; ++k) {
            // Only colour is written; alpha stays 0 and the pixel remains invisible.
            rgba[i * 4 + k] = static_cast<uint8_t>(sum[k] / n);
          }
          next[i] = 1;
        }
      }
    }
    filled.swap(next);
  }
}
