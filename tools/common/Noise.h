#pragma once
// Seeded gradient noise for clouds, skies and textures.

#include <cstdint>

class Noise
{
public:
  explicit Noise(uint64_t seed);

  /// Smooth noise in about [-1, 1], one feature per unit.
  float Perlin(float x, float y) const;
  /// Sum of `octaves` layers, each twice as fine and `gain` as strong; about [-1, 1].
  float Fbm(float x, float y, int octaves, float gain = 0.5f) const;

private:
  float Gradient(int ix, int iy, float dx, float dy) const;

  uint8_t perm[512];
};
