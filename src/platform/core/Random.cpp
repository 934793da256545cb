#include "platform/core/Random.h"

#include <chrono>
#include <random>

namespace {
struct Generator
{
  uint64_t s[4] = {0, 0, 0, 0};
  bool seeded = false;
};

Generator& State()
{
  static Generator generator;
  return generator;
}

uint64_t SplitMix64(uint64_t& x)
{
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k)
{
  return (x << k) | (x >> (64 - k));
}

void SeedState(Generator& g, uint64_t seed)
{
  // splitmix64 spreads any seed (0 included) over the whole state, which must not be all zero.
  uint64_t x = seed;
  for (uint64_t& word : g.s) {
    word = SplitMix64(x);
  }
  g.seeded = true;
}

uint64_t EntropySeed()
{
  std::random_device device;
  const uint64_t entropy = (static_cast<uint64_t>(device()) << 32) ^ device();
  return entropy ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

uint64_t Next(Generator& g)
{
  if (!g.seeded) {
    // The game never seeds: each run starts somewhere new.
    SeedState(g, EntropySeed());
  }
  // xoshiro256**
  const uint64_t result = Rotl(g.s[1] * 5, 7) * 9;
  const uint64_t t = g.s[1] << 17;
  g.s[2] ^= g.s[0];
  g.s[3] ^= g.s[1];
  g.s[1] ^= g.s[2];
  g.s[0] ^= g.s[3];
  g.s[2] ^= t;
  g.s[3] = Rotl(g.s[3], 45);
  return result;
}

} // namespace

uint64_t Random::s_effect_state = EntropySeed();

void Random::Seed(uint64_t seed)
{
  SeedState(State(), seed);
  uint64_t x = ~seed; // another sequence from the same seed
  s_effect_state = SplitMix64(x);
}

uint32_t Random::NextBits()
{
  // The high half: xoshiro's strongest bits.
  return static_cast<uint32_t>(Next(State()) >> 32);
}

int Random::Range(int a, int b)
{
  return RangeFrom(NextBits, a, b);
}

float Random::Range(float a, float b)
{
  return RangeFrom(NextBits, a, b);
}
