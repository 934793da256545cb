// The enemy on the real play screen: set-up by floor, damage and death, turns and actions.

#include "enemy_fixture.h"

#include "enemy/ScriptEnemyLogDetail.h"
#include "platform/core/Random.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/CapturedImage.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/render/Text.h"
#include "platform/render/TextRasterizer.h"
#include "platform/scene/DisplayObject.h"

#include <string>

namespace {
using eEnemyType = EnemyManager::eEnemyType;

// Eleven copies of the word joined by ten ideographic spaces (U+3000): the text starts with one
// copy, so the loop runs from 1 and adds ten more. The banner check compares the whole string, so
// neither the count nor the kind of space may differ.
std::string Banner(const std::string& word)
{
  std::string text = word;
  for (int i = 1; i < 11; ++i) {
    text += "\u3000" + word;
  }
  return text;
}

// Reads the name as UTF-8, three bytes to a character, and stops at the first one outside the
// katakana range. On false, `count` holds only the characters read so far. An empty name returns
// true with a count of 0, so the caller has to check the count as well.
bool IsKatakana(const std::string& name, int& count)
{
  count = 0;
  for (size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    // Lead byte 0xE3 covers U+3000 to U+3FFF, which holds the whole katakana block. The length
    // test keeps the two reads below inside the string when a name ends in the middle of a
    // character.
    if (c != 0xE3 || i + 2 >= name.size()) {
      return false;
    }
    // Four bits come from the lead byte and six from each byte after it. For ア, bytes E3 82 A2:
    // 0x3000 | 0x80 | 0x22 = 0x30A2.
    const unsigned code = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(name[i + 1]) & 0x3Fu) << 6) |
                          (static_cast<unsigned char>(name[i + 2]) & 0x3Fu);
    // From small ァ (U+30A1) to the long vowel mark ー (U+30FC), so names with a drawn-out vowel
    // pass.
    if (code < 0x30A1 || code > 0x30FC) {
      return false;
    }
    i += 3;
    ++count;
  }
  return true;
}
} // namespace

TEST_F(EnemyScene, ShipsFullNameTablesAndPictures)
{
  // These sizes are asserted, not expected, because front() and back() below need tables that are
  // not empty.
  ASSERT_EQ(enemy->enemy_name.size(), 355u);
  ASSERT_EQ(enemy->boss_name.size(), 155u);
  ASSERT_EQ(enemy->enemy_list.size(), 355u);
  ASSERT_EQ(enemy->boss_list.size(), 155u);
  for (const std::string& name : enemy->enemy_name) {
    int count = 0;
    // && runs left to right, so IsKatakana has filled `count` before the length is compared.
    EXPECT_TRUE(IsKatakana(name, count) && count >= 2 && count <= 12) << "monster name \"" << name << "\"";
  }
  for (const std::string& name : enemy->boss_name) {
    EXPECT_FALSE(name.empty());
  }
  // Enemy numbers start at 1: 1 is the first name and 355 the last. A number on either side of
  // that range gives an empty string.
  EXPECT_EQ(enemy->GetEnemyName(1), enemy->enemy_name.front());
  EXPECT_EQ(enemy->GetEnemyName(355), enemy->enemy_name.back());
  EXPECT_EQ(enemy->GetEnemyName(356), "");
  EXPECT_EQ(enemy->GetEnemyName(0), "");
}

