#include "platform/core/Random.h"
#include "platform/io/SecureRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
// A word source that hands out the given words in turn.
struct Words
{
  std::vector<uint32_t> words;
  size_t next = 0;
  uint32_t operator()() { return words[next++ % words.size()]; }
};
} // namespace

TEST(Random, IntegerDrawCoversItsRangeEvenly)
{
  struct Case
  {
    int a;
    int b;
    std::vector<int> values; // every value the draw may give, each equally likely
  };
  const Case cases[] = {
      {0, 1, {0}},
      {5, 5, {5}},
      {0, 3, {0, 1, 2}},
      {-2, 2, {-2, -1, 0, 1}},
      {1, 19, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {5, 2, {3, 4, 5}}, // reversed bounds count from the other end
  };
  constexpr int DRAWS = 36000;
  Random::Seed(99);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
    std::map<int, int> counts;
    for (int i = 0; i < DRAWS; ++i) {
      counts[Random::Range(c.a, c.b)]++;
    }
    ASSERT_EQ(counts.size(), c.values.size());
    const double chance = 1.0 / static_cast<double>(c.values.size());
    const double sigma = std::sqrt(chance * (1 - chance) / DRAWS);
    for (int v : c.values) {
      ASSERT_TRUE(counts.count(v)) << v << " never came up";
      EXPECT_NEAR(static_cast<double>(counts[v]) / DRAWS, chance, 6 * sigma) << v;
    }
  }
}

TEST(Random, IntegerDrawReachesBothEndsAndRejectsBiasedWords)
{
  // Word 0 is itself a biased word for these spans (it is drawn again); 1 is the lowest kept.
  const auto lowest = [] { return 1u; };
  const auto ones = [] { return 0xFFFFFFFFu; };
  EXPECT_EQ(Random::RangeFrom(lowest, 0, 3), 0);
  EXPECT_EQ(Random::RangeFrom(ones, 0, 3), 2);
  EXPECT_EQ(Random::RangeFrom(ones, INT_MIN, INT_MAX), INT_MAX - 1) << "b stays excluded on the widest range";
  EXPECT_EQ(Random::RangeFrom(lowest, INT_MIN, INT_MAX), INT_MIN);
  EXPECT_EQ(Random::RangeFrom(ones, 7, -1), 7);
  // For a span of 3 the word 0 is one of the 2^32 mod 3 = 1 words that would favour 0: it is
  // drawn again, and the next word (half way) gives 1.
  Words words{{0u, 0x80000000u}};
  EXPECT_EQ(Random::RangeFrom(words, 0, 3), 1);
  EXPECT_EQ(words.next, 2u);
}

