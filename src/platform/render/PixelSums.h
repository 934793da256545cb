#pragma once
// The software renderer's blending sums on whole pixels, shared by QuadBlitter and
// TriangleBlitter: two 8-bit channels at a time in the 16-bit halves of a word, each result the
// same byte the renderer's own per-channel sums give. Plain C++, no platform calls.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixel_sums {
/// Corners further out than this are left to the renderer (which cuts them to ints as well).
constexpr float FAR = 1.0e8f;

/// The bytes 0 and 2 of a word (1 and 3 after a shift by 8).
constexpr uint32_t EVEN = 0x00FF00FFu;

/// Each 16-bit half of `t` (at most 255 * 255) divided by 255, rounded down, exactly.
inline uint32_t Div255(uint32_t t)
{
  return ((t + 0x00010001u + ((t >> 8) & EVEN)) >> 8) & EVEN;
}

/// Every byte of `w` times `k` / 255, rounded down.
inline uint32_t Scale(uint32_t w, uint32_t k)
{
  return Div255((w & EVEN) * k) | (Div255(((w >> 8) & EVEN) * k) << 8);
}

/// `premultiplied` added onto `d`, each colour byte held at 255; `d`'s alpha stays.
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

#if defined(__SSE2__)
/// Four pixels at a time where the vector unit has 16-bit lanes: the same sums, the same bytes.
/// Only for words that keep the alpha in their top byte (RGBA in memory on a little-endian CPU).
namespace four {
/// Each 16-bit lane (at most 255 * 255) divided by 255, rounded down, exactly as `Div255`.
inline __m128i Div255(__m128i t)
{
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_set1_epi16(1)), _mm_srli_epi16(t, 8)), 8);
}

/// Each pixel's alpha in every lane of that pixel (two pixels in 16-bit lanes).
inline __m128i SpreadAlpha(__m128i pixels)
{
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

/// Two pixels of `s` (16-bit lanes) times `modulation` / 255, then over two of `d`, as
/// `premultiplied + Scale(d, 255 - alpha)` on each.
template <bool kModulated> inline __m128i OverHalf(__m128i s, __m128i d, __m128i modulation)
{
  if (kModulated) {
    s = Div255(_mm_mullo_epi16(s, modulation));
  }
  const __m128i alpha = SpreadAlpha(s);
  // The colour times the alpha; the alpha lane times 255, so that it stays.
  const __m128i keep_alpha = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i colour_lanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i factor = _mm_or_si128(_mm_and_si128(alpha, colour_lanes), keep_alpha);
  const __m128i premultiplied = Div255(_mm_mullo_epi16(s, factor));
  const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
  return _mm_add_epi16(premultiplied, Div255(_mm_mullo_epi16(d, rest)));
}

/// Four texels (modulated by the four 16-bit `modulation` lanes of each pixel, 255 for none)
/// blended over four target pixels. `kModulated` false: the modulation is 255 throughout.
template <bool kModulated> inline __m128i Over(__m128i texels, __m128i target, __m128i modulation)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i low =
      OverHalf<kModulated>(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(target, zero), modulation);
  const __m128i high =
      OverHalf<kModulated>(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(target, zero), modulation);
  return _mm_packus_epi16(low, high);
}

/// Two pixels of `s` (16-bit lanes) times `modulation` / 255, the colour times the alpha and
/// the alpha lane 0: what `AddWord` adds.
template <bool kModulated> inline __m128i AddedHalf(__m128i s, __m128i modulation)
{
  if (kModulated) {
    s = Div255(_mm_mullo_epi16(s, modulation));
  }
  const __m128i colour_lanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  return Div255(_mm_mullo_epi16(s, _mm_and_si128(SpreadAlpha(s), colour_lanes)));
}

/// Four texels, modulated and multiplied by their alpha, added onto four target pixels with
/// each colour byte held at 255 and the target's alpha kept, as `AddWord` on each.
template <bool kModulated> inline __m128i Add(__m128i texels, __m128i target, __m128i modulation)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = AddedHalf<kModulated>(_mm_unpacklo_epi8(texels, zero), modulation);
  const __m128i high = AddedHalf<kModulated>(_mm_unpackhi_epi8(texels, zero), modulation);
  return _mm_adds_epu8(_mm_packus_epi16(low, high), target);
}

/// The modulation of one pixel's four bytes in the lanes `Over` takes.
inline __m128i Modulation(const uint32_t byte_factors[4])
{
  const auto lane = [&](int i) { return static_cast<short>(byte_factors[i]); };
  return _mm_set_epi16(lane(3), lane(2), lane(1), lane(0), lane(3), lane(2), lane(1), lane(0));
}

/// Which of the four texels are opaque: a bit each, the lowest for the first.
inline int Opaque(__m128i texels)
{
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(texels, alpha), alpha)));
}

/// Which of the four texels are clear.
inline int Clear(__m128i texels)
{
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(texels, alpha), _mm_setzero_si128())));
}
} // namespace four
#endif
} // namespace pixel_sums