TEST_F(EnemyScene, InitSetsUpEachKindOfFloorFromItsDraws)
{
  // Floors 1 and 99 hold monsters, 5 a mid boss, and 10, 20, 100 and 300 big bosses, so each kind
  // is set up with four different seeds.
  for (int floor : {1, 5, 10, 20, 99, 100, 300}) {
    const eEnemyType type = EnemyManager::GetEnemyType(floor);
    for (uint64_t seed : {11u, 12u, 13u, 14u}) {
      SCOPED_TRACE("floor " + std::to_string(floor) + " seed " + std::to_string(seed));
      Random::Seed(seed);
      InitFloor(floor);

      // The same draws in the order the set-up makes them: the wait b, the enemy c, the toughness r.
      Random::Seed(seed);
      // Seeding again replays the numbers Init has just used. The three draws must stay in Init's
      // order and with its ranges; one more draw in Init before any of them would shift all that
      // follow.
      const int b = Random::Range(5, 10);
      const bool boss = type != eEnemyType::TYPE_NORMAL;
      // The upper bound of a whole-number draw is left out, so c runs from 1 to 155 for a boss or
      // 1 to 355 for a monster, and c - 1 stays inside the lists.
      const int c = Random::Range(1, boss ? 156 : 356);
      const float r = Random::Range(1.0f, 2.0f);
      const EnemyManager::Status expected = EnemyManager::GetStatus(floor, b, r);

      EXPECT_EQ(enemy->max_hp, expected.max_hp);
      EXPECT_EQ(enemy->hp, enemy->max_hp);
      EXPECT_EQ(enemy->atk, expected.atk);
      EXPECT_EQ(enemy->attack_max_count, expected.attack_max_count);
      EXPECT_EQ(enemy->attack_rest_count, enemy->attack_max_count);
      EXPECT_EQ(enemy->text_attack_rest->text, std::to_string(enemy->attack_max_count));
      EXPECT_EQ(enemy->text_atk->text, std::to_string(enemy->atk));
      EXPECT_EQ(enemy->text_hp->text,
                std::to_string(enemy->hp) + " <size=30>/ " + std::to_string(enemy->max_hp) + "</size>");
      EXPECT_FALSE(enemy->is_dead);

      const Sprite& sprite = boss ? enemy->boss_list[c - 1] : enemy->enemy_list[c - 1];
      EXPECT_EQ(enemy->image_enemy->sprite.path, sprite.path);
      // A boss's name shares its picture's place in the list, but a monster's name is looked up by
      // the number in the sprite's own name. Reordering the monster pictures therefore does not
      // mix up their names.
      EXPECT_EQ(enemy->text_name->text, boss ? enemy->boss_name[c - 1] : enemy->GetEnemyName(std::stoi(sprite.name)));
      const float height = boss ? 380.0f : 350.0f;
      const Vec2 size = enemy->image_enemy->GetObject()->GetRectLayout().size_delta;
      EXPECT_EQ(size.y, height);
      // The height is fixed and the width follows the picture's proportions: a boss picture 200
      // wide and 100 high would stand 760 by 380. The comparison is exact, so dividing before
      // multiplying matters for the rounding.
      EXPECT_EQ(size.x, height / sprite.source.h * sprite.source.w);

      EXPECT_EQ(enemy->magic_circle1->IsActiveSelf(), type == eEnemyType::TYPE_MID_BOSS);
      EXPECT_EQ(enemy->magic_circle2->IsActiveSelf(), type == eEnemyType::TYPE_BIG_BOSS);
    }
  }
}

TEST_F(EnemyScene, BossFloorsAnnounceThemselves)
{
  // One row for each kind of boss. `kyouteki` is true only for the big boss; it selects the
  // expected counter range and whether image_kyouteki shows.
  struct BossCase
  {
    int floor;
    std::string word;
    Color color;
    bool kyouteki;
  };
  const BossCase cases[] = {{5, "WARNING", Color::Bytes(255, 235, 4), false},
                            {10, "DANGER", Color::Bytes(255, 0, 0), true}};
  for (const BossCase& c : cases) {
    SCOPED_TRACE("floor " + std::to_string(c.floor));
    InitFloor(c.floor);
    // No seed is set here, so only the range is known: the wait of 5 to 9 loses 1 for a mid boss,
    // giving 4 to 8, and 2 for a big boss, giving 3 to 7.
    EXPECT_GE(enemy->attack_max_count, c.kyouteki ? 3 : 4);
    EXPECT_LE(enemy->attack_max_count, c.kyouteki ? 7 : 8);
    for (Text* text : {enemy->text_warning1, enemy->text_warning2}) {
      EXPECT_EQ(text->text, Banner(c.word));
    }
    for (Image* strip : {enemy->image_warning1, enemy->image_warning2}) {
      EXPECT_EQ(strip->color, c.color);
    }
    EXPECT_TRUE(enemy->group_warning1->GetObject()->IsActiveSelf());
    EXPECT_TRUE(enemy->group_warning2->GetObject()->IsActiveSelf());
    EXPECT_TRUE(enemy->group_warning3->GetObject()->IsActiveSelf());
    EXPECT_EQ(enemy->image_kyouteki->GetObject()->IsActiveSelf(), c.kyouteki);
    EXPECT_EQ(enemy->warning_enemy->sprite.path, enemy->image_enemy->sprite.path);

    // The banners cross in opposite directions and are gone after 2 s, the cut-in before them.
    const float x1 = enemy->group_warning1->GetObject()->GetLocalPosition().x;
    const float x2 = enemy->group_warning2->GetObject()->GetLocalPosition().x;
    EXPECT_EQ(x1, -300.0f);
    EXPECT_EQ(x2, 300.0f);
    Seconds(1.0f);
    // One second is half of the two-second crossing, so each strip is near the middle; the 10
    // units allow for its motion within a frame.
    EXPECT_NEAR(enemy->group_warning1->GetObject()->GetLocalPosition().x, 0.0f, 10.0f);
    EXPECT_NEAR(enemy->group_warning1->GetAlpha(), 0.0f, 0.08f); // between its two flashes
    EXPECT_NEAR(enemy->group_warning2->GetObject()->GetLocalPosition().x, 0.0f, 10.0f);
    // Brings the total to 2.1 s, just past the end of the crossing.
    Seconds(1.1f);
    EXPECT_FALSE(enemy->group_warning1->GetObject()->IsActiveSelf());
    EXPECT_FALSE(enemy->group_warning2->GetObject()->IsActiveSelf());
    EXPECT_FALSE(enemy->group_warning3->GetObject()->IsActiveSelf());
    EXPECT_NEAR(enemy->canvas_group_hp->GetAlpha(), 1.0f, 1e-5f);
  }
  // The loop ended on floor 10, so this reads the big boss's caption.
  EXPECT_EQ(enemy->text_warning_boss->color, Color::Bytes(255, 0, 0));

  // A monster floor after the bosses: no circles, no banners.
  InitFloor(11);
  // The scene still carries what floor 10 switched on, so this also checks that Init clears the
  // last boss's circle and banners.
  EXPECT_FALSE(enemy->magic_circle1->IsActiveSelf());
  EXPECT_FALSE(enemy->magic_circle2->IsActiveSelf());
  EXPECT_FALSE(enemy->group_warning1->GetObject()->IsActiveSelf());
}

