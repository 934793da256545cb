// Loops, Complete versus Kill, dead handles, lost targets and failing completions.

#include "platform/TweenFixture.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <stdexcept>

TEST_F(TweenFixture, YoyoRunsBackMirroredInTime)
{
  // InQuad shows the difference between playing back (ease mirrored in time) and mirroring the
  // value: 0.125 s into the way back, a reverse playback is at InQuad(0.75) = 56.25.
  DisplayObject* object = MakeObject();
  int completions = 0;
  Tweens::DOLocalMoveX(object, 100.0f, 0.5f)
      .SetEase(eEase::TYPE_IN_QUAD)
      .SetLoops(2, eLoopType::TYPE_YOYO)
      .OnComplete([&completions] { completions++; });
  const struct
  {
    int frame;
    float x;
  } path[] = {{8, 6.25f}, {16, 25.0f}, {32, 100.0f}, {40, 56.25f}, {48, 25.0f}, {56, 6.25f}, {64, 0.0f}};
  int frame = 0;
  for (const auto& point : path) {
    Frames(point.frame - frame);
    frame = point.frame;
    EXPECT_NEAR(object->GetLocalPosition().x, point.x, 1e-3f) << "frame " << frame;
    EXPECT_EQ(completions, frame == 64 ? 1 : 0) << "frame " << frame;
  }
}

