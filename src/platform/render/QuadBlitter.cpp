#include "platform/render/QuadBlitter.h"

#include "platform/render/PixelSums.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {
using pixel_sums::AddWord;
using pixel_sums::EVEN;
using pixel_sums::FAR;
using pixel_sums::Scale;

// A quad as the rasteriser sees it: corners cut to whole pixels (toward zero, as it takes them),
// texel corners cut the same way and the larger of each pair moved in by one (it interpolates up
// to the last texel included).
struct Mapped
{
  int left = 0, right = 0, top = 0, bottom = 0; // pixel edges of the top-left and bottom-right corners
  int u_left = 0, u_right = 0, v_top = 0, v_bottom = 0;
};

bool Map(const RenderVertex quad[4], int texture_width, int texture_height, Mapped& m)
{
  int dx[4];
  int dy[4];
  int sx[4];
  int sy[4];
  for (int i = 0; i < 4; ++i) {
    const RenderVertex& v = quad[i];
    if (!(std::fabs(v.x) < FAR && std::fabs(v.y) < FAR && v.u >= 0.0f && v.u <= 1.0f && v.v >= 0.0f && v.v <= 1.0f)) {
      return false;
    }
    dx[i] = static_cast<int>(v.x);
    dy[i] = static_cast<int>(v.y);
    sx[i] = static_cast<int>(v.u * static_cast<float>(texture_width));
    sy[i] = static_cast<int>(v.v * static_cast<float>(texture_height));
  }
  if (dx[0] != dx[2] || dx[1] != dx[3] || dy[0] != dy[1] || dy[2] != dy[3] || sx[0] != sx[2] || sx[1] != sx[3] ||
      sy[0] != sy[1] || sy[2] != sy[3]) {
    return false;
  }
  m.left = dx[0];
  m.right = dx[1];
  m.top = dy[0];
  m.bottom = dy[2];
  m.u_left = sx[0];
  m.u_right = sx[1];
  m.v_top = sy[0];
  m.v_bottom = sy[2];
  if (m.u_left < m.u_right) {
    --m.u_right;
  } else if (m.u_right < m.u_left) {
    --m.u_left;
  }
  if (m.v_top < m.v_bottom) {
    --m.v_bottom;
  } else if (m.v_bottom < m.v_top) {
    --m.v_top;
  }
  if (std::min(m.u_left, m.u_right) < 0 || std::max(m.u_left, m.u_right) >= texture_width ||
      std::min(m.v_top, m.v_bottom) < 0 || std::max(m.v_top, m.v_bottom) >= texture_height) {
    return false;
  }
  // The rasteriser refuses (draws nothing for) a triangle whose texel corner times its doubled
  // area in half pixels leaves an int; both triangles take the bottom-left corner for that.
  const int64_t area = 4 * static_cast<int64_t>(std::abs(m.right - m.left)) * std::abs(m.bottom - m.top);
  return static_cast<int64_t>(m.u_left) * area <= INT_MAX && static_cast<int64_t>(m.v_bottom) * area <= INT_MAX;
}

// The texel the rasteriser reads at the centre of pixel `p` on an axis along which the quad runs
// from pixel edge `e0` (texel `s0`) to `e1` (texel `s1`): the affine value at the centre, rounded
// down, in half pixels as it counts.
int Texel(int p, int e0, int e1, int s0, int s1)
{
  int64_t den = 2 * (static_cast<int64_t>(e1) - e0);
  int64_t t = 2 * static_cast<int64_t>(p) + 1 - 2 * static_cast<int64_t>(e0);
  if (den < 0) {
    den = -den;
    t = -t;
  }
  return static_cast<int>((s0 * den + (static_cast<int64_t>(s1) - s0) * t) / den);
}

struct Channels
{
  int r, g, b, a;
};

