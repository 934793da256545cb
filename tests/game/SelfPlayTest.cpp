// The bot plays the real game through the pointer: a seeded stretch of play keeps every rule,
// and the same seed plays the same game again, frame for frame.

#include "app/SelfPlay.h"
#include "support/GameTestUtil.h"

#include <string>

using namespace test_util;

namespace {
class BotPlay : public GameFixture
{
protected:
  std::string Play(int frames)
  {
    SelfPlay bot(*engine);
    bot.measure_wall_time = false;
    for (int f = 0; f < frames && !bot.IsFailed(); ++f) {
      engine->StepFrame(FRAME);
      bot.AfterFrame();
    }
    EXPECT_FALSE(bot.IsFailed()) << bot.GetFailure();
    return FieldSnapshot();
  }
};
} // namespace

TEST_F(BotPlay, ASeededStretchKeepsEveryRuleAndReplaysExactly)
{
  const std::string first = Play(3600);
  EXPECT_GT(BallManager::Instance->merge_count, 10) << "a minute of play merges balls";

  // The same seed from a fresh start plays the same minute again.
  TearDown();
  SetUp();
  const std::string second = Play(3600);
  EXPECT_EQ(first, second);
}