TEST_F(EnemyScene, AttackTurnsRedWhenOneHitWouldEndTheRun)
{
  enemy->atk = 7;
  struct HpCase
  {
    int player_hp;
    bool red;
  };
  // Red needs 0 < HP <= attack. With attack 7, HP 8 survives a hit, 7 is the exact limit, and 0 is
  // white because the run is already over.
  for (const HpCase& c : {HpCase{8, false}, HpCase{7, true}, HpCase{1, true}, HpCase{0, false}}) {
    data->hp = c.player_hp;
    enemy->UpdateAtk();
    EXPECT_EQ(enemy->text_atk->text, "7");
    EXPECT_EQ(enemy->text_atk->color, c.red ? Color::Bytes(255, 51, 51) : Color::White())
        << "player HP " << c.player_hp;
  }
}

TEST_F(EnemyScene, HitsShakeAndFlashThePictureAndLeaveItAtRest)
{
  InitFloor(3);
  Seconds(0.5f);
  DisplayObject* picture = enemy->image_enemy->GetObject();
  // Taken half a second after the set-up, as the place the picture must come back to once all the
  // hits are done.
  const Vec3 rest = picture->GetLocalPosition();

  SetPlaying(false);
  enemy->TakeDamage(3);
  EXPECT_EQ(enemy->hp, enemy->max_hp) << "no damage outside play";

  SetPlaying(true);
  const int start = enemy->hp;
  // Each new hit comes two frames after the last, so the flash and shake are restarted in quick
  // succession. Errors that add up from one shake to the next would show in the resting place
  // checked at the end.
  for (int i = 0; i < 6; ++i) {
    enemy->TakeDamage(2);
    EXPECT_EQ(enemy->image_enemy->material, eMaterial::TYPE_WHITE);
    Seconds(1.0f / 30.0f);
  }
  enemy->AttackAnimation(EnemyManager::eAttackType::TYPE_LOCKON);
  enemy->TakeDamage(2);
  // Six hits of 2 and one more during the attack animation make 14. A floor 3 enemy has at least
  // 50 HP, so none of them kills it.
  EXPECT_EQ(enemy->hp, start - 14);
  const float ratio = static_cast<float>(enemy->hp) / static_cast<float>(enemy->max_hp);
  // The front bar jumps to the new ratio at once, while the back bar is only checked after the 0.6
  // s below, when it has caught up.
  EXPECT_EQ(enemy->hp_transform->GetLocalScale().x, ratio);
  EXPECT_EQ(enemy->text_hp->text,
            std::to_string(enemy->hp) + " <size=30>/ " + std::to_string(enemy->max_hp) + "</size>");

  Seconds(0.6f);
  EXPECT_EQ(enemy->image_enemy->material, eMaterial::TYPE_NORMAL);
  EXPECT_NEAR(enemy->hp_back_transform->GetLocalScale().x, ratio, 1e-4f);
  EXPECT_NEAR(picture->GetLocalPosition().x, rest.x, 1e-3f);
  EXPECT_NEAR(picture->GetLocalPosition().y, rest.y, 1e-3f);
}