// One row: `columns` holds each pixel's texel offset in the source row. The sums are the
// rasteriser's own (colour and alpha modulated, then the colour multiplied by the alpha, then
// blended or added), so that every byte comes out the same.
template <bool kAdditive, bool kModulate, bool kBackground>
void Row(const uint8_t* src_row, uint8_t* dst, const int* columns, int count, Channels s, Channels d, bool dst_alpha,
         const uint8_t mod[4], const uint8_t* background)
{
  for (int i = 0; i < count; ++i, dst += 4) {
    const uint8_t* px = src_row + columns[i];
    uint32_t sr = px[s.r];
    uint32_t sg = px[s.g];
    uint32_t sb = px[s.b];
    uint32_t sa = px[s.a];
    if (kModulate) {
      sr = sr * mod[0] / 255;
      sg = sg * mod[1] / 255;
      sb = sb * mod[2] / 255;
      sa = sa * mod[3] / 255;
    }
    if (sa == 0 && !kBackground) {
      continue; // adds nothing and blends to the same bytes
    }
    uint32_t dr;
    uint32_t dg;
    uint32_t db;
    uint32_t da;
    if (kBackground) {
      dr = background[0];
      dg = background[1];
      db = background[2];
      da = 255;
    } else {
      dr = dst[d.r];
      dg = dst[d.g];
      db = dst[d.b];
      da = dst_alpha ? dst[d.a] : 255;
    }
    if (sa < 255) {
      sr = sr * sa / 255;
      sg = sg * sa / 255;
      sb = sb * sa / 255;
    }
    if (kAdditive) {
      dr = std::min<uint32_t>(sr + dr, 255);
      dg = std::min<uint32_t>(sg + dg, 255);
      db = std::min<uint32_t>(sb + db, 255);
    } else {
      dr = sr + (255 - sa) * dr / 255;
      dg = sg + (255 - sa) * dg / 255;
      db = sb + (255 - sa) * db / 255;
      da = sa + (255 - sa) * da / 255;
    }
    dst[d.r] = static_cast<uint8_t>(dr);
    dst[d.g] = static_cast<uint8_t>(dg);
    dst[d.b] = static_cast<uint8_t>(db);
    dst[d.a] = dst_alpha ? static_cast<uint8_t>(da) : 0;
  }
}

// Row for the commonest quad: blended, white, full alpha. An opaque texel is copied and a clear
// one skipped; only the edges between are blended.
void PlainRow(const uint8_t* src_row, uint8_t* dst, const int* columns, int count, Channels s, Channels d,
              bool dst_alpha, bool same_layout)
{
  for (int i = 0; i < count; ++i, dst += 4) {
    const uint8_t* px = src_row + columns[i];
    const uint32_t sa = px[s.a];
    if (sa == 255) {
      if (same_layout) {
        std::memcpy(dst, px, 4);
      } else {
        dst[d.r] = px[s.r];
        dst[d.g] = px[s.g];
        dst[d.b] = px[s.b];
        dst[d.a] = dst_alpha ? 255 : 0;
      }
      continue;
    }
    if (sa == 0) {
      continue;
    }
    const uint32_t rest = 255 - sa;
    dst[d.r] = static_cast<uint8_t>(px[s.r] * sa / 255 + rest * dst[d.r] / 255);
    dst[d.g] = static_cast<uint8_t>(px[s.g] * sa / 255 + rest * dst[d.g] / 255);
    dst[d.b] = static_cast<uint8_t>(px[s.b] * sa / 255 + rest * dst[d.b] / 255);
    dst[d.a] = dst_alpha ? static_cast<uint8_t>(sa + rest * dst[d.a] / 255) : 0;
  }
}

