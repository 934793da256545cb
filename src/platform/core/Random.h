#pragma once
// The game's random generators and their primitive draws. The rules and the tweens' shakes draw
// from the game's generator; particles draw from a second one (EffectRange), so that how many
// effect instances exist or emit (pool sizes, what is on screen) never changes what a seeded run
// plays. The game never seeds them, so each run differs; tests and tools seed them to replay a
// run draw for draw.
//
// The game's generator is xoshiro256** seeded through splitmix64, and the draws map its bits with
// our own code, so a seed gives the same sequence on every compiler and standard library. The
// effects' generator is a plain splitmix64 with a cheaper real draw: particles draw often, and
// only their looks depend on it.

#include <cassert>
#include <cstdint>

class Random
{
public:
  /// Integer draw: uniform over a, a + 1, ..., b - 1 (a included, b excluded); a when b == a.
  /// With b < a the span is counted from the other end: b + 1, ..., a.
  static int Range(int a, int b);
  /// Real draw: uniform over a ... b, both ends included (either order of a and b).
  static float Range(float a, float b);

  /// A real draw for looks only (particles), from the effects' generator: uniform over a ... b
  /// in steps of 2^-24 of the span, a included, b itself never drawn.
  static float EffectRange(float a, float b)
  {
    // splitmix64 over one word: a handful of instructions, as particles draw a few times for
    // every spark of every glowing ball; its statistics are more than looks need.
    uint64_t z = (s_effect_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits as a fraction of 2^24: exact in a float, 0 included, 1 not.
    const float t = static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
    return a + (b - a) * t;
  }

  /// Restarts both generators from `seed`: the same seed gives the same draws. Tests and tools
  /// only; without a call each starts from an unpredictable seed at its first draw.
  static void Seed(uint64_t seed);

  /// The next 32 raw bits of the generator.
  static uint32_t NextBits();

  /// The integer draw from any source of 32-bit words (`bits()` is called once or more).
  /// Range uses the game's generator; tests feed fixed words to reach the ends of a range.
  template <class Bits> static int RangeFrom(Bits&& bits, int a, int b);
  /// The real draw from any source of 32-bit words.
  template <class Bits> static float RangeFrom(Bits&& bits, float a, float b);

private:
  static uint64_t s_effect_state; // the effects' generator, seeded before main: a draw checks nothing

  /// A uniform whole number in 0 ... span - 1 (span >= 1), without modulo bias.
  template <class Bits> static uint32_t Below(Bits&& bits, uint64_t span);
};

template <class Bits> uint32_t Random::Below(Bits&& bits, uint64_t span)
{
  assert(span >= 1 && span <= 0xFFFFFFFFull && "a span of int values fits in 32 bits");
  // Multiply-and-shift maps a word onto 0 ... span - 1; the words that would give some results one
  // extra chance (the low part below 2^32 mod span) are drawn again.
  const uint64_t threshold = (0x100000000ull - span) % span;
  for (;;) {
    const uint64_t m = static_cast<uint64_t>(static_cast<uint32_t>(bits())) * span;
    if ((m & 0xFFFFFFFFull) >= threshold) {
      return static_cast<uint32_t>(m >> 32);
    }
  }
}

template <class Bits> int Random::RangeFrom(Bits&& bits, int a, int b)
{
  if (a == b) {
    return a;
  }
  if (b < a) {
    // (b, a]: the same number of values as [b, a), shifted up by one.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(a) - static_cast<int64_t>(b));
    return static_cast<int>(static_cast<int64_t>(b) + 1 + Below(bits, span));
  }
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
  return static_cast<int>(static_cast<int64_t>(a) + Below(bits, span));
}

template <class Bits> float Random::RangeFrom(Bits&& bits, float a, float b)
{
  // 2^24 + 1 evenly spaced steps from a to b, both ends included; 2^24 steps is the resolution of
  // a float between 0 and 1, so no finer choice would show.
  constexpr uint64_t kSteps = 1u << 24;
  const uint32_t k = Below(bits, kSteps + 1);
  if (k == 0) {
    return a;
  }
  if (k == kSteps) {
    return b; // exactly b, which a + (b - a) * 1 in floats need not be
  }
  const double t = static_cast<double>(k) / static_cast<double>(kSteps);
  const float r = static_cast<float>(static_cast<double>(a) * (1.0 - t) + static_cast<double>(b) * t);
  const float lo = a < b ? a : b;
  const float hi = a < b ? b : a;
  return r < lo ? lo : (r > hi ? hi : r);
}