TEST(Random, RealDrawIncludesBothEnds)
{
  const auto lowest = [] { return 1u; };
  const auto ones = [] { return 0xFFFFFFFFu; };
  EXPECT_EQ(Random::RangeFrom(lowest, 0.1f, 0.7f), 0.1f);
  EXPECT_EQ(Random::RangeFrom(ones, 0.1f, 0.7f), 0.7f) << "exactly b, not a rounding next to it";
  EXPECT_EQ(Random::RangeFrom(ones, 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(Random::RangeFrom(ones, -2.0f, 2.0f), 2.0f);
  EXPECT_EQ(Random::RangeFrom(ones, 1.0f, 0.0f), 0.0f);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);

  Random::Seed(5);
  double sum = 0.0;
  constexpr int DRAWS = 40000;
  for (int i = 0; i < DRAWS; ++i) {
    const float r = Random::Range(-2.0f, 2.0f);
    ASSERT_GE(r, -2.0f);
    ASSERT_LE(r, 2.0f);
    sum += r;
  }
  // Uniform on [-2, 2]: mean 0, standard deviation 4 / sqrt(12) per draw.
  EXPECT_NEAR(sum / DRAWS, 0.0, 6 * (4.0 / std::sqrt(12.0)) / std::sqrt(DRAWS));
}

TEST(Random, ASeedReplaysTheSameDrawsOnEveryPlatform)
{
  // xoshiro256** after splitmix64(12345), worked out apart from this code.
  Random::Seed(12345);
  const uint32_t expected_bits[] = {0xbe6a3637u, 0x214aaa06u, 0xf69d16deu, 0x0c60048cu, 0x8e2076aeu};
  for (uint32_t e : expected_bits) {
    EXPECT_EQ(Random::NextBits(), e);
  }
  Random::Seed(12345);
  const int expected_draws[] = {74, 13, 96, 4, 55, 1, 15, 29};
  for (int e : expected_draws) {
    EXPECT_EQ(Random::Range(0, 100), e);
  }
  Random::Seed(12346);
  EXPECT_NE(Random::NextBits(), expected_bits[0]);
}

TEST(Random, EffectDrawsNeverMoveTheGamesDraws)
{
  // However many sparks are drawn between them, the game's draws after a seed stay the ones
  // worked out for that seed (the table of the test above).
  Random::Seed(12345);
  const int expected_draws[] = {74, 13, 96, 4, 55, 1, 15, 29};
  for (int i = 0; i < 8; ++i) {
    for (int k = 0; k < i * 7; ++k) {
      Random::EffectRange(0.0f, 1.0f);
    }
    EXPECT_EQ(Random::Range(0, 100), expected_draws[i]) << "draw " << i;
  }

  // The effects' draws: within a ... b, b excluded, evenly spread, and replayed by a seed.
  Random::Seed(8);
  constexpr int DRAWS = 40000;
  std::vector<float> first;
  int below_half = 0;
  double sum = 0.0;
  for (int i = 0; i < DRAWS; ++i) {
    const float r = Random::EffectRange(-2.0f, 2.0f);
    ASSERT_GE(r, -2.0f);
    ASSERT_LT(r, 2.0f);
    below_half += r < 0.0f ? 1 : 0;
    sum += r;
    if (i < 16) {
      first.push_back(r);
    }
  }
  EXPECT_NEAR(sum / DRAWS, 0.0, 6 * (4.0 / std::sqrt(12.0)) / std::sqrt(DRAWS));
  EXPECT_NEAR(static_cast<double>(below_half) / DRAWS, 0.5, 6 * 0.5 / std::sqrt(DRAWS));
  EXPECT_EQ(Random::EffectRange(3.0f, 3.0f), 3.0f);
  Random::Seed(8);
  for (float f : first) {
    EXPECT_EQ(Random::EffectRange(-2.0f, 2.0f), f);
  }
}

TEST(SecureRandom, AlphabetDrawHasNoModuloBias)
{
  // The identifier alphabet has 56 characters; 256 = 4 × 56 + 32, so the top 32 byte values
  // would give its first 32 characters a fifth chance. Fed every byte value once, in order, the
  // draw must use each character exactly 4 times and skip bytes 224 to 255.
  const std::string alphabet = "23456789abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
  ASSERT_EQ(alphabet.size(), 56u);
  unsigned next_byte = 0;
  const auto counting = [&](uint8_t* out, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      out[i] = static_cast<uint8_t>(next_byte++ % 256);
    }
    return true;
  };
  const std::string drawn = SecureRandom::FromAlphabetWith(alphabet, 224 + 3, counting);
  ASSERT_EQ(drawn.size(), 227u);
  std::map<char, int> counts;
  for (size_t i = 0; i < 224; ++i) {
    EXPECT_EQ(drawn[i], alphabet[i % 56]);
    counts[drawn[i]]++;
  }
  for (char ch : alphabet) {
    EXPECT_EQ(counts[ch], 4) << ch;
  }
  EXPECT_EQ(drawn.substr(224), alphabet.substr(0, 3)) << "after 255 the bytes start again at 0";

  const auto failing = [](uint8_t*, size_t) { return false; };
  EXPECT_TRUE(SecureRandom::FromAlphabetWith(alphabet, 8, failing).empty());
}

TEST(SecureRandom, SystemSourceGivesFreshIdentifiers)
{
  const std::string alphabet = "23456789abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
  std::set<std::string> seen;
  std::map<char, int> counts;
  constexpr int IDS = 2000;
  for (int i = 0; i < IDS; ++i) {
    const std::string id = SecureRandom::FromAlphabet(alphabet, 16);
    ASSERT_EQ(id.size(), 16u);
    for (char ch : id) {
      ASSERT_NE(alphabet.find(ch), std::string::npos) << ch;
      counts[ch]++;
    }
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(IDS));
  // 32000 characters over 56: about 571 each; a biased or stuck source lands far outside.
  for (char ch : alphabet) {
    EXPECT_GT(counts[ch], 400) << ch;
    EXPECT_LT(counts[ch], 750) << ch;
  }
}