// The same sums on whole pixels, where texture and target keep the channels in the same bytes
// (the offscreen target and every texture are RGBA): two channels at a time in the halves of a
// word, so that an opaque texel is one store and an edge a few multiplies. `alpha_shift` and
// `shifts` are the channels' places in the word.
template <bool kAdditive, bool kModColour, bool kModAlpha, bool kBackground>
bool WordRow(const uint8_t* src_row, uint8_t* dst, const int* columns, int count, int alpha_shift, const uint8_t mod[4],
             Channels shifts, uint32_t background)
{
  bool own = !kAdditive;
  const uint32_t alpha_mask = 0xFFu << alpha_shift;
  // The texel last read and what it became (modulated, its alpha, its colour times its alpha):
  // neighbours of an enlarged texture and every texel of a plain one are the same.
  uint32_t last = 0;
  uint32_t sa = 0;
  uint32_t premultiplied = 0;
  bool have_last = false;
  int i = 0;
#if defined(__SSE2__)
  if constexpr (!kAdditive) {
    if (alpha_shift == 24) {
      uint32_t factors[4] = {255, 255, 255, 255};
      if (kModColour) {
        factors[shifts.r / 8] = mod[0];
        factors[shifts.g / 8] = mod[1];
        factors[shifts.b / 8] = mod[2];
      }
      if (kModAlpha) {
        factors[3] = mod[3];
      }
      constexpr bool kModulated = kModColour || kModAlpha;
      const __m128i modulation = pixel_sums::four::Modulation(factors);
      const __m128i background_four = _mm_set1_epi32(static_cast<int>(background));
      for (; i + 4 <= count; i += 4, dst += 16) {
        uint32_t t[4];
        for (int k = 0; k < 4; ++k) {
          std::memcpy(&t[k], src_row + columns[i + k], 4);
        }
        const __m128i texels = _mm_set_epi32(static_cast<int>(t[3]), static_cast<int>(t[2]), static_cast<int>(t[1]),
                                             static_cast<int>(t[0]));
        const bool opaque = pixel_sums::four::Opaque(texels) == 0xF;
        if (!kModulated && opaque) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), texels); // inside a picture: no sums
          continue;
        }
        if (kBackground) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                           pixel_sums::four::Over<kModulated>(texels, background_four, modulation));
          continue;
        }
        // Only opaque texels, their alpha not modulated, cover what the target held.
        own = own && opaque && !kModAlpha;
        if (pixel_sums::four::Clear(texels) == 0xF) {
          continue; // around a picture: a clear texel blends to the same bytes
        }
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                         pixel_sums::four::Over<kModulated>(texels, under, modulation));
      }
    }
  }
#endif
  for (; i < count; ++i, dst += 4) {
    uint32_t s;
    std::memcpy(&s, src_row + columns[i], 4);
    if (!have_last || s != last) {
      have_last = true;
      last = s;
      if (kModColour) {
        // Each colour byte times its own factor, in registers (a byte written to memory and read
        // back as a word stalls the pipeline).
        const uint32_t r = (s >> shifts.r & 0xFFu) * mod[0] / 255;
        const uint32_t g = (s >> shifts.g & 0xFFu) * mod[1] / 255;
        const uint32_t b = (s >> shifts.b & 0xFFu) * mod[2] / 255;
        s = (s & alpha_mask) | r << shifts.r | g << shifts.g | b << shifts.b;
      }
      sa = s >> alpha_shift & 0xFFu;
      if (kModAlpha) {
        sa = sa * mod[3] / 255;
        s = (s & ~alpha_mask) | (sa << alpha_shift);
      }
      // The colour times its alpha, the alpha kept.
      premultiplied = sa == 255 ? s : (Scale(s, sa) & ~alpha_mask) | (sa << alpha_shift);
    }
    if (!kBackground && sa == 0) {
      own = false;
      continue;
    }
    if (!kAdditive && sa == 255) {
      std::memcpy(dst, &premultiplied, 4);
      continue;
    }
    uint32_t d = background;
    if (!kBackground) {
      std::memcpy(&d, dst, 4);
      own = false;
    }
    uint32_t out;
    if (kAdditive) {
      out = AddWord(premultiplied, d, alpha_mask);
    } else {
      out = premultiplied + Scale(d, 255 - sa);
    }
    std::memcpy(dst, &out, 4);
  }
  return kBackground || own;
}

template <bool kAdditive, bool kBackground>
bool WordRowFor(bool mod_colour, bool mod_alpha, const uint8_t* src_row, uint8_t* dst, const int* columns, int count,
                int alpha_shift, const uint8_t mod[4], Channels shifts, uint32_t background)
{
  if (mod_colour) {
    return mod_alpha ? WordRow<kAdditive, true, true, kBackground>(src_row, dst, columns, count, alpha_shift, mod,
                                                                   shifts, background)
                     : WordRow<kAdditive, true, false, kBackground>(src_row, dst, columns, count, alpha_shift, mod,
                                                                    shifts, background);
  } else {
    return mod_alpha ? WordRow<kAdditive, false, true, kBackground>(src_row, dst, columns, count, alpha_shift, mod,
                                                                    shifts, background)
                     : WordRow<kAdditive, false, false, kBackground>(src_row, dst, columns, count, alpha_shift, mod,
                                                                     shifts, background);
  }
}

