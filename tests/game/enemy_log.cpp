// The enemy's action log: stacking, expiry, clearing at a death, and pooled lines in a new life.

#include "enemy_fixture.h"

#include "enemy/ScriptEnemyLogDetail.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"

#include <vector>

namespace {
using eAttackType = EnemyManager::eAttackType;
} // namespace

// Lines are children of group_log, and the tests expect their local positions to carry the group's
// own local position as an offset. Both helpers therefore read local coordinates, so LineY(i) can
// be compared with Base().y directly.
class EnemyLog : public EnemyScene
{
protected:
  Vec3 Base() const { return enemy->group_log->GetLocalPosition(); }
  float LineY(size_t i) const { return enemy->log_list[i]->GetObject()->GetLocalPosition().y; }
};

TEST_F(EnemyLog, ThreeActionsStackEightyUnitsApartNewestAtTheBase)
{
  // The 0.2 s after each action lets its slide-in end before the positions are read. All three
  // lines are then at most 0.6 s old, well short of fading.
  enemy->AttackAnimation(eAttackType::TYPE_NORMAL);
  Seconds(0.2f);
  enemy->AttackAnimation(eAttackType::TYPE_LOCKON);
  Seconds(0.2f);
  enemy->AttackAnimation(eAttackType::TYPE_DANMAKU);
  Seconds(0.2f);

  ASSERT_EQ(enemy->log_list.size(), 3u);
  struct Expect
  {
    const char* text;
    Color color;
    float above_base;
  };
  // The list runs from oldest to newest, and a line stands 80 units higher for each newer one:
  // index 0 of 3 has two newer lines, so 2 * 80 = 160.
  const Expect lines[] = {{"攻撃", Color::Bytes(255, 255, 255), 160.0f},
                          {"照準", Color::Bytes(236, 225, 48), 80.0f},
                          {"弾幕", Color::Bytes(179, 132, 199), 0.0f}};
  for (size_t i = 0; i < 3; ++i) {
    const ScriptEnemyLogDetail* line = enemy->log_list[i];
    EXPECT_EQ(line->GetObject()->GetParent(), enemy->group_log);
    EXPECT_EQ(line->text_log->text, lines[i].text);
    EXPECT_EQ(line->text_log->color, lines[i].color);
    EXPECT_NEAR(line->canvas_group->GetAlpha(), 1.0f, 1e-5f);
    EXPECT_NEAR(LineY(i), Base().y + lines[i].above_base, 1e-3f) << "line " << i;
    EXPECT_NEAR(line->GetObject()->GetLocalPosition().x, Base().x, 1e-3f) << "the slide-in has ended";
    EXPECT_NEAR(line->GetObject()->GetLocalScale().x, 1.0f, 1e-5f);
  }
}

// The lines are logged at 0, 1.0 and 1.5 s. At 2.1 s the first is fading, and at 2.3 s it is gone
// while the others are 1.3 and 0.8 s old.
TEST_F(EnemyLog, LinesKeepTheirPlacesWhenOneExpires)
{
  enemy->AttackAnimation(eAttackType::TYPE_NORMAL);
  DisplayObject* first = enemy->log_list[0]->GetObject();
  Seconds(1.0f);
  enemy->AttackAnimation(eAttackType::TYPE_LOCKON);
  Seconds(0.5f);
  enemy->AttackAnimation(eAttackType::TYPE_DANMAKU);
  // Taken while three lines exist, because the expiry shifts the indices: this line moves from 1
  // to 0, and the pointers show which line is which.
  ScriptEnemyLogDetail* second = enemy->log_list[1];
  ScriptEnemyLogDetail* third = enemy->log_list[2];
  Seconds(0.6f);
  EXPECT_LT(enemy->log_list[0]->canvas_group->GetAlpha(), 1.0f) << "the oldest line is fading after 2 s";

  Seconds(0.2f); // 2.3 s after the first line
  ASSERT_EQ(enemy->log_list.size(), 2u);
  EXPECT_FALSE(first->IsActiveSelf()) << "an expired line goes back to the pool";
  EXPECT_EQ(enemy->log_list[0], second);
  // The survivors keep the heights they had among three lines, 80 and 0. An expiry closes no gap,
  // since the oldest line is the topmost.
  EXPECT_NEAR(LineY(0), Base().y + 80.0f, 1e-3f);
  EXPECT_NEAR(LineY(1), Base().y, 1e-3f);

  enemy->AttackAnimation(eAttackType::TYPE_NORMAL);
  Seconds(0.2f);
  ASSERT_EQ(enemy->log_list.size(), 3u);
  EXPECT_EQ(enemy->log_list[1], third);
  // A new line is what moves the stack: the two survivors rise by 80, from 80 to 160 and from 0 to
  // 80, and the newcomer takes the base.
  EXPECT_NEAR(LineY(0), Base().y + 160.0f, 1e-3f);
  EXPECT_NEAR(LineY(1), Base().y + 80.0f, 1e-3f);
  EXPECT_NEAR(LineY(2), Base().y, 1e-3f);
}