TEST_F(EnemyScene, EveryPictureHasItsFlashBeforeItIsFirstHit)
{
  // The flashes are made on the title, a few a frame; a second covers them all.
  Seconds(1.0f);
  // Taken once the title has had its second; the last check compares against it, so a flash made
  // during the lookups or the fights below would raise the count.
  const int64_t made = Resources::GetWhiteMadeCount();
  for (const std::vector<Sprite>* list : {&enemy->enemy_list, &enemy->boss_list}) {
    for (const Sprite& sprite : *list) {
      // True asks for the white flash and false for the ordinary picture. Getting the same texture
      // for both would mean the enemy flashes in its own colours.
      NativeTexture* flash = Resources::GetTexture(sprite.texture, true);
      EXPECT_NE(flash, nullptr) << sprite.path;
      EXPECT_NE(flash, Resources::GetTexture(sprite.texture, false)) << sprite.path << " flashes in its own colours";
    }
  }
  // A monster's and a boss's first hits in play, drawn while they flash.
  SetPlaying(true);
  for (int floor : {3, 10}) {
    InitFloor(floor);
    Seconds(0.5f);
    enemy->TakeDamage(1);
    Seconds(1.0f / 30.0f);
    EXPECT_EQ(enemy->image_enemy->material, eMaterial::TYPE_WHITE) << "floor " << floor;
    // Capturing draws the frame while the white material is on, so a flash texture put off until
    // drawing would be counted too.
    CapturedImage screen;
    EXPECT_TRUE(engine->Capture(screen)) << "floor " << floor;
  }
  EXPECT_EQ(Resources::GetWhiteMadeCount(), made) << "a flash was made after the pictures loaded";
}

TEST_F(EnemyScene, TheBigBossCaptionOpensNoFontAsItFallsAndFlattens)
{
  for (int frame = 0; frame < 6; ++frame) { // the title, drawn: its first frame opens the caption's sizes
    Seconds(1.0f / 60.0f);
    engine->PrepareText(1000);
  }
  // Sizes opened by the title's frames are already counted, so only fonts opened during the cut-in
  // can change the figure.
  const int64_t opened = TextRasterizer::GetFontOpenCount();
  SetPlaying(true);
  InitFloor(10);
  // Without this, a hidden caption would open no fonts and the test would pass without checking
  // anything.
  ASSERT_TRUE(enemy->text_warning3->GetObject()->IsActiveInHierarchy());
  for (int frame = 0; frame < 120; ++frame) { // from four times its size, shaken, stretched flat
    Seconds(1.0f / 60.0f);
    engine->PrepareText(1000);
  }
  EXPECT_EQ(TextRasterizer::GetFontOpenCount(), opened);
}

TEST_F(EnemyScene, KillHappensOnceAndTheNextEnemyStandsAfterFourTenths)
{
  InitFloor(3);
  SetPlaying(true);
  enemy->AttackAnimation(EnemyManager::eAttackType::TYPE_LOCKON);
  enemy->AttackAnimation(EnemyManager::eAttackType::TYPE_NORMAL);
  ASSERT_EQ(enemy->log_list.size(), 2u);
  // The death empties log_list, so the lines' objects are kept here to see afterwards that each
  // was switched off.
  std::vector<DisplayObject*> lines;
  for (ScriptEnemyLogDetail* line : enemy->log_list) {
    lines.push_back(line->GetObject());
  }
  ObjectPool* pool = ObjectPool::Get();
  const int items_before = pool->GetActiveCount("Item");

  // Forty more than needed, to show that HP stops at 0 and does not go negative.
  enemy->TakeDamage(enemy->hp + 40);
  EXPECT_EQ(enemy->hp, 0);
  EXPECT_TRUE(enemy->is_dead);
  enemy->TakeDamage(5); // a second shot of the same moment
  EXPECT_EQ(enemy->hp, 0);
  const int items = pool->GetActiveCount("Item") - items_before;
  // Counted after the second shot: a second death would have burst out another 12 or more, 24 at
  // least, and broken the upper limit.
  EXPECT_GE(items, 12);
  EXPECT_LE(items, 15);
  EXPECT_TRUE(enemy->log_list.empty());
  for (DisplayObject* line : lines) {
    EXPECT_FALSE(line->IsActiveSelf()) << "every log line goes back to the pool at the death";
  }
  EXPECT_EQ(enemy->image_enemy->GetAlpha(), 0.0f);

  const int turns = enemy->attack_rest_count;
  enemy->NextTurn();
  EXPECT_EQ(enemy->attack_rest_count, turns) << "turns do not count while the enemy is dying";

  // The handover at 0.4 s is frame 24. This stops at about frame 22 and the next wait ends at
  // about frame 26, so the change must fall between them, with two frames of slack on each side.
  Seconds(0.4f - 2.0f / 60.0f);
  EXPECT_EQ(data->floor, 3);
  EXPECT_TRUE(enemy->is_dead);
  Seconds(4.0f / 60.0f);
  EXPECT_EQ(data->floor, 4);
  EXPECT_FALSE(enemy->is_dead);
  EXPECT_EQ(enemy->hp, enemy->max_hp);
  EXPECT_EQ(enemy->image_enemy->GetAlpha(), 1.0f);
  // Long enough for a second handover, had the extra shot started one, to raise the floor to 5.
  Seconds(1.0f);
  EXPECT_EQ(data->floor, 4) << "one kill raises the floor once";
}