// A row under a quad of one texel throughout (a plain panel, a dimming layer): the same sums,
// two pixels at a time in the four 16-bit lanes of each half of a 64-bit word. `add` is the
// texel's colour times its alpha (its alpha in the alpha byte), `rest` 255 less its alpha.
void SolidBlendRow(uint8_t* dst, int count, const uint8_t add[4], uint32_t rest)
{
  constexpr uint64_t LANES = 0x00FF00FF00FF00FFull;
  const auto div255 = [](uint64_t t) { return ((t + 0x0001000100010001ull + ((t >> 8) & LANES)) >> 8) & LANES; };
  uint32_t add_word;
  std::memcpy(&add_word, add, 4);
  const uint64_t add_pair = static_cast<uint64_t>(add_word) | static_cast<uint64_t>(add_word) << 32;
  int i = 0;
#if defined(__SSE2__)
  const __m128i add_four = _mm_set1_epi32(static_cast<int>(add_word));
  const __m128i rest_lanes = _mm_set1_epi16(static_cast<short>(rest));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4, dst += 16) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i low = pixel_sums::four::Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), rest_lanes));
    const __m128i high = pixel_sums::four::Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), rest_lanes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_add_epi8(_mm_packus_epi16(low, high), add_four));
  }
#endif
  for (; i + 1 < count; i += 2, dst += 8) {
    uint64_t d;
    std::memcpy(&d, dst, 8);
    const uint64_t even = div255((d & LANES) * rest);
    const uint64_t odd = div255(((d >> 8) & LANES) * rest);
    const uint64_t out = add_pair + (even | odd << 8);
    std::memcpy(dst, &out, 8);
  }
  for (; i < count; ++i, dst += 4) {
    for (int c = 0; c < 4; ++c) {
      const uint32_t t = dst[c] * rest;
      dst[c] = static_cast<uint8_t>(add[c] + ((t + 1 + (t >> 8)) >> 8));
    }
  }
}

// The same for an added one: `add` holds 0 in the alpha byte, which then stays.
void SolidAddRow(uint8_t* dst, int count, const uint8_t add[4])
{
  for (int i = 0; i < count; ++i, dst += 4) {
    for (int c = 0; c < 4; ++c) {
      const uint32_t sum = dst[c] + add[c];
      dst[c] = static_cast<uint8_t>(sum > 255 ? 255 : sum);
    }
  }
}

// True when every texel of the rectangle [x0, x1] × [y0, y1] is `texel`'s; only small ones are
// looked at (a plain texture stretched), larger ones count as not plain.
bool IsPlain(const PixelView& texture, int x0, int x1, int y0, int y1, uint32_t& texel)
{
  if (static_cast<int64_t>(x1 - x0 + 1) * (y1 - y0 + 1) > 256) {
    return false;
  }
  std::memcpy(&texel, texture.pixels + static_cast<std::ptrdiff_t>(y0) * texture.pitch + x0 * 4, 4);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      uint32_t t;
      std::memcpy(&t, texture.pixels + static_cast<std::ptrdiff_t>(y) * texture.pitch + x * 4, 4);
      if (t != texel) {
        return false;
      }
    }
  }
  return true;
}

