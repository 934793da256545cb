#pragma once
// A small deterministic random generator for the content tools. Every picture and sound is
// composed from its own seed, so two builds of the same sources draw the same numbers no
// matter how the work is spread over threads.

#include <cstdint>
#include <string_view>
#include <vector>

class Rng
{
public:
  /// A generator started from `seed`; equal seeds give equal sequences.
  explicit Rng(uint64_t seed);
  /// A generator seeded from a text and a number, e.g. ("monster", 17).
  Rng(std::string_view name, uint64_t index);

  /// The next 32 random bits.
  uint32_t Next();
  /// Uniform in [0, 1).
  float Float();
  /// Uniform in [a, b).
  float Range(float a, float b);
  /// Uniform over the whole numbers a … b, both included.
  int Int(int a, int b);
  /// True with probability p.
  bool Chance(float p);
  /// Either -1 or +1.
  float Sign();
  /// An index into a table of `weights` (relative, not normalised), drawn by weight.
  int Weighted(const std::vector<float>& weights);

  /// A stable 64-bit hash of a text, used to derive seeds.
  static uint64_t Hash(std::string_view text);

private:
  uint64_t state[2];
};
