/*
 * Produces a repeatable number sequence from a seed or a name and index. The draws all go through
 * Next, so adding, removing or reordering one changes what later draws return.
 */
#include "common/Rng.h"

namespace {

uint64_t SplitMix(uint64_t& x)
{
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

} // namespace

Rng::Rng(uint64_t seed)
{
  // SplitMix advances the seed by reference, so the two words differ. They cannot both be zero, a
  // state the generator could not leave.
  state[0] = SplitMix(seed);
  state[1] = SplitMix(seed);
}

Rng::Rng(std::string_view name, uint64_t index) : Rng(Hash(name) ^ (index * 0xD1B54A32D192ED03ull))
{
}

uint32_t Rng::Next()
{
  // xorshift128+: fast, and plenty for picking shapes and notes.
  uint64_t s1 = state[0];
  const uint64_t s0 = state[1];
  state[0] = s0;
  s1 ^= s1 << 23;
  state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return static_cast<uint32_t>((state[1] + s0) >> 32);
}

float Rng::Float()
{
  // 24 bits fit a float exactly, so the result stays below 1; rounding 32 bits could reach it.
  return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
}

float Rng::Range(float a, float b)
{
  return a + (b - a) * Float();
}

int Rng::Int(int a, int b)
{
  if (b <= a) {
    // No number is drawn here, so the sequence does not advance.
    return a;
  }
  const uint32_t span = static_cast<uint32_t>(b - a) + 1u;
  return a + static_cast<int>(Next() % span);
}

bool Rng::Chance(float p)
{
  return Float() < p;
}

float Rng::Sign()
{
  return (Next() & 1u) != 0 ? 1.0f : -1.0f;
}

int Rng::Weighted(const std::vector<float>& weights)
{
  float total = 0;
  for (float w : weights) {
    total += w;
  }
  float r = Float() * total;
  for (size_t i = 0; i < weights.size(); ++i) {
    // Weights {1, 3} with a draw of 0.5 start at r = 2, go to 1, then -2, and pick index 1. If
    // rounding leaves r at zero or above, the last index is returned; an empty table gives -1.
    r -= weights[i];
    if (r < 0) {
      return static_cast<int>(i);
    }
  }
  return static_cast<int>(weights.size()) - 1;
}

uint64_t Rng::Hash(std::string_view text)
{
  uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : text) {
    h = (h ^ c) * 0x100000001B3ull;
  }
  return h;
}