// Draws the rows `r` of a quad whose every texel is `texel`: worked out once, then each row.
void DrawPlain(uint32_t texel, const PixelView& target, PixelRect r, const uint8_t mod[4], Channels shifts,
               int alpha_shift, bool additive, uint32_t background, bool over_background)
{
  const uint32_t alpha_mask = 0xFFu << alpha_shift;
  uint32_t s = texel;
  const uint32_t cr = (s >> shifts.r & 0xFFu) * mod[0] / 255;
  const uint32_t cg = (s >> shifts.g & 0xFFu) * mod[1] / 255;
  const uint32_t cb = (s >> shifts.b & 0xFFu) * mod[2] / 255;
  const uint32_t sa = (s >> alpha_shift & 0xFFu) * mod[3] / 255;
  s = cr << shifts.r | cg << shifts.g | cb << shifts.b | sa << alpha_shift;
  const uint32_t premultiplied = sa == 255 ? s : (Scale(s, sa) & ~alpha_mask) | (sa << alpha_shift);
  const int count = r.x1 - r.x0;
  if (over_background) {
    // Every pixel the same: the texel over the clear's colour.
    uint32_t out = 0;
    if (additive) {
      out = AddWord(premultiplied, background, alpha_mask);
    } else {
      out = premultiplied + Scale(background, 255 - sa);
    }
    for (int y = r.y0; y < r.y1; ++y) {
      uint8_t* dst =
          target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + static_cast<std::ptrdiff_t>(r.x0) * 4;
      for (int i = 0; i < count; ++i) {
        std::memcpy(dst + 4 * i, &out, 4);
      }
    }
    return;
  }
  if (sa == 0) {
    return; // adds nothing and blends to the same bytes
  }
  uint8_t add[4];
  std::memcpy(add, &premultiplied, 4);
  if (additive) {
    add[target.a] = 0; // the target's alpha stays
  }
  for (int y = r.y0; y < r.y1; ++y) {
    uint8_t* dst =
        target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + static_cast<std::ptrdiff_t>(r.x0) * 4;
    if (additive) {
      SolidAddRow(dst, count, add);
    } else if (sa == 255) {
      for (int i = 0; i < count; ++i) {
        std::memcpy(dst + 4 * i, &premultiplied, 4);
      }
    } else {
      SolidBlendRow(dst, count, add, 255 - sa);
    }
  }
}
} // namespace

QuadBlitter::QuadBlitter()
{
  m_columns.reserve(4096); // a row of the largest screens, so that drawing allocates nothing
}

bool QuadBlitter::Takes(const RenderVertex quad[4], int texture_width, int texture_height)
{
  for (int i = 1; i < 4; ++i) {
    if (quad[i].r != quad[0].r || quad[i].g != quad[0].g || quad[i].b != quad[0].b || quad[i].a != quad[0].a) {
      return false;
    }
  }
  // A quad whose texture has no width or height the renderer fills with its colour instead.
  const RenderVertex* q = quad;
  if (q[0].u == q[1].u || q[0].v == q[2].v) {
    return false;
  }
  Mapped m;
  return Map(quad, texture_width, texture_height, m);
}

