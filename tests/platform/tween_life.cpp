// Delayed calls and completions bound to one life of a pooled object.

#include "platform/TweenFixture.h"
#include "platform/tween/Tweens.h"

TEST_F(TweenFixture, BoundCallRunsOnlyInTheLifeItWasMadeFor)
{
  enum eWhat
  {
    TYPE_NOTHING,       // the object stays in its life: the call runs
    TYPE_NEW_LIFE,      // returned to the pool and handed out again before the call
    TYPE_DESTROYED,     // destroyed before the call
    TYPE_NEW_LIFE_LATE, // handed out again after the call ran: nothing to drop
  };
  const struct
  {
    const char* name;
    eWhat what;
    bool runs;
  } cases[] = {
      {"same life", TYPE_NOTHING, true},
      {"new life", TYPE_NEW_LIFE, false},
      {"destroyed", TYPE_DESTROYED, false},
      {"new life after the call", TYPE_NEW_LIFE_LATE, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayObject* effect = MakeObject("effect");
    effect->StartNewLife(); // taken from the pool
    int returns = 0;
    int completions = 0;
    const Tween call = Tweens::DelayedCall(0.5f, [&returns] { returns++; }).BindLife(effect);
    const Tween fade =
        Tweens::DOScale(effect, 0.0f, 0.5f).BindLife(effect).OnComplete([&completions] { completions++; });
    Frames(16);
    if (c.what == TYPE_NEW_LIFE) {
      effect->StartNewLife();
    } else if (c.what == TYPE_DESTROYED) {
      DisplayObject::Destroy(effect);
    }
    Frames(16);
    if (c.what == TYPE_NEW_LIFE_LATE) {
      effect->StartNewLife();
    }
    Frames(16);
    EXPECT_EQ(returns, c.runs ? 1 : 0);
    EXPECT_EQ(completions, c.runs ? 1 : 0);
    EXPECT_FALSE(call.IsActive());
    EXPECT_FALSE(fade.IsActive());
    if (c.what == TYPE_NEW_LIFE) {
      // The object's new life is left alone: the bound scale-down stopped where it was.
      EXPECT_GT(effect->GetLocalScale().x, 0.0f);
    }
  }
}

TEST_F(TweenFixture, CompletingABoundTweenAfterItsLifeEndedDoesNothing)
{
  DisplayObject* label = MakeObject("label");
  bool returned = false;
  const Tween tween =
      Tweens::DOLocalMoveY(label, 50.0f, 1.0f).BindLife(label).OnComplete([&returned] { returned = true; });
  Frames(4);
  label->StartNewLife();
  const float y = label->GetLocalPosition().y;
  tween.Complete();
  EXPECT_FALSE(returned);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_EQ(label->GetLocalPosition().y, y);
}