// Four zero components stand for "no colour given" and fall back to white. Alpha alone separates
// that from black, so a test of r, g and b would turn the second line white as well.
TEST_F(EnemyLog, AllZeroColourIsDrawnWhite)
{
  enemy->AddLog("照準", Color(0, 0, 0, 0));
  enemy->AddLog("弾幕", Color(0, 0, 0, 1));
  ASSERT_EQ(enemy->log_list.size(), 2u);
  EXPECT_EQ(enemy->log_list[0]->text_log->color, Color::White());
  EXPECT_EQ(enemy->log_list[1]->text_log->color, Color::Black()) << "opaque black is a colour, not none";
}

TEST_F(EnemyLog, ClearedLinesOldExpiryLeavesItsReusedObjectAlone)
{
  InitFloor(2);
  SetPlaying(true);
  enemy->AttackAnimation(eAttackType::TYPE_LOCKON);
  DisplayObject* object = enemy->log_list[0]->GetObject();
  Seconds(1.0f);

  // The enemy dies with the line on screen, and at once a ball above the dead line logs a
  // lock-on: the pool hands the same object out again.
  enemy->TakeDamage(enemy->hp);
  ASSERT_TRUE(enemy->log_list.empty());
  EXPECT_FALSE(object->IsActiveSelf());
  // Every other free line is kept busy, so that the pool has only this one to hand out.
  ObjectPool* pool = ObjectPool::Get();
  std::vector<DisplayObject*> held;
  const int lines = pool->GetInstanceCount("EnemyLogDetail");
  // The number of takes is fixed before the loop. The wanted object goes straight back whenever it
  // comes out, so it may be met several times, while the others stay in held and cannot be chosen.
  for (int i = 0; i < lines; ++i) {
    DisplayObject* other = pool->Take("EnemyLogDetail");
    if (other == object) {
      pool->Return(other);
    } else if (other != nullptr) {
      held.push_back(other);
    }
  }
  enemy->AttackAnimation(eAttackType::TYPE_LOCKON);
  // The others go back after the new line is logged. Returned earlier, one of them could be handed
  // out in place of the wanted object.
  for (DisplayObject* other : held) {
    pool->Return(other);
  }
  ASSERT_EQ(enemy->log_list.size(), 1u);
  ASSERT_EQ(enemy->log_list[0]->GetObject(), object) << "the test needs the line's object reused";

  // The old line was logged 1.0 s before the new one, so its age would now be 2.3 s, past its 2.2
  // s life, while the new line is 1.3 s old and still opaque. A timer tied to the object and not
  // to its current use would remove the new line here.
  Seconds(1.3f); // past the first line's expiry and fade
  ASSERT_EQ(enemy->log_list.size(), 1u) << "the old timer must not remove the new line";
  EXPECT_TRUE(object->IsActiveSelf());
  EXPECT_NEAR(enemy->log_list[0]->canvas_group->GetAlpha(), 1.0f, 1e-5f);

  Seconds(1.0f); // past the new line's own 2.2 s
  EXPECT_TRUE(enemy->log_list.empty());
  EXPECT_FALSE(object->IsActiveSelf());
}