TEST_F(TweenFixture, EndlessLoopNeverCompletesUntilKilled)
{
  DisplayObject* object = MakeObject();
  bool completed = false;
  const Tween tween =
      Tweens::DOLocalRotate(object, 10.0f, 0.1f).SetLoops(-1, eLoopType::TYPE_YOYO).OnComplete([&completed] {
        completed = true;
      });
  float low = 0.0f;
  float high = 0.0f;
  for (int i = 0; i < 6400; ++i) {
    Frames(1);
    low = std::min(low, object->GetLocalRotation());
    high = std::max(high, object->GetLocalRotation());
  }
  EXPECT_TRUE(tween.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_GE(low, 0.0f);
  EXPECT_LE(high, 10.0f);
  EXPECT_GT(high, 9.0f);

  tween.Kill();
  const float stopped_at = object->GetLocalRotation();
  Frames(10);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(object->GetLocalRotation(), stopped_at);
}

TEST_F(TweenFixture, CompleteJumpsToTheEndOfAllLoopsKillStopsWhereItIs)
{
  enum eStop
  {
    TYPE_COMPLETE,
    TYPE_KILL,
    TYPE_KILL_COMPLETING,
  };
  const struct
  {
    const char* name;
    int loops;
    eLoopType type;
    eStop stop;
    int frames_before; // 0: stopped during its delay, before it read its start
    float end_x;       // NAN: where it was
    bool completes;
  } cases[] = {
      {"restart, complete", 3, eLoopType::TYPE_RESTART, TYPE_COMPLETE, 5, 100.0f, true},
      {"yoyo even, complete", 2, eLoopType::TYPE_YOYO, TYPE_COMPLETE, 5, 40.0f, true},
      {"yoyo odd, complete", 3, eLoopType::TYPE_YOYO, TYPE_COMPLETE, 5, 100.0f, true},
      {"endless yoyo, complete", -1, eLoopType::TYPE_YOYO, TYPE_COMPLETE, 5, 40.0f, true},
      {"in its delay, complete", 1, eLoopType::TYPE_RESTART, TYPE_COMPLETE, 0, 100.0f, true},
      {"kill", 1, eLoopType::TYPE_RESTART, TYPE_KILL, 5, NAN, false},
      {"kill completing", 2, eLoopType::TYPE_YOYO, TYPE_KILL_COMPLETING, 5, 40.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayObject* object = MakeObject();
    object->SetLocalPosition({40, 0, 0});
    int completions = 0;
    const Tween tween = Tweens::DOLocalMoveX(object, 100.0f, 0.5f)
                            .SetLoops(c.loops, c.type)
                            .SetDelay(c.frames_before == 0 ? 1.0f : 0.0f)
                            .OnComplete([&completions] { completions++; });
    Frames(std::max(c.frames_before, 1));
    const float x_before = object->GetLocalPosition().x;
    switch (c.stop) {
    case TYPE_COMPLETE: tween.Complete(); break;
    case TYPE_KILL: tween.Kill(); break;
    case TYPE_KILL_COMPLETING: tween.Kill(true); break;
    }
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(completions, c.completes ? 1 : 0);
    EXPECT_FLOAT_EQ(object->GetLocalPosition().x, std::isnan(c.end_x) ? x_before : c.end_x);
    Frames(40);
    EXPECT_EQ(completions, c.completes ? 1 : 0);
  }
}

TEST_F(TweenFixture, CompletingRelativeHitsKeepsTheRestPosition)
{
  // Rapid hits: each starts a relative up-and-back move after completing the previous one,
  // some before the previous has even read its start. The picture must end where it rests.
  DisplayObject* picture = MakeObject();
  picture->SetLocalPosition({0, 300, 0});
  Tween hit;
  const int gaps[] = {3, 0, 1, 7, 0, 2};
  for (int gap : gaps) {
    hit.Complete();
    hit = Tweens::DOLocalMoveY(picture, 8.0f, 0.1f)
              .SetRelative()
              .SetEase(eEase::TYPE_OUT_CUBIC)
              .SetLoops(2, eLoopType::TYPE_YOYO);
    Frames(gap);
  }
  Frames(30);
  EXPECT_FALSE(hit.IsActive());
  EXPECT_FLOAT_EQ(picture->GetLocalPosition().y, 300.0f);
}

TEST_F(TweenFixture, DeadHandleIsHarmless)
{
  DisplayObject* object = MakeObject();
  const Tween old = Tweens::DOLocalMoveX(object, 10.0f, 0.1f);
  Frames(10);
  ASSERT_FALSE(old.IsActive());

  // The next tween takes the freed record; calls through the old handle must not reach it.
  bool completed = false;
  const Tween fresh = Tweens::DOLocalMoveX(object, 0.0f, 0.5f).SetEase(eEase::TYPE_LINEAR).OnComplete([&completed] {
    completed = true;
  });
  EXPECT_EQ(old.GetIndex(), fresh.GetIndex());
  old.Kill();
  old.Complete();
  old.SetLoops(-1).SetDelay(5.0f).OnComplete([] { FAIL() << "completion set through a dead handle"; });
  EXPECT_FALSE(old.IsActive());
  EXPECT_FALSE(old.IsPlaying());
  EXPECT_EQ(old.GetElapsed(), 0.0f);
  EXPECT_FALSE(Tween().IsActive());
  Tween().Kill(true);

  EXPECT_TRUE(fresh.IsActive());
  Frames(16);
  EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 5.0f);
  Frames(16);
  EXPECT_TRUE(completed);
}

TEST_F(TweenFixture, DestroyedTargetEndsSilently)
{
  DisplayObject* object = MakeObject();
  bool completed = false;
  const Tween tween = Tweens::DOScale(object, 2.0f, 0.5f).OnComplete([&completed] { completed = true; });
  const Tween waiting =
      Tweens::DOMoveX(object, 2.0f, 0.5f).SetDelay(0.2f).OnComplete([&completed] { completed = true; });
  Frames(4);
  DisplayObject::Destroy(object);
  Frames(64);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FALSE(waiting.IsActive());
  EXPECT_FALSE(completed);
}

TEST_F(TweenFixture, ThrowingCompletionIsLoggedAndTheFrameGoesOn)
{
  Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
  const int64_t errors = Log::GetCount(eLogLevel::TYPE_ERROR);
  DisplayObject* object = MakeObject();
  bool later_fired = false;
  Tweens::DelayedCall(0.1f, [] { throw std::runtime_error("broken completion"); });
  Tweens::DelayedCall(0.1f, [&later_fired] { later_fired = true; });
  Tweens::DOLocalMoveX(object, 10.0f, 0.5f);
  Frames(64);
  EXPECT_EQ(Log::GetCount(eLogLevel::TYPE_ERROR), errors + 1);
  EXPECT_TRUE(later_fired);
  EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 10.0f);
  Log::SetConsoleLevel(eLogLevel::TYPE_INFO);
}