PixelRect QuadBlitter::Covers(const RenderVertex quad[4])
{
  // Every pixel centre lies strictly inside or outside the cut rectangle, never on its edge, and
  // the rasteriser's top-left rule gives a centre on the diagonal to one of the two triangles.
  const int left = static_cast<int>(quad[0].x);
  const int right = static_cast<int>(quad[1].x);
  const int top = static_cast<int>(quad[0].y);
  const int bottom = static_cast<int>(quad[2].y);
  return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

void QuadBlitter::Draw(const PixelView& texture, const PixelView& target, PixelRect clip, const RenderVertex quad[4],
                       bool additive, const uint8_t* background)
{
  Mapped m;
  if (!Map(quad, texture.width, texture.height, m)) {
    return;
  }
  PixelRect r = Covers(quad);
  r.x0 = std::max({r.x0, clip.x0, 0});
  r.y0 = std::max({r.y0, clip.y0, 0});
  r.x1 = std::min({r.x1, clip.x1, target.width});
  r.y1 = std::min({r.y1, clip.y1, target.height});
  if (r.IsEmpty()) {
    return;
  }
  const int count = r.x1 - r.x0;
  if (static_cast<int>(m_columns.size()) < count) {
    m_columns.resize(static_cast<size_t>(count));
  }
  for (int x = r.x0; x < r.x1; ++x) {
    m_columns[static_cast<size_t>(x - r.x0)] = Texel(x, m.left, m.right, m.u_left, m.u_right) * 4;
  }
  const Channels s{texture.r, texture.g, texture.b, texture.a};
  const Channels d{target.r, target.g, target.b, target.a};
  const uint8_t mod[4] = {quad[0].r, quad[0].g, quad[0].b, quad[0].a};
  const bool modulate = mod[0] != 255 || mod[1] != 255 || mod[2] != 255 || mod[3] != 255;
  const bool same_layout = target.has_alpha && s.r == d.r && s.g == d.g && s.b == d.b && s.a == d.a;
  const int* columns = m_columns.data();
  // The alpha byte's place in a word read from memory.
  const bool little = std::endian::native == std::endian::little;
  const auto shift_of = [little](int byte) { return 8 * (little ? byte : 3 - byte); };
  const int alpha_shift = shift_of(d.a);
  const Channels shifts{shift_of(d.r), shift_of(d.g), shift_of(d.b), alpha_shift};
  uint32_t background_word = 0;
  if (background != nullptr) {
    uint8_t b[4];
    b[d.r] = background[0];
    b[d.g] = background[1];
    b[d.b] = background[2];
    b[d.a] = 255;
    std::memcpy(&background_word, b, 4);
  }
  const bool mod_colour = mod[0] != 255 || mod[1] != 255 || mod[2] != 255;
  const bool mod_alpha = mod[3] != 255;
  uint32_t plain = 0;
  if (same_layout && IsPlain(texture, std::min(m.u_left, m.u_right), std::max(m.u_left, m.u_right),
                             std::min(m.v_top, m.v_bottom), std::max(m.v_top, m.v_bottom), plain)) {
    DrawPlain(plain, target, r, mod, shifts, alpha_shift, additive, background_word, background != nullptr);
    return;
  }
  int last_texel_row = -1;           // the texture row the last target row was drawn from
  const uint8_t* last_dst = nullptr; // and that row, when it did not depend on the target
  for (int y = r.y0; y < r.y1; ++y) {
    const int texel_row = Texel(y, m.top, m.bottom, m.v_top, m.v_bottom);
    const uint8_t* src_row = texture.pixels + static_cast<std::ptrdiff_t>(texel_row) * texture.pitch;
    uint8_t* dst =
        target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + static_cast<std::ptrdiff_t>(r.x0) * 4;
    if (same_layout) {
      if (last_dst != nullptr && texel_row == last_texel_row) {
        // An enlarged texture's next row of the same texels, which wrote the same bytes.
        std::memcpy(dst, last_dst, static_cast<size_t>(count) * 4);
        continue;
      }
      bool own = false;
      if (background != nullptr) {
        own = additive ? WordRowFor<true, true>(mod_colour, mod_alpha, src_row, dst, columns, count, alpha_shift, mod,
                                                shifts, background_word)
                       : WordRowFor<false, true>(mod_colour, mod_alpha, src_row, dst, columns, count, alpha_shift, mod,
                                                 shifts, background_word);
      } else {
        own = additive ? WordRowFor<true, false>(mod_colour, mod_alpha, src_row, dst, columns, count, alpha_shift, mod,
                                                 shifts, 0)
                       : WordRowFor<false, false>(mod_colour, mod_alpha, src_row, dst, columns, count, alpha_shift, mod,
                                                  shifts, 0);
      }
      last_texel_row = texel_row;
      last_dst = own ? dst : nullptr;
      continue;
    }
    const bool alpha = target.has_alpha;
    if (background != nullptr) {
      if (additive) {
        modulate ? Row<true, true, true>(src_row, dst, columns, count, s, d, alpha, mod, background)
                 : Row<true, false, true>(src_row, dst, columns, count, s, d, alpha, mod, background);
      } else {
        modulate ? Row<false, true, true>(src_row, dst, columns, count, s, d, alpha, mod, background)
                 : Row<false, false, true>(src_row, dst, columns, count, s, d, alpha, mod, background);
      }
    } else if (additive) {
      modulate ? Row<true, true, false>(src_row, dst, columns, count, s, d, alpha, mod, nullptr)
               : Row<true, false, false>(src_row, dst, columns, count, s, d, alpha, mod, nullptr);
    } else if (modulate) {
      Row<false, true, false>(src_row, dst, columns, count, s, d, alpha, mod, nullptr);
    } else {
      PlainRow(src_row, dst, columns, count, s, d, alpha, false);
    }
  }
}
