#pragma once
// The software renderer's blending sums on whole pixels, shared by QuadBlitter and
// TriangleBlitter: two 8-bit channels at a time in the 16-bit halves of a word, each result the
// same byte the renderer's own per-channel sums give. Plain C++, no platform calls.

#include <cstdint>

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

// True when the row it wrote did not depend on what the target held (every texel opaque, or
// drawn over the clear's colour), so that a row of the same texels can be copied from it.
} // namespace pixel_sums