TEST_F(TweenFixture, KillTweensOfEndsOnlyThatObjectsTweens)
{
  DisplayObject* object = MakeObject("object");
  DisplayObject* other = MakeObject("other");
  int completions = 0;
  Tweens::DOLocalMoveX(object, 10.0f, 1.0f).OnComplete([&completions] { completions++; });
  Tweens::DOScale(object, 3.0f, 1.0f).OnComplete([&completions] { completions++; });
  const Tween kept = Tweens::DOLocalMoveX(other, 10.0f, 1.0f);
  Frames(2);
  EXPECT_EQ(Tweens::KillTweensOf(object, true), 2);
  EXPECT_EQ(completions, 2);
  EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 10.0f);
  EXPECT_FLOAT_EQ(object->GetLocalScale().x, 3.0f);
  EXPECT_TRUE(kept.IsActive());
  EXPECT_EQ(Tweens::KillTweensOf(object), 0);
}

// A window built at start-up starts its button's endless loops while it is still hidden, and an
// open window is hidden again with its loops running: a hidden loop must cost the frame nothing
// and go on from where it stood once shown, while tweens that end still end on time.
TEST_F(TweenFixture, EndlessLoopOfAHiddenObjectWaitsAndGoesOnWhenShown)
{
  DisplayObject* window = MakeObject("window");
  DisplayObject* button = MakeObject("button", window);
  DisplayObject* title = MakeObject("title", window);
  DisplayObject* field = MakeObject("field");
  const Tween sway =
      Tweens::DOLocalMoveX(button, 64.0f, 1.0f).SetEase(eEase::TYPE_LINEAR).SetLoops(-1, eLoopType::TYPE_YOYO);
  const Tween blink = Tweens::DOScale(field, 2.0f, 1.0f).SetLoops(-1, eLoopType::TYPE_YOYO);
  Frames(16);
  EXPECT_FLOAT_EQ(button->GetLocalPosition().x, 16.0f);
  EXPECT_EQ(tweens.GetSteppedCount(), 2);

  // Hidden through its parent: the loop waits where it is; a tween that ends still ends, with
  // its completion.
  bool faded = false;
  Tweens::DOLocalMoveY(title, 8.0f, 0.25f).OnComplete([&faded] { faded = true; });
  window->SetActive(false);
  Frames(1);
  EXPECT_EQ(tweens.GetSteppedCount(), 2) << "the hidden loop was stepped";
  Frames(99);
  EXPECT_TRUE(faded);
  EXPECT_FLOAT_EQ(title->GetLocalPosition().y, 8.0f);
  EXPECT_EQ(tweens.GetSteppedCount(), 1) << "only the shown loop has work";
  EXPECT_EQ(tweens.GetWaitingCount(), 1);
  EXPECT_TRUE(sway.IsActive());
  EXPECT_TRUE(blink.IsActive());
  EXPECT_FLOAT_EQ(button->GetLocalPosition().x, 16.0f);

  // Shown again: on from the same point of its loop, then back the other way.
  window->SetActive(true);
  Frames(1);
  EXPECT_FLOAT_EQ(button->GetLocalPosition().x, 17.0f);
  Frames(47);
  EXPECT_FLOAT_EQ(button->GetLocalPosition().x, 64.0f);
  Frames(16);
  EXPECT_FLOAT_EQ(button->GetLocalPosition().x, 48.0f);
  EXPECT_EQ(tweens.GetWaitingCount(), 0);

  // Started while hidden (a window built closed): it reads its start when first shown.
  DisplayObject* closed = MakeObject("closed");
  closed->SetActive(false);
  DisplayObject* arrow = MakeObject("arrow", closed);
  const Tween bob = Tweens::DOLocalMoveY(arrow, 10.0f, 0.5f).SetRelative().SetEase(eEase::TYPE_LINEAR).SetLoops(-1);
  Frames(40);
  EXPECT_EQ(arrow->GetLocalPosition().y, 0.0f);
  EXPECT_FALSE(bob.IsPlaying());
  arrow->SetLocalPosition({0, 20, 0}); // laid out before it opens
  closed->SetActive(true);
  Frames(16);
  EXPECT_FLOAT_EQ(arrow->GetLocalPosition().y, 25.0f);

  // A waiting loop still ends when killed, or silently with its object.
  closed->SetActive(false);
  window->SetActive(false);
  Frames(1);
  EXPECT_EQ(tweens.GetWaitingCount(), 2);
  bob.Kill();
  EXPECT_FALSE(bob.IsActive());
  DisplayObject::Destroy(window);
  Frames(2); // freed at the end of the first
  EXPECT_FALSE(sway.IsActive());
  EXPECT_EQ(tweens.GetWaitingCount(), 0);
  EXPECT_EQ(tweens.GetSteppedCount(), 1);
}
