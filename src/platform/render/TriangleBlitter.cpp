#include "platform/render/TriangleBlitter.h"

#include "platform/render/PixelSums.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {
using pixel_sums::AddWord;
using pixel_sums::FAR;
using pixel_sums::Scale;

// A triangle as the rasteriser sets it up: corners in half pixels, texel corners (the larger of
// each axis moved in by one), the edge functions at the first pixel centre and their steps.
struct Triangle
{
  int64_t area = 0;              // twice the area in half pixels, made positive
  PixelRect rect;                // the pixels tried: the bounding box cut to the clip
  int64_t row[3] = {0, 0, 0};    // edge functions at the centre of the box's first pixel
  int64_t step_x[3] = {0, 0, 0}; // their change a pixel to the right
  int64_t step_y[3] = {0, 0, 0}; // and a row down
  int bias[3] = {0, 0, 0};       // the top-left rule: -1 where a centre on that edge is left out
  int64_t s_x[3] = {0, 0, 0};    // texel x of corner 0 and 1 less corner 2, and corner 2 times area
  int64_t s_y[3] = {0, 0, 0};
  uint8_t colour[3][4] = {};
  bool uniform = true;
};

int64_t Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy)
{
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

bool IsTopLeft(int64_t ax, int64_t ay, int64_t bx, int64_t by, bool clockwise)
{
  if (clockwise) {
    return (ay == by && ax < bx) || by < ay;
  }
  return (ay == by && bx < ax) || ay < by;
}

// False where the rasteriser would refuse the triangle or a sum could leave the ranges it keeps
// them in; an empty `rect` draws nothing (as a flat triangle draws nothing).
bool SetUp(const RenderVertex* v[3], int texture_width, int texture_height, PixelRect clip, Triangle& t)
{
  int64_t dx[3];
  int64_t dy[3];
  int sx[3];
  int sy[3];
  for (int i = 0; i < 3; ++i) {
    if (!(std::fabs(v[i]->x) < FAR && std::fabs(v[i]->y) < FAR && v[i]->u >= 0.0f && v[i]->u <= 1.0f &&
          v[i]->v >= 0.0f && v[i]->v <= 1.0f)) {
      return false;
    }
    dx[i] = 2 * static_cast<int64_t>(static_cast<int>(v[i]->x));
    dy[i] = 2 * static_cast<int64_t>(static_cast<int>(v[i]->y));
    sx[i] = static_cast<int>(v[i]->u * static_cast<float>(texture_width));
    sy[i] = static_cast<int>(v[i]->v * static_cast<float>(texture_height));
    t.colour[i][0] = v[i]->r;
    t.colour[i][1] = v[i]->g;
    t.colour[i][2] = v[i]->b;
    t.colour[i][3] = v[i]->a;
  }
  t.uniform = std::memcmp(t.colour[0], t.colour[1], 4) == 0 && std::memcmp(t.colour[1], t.colour[2], 4) == 0;
  int64_t area = Cross(dx[0], dy[0], dx[1], dy[1], dx[2], dy[2]);
  t.rect = {};
  if (area == 0) {
    return true;
  }
  const int64_t min_x = std::min({dx[0], dx[1], dx[2]});
  const int64_t max_x = std::max({dx[0], dx[1], dx[2]});
  const int64_t min_y = std::min({dy[0], dy[1], dy[2]});
  const int64_t max_y = std::max({dy[0], dy[1], dy[2]});
  const int box_x = static_cast<int>(min_x / 2);
  const int box_y = static_cast<int>(min_y / 2);
  const PixelRect box{box_x, box_y, box_x + static_cast<int>((max_x - min_x) / 2),
                      box_y + static_cast<int>((max_y - min_y) / 2)};
  // Texel corners: the largest of each axis moved in by one.
  const int max_sx = std::max({sx[0], sx[1], sx[2]});
  const int max_sy = std::max({sy[0], sy[1], sy[2]});
  const bool wide = max_sx > std::min({sx[0], sx[1], sx[2]});
  const bool tall = max_sy > std::min({sy[0], sy[1], sy[2]});
  for (int i = 0; i < 3; ++i) {
    sx[i] -= wide && sx[i] == max_sx ? 1 : 0;
    sy[i] -= tall && sy[i] == max_sy ? 1 : 0;
    if (sx[i] < 0 || sx[i] >= texture_width || sy[i] < 0 || sy[i] >= texture_height) {
      return false;
    }
  }
  t.rect = {std::max(box.x0, clip.x0), std::max(box.y0, clip.y0), std::min(box.x1, clip.x1), std::min(box.y1, clip.y1)};
  const bool clockwise = area > 0;
  area = std::abs(area);
  if (area > INT_MAX || static_cast<int64_t>(sx[2]) * area > INT_MAX || static_cast<int64_t>(sy[2]) * area > INT_MAX) {
    return false;
  }
  t.area = area;
  const int64_t sign = clockwise ? 1 : -1;
  // Edge k runs between the corners other than k.
  const int a_of[3] = {1, 2, 0};
  const int b_of[3] = {2, 0, 1};
  const int64_t px = 2 * static_cast<int64_t>(t.rect.x0) + 1;
  const int64_t py = 2 * static_cast<int64_t>(t.rect.y0) + 1;
  for (int k = 0; k < 3; ++k) {
    const int a = a_of[k];
    const int b = b_of[k];
    t.row[k] = sign * Cross(dx[a], dy[a], dx[b], dy[b], px, py);
    t.step_x[k] = sign * 2 * (dy[a] - dy[b]);
    t.step_y[k] = sign * 2 * (dx[b] - dx[a]);
    t.bias[k] = IsTopLeft(dx[a], dy[a], dx[b], dy[b], clockwise) ? 0 : -1;
    if (std::abs(t.row[k]) > INT_MAX) {
      return false;
    }
  }
  t.s_x[0] = sx[0] - sx[2];
  t.s_x[1] = sx[1] - sx[2];
  t.s_x[2] = static_cast<int64_t>(sx[2]) * area;
  t.s_y[0] = sy[0] - sy[2];
  t.s_y[1] = sy[1] - sy[2];
  t.s_y[2] = static_cast<int64_t>(sy[2]) * area;
  return true;
}

// floor(n / d) and its remainder for d > 0, stepped along a row without dividing again.
struct Stepper
{
  int64_t q = 0, r = 0, dq = 0, dr = 0, d = 1;

  /// The step's quotient and remainder, worked out once for a triangle's rows.
  void SetStep(int64_t step, int64_t divisor)
  {
    d = divisor;
    dq = step / d;
    dr = step - dq * d;
    if (dr < 0) {
      dr += d;
      --dq;
    }
  }
  /// Starts a row at `n` (never negative where a pixel is drawn).
  void Start(int64_t n)
  {
    q = n / d;
    r = n - q * d;
  }
  void Next()
  {
    q += dq;
    r += dr;
    // Without a branch: texels along a turned row carry at no pattern a predictor could learn.
    const int64_t carry = r >= d ? 1 : 0;
    q += carry;
    r -= d & -carry;
  }
};

// The first and last x of a row where w(x) = w + x * step, plus the bias, stays at or above 0.
void Span(int64_t w, int64_t step, int bias, int64_t& lo, int64_t& hi)
{
  const int64_t a = w + bias;
  if (step == 0) {
    if (a < 0) {
      lo = 1;
      hi = 0;
    }
    return;
  }
  if (step > 0) {
    if (a < 0) {
      lo = std::max(lo, (-a + step - 1) / step);
    }
  } else {
    hi = a < 0 ? -1 : std::min(hi, a / -step);
  }
}

// The channels' places in a word, for the spans below.
struct Places
{
  int r, g, b, alpha;
  uint32_t alpha_mask;
};

// One row's run of a triangle's pixels [lo, hi], the texel and (unless `kUniform`) the colour
// stepped along it. `kPlain`: one white, opaque colour, so the texel goes in unmodulated.
template <bool kAdditive, bool kPlain, bool kUniform = true>
void Span(uint8_t* dst, int64_t lo, int64_t hi, Stepper u, Stepper v, const Stepper colour_start[4],
          const uint32_t* uniform, const PixelView& texture, const Places& p)
{
  // Everything the loop reads is a local: the target's bytes may alias anything, so a value read
  // through a reference would be read again after every pixel written.
  const uint8_t* const texels = texture.pixels;
  const std::ptrdiff_t pitch = texture.pitch;
  const Places places = p;
  Stepper colour[4];
  if (!kUniform) {
    std::copy(colour_start, colour_start + 4, colour);
  }
  uint32_t last = 0;
  uint32_t sa = 0;
  uint32_t premultiplied = 0;
  bool have_last = false;
  int64_t x = lo;
#if defined(__SSE2__)
  if constexpr (kUniform) {
    if (places.alpha == 24) {
      uint32_t factors[4] = {255, 255, 255, 255};
      if (!kPlain) {
        factors[places.r / 8] = uniform[0];
        factors[places.g / 8] = uniform[1];
        factors[places.b / 8] = uniform[2];
        factors[3] = uniform[3];
      }
      const __m128i modulation = pixel_sums::four::Modulation(factors);
      for (; x + 3 <= hi; x += 4, dst += 16) {
        uint32_t t[4];
        for (int k = 0; k < 4; ++k) {
          std::memcpy(&t[k], texels + static_cast<std::ptrdiff_t>(v.q) * pitch + u.q * 4, 4);
          u.Next();
          v.Next();
        }
        const __m128i quad = _mm_set_epi32(static_cast<int>(t[3]), static_cast<int>(t[2]), static_cast<int>(t[1]),
                                           static_cast<int>(t[0]));
        // Inside a picture every texel is opaque, around it every one clear: no sums.
        if (kPlain && !kAdditive && pixel_sums::four::Opaque(quad) == 0xF) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), quad);
          continue;
        }
        if (pixel_sums::four::Clear(quad) == 0xF) {
          continue; // whatever the colour, a clear texel adds nothing and blends to the same bytes
        }
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        const __m128i out = kAdditive ? pixel_sums::four::Add<!kPlain>(quad, under, modulation)
                                      : pixel_sums::four::Over<!kPlain>(quad, under, modulation);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
      }
    }
  }
