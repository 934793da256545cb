/*
 * Checks the random helpers by drawing from each many times and comparing the frequencies with
 * expected chances, and checks sprite lookup by name. A table of cases feeds one parameterised
 * test, which seeds the generator, counts the values drawn, rejects any the case does not list and
 * then compares shares. Sprite lookup runs against a headless engine instead.
 */
#include "game/CommonLib.h"
#include "platform/core/Random.h"
#include "support/EngineTestUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {
constexpr int DRAWS = 60000;

// Expected chance of each value; a value absent from the map must never come up.
struct DrawCase
{
  std::string name;
  std::function<int()> draw;
  std::map<int, double> chances;
};

class CommonLibDraws : public ::testing::TestWithParam<DrawCase>
{
};
} // namespace

TEST_P(CommonLibDraws, FollowTheirDistribution)
{
  const DrawCase& c = GetParam();
  Random::Seed(20261223);
  std::map<int, int> counts;
  for (int i = 0; i < DRAWS; ++i) {
    counts[c.draw()]++;
  }
  for (const auto& [value, count] : counts) {
    ASSERT_TRUE(c.chances.count(value)) << c.name << " gave " << value;
  }
  for (const auto& [value, chance] : c.chances) {
    // A listed value that never came up reads as 0 here, so it fails the comparison instead of
    // being skipped.
    const double seen = static_cast<double>(counts[value]) / DRAWS;
    // Six standard deviations: wide enough never to fail by chance, tight enough to catch an
    // off-by-one range or a lost exclusion.
    const double sigma = std::sqrt(chance * (1 - chance) / DRAWS);
    // A chance of 1 has a sigma of 0, and 1e-9 then leaves room for rounding.
    EXPECT_NEAR(seen, chance, 6 * sigma + 1e-9) << c.name << " value " << value;
  }
}

namespace {
// Gives equal chances to the values from..to, both ends included. Uniform(1, 18, 5) counts 17
// values and gives each 1/17, with no entry for 5, so a single draw of 5 fails the test.
std::map<int, double> Uniform(int from, int to, int leave_out = -1000)
{
  std::map<int, double> m;
  int n = 0;
  for (int v = from; v <= to; ++v) {
    n += v != leave_out ? 1 : 0;
  }
  for (int v = from; v <= to; ++v) {
    if (v != leave_out) {
      m[v] = 1.0 / n;
    }
  }
  return m;
}
} // namespace

// Exclusions of -1 and 0 lie outside 1..18 and must change nothing. The weights 7, 5, 3, 1 of the
// last case are those of the lower of two even draws from four values: the lowest comes up with
// chance 1 - (3/4)² = 7/16.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommonLibDraws,
    ::testing::Values(
        DrawCase{"GetRandomRange(1, 18, 5)", [] { return CommonLib::GetRandomRange(1, 18, 5); }, Uniform(1, 18, 5)},
        DrawCase{"GetRandomRange(1, 18, -1)", [] { return CommonLib::GetRandomRange(1, 18, -1); }, Uniform(1, 18)},
        DrawCase{"GetRandomRange(1, 18, 0)", [] { return CommonLib::GetRandomRange(1, 18, 0); }, Uniform(1, 18)},
        DrawCase{"GetRandomRange(1, 18, 18)", [] { return CommonLib::GetRandomRange(1, 18, 18); }, Uniform(1, 17)},
        DrawCase{"GetRandomRange(0, 10, -1)", [] { return CommonLib::GetRandomRange(0, 10, -1); }, Uniform(0, 10)},
        DrawCase{"GetRandom(1, 2)", [] { return CommonLib::GetRandom(1, 2) ? 1 : 0; }, {{0, 0.5}, {1, 0.5}}},
        DrawCase{"GetRandom(0, 5)", [] { return CommonLib::GetRandom(0, 5) ? 1 : 0; }, {{0, 1.0}}},
        DrawCase{"GetRandom(5, 5)", [] { return CommonLib::GetRandom(5, 5) ? 1 : 0; }, {{1, 1.0}}},
        DrawCase{"GetRandomMin(12, 15)",
                 [] { return CommonLib::GetRandomMin(12, 15); },
                 {{12, 7 / 16.0}, {13, 5 / 16.0}, {14, 3 / 16.0}, {15, 1 / 16.0}}}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return "case" + std::to_string(info.index); });

TEST(CommonLib, GetSpriteFindsASheetSpriteByItsExactName)
{
  auto engine = test_util::MakeHeadlessEngine("get_sprite");
  ASSERT_NE(engine, nullptr);
  const Sprite found = CommonLib::GetSprite("Image/minisd_16", "minisd_16_4");
  EXPECT_FALSE(found.IsNone());
  EXPECT_EQ(found.name, "minisd_16_4");
  EXPECT_TRUE(CommonLib::GetSprite("Image/minisd_16", "MINISD_16_4").IsNone()) << "names are case-sensitive";
  EXPECT_TRUE(CommonLib::GetSprite("Image/minisd_16", "minisd_16_11").IsNone());
  EXPECT_TRUE(CommonLib::GetSprite("Image/no_such_sheet", "minisd_16_4").IsNone());
}
