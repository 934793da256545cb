#include "platform/render/QuadBlitter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {
// Corners further out than this are left to the rasteriser (which cuts them to ints as well).
constexpr float FAR = 1.0e8f;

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
constexpr uint32_t EVEN = 0x00FF00FFu;

// Each 16-bit half of `t` (at most 255 * 255) divided by 255, rounded down, exactly.
inline uint32_t Div255(uint32_t t)
{
  return ((t + 0x00010001u + ((t >> 8) & EVEN)) >> 8) & EVEN;
}

// Every byte of `w` times `k` / 255, rounded down.
inline uint32_t Scale(uint32_t w, uint32_t k)
{
  return Div255((w & EVEN) * k) | (Div255(((w >> 8) & EVEN) * k) << 8);
}

// `premultiplied` added onto `d`, each colour byte held at 255; `d`'s alpha stays.
inline uint32_t AddWord(uint32_t premultiplied, uint32_t d, uint32_t alpha_mask)
{
  const uint32_t even = (premultiplied & EVEN) + (d & EVEN);
  const uint32_t odd = ((premultiplied >> 8) & EVEN) + ((d >> 8) & EVEN);
  const uint32_t even_over = even & 0x01000100u;
  const uint32_t odd_over = odd & 0x01000100u;
  const uint32_t sum =
      ((even | (even_over - (even_over >> 8))) & EVEN) | (((odd | (odd_over - (odd_over >> 8))) & EVEN) << 8);
  return (sum & ~alpha_mask) | (d & alpha_mask);
}

// True when the row it wrote did not depend on what the target held (every texel opaque, or
// drawn over the clear's colour), so that a row of the same texels can be copied from it.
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
  for (int i = 0; i < count; ++i, dst += 4) {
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

namespace {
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

  void Start(int64_t n, int64_t step, int64_t divisor)
  {
    d = divisor;
    q = n / d; // n is never negative where a pixel is drawn
    r = n - q * d;
    dq = step / d;
    dr = step - dq * d;
    if (dr < 0) {
      dr += d;
      --dq;
    }
  }
  void Next()
  {
    q += dq;
    r += dr;
    if (r >= d) {
      r -= d;
      ++q;
    }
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
void Span(uint8_t* dst, int64_t lo, int64_t hi, Stepper& u, Stepper& v, Stepper colour[4], const uint32_t* uniform,
          const PixelView& texture, const Places& p)
{
  uint32_t last = 0;
  uint32_t sa = 0;
  uint32_t premultiplied = 0;
  bool have_last = false;
  for (int64_t x = lo; x <= hi; ++x, dst += 4) {
    uint32_t s;
    std::memcpy(&s, texture.pixels + static_cast<std::ptrdiff_t>(v.q) * texture.pitch + u.q * 4, 4);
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
        const uint32_t r = (s >> p.r & 0xFFu) * m[0] / 255;
        const uint32_t g = (s >> p.g & 0xFFu) * m[1] / 255;
        const uint32_t b = (s >> p.b & 0xFFu) * m[2] / 255;
        sa = (s >> p.alpha & 0xFFu) * m[3] / 255;
        s = r << p.r | g << p.g | b << p.b | sa << p.alpha;
      } else {
        sa = s >> p.alpha & 0xFFu;
      }
      premultiplied = sa == 255 ? s : (Scale(s, sa) & ~p.alpha_mask) | (sa << p.alpha);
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
      out = AddWord(premultiplied, d, p.alpha_mask);
    } else {
      out = premultiplied + Scale(d, 255 - sa);
    }
    std::memcpy(dst, &out, 4);
  }
}
} // namespace

bool QuadBlitter::DrawTriangles(const PixelView& texture, const PixelView& target, PixelRect clip,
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
        Stepper u;
        Stepper v;
        u.Start(w0 * t.s_x[0] + w1 * t.s_x[1] + t.s_x[2], t.step_x[0] * t.s_x[0] + t.step_x[1] * t.s_x[1], t.area);
        v.Start(w0 * t.s_y[0] + w1 * t.s_y[1] + t.s_y[2], t.step_x[0] * t.s_y[0] + t.step_x[1] * t.s_y[1], t.area);
        Stepper colour[4];
        if (!t.uniform) {
          for (int c = 0; c < 4; ++c) {
            colour[c].Start(w0 * t.colour[0][c] + w1 * t.colour[1][c] + w2 * t.colour[2][c],
                            t.step_x[0] * t.colour[0][c] + t.step_x[1] * t.colour[1][c] + t.step_x[2] * t.colour[2][c],
                            t.area);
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