#endif
  for (; x <= hi; ++x, dst += 4) {
    uint32_t s;
    std::memcpy(&s, texels + static_cast<std::ptrdiff_t>(v.q) * pitch + u.q * 4, 4);
    u.Next();
    v.Next();
    uint32_t m[4] = {255, 255, 255, 255};
    if (!kUniform) {
      for (int c = 0; c < 4; ++c) {
        m[c] = static_cast<uint32_t>(colour[c].q);
        colour[c].Next();
      }
    } else if (!kPlain) {
      m[0] = uniform[0];
      m[1] = uniform[1];
      m[2] = uniform[2];
      m[3] = uniform[3];
    }
    // Neighbouring pixels often read the same texel: what it becomes is kept (one colour only).
    if (!kUniform || !have_last || s != last) {
      have_last = true;
      last = s;
      if (!kPlain) {
        const uint32_t r = (s >> places.r & 0xFFu) * m[0] / 255;
        const uint32_t g = (s >> places.g & 0xFFu) * m[1] / 255;
        const uint32_t b = (s >> places.b & 0xFFu) * m[2] / 255;
        sa = (s >> places.alpha & 0xFFu) * m[3] / 255;
        s = r << places.r | g << places.g | b << places.b | sa << places.alpha;
      } else {
        sa = s >> places.alpha & 0xFFu;
      }
      premultiplied = sa == 255 ? s : (Scale(s, sa) & ~places.alpha_mask) | (sa << places.alpha);
    }
    if (sa == 0) {
      continue;
    }
    if (!kAdditive && sa == 255) {
      std::memcpy(dst, &premultiplied, 4);
      continue;
    }
    uint32_t d;
    std::memcpy(&d, dst, 4);
    uint32_t out;
    if (kAdditive) {
      out = AddWord(premultiplied, d, places.alpha_mask);
    } else {
      out = premultiplied + Scale(d, 255 - sa);
    }
    std::memcpy(dst, &out, 4);
  }
}
} // namespace

