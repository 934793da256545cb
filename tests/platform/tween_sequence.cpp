// Sequences: the order of their entries, start values read when reached, loops, Kill and
// Complete.

#include "platform/TweenFixture.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"

#include <string>
#include <vector>

TEST_F(TweenFixture, SequencePlaysEntriesInTimelineOrder)
{
  DisplayObject* object = MakeObject();
  std::vector<std::string> events;
  auto note = [&events](const char* what) { return [&events, what] { events.push_back(what); }; };

  // Timeline after the 0.125 s prepended pause: x move 0.125–0.375, callback at 0.375, y move and
  // scale together 0.375–0.625 (the scale waits 0.0625 of its own delay), a callback inserted at
  // 0.25, then a 0.125 s pause before the end at 0.75.
  const Sequence sequence =
      Sequence::Create()
          .Append(Tweens::DOLocalMoveX(object, 10.0f, 0.25f).SetEase(eEase::TYPE_LINEAR).OnComplete(note("x done")))
          .AppendCallback(note("callback"))
          .Append(Tweens::DOLocalMoveY(object, 10.0f, 0.25f).SetEase(eEase::TYPE_LINEAR).OnComplete(note("y done")))
          .Join(Tweens::DOScale(object, 2.0f, 0.125f).SetDelay(0.0625f).OnComplete(note("scale done")))
          .Insert(0.125f, Tweens::DelayedCall(0.0f, note("inserted")))
          .AppendInterval(0.125f)
          .PrependInterval(0.125f)
          .OnComplete(note("sequence done"));
  EXPECT_FLOAT_EQ(sequence.GetDuration(), 0.75f);

  Frames(8); // 0.125 s: the pause is over, nothing has moved
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(object->GetLocalPosition().x, 0.0f);
  Frames(8); // 0.25 s
  EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 5.0f);
  EXPECT_EQ(object->GetLocalPosition().y, 0.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"inserted"}));
  Frames(16); // 0.5 s
  EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 10.0f);
  EXPECT_FLOAT_EQ(object->GetLocalPosition().y, 5.0f);
  // The joined scale waited its own 0.0625 s and is halfway (OutQuad: 75 % of the way).
  EXPECT_FLOAT_EQ(object->GetLocalScale().x, 1.75f);
  Frames(15);
  EXPECT_TRUE(sequence.IsActive());
  Frames(1); // 0.75 s
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_EQ(events,
            (std::vector<std::string>{"inserted", "x done", "callback", "scale done", "y done", "sequence done"}));
}

TEST_F(TweenFixture, SequenceTweensReadTheirStartWhenReached)
{
  // Two moves of one axis in a row: the second starts from where the first ended, not from where
  // the object stood when the sequence was built.
  DisplayObject* object = MakeObject();
  Sequence::Create()
      .Append(Tweens::DOLocalMoveX(object, 10.0f, 0.25f).SetEase(eEase::TYPE_LINEAR))
      .Append(Tweens::DOLocalMoveX(object, 20.0f, 0.25f).SetEase(eEase::TYPE_LINEAR));
  Frames(24);
  EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 15.0f);
}

TEST_F(TweenFixture, RestartingSequenceRewindsEveryEntry)
{
  DisplayObject* object = MakeObject();
  int callbacks = 0;
  int completions = 0;
  const Sequence sequence = Sequence::Create()
                                .Append(Tweens::DOLocalMoveX(object, 10.0f, 0.25f).SetEase(eEase::TYPE_LINEAR))
                                .AppendCallback([&callbacks] { callbacks++; })
                                .Append(Tweens::DOLocalMoveY(object, 10.0f, 0.25f).SetEase(eEase::TYPE_LINEAR))
                                .SetLoops(2)
                                .OnComplete([&completions] { completions++; });
  Frames(40); // 0.125 s into the second loop: y is back at its start while x plays again
  EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 5.0f);
  EXPECT_EQ(object->GetLocalPosition().y, 0.0f);
  EXPECT_EQ(callbacks, 1);
  Frames(24);
  EXPECT_FLOAT_EQ(object->GetLocalPosition().y, 10.0f);
  EXPECT_EQ(callbacks, 2);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenFixture, YoyoSequencePlaysItsTimelineBack)
{
  DisplayObject* object = MakeObject();
  Sequence::Create()
      .Append(Tweens::DOLocalMoveX(object, 10.0f, 0.25f).SetEase(eEase::TYPE_LINEAR))
      .Append(Tweens::DOLocalMoveY(object, 10.0f, 0.25f).SetEase(eEase::TYPE_LINEAR))
      .SetLoops(2, eLoopType::TYPE_YOYO);
  Frames(40); // 0.125 s back: y on its way down, x still at its end
  EXPECT_FLOAT_EQ(object->GetLocalPosition().x, 10.0f);
  EXPECT_FLOAT_EQ(object->GetLocalPosition().y, 5.0f);
  Frames(24);
  EXPECT_EQ(object->GetLocalPosition().x, 0.0f);
  EXPECT_EQ(object->GetLocalPosition().y, 0.0f);
}

TEST_F(TweenFixture, KillingOrCompletingASequenceTakesItsTweensAlong)
{
  DisplayObject* object = MakeObject();
  std::vector<std::string> events;
  const Tween first = Tweens::DOLocalMoveX(object, 10.0f, 0.25f).OnComplete([&events] { events.push_back("first"); });
  const Tween second = Tweens::DOLocalMoveY(object, 10.0f, 0.25f).OnComplete([&events] { events.push_back("second"); });
  const Sequence killed = Sequence::Create().Append(first).Append(second);
  Frames(4);
  killed.Kill();
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(second.IsActive());
  const Vec3 stopped = object->GetLocalPosition();
  Frames(40);
  EXPECT_EQ(object->GetLocalPosition(), stopped);
  EXPECT_TRUE(events.empty());

  // Complete plays out what is left: every tween ends at its end, every call runs, in order.
  object->SetLocalPosition({0, 0, 0});
  const Sequence completed =
      Sequence::Create()
          .Append(Tweens::DOLocalMoveX(object, 10.0f, 0.25f).OnComplete([&events] { events.push_back("x"); }))
          .AppendCallback([&events] { events.push_back("callback"); })
          .Append(Tweens::DOLocalMoveY(object, 10.0f, 0.25f).OnComplete([&events] { events.push_back("y"); }))
          .OnComplete([&events] { events.push_back("sequence"); });
  Frames(4);
  completed.Complete();
  EXPECT_EQ(object->GetLocalPosition(), Vec3(10, 10, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"x", "callback", "y", "sequence"}));
  EXPECT_FALSE(completed.IsActive());
}
