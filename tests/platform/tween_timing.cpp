// Tween timing on the game and real clocks, delays, and loop time carried across frames.

#include "platform/TweenFixture.h"
#include "platform/scene/Component.h"
#include "platform/tween/Routines.h"
#include "platform/tween/Tweens.h"

#include <cmath>
#include <functional>

namespace {
/// Runs a function in Update, before the timers phase of the same frame.
class UpdateHook : public Component
{
public:
  SORANO_COMPONENT(UpdateHook)
  void Update() override { on_update(); }
  std::function<void()> on_update;
};

Routine CountResumes(int* resumes)
{
  for (int i = 0; i < 3; ++i) {
    (*resumes)++;
    co_await NextFrame();
  }
}

struct ClockCase
{
  float time_scale;
  float x_after_32_frames; // half a second of real time
  int completion_frame;    // 0: never within the run
};
} // namespace

TEST_F(TweenFixture, GameClockFollowsTimeScale)
{
  // 0.3 is the game-over slow motion, 0 the rewarded video.
  const ClockCase cases[] = {
      {1.0f, 50.0f, 64},
      {0.3f, 15.0f, 214}, // 1 s of game time = 213.3 frames of 1/64 s at 0.3
      {0.0f, 0.0f, 0},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.time_scale);
    Time::Reset();
    Time::SetTimeScale(c.time_scale);
    DisplayObject* object = MakeObject();
    int completed_at = 0;
    int frame = 0;
    const Tween tween =
        Tweens::DOLocalMoveX(object, 100.0f, 1.0f).SetEase(eEase::TYPE_LINEAR).OnComplete([&completed_at, &frame] {
          completed_at = frame;
        });
    for (frame = 1; frame <= 400; ++frame) {
      Frames(1);
      if (frame == 32) {
        EXPECT_NEAR(object->GetLocalPosition().x, c.x_after_32_frames, 1e-3f);
      }
    }
    EXPECT_EQ(completed_at, c.completion_frame);
    if (c.completion_frame != 0) {
      EXPECT_EQ(object->GetLocalPosition().x, 100.0f);
      EXPECT_FALSE(tween.IsActive());
    } else {
      EXPECT_EQ(object->GetLocalPosition().x, 0.0f);
      EXPECT_TRUE(tween.IsActive());
    }
  }
}

TEST_F(TweenFixture, RealClockRunsWhileGameClockStandsStill)
{
  Time::SetTimeScale(0.0f);
  DisplayObject* object = MakeObject();
  bool real_fired = false;
  bool game_fired = false;
  Tweens::DelayedCall(
      0.5f, [&real_fired] { real_fired = true; }, true);
  Tweens::DelayedCall(0.5f, [&game_fired] { game_fired = true; });
  Tweens::DOLocalMoveY(object, 10.0f, 0.25f).SetRealClock().SetEase(eEase::TYPE_LINEAR);

  Frames(31);
  EXPECT_FALSE(real_fired);
  EXPECT_FLOAT_EQ(object->GetLocalPosition().y, 10.0f);
  Frames(1);
  EXPECT_TRUE(real_fired);
  Frames(600);
  EXPECT_FALSE(game_fired);

  // Back to normal speed, the game-clock call needs its full half second from here.
  Time::SetTimeScale(1.0f);
  Frames(31);
  EXPECT_FALSE(game_fired);
  Frames(1);
  EXPECT_TRUE(game_fired);
}

TEST_F(TweenFixture, DelayWaitsThenReadsTheStartValue)
{
  DisplayObject* object = MakeObject();
  const Tween tween = Tweens::DOLocalMoveX(object, 100.0f, 0.5f).SetDelay(0.25f).SetEase(eEase::TYPE_LINEAR);
  Frames(8);
  EXPECT_FALSE(tween.IsPlaying());
  // Moved during the delay: the tween starts from where the object is when the delay ends.
  object->SetLocalPosition({60, 0, 0});
  Frames(8);
  EXPECT_TRUE(tween.IsPlaying());
  EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 60.0f);
  Frames(16);
  EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 80.0f);
  EXPECT_FLOAT_EQ(tween.GetElapsed(), 0.25f);
}

TEST_F(TweenFixture, LoopOvershootCarriesIntoTheNextLoop)
{
  // Three loops of 0.1 s at frames of 0.015625 s: each loop ends mid-frame. Carrying the rest
  // over finishes at 0.3 s (frame 20); restarting every loop at 0 would drift to frame 21.
  DisplayObject* object = MakeObject();
  int completed_at = 0;
  int frame = 0;
  Tweens::DOLocalMoveX(object, 100.0f, 0.1f)
      .SetEase(eEase::TYPE_LINEAR)
      .SetLoops(3)
      .OnComplete([&completed_at, &frame] { completed_at = frame; });
  for (frame = 1; frame <= 30; ++frame) {
    Frames(1);
    if (frame == 8) {
      // 0.125 s: 0.025 s into the second loop.
      EXPECT_NEAR(object->GetLocalPosition().x, 25.0f, 1e-3f);
    }
  }
  EXPECT_EQ(completed_at, 20);
}

TEST_F(TweenFixture, DefaultEaseIsOutQuadAndCanBeChanged)
{
  DisplayObject* a = MakeObject("a");
  DisplayObject* b = MakeObject("b");
  Tweens::DOLocalMoveX(a, 100.0f, 1.0f);
  tweens.SetDefaultEase(eEase::TYPE_IN_QUAD);
  Tweens::DOLocalMoveX(b, 100.0f, 1.0f);
  Frames(32);
  EXPECT_NEAR(a->GetLocalPosition().x, 75.0f, 1e-3f);
  EXPECT_NEAR(b->GetLocalPosition().x, 25.0f, 1e-3f);
}

TEST_F(TweenFixture, TweenMadeDuringAFrameStartsInTheNext)
{
  // A completion that starts the next motion: the new tween does not get the finished frame's
  // time, so a 0.25 s follow-up ends 16 frames after the first one.
  DisplayObject* object = MakeObject();
  int frame = 0;
  int second_done = 0;
  Tweens::DOLocalMoveX(object, 10.0f, 0.25f).OnComplete([object, &frame, &second_done] {
    Tweens::DOLocalMoveX(object, 0.0f, 0.25f).OnComplete([&frame, &second_done] { second_done = frame; });
  });
  for (frame = 1; frame <= 40; ++frame) {
    Frames(1);
  }
  EXPECT_EQ(second_done, 32);
}

TEST_F(TweenFixture, TweensAndRoutinesMadeInUpdateStartInTheNextFrame)
{
  // Made during frame 1 (after its time was counted): the frame's time is not theirs.
  DisplayObject* object = MakeObject();
  int resumes = 0;
  bool started = false;
  object->AddComponent<UpdateHook>()->on_update = [&] {
    if (!started) {
      started = true;
      Tweens::DOLocalMoveX(object, 64.0f, 1.0f).SetEase(eEase::TYPE_LINEAR);
      Routines::Start(object, CountResumes(&resumes));
    }
  };
  Frames(1);
  EXPECT_EQ(object->GetLocalPosition().x, 0.0f);
  EXPECT_EQ(resumes, 1);
  Frames(1);
  EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 1.0f);
  EXPECT_EQ(resumes, 2);
}