bool TriangleBlitter::Draw(const PixelView& texture, const PixelView& target, PixelRect clip,
                           const RenderVertex* vertices, const int indices[6], bool additive)
{
  const bool same_layout = target.has_alpha && texture.r == target.r && texture.g == target.g &&
                           texture.b == target.b && texture.a == target.a;
  if (!same_layout) {
    return false;
  }
  clip = {std::max(clip.x0, 0), std::max(clip.y0, 0), std::min(clip.x1, target.width),
          std::min(clip.y1, target.height)};
  Triangle triangles[2];
  for (int n = 0; n < 2; ++n) {
    const RenderVertex* v[3] = {vertices + indices[n * 3], vertices + indices[n * 3 + 1],
                                vertices + indices[n * 3 + 2]};
    if (!SetUp(v, texture.width, texture.height, clip, triangles[n])) {
      return false;
    }
  }
  const bool little = std::endian::native == std::endian::little;
  const auto shift_of = [little](int byte) { return 8 * (little ? byte : 3 - byte); };
  const int alpha_shift = shift_of(target.a);
  const uint32_t alpha_mask = 0xFFu << alpha_shift;
  const Places places{shift_of(target.r), shift_of(target.g), shift_of(target.b), alpha_shift, alpha_mask};
  for (const Triangle& t : triangles) {
    if (t.rect.IsEmpty()) {
      continue;
    }
    int64_t rows[3] = {t.row[0], t.row[1], t.row[2]};
    // What the texel and colour sums gain a pixel to the right, divided by the area once.
    Stepper u;
    Stepper v;
    Stepper colour[4];
    u.SetStep(t.step_x[0] * t.s_x[0] + t.step_x[1] * t.s_x[1], t.area);
    v.SetStep(t.step_x[0] * t.s_y[0] + t.step_x[1] * t.s_y[1], t.area);
    if (!t.uniform) {
      for (int c = 0; c < 4; ++c) {
        colour[c].SetStep(t.step_x[0] * t.colour[0][c] + t.step_x[1] * t.colour[1][c] + t.step_x[2] * t.colour[2][c],
                          t.area);
      }
    }
    const int width = t.rect.x1 - t.rect.x0;
    for (int y = t.rect.y0; y < t.rect.y1; ++y) {
      int64_t lo = 0;
      int64_t hi = width - 1;
      for (int k = 0; k < 3; ++k) {
        Span(rows[k], t.step_x[k], t.bias[k], lo, hi);
      }
      if (lo <= hi) {
        const int64_t w0 = rows[0] + lo * t.step_x[0];
        const int64_t w1 = rows[1] + lo * t.step_x[1];
        const int64_t w2 = rows[2] + lo * t.step_x[2];
        u.Start(w0 * t.s_x[0] + w1 * t.s_x[1] + t.s_x[2]);
        v.Start(w0 * t.s_y[0] + w1 * t.s_y[1] + t.s_y[2]);
        if (!t.uniform) {
          for (int c = 0; c < 4; ++c) {
            colour[c].Start(w0 * t.colour[0][c] + w1 * t.colour[1][c] + w2 * t.colour[2][c]);
          }
        }
        uint8_t* dst = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch +
                       static_cast<std::ptrdiff_t>(t.rect.x0 + lo) * 4;
        if (t.uniform) {
          const uint32_t m[4] = {t.colour[0][0], t.colour[0][1], t.colour[0][2], t.colour[0][3]};
          const bool plain = m[0] == 255 && m[1] == 255 && m[2] == 255 && m[3] == 255;
          plain ? (additive ? Span<true, true>(dst, lo, hi, u, v, colour, m, texture, places)
                            : Span<false, true>(dst, lo, hi, u, v, colour, m, texture, places))
                : (additive ? Span<true, false>(dst, lo, hi, u, v, colour, m, texture, places)
                            : Span<false, false>(dst, lo, hi, u, v, colour, m, texture, places));
        } else {
          additive ? Span<true, false, false>(dst, lo, hi, u, v, colour, nullptr, texture, places)
                   : Span<false, false, false>(dst, lo, hi, u, v, colour, nullptr, texture, places);
        }
      }
      for (int k = 0; k < 3; ++k) {
        rows[k] += t.step_y[k];
      }
    }
  }
  return true;
}