TEST_F(EnemyScene, BigBossBreaksAfterAPauseAndHandsOverAtOnePointFour)
{
  InitFloor(10);
  Seconds(2.5f); // past the cut-in
  SetPlaying(true);
  DisplayObject* picture = enemy->image_enemy->GetObject();
  const Vec3 rest = picture->GetLocalPosition();
  ObjectPool* pool = ObjectPool::Get();
  const int items_before = pool->GetActiveCount("Item");

  enemy->TakeDamage(enemy->hp + 1);
  Seconds(0.9f);
  EXPECT_EQ(pool->GetActiveCount("Item"), items_before) << "the EXP bursts out after the pause";
  EXPECT_EQ(enemy->image_enemy->GetAlpha(), 1.0f);
  // The time since the kill is now 1.05 s, so the burst and the vanishing picture must fall
  // between 0.9 s and here.
  Seconds(0.15f);
  const int items = pool->GetActiveCount("Item") - items_before;
  EXPECT_GE(items, 29);
  EXPECT_LE(items, 35);
  EXPECT_EQ(enemy->image_enemy->GetAlpha(), 0.0f);
  EXPECT_EQ(data->floor, 10);

  // Leads to 1.35 s after the kill, three frames short of the handover; the six frames that follow
  // reach 1.45 s.
  Seconds(1.4f - 1.05f - 3.0f / 60.0f);
  EXPECT_EQ(data->floor, 10);
  Seconds(6.0f / 60.0f);
  EXPECT_EQ(data->floor, 11);
  EXPECT_FALSE(enemy->is_dead);
  EXPECT_EQ(enemy->hp, enemy->max_hp);
  EXPECT_NEAR(picture->GetLocalPosition().x, rest.x, 1e-3f) << "the death shake ends where the picture stood";
  EXPECT_NEAR(picture->GetLocalPosition().y, rest.y, 1e-3f);
}

TEST_F(EnemyScene, QuickestBigBossActsOnTheThirdDrop)
{
  // A seed whose first draw (the wait b) is 5 gives the big boss a counter of 3.
  uint64_t seed = 1;
  // Tries seeds in turn until the first draw is 5, so the test does not depend on which numbers a
  // given seed yields.
  for (;; ++seed) {
    Random::Seed(seed);
    if (Random::Range(5, 10) == 5) {
      break;
    }
  }
  // The search has used up the first draw; seeding again lets Init get the same 5, and 5 - 2 = 3.
  Random::Seed(seed);
  InitFloor(10);
  ASSERT_EQ(enemy->attack_max_count, 3);
  EXPECT_EQ(enemy->text_attack_rest->text, "3");

  enemy->NextTurn();
  EXPECT_EQ(enemy->text_attack_rest->text, "2");
  EXPECT_EQ(enemy->text_attack_rest->color, Color::White());
  EXPECT_FALSE(enemy->tween_attack_rest.IsActive());

  enemy->NextTurn();
  EXPECT_EQ(enemy->text_attack_rest->text, "1");
  EXPECT_EQ(enemy->text_attack_rest->color.r, 1.0f);
  EXPECT_EQ(enemy->text_attack_rest->color.g, 0.0f);
  EXPECT_TRUE(enemy->tween_attack_rest.IsActive()) << "one turn left blinks";
  Seconds(0.15f);
  // An active tween alone does not prove a visible blink, so the text must have faded as well.
  EXPECT_LT(enemy->text_attack_rest->GetAlpha(), 0.9f);

  enemy->NextTurn(); // acts and refills at once: 0 is never left on display
  EXPECT_EQ(enemy->attack_rest_count, 3);
  EXPECT_EQ(enemy->text_attack_rest->text, "3");
  EXPECT_EQ(enemy->text_attack_rest->color, Color::White());
  EXPECT_FALSE(enemy->tween_attack_rest.IsActive());
  Seconds(0.3f);
  // Whatever the refill does to the counter's size, it must end at exactly 1, or the change would
  // carry over into later turns.
  EXPECT_EQ(enemy->text_attack_rest->GetObject()->GetLocalScale().x, 1.0f);
}

