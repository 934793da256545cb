// The easing curves: fixed ends, the in/out/in-out relations every family obeys, and a few
// known values.

#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

TEST(Ease, EveryFamilyKeepsItsEndsAndItsSymmetries)
{
  // For each family: out(t) = 1 − in(1 − t), and in-out is in() squeezed into the first half
  // and out() into the second.
  for (int first = static_cast<int>(eEase::TYPE_IN_SINE); first < static_cast<int>(eEase::TYPE_MAX); first += 3) {
    const eEase in = static_cast<eEase>(first);
    const eEase out = static_cast<eEase>(first + 1);
    const eEase in_out = static_cast<eEase>(first + 2);
    SCOPED_TRACE(first);
    for (eEase ease : {in, out, in_out}) {
      EXPECT_EQ(Ease::Evaluate(ease, 0.0f), 0.0f);
      EXPECT_EQ(Ease::Evaluate(ease, 1.0f), 1.0f);
      EXPECT_EQ(Ease::Evaluate(ease, -0.5f), 0.0f);
      EXPECT_EQ(Ease::Evaluate(ease, 1.5f), 1.0f);
    }
    for (int i = 1; i < 20; ++i) {
      const float t = i / 20.0f;
      EXPECT_NEAR(Ease::Evaluate(out, t), 1.0f - Ease::Evaluate(in, 1.0f - t), 1e-5f) << "t " << t;
      // Back and elastic use a wider curve for each half of their in-out form.
      if (in != eEase::TYPE_IN_BACK && in != eEase::TYPE_IN_ELASTIC) {
        const float expected =
            t < 0.5f ? 0.5f * Ease::Evaluate(in, 2.0f * t) : 0.5f + 0.5f * Ease::Evaluate(out, 2.0f * t - 1.0f);
        EXPECT_NEAR(Ease::Evaluate(in_out, t), expected, 1e-5f) << "t " << t;
      }
      EXPECT_NEAR(Ease::Evaluate(in_out, t) + Ease::Evaluate(in_out, 1.0f - t), 1.0f, 1e-5f) << "t " << t;
    }
  }
}

TEST(Ease, KnownValues)
{
  const struct
  {
    eEase ease;
    float t;
    float value;
  } cases[] = {
      {eEase::TYPE_LINEAR, 0.3f, 0.3f},
      {eEase::TYPE_OUT_QUAD, 0.5f, 0.75f},
      {eEase::TYPE_IN_CUBIC, 0.5f, 0.125f},
      {eEase::TYPE_OUT_QUINT, 0.5f, 0.96875f},
      {eEase::TYPE_IN_SINE, 0.5f, 0.29289322f},
      {eEase::TYPE_OUT_EXPO, 0.5f, 0.96875f},
      {eEase::TYPE_OUT_CIRC, 0.5f, 0.8660254f},
      {eEase::TYPE_IN_BACK, 0.5f, -0.0876975f},     // dips below the start first
      {eEase::TYPE_OUT_BACK, 0.5f, 1.0876975f},     // overshoots the end
      {eEase::TYPE_OUT_ELASTIC, 0.075f, 1.0f},      // a quarter period in, the spring crosses its rest line
      {eEase::TYPE_OUT_BOUNCE, 1.0f / 2.75f, 1.0f}, // first touch of the ground
      {eEase::TYPE_OUT_BOUNCE, 0.5f, 0.765625f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(Ease::Evaluate(c.ease, c.t), c.value, 1e-5f);
  }
}
