/*
 * Makes repeatable gradient noise from a table shuffled by the seed. Fbm sums several Perlin
 * layers, and Perlin blends the values Gradient gives for the four corners of a cell. After
 * construction the table is only read.
 */
#include "common/Noise.h"

#include "common/Rng.h"

#include <cmath>

Noise::Noise(uint64_t seed)
{
  Rng rng(seed);
  for (int i = 0; i < 256; ++i) {
    perm[i] = static_cast<uint8_t>(i);
  }
  for (int i = 255; i > 0; --i) {
    const int j = rng.Int(0, i);
    const uint8_t t = perm[i];
    perm[i] = perm[j];
    perm[j] = t;
  }
  for (int i = 0; i < 256; ++i) {
    perm[256 + i] = perm[i];
  }
}

float Noise::Gradient(int ix, int iy, float dx, float dy) const
{
  // Masking keeps negative cells in range, and the doubled table makes the pattern repeat every
  // 256 cells: 200 + 100 reads entry 300, the same as entry 44.
  const int h = perm[(perm[ix & 255] + iy) & 511] & 7;
  static const float GX[8] = {1, -1, 1, -1, 1.4142f, -1.4142f, 0, 0};
  static const float GY[8] = {1, 1, -1, -1, 0, 0, 1.4142f, -1.4142f};
  return GX[h] * dx + GY[h] * dy;
}

float Noise::Perlin(float x, float y) const
{
  // Floor, not a plain cast, keeps cells even below zero: -0.3 lies in cell -1 at offset 0.7.
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  auto fade = [](float t) { return t * t * t * (t * (t * 6 - 15) + 10); };
  const float u = fade(fx), v = fade(fy);
  const float n00 = Gradient(ix, iy, fx, fy), n10 = Gradient(ix + 1, iy, fx - 1, fy);
  const float n01 = Gradient(ix, iy + 1, fx, fy - 1), n11 = Gradient(ix + 1, iy + 1, fx - 1, fy - 1);
  const float a = n00 + (n10 - n00) * u, b = n01 + (n11 - n01) * u;
  return (a + (b - a) * v) * 0.9f;
}

float Noise::Fbm(float x, float y, int octaves, float gain) const
{
  float sum = 0, amp = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += Perlin(x, y) * amp;
    norm += amp;
    amp *= gain;
    // Each octave is turned a little so the layers do not line up on the grid.
    const float nx = x * 1.6f - y * 1.2f + 13.7f, ny = x * 1.2f + y * 1.6f + 7.3f;
    x = nx;
    y = ny;
  }
  return sum / norm;
}