TEST_F(EnemyScene, DirectHitsAreRarerWhenTheyWouldEndTheRun)
{
  // Outside play the hits change no HP, so every action meets the same player HP. On the empty
  // field a lock-on leaves no trace, so the hit effects (no time passes, so none has gone back to
  // the pool) count the direct hits.
  constexpr int ACTIONS = 900;
  // Against attack 5, HP 5 would end the run, so a direct hit comes in one action of three; HP 6
  // survives, and it comes in two of three.
  struct ShareCase
  {
    int player_hp;
    double share;
  };
  Random::Seed(20261223);
  for (const ShareCase& c : {ShareCase{5, 1.0 / 3.0}, ShareCase{6, 2.0 / 3.0}}) {
    InitFloor(1);
    // Set after InitFloor, which writes its own attack value.
    enemy->atk = 5;
    data->hp = c.player_hp;
    // Effects from the first row are still active in the second, so only the difference belongs to
    // this row.
    const int before = ActiveCount("scratch_3");
    for (int i = 0; i < ACTIONS; ++i) {
      Act();
      ASSERT_EQ(enemy->attack_rest_count, enemy->attack_max_count);
    }
    const double share = static_cast<double>(ActiveCount("scratch_3") - before) / ACTIONS;
    // Six standard deviations (about 0.095): never fails by chance, and 1/3 and 2/3 stay apart.
    EXPECT_NEAR(share, c.share, 6.0 * std::sqrt(c.share * (1.0 - c.share) / ACTIONS)) << "player HP " << c.player_hp;
    EXPECT_EQ(data->hp, c.player_hp);
  }
}

TEST_F(EnemyScene, LockOnTakesABallOrWithNoneOnlyRefillsTheCounter)
{
  InitFloor(2);
  SetPlaying(true);
  // Attack equal to HP puts the enemy in the case where a direct hit would end the run, where only
  // one draw in three is a hit.
  enemy->atk = 5;
  data->hp = 5;
  // A seed whose action draw (the first draw of an action) chooses the lock-on.
  uint64_t seed = 1;
  for (;; ++seed) {
    Random::Seed(seed);
    // Of the draws 0, 1 and 2, only 2 is the direct hit here, so any other value gives a seed for
    // the lock-on.
    if (Random::Range(0, 3) != 2) {
      break;
    }
  }

  // The same seed is set before both actions, so both choose the lock-on and the ball on the field
  // is the only difference between them.
  Random::Seed(seed);
  Act();
  EXPECT_EQ(enemy->attack_rest_count, enemy->attack_max_count);
  EXPECT_EQ(enemy->text_attack_rest->text, std::to_string(enemy->attack_max_count));
  EXPECT_TRUE(enemy->log_list.empty()) << "a lost lock-on writes no log line";
  EXPECT_FALSE(enemy->tween_attack.IsActive()) << "and plays no animation";
  EXPECT_EQ(data->hp, 5);
  EXPECT_TRUE(game->IsGameType(GameManager::eGameType::TYPE_PLAY));

  ScriptBall* ball = PlaceBall(3, {0.0f, -3.0f});
  Random::Seed(seed);
  Act();
  EXPECT_TRUE(ball->GetLock());
  EXPECT_EQ(ball->lock_count, 10);
  ASSERT_EQ(enemy->log_list.size(), 1u);
  EXPECT_EQ(enemy->log_list[0]->text_log->text, "照準");
  EXPECT_TRUE(enemy->tween_attack.IsActive());
  // A lock-on that finds its ball still costs the player no HP, though a direct hit of 5 would
  // have ended the run.
  EXPECT_EQ(data->hp, 5);
}
