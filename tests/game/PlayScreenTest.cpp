// The play screen through the player's pointer: the run from the title, drops and turns,
// merges and their attacks, the dead line, lock-ons and barrages.

#include "game/ItemManager.h"
#include "game/ScriptEnemyShot.h"
#include "game/ScriptShot.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Text.h"
#include "platform/render/TextRasterizer.h"
#include "support/GameTestUtil.h"

#include <algorithm>
#include <map>
#include <set>

using namespace test_util;

namespace {
class PlayScreen : public GameFixture
{
};

int BallsOfSize(int value)
{
  const auto& list = BallManager::Instance->ball_list;
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [value](ScriptBall* b) { return b->GetValue() == value; }));
}
} // namespace

TEST_F(PlayScreen, FirstPressStartsTheRunWithAPlainSmallBall)
{
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_TITLE));
  EXPECT_EQ(BallManager::Instance->m_ball, nullptr);
  Input& input = engine->GetInput();
  input.PushPointerDownWorld(FIELD_POINT);
  Step(1);
  ASSERT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_PLAY));
  const ScriptBall* first = BallManager::Instance->m_ball;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetBallType(), eBallType::TYPE_NORMAL);
  EXPECT_GE(first->GetValue(), 1);
  EXPECT_LE(first->GetValue(), 5);
  EXPECT_TRUE(BallManager::Instance->is_drag) << "the new ball jumps to the finger that is still down";
  EXPECT_TRUE(BallManager::Instance->ball_list.empty());
  // Letting go drops it, like every later ball.
  input.PushPointerUpWorld(FIELD_POINT);
  Step(1);
  ASSERT_EQ(BallManager::Instance->ball_list.size(), 1u);
  EXPECT_EQ(BallManager::Instance->ball_list[0], first);
}

TEST_F(PlayScreen, ADropPassesOneTurnThreeTenthsLaterButTheContinueBallNone)
{
  StartRun();
  EnemyManager* enemy = EnemyManager::Instance;
  enemy->attack_rest_count = enemy->attack_max_count;
  const int before = enemy->attack_rest_count;
  const size_t on_field = BallManager::Instance->ball_list.size();

  DropAt(1.0f);
  EXPECT_EQ(BallManager::Instance->ball_list.size(), on_field + 1);
  EXPECT_FALSE(BallManager::Instance->is_ready);
  StepSeconds(0.2f);
  EXPECT_EQ(enemy->attack_rest_count, before) << "the turn ends 0.3 s after the release, not before";
  StepSeconds(0.15f);
  EXPECT_EQ(enemy->attack_rest_count, before - 1);
  EXPECT_TRUE(BallManager::Instance->is_ready) << "the next ball is in hand";

  BallManager::Instance->Continue();
  ASSERT_EQ(BallManager::Instance->m_ball->GetBallType(), eBallType::TYPE_CONTINUE);
  DropAt(-1.0f);
  StepSeconds(0.5f);
  EXPECT_EQ(enemy->attack_rest_count, before - 1) << "the continue ball passes no turn";
  EXPECT_TRUE(BallManager::Instance->is_ready);
  StepSeconds(1.0f);
  for (const ScriptBall* b : BallManager::Instance->ball_list) {
    EXPECT_NE(b->GetBallType(), eBallType::TYPE_CONTINUE) << "the continue ball is gone 1 s after its drop";
  }
}

TEST_F(PlayScreen, TwoEqualBallsMergeOnceIntoTheNextSizeWithTheBaseShots)
{
  StartRun();
  EnemyManager* enemy = EnemyManager::Instance;
  const int hp_before = enemy->hp;
  const int merges_before = BallManager::Instance->merge_count;
  const int fours_before = BallsOfSize(4);
  const int threes_before = BallsOfSize(3);
  ScriptBall* left = PlaceBall(3, {-2.2f, -1.0f}, eBallType::TYPE_NORMAL, false);
  ScriptBall* right = PlaceBall(3, {-1.2f, -1.0f}, eBallType::TYPE_NORMAL, false);
  // Nudge them together.
  left->m_rididbody_2d->SetVelocity({3, 0});
  right->m_rididbody_2d->SetVelocity({-3, 0});
  int shots_seen = 0;
  for (int f = 0; f < 60 && BallsOfSize(4) == fours_before; ++f) {
    Step(1);
    shots_seen = std::max(shots_seen, ActiveCount("Shot"));
  }
  EXPECT_EQ(BallManager::Instance->merge_count - merges_before, 1);
  EXPECT_EQ(BallsOfSize(3), threes_before);
  EXPECT_EQ(BallsOfSize(4), fours_before + 1);
  EXPECT_EQ(ActiveCount("Shot"), 3) << "a size-3 merge fires 3 shots";
  StepSeconds(1.0f);
  EXPECT_EQ(enemy->hp, hp_before - 9) << "3 shots of 3 damage";
  EXPECT_EQ(BallManager::Instance->merge_count - merges_before, 1) << "the pair merged once";
}

namespace {
struct MergeCase
{
  const char* name;
  int size;
  eBallType first;
  eBallType second;
  std::vector<int> others; // sizes of other balls on the field
  int shots;               // shots in flight right after the merge
  int heal;                // HP the player regains
  int items;               // EXP items released
  float radius;            // their ring's radius (0: none)
  int new_size;            // size of the ball the merge leaves (0: none)
};

class MergeAttack : public GameFixture, public ::testing::WithParamInterface<MergeCase>
{
};
} // namespace

TEST_P(MergeAttack, FiresWhatTheItemsSay)
{
  const MergeCase& c = GetParam();
  StartRun();
  while (!BallManager::Instance->ball_list.empty()) {
    BallManager::Instance->RemoveBall(BallManager::Instance->ball_list.front());
  }
  DataManager::Instance->hp = 5;
  EnemyManager::Instance->hp = EnemyManager::Instance->max_hp = 100000; // survives every shot
  float x = -2.5f;
  for (int size : c.others) {
    PlaceBall(size, {x, -4.0f});
    x += 0.9f;
  }
  ScriptBall* older = PlaceBall(c.size, {1.0f, -1.0f}, c.second);
  ScriptBall* newer = PlaceBall(c.size, {2.0f, -1.0f}, c.first);
  const Vec3 p{1.5f, -1.0f, 0.0f};
  const int items_before = ActiveCount("Item");
  BallManager::Instance->Merge(newer, older);
  Step(1);

  EXPECT_EQ(ActiveCount("Shot"), c.shots);
  EXPECT_EQ(ActiveCount("Item") - items_before, c.items);
  EXPECT_EQ(BallsOfSize(c.size + 1), c.new_size != 0 ? 1 : 0);
  if (c.radius > 0.0f) {
    // After the 0.2 s burst the ring stands at its radius around the merge point.
    StepSeconds(0.25f);
    float far = 0.0f;
    DisplayObject* layer = Layout::RequireObject(Layout::GetScreenRoot(), "canvas_fw");
    for (size_t i = 0; i < layer->GetChildCount(); ++i) {
      DisplayObject* o = layer->GetChild(i);
      if (o->GetName() == "Item" && o->IsActiveSelf()) {
        far = std::max(far, (o->GetPosition().XY() - p.XY()).Length());
      }
    }
    EXPECT_NEAR(far, c.radius, 0.05f);
  }
  StepSeconds(1.0f);
  EXPECT_EQ(DataManager::Instance->hp, std::min(DataManager::Instance->max_hp, 5 + c.heal));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MergeAttack,
    ::testing::Values(MergeCase{"plain5", 5, eBallType::TYPE_NORMAL, eBallType::TYPE_NORMAL, {}, 5, 0, 0, 0, 6},
                      // Sizes 1, 4, 4 (the pair) and 7: three balls qualify, two bombs each, plus 4 base shots.
                      MergeCase{"bomb_both", 4, eBallType::TYPE_BOMB, eBallType::TYPE_BOMB, {1, 7}, 10, 0, 0, 0, 5},
                      MergeCase{"bomb_one", 4, eBallType::TYPE_BOMB, eBallType::TYPE_NORMAL, {1, 7}, 7, 0, 0, 0, 5},
                      MergeCase{"heal3", 3, eBallType::TYPE_HEAL, eBallType::TYPE_NORMAL, {}, 3, 3, 0, 0, 4},
                      MergeCase{"heal6", 3, eBallType::TYPE_HEAL, eBallType::TYPE_HEAL, {}, 3, 6, 0, 0, 4},
                      MergeCase{"exp2", 2, eBallType::TYPE_SCORE, eBallType::TYPE_NORMAL, {}, 2, 0, 7, 0.6f, 3},
                      MergeCase{"exp22", 2, eBallType::TYPE_SCORE, eBallType::TYPE_SCORE, {}, 2, 0, 11, 0.7f, 3},
                      // Two of the largest: no ball is left, 30 items burst out in three rings.
                      MergeCase{"tens", 10, eBallType::TYPE_NORMAL, eBallType::TYPE_NORMAL, {}, 10, 0, 30, 1.5f, 0}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST_F(PlayScreen, NewBallKindsFollowTheirChancesAndTheLowHpBonus)
{
  struct Case
  {
    int hp, max_hp;
    double normal, score, bomb, heal;
  };
  const Case cases[] = {
      {20, 20, 0.77, 0.10, 0.05, 0.08}, // no bonus
      {10, 20, 0.75, 0.10, 0.05, 0.10}, // +2: at most half and at most 20
      {4, 20, 0.70, 0.10, 0.05, 0.15},  // +7: at most a fifth and at most 10
      {12, 40, 0.75, 0.10, 0.05, 0.10}, // a fifth but HP above 10: only +2
  };
  constexpr int DRAWS = 40000;
  for (const Case& c : cases) {
    DataManager::Instance->hp = c.hp;
    DataManager::Instance->max_hp = c.max_hp;
    std::map<eBallType, int> counts;
    for (int i = 0; i < DRAWS; ++i) {
      counts[BallManager::Instance->GetRandomBallType()]++;
    }
    const std::pair<eBallType, double> expected[] = {{eBallType::TYPE_NORMAL, c.normal},
                                                     {eBallType::TYPE_SCORE, c.score},
                                                     {eBallType::TYPE_BOMB, c.bomb},
                                                     {eBallType::TYPE_HEAL, c.heal}};
    for (const auto& [type, chance] : expected) {
      const double sigma = std::sqrt(chance * (1 - chance) / DRAWS);
      EXPECT_NEAR(static_cast<double>(counts[type]) / DRAWS, chance, 6 * sigma)
          << "hp " << c.hp << "/" << c.max_hp << " kind " << static_cast<int>(type);
    }
  }
}

TEST_F(PlayScreen, ABallOverTheDeadLineLocksWithOneAndBurstsAtTheNextTurnUnlessItFallsBack)
{
  StartRun();
  EnemyManager* enemy = EnemyManager::Instance;
  enemy->attack_rest_count = enemy->attack_max_count;
  const float line = GameManager::Instance->dead_line;
  ScriptBall* stuck = PlaceBall(2, {-2.0f, line + 0.4f});
  ScriptBall* falling = PlaceBall(2, {2.0f, line + 0.3f}, eBallType::TYPE_NORMAL, false);
  Step(3);
  EXPECT_TRUE(stuck->GetLock());
  EXPECT_TRUE(stuck->is_over);
  EXPECT_EQ(stuck->lock_count, 1);
  EXPECT_FALSE(stuck->IsMuteki() && stuck->lock_count != 1);

  // The falling one dropped below the line again: unlocked, and it stays on the field.
  StepSeconds(1.0f);
  EXPECT_FALSE(falling->GetLock());
  EXPECT_TRUE(BallManager::Instance->IsOnField(falling));

  const int atk = enemy->atk;
  DropAt(0.0f);
  StepSeconds(0.35f);
  EXPECT_FALSE(BallManager::Instance->IsOnField(stuck)) << "a dead-line lock bursts at the end of the next turn";
  EXPECT_EQ(static_cast<int>(BallManager::Instance->shot_enemy_list.size()), atk);
}

TEST_F(PlayScreen, TheLockOnNeverPicksPositionElevenOrBeyond)
{
  StartRun();
  for (int i = 0; i < 12; ++i) {
    PlaceBall(1, {-2.5f + 0.45f * static_cast<float>(i), -4.0f});
  }
  std::set<ScriptBall*> chosen;
  for (int i = 0; i < 3000; ++i) {
    ScriptBall* b = BallManager::Instance->GetRandomBall();
    ASSERT_NE(b, BallManager::Instance->ball_list[11]);
    if (b != nullptr) {
      chosen.insert(b);
    }
  }
  EXPECT_EQ(chosen.size(), 11u) << "each of the 11 oldest balls can be chosen";

  // With 15 balls all four attempts sometimes miss, and the lock-on is lost.
  for (int i = 0; i < 3; ++i) {
    PlaceBall(1, {-2.5f + 0.45f * static_cast<float>(i), -3.5f});
  }
  int misses = 0;
  for (int i = 0; i < 3000; ++i) {
    misses += BallManager::Instance->GetRandomBall() == nullptr ? 1 : 0;
  }
  EXPECT_GT(misses, 0);
}

TEST_F(PlayScreen, NeighbouringLocksBurstTogetherWhileAThirdCountsDownOnce)
{
  StartRun();
  EnemyManager::Instance->attack_rest_count = EnemyManager::Instance->attack_max_count;
  ScriptBall* a = PlaceBall(1, {-2.0f, -4.0f});
  ScriptBall* b = PlaceBall(1, {-1.0f, -4.0f});
  ScriptBall* c = PlaceBall(2, {1.0f, -4.0f});
  for (ScriptBall* ball : {a, b, c}) {
    ball->LockOn(false);
  }
  a->lock_count = 1;
  b->lock_count = 1;
  c->lock_count = 5;
  StepSeconds(0.5f); // past every ball's invulnerability
  DropAt(2.5f);
  StepSeconds(0.35f);
  EXPECT_FALSE(BallManager::Instance->IsOnField(a));
  EXPECT_FALSE(BallManager::Instance->IsOnField(b));
  ASSERT_TRUE(BallManager::Instance->IsOnField(c));
  EXPECT_EQ(c->lock_count, 4);
}

TEST_F(PlayScreen, ALockedBallOfAnySizeOpensNoFontForItsCount)
{
  StartRun();                                // the title's frames opened the counts' sizes
  for (int frame = 0; frame < 30; ++frame) { // the field drawn
    Step(1);
    engine->PrepareText(1000);
  }
  const int64_t opened = TextRasterizer::GetFontOpenCount();
  for (int value = 1; value <= 10; ++value) {
    // Locked as it pops in from half size, counted down to the red one, then gone.
    ScriptBall* ball = PlaceBall(value, {0.0f, -3.0f});
    ball->LockOn(false);
    for (int frame = 0; frame < 12; ++frame) {
      Step(1);
      engine->PrepareText(1000);
    }
    ball->lock_count = 1;
    ball->UpdateCount();
    Step(1);
    engine->PrepareText(1000);
    EXPECT_EQ(TextRasterizer::GetFontOpenCount(), opened) << "a ball of size " << value;
    BallManager::Instance->RemoveBall(ball);
    Step(1);
  }
}

// A phone's full-HD screen: labels are drawn at twice the pixel sizes of 540 × 960.
class PlayScreenFullHd : public GameFixture
{
protected:
  PlayScreenFullHd()
  {
    width = 1080;
    height = 1920;
  }
};

TEST_F(PlayScreenFullHd, TheFloorAndScoreSwellWithoutOpeningAFont)
{
  for (int frame = 0; frame < 10; ++frame) { // the title, drawn
    Step(1);
    engine->PrepareText(1000);
  }
  StartRun();
  engine->PrepareText(1000);
  const int64_t opened = TextRasterizer::GetFontOpenCount();
  DataManager::Instance->score += 1234;
  GameManager::Instance->UpdateScore(true);
  DataManager::Instance->floor += 1;
  GameManager::Instance->UpdateFloor();
  for (int frame = 0; frame < 14; ++frame) { // up to 1.2 and back
    Step(1);
    engine->PrepareText(1000);
  }
  EXPECT_EQ(TextRasterizer::GetFontOpenCount(), opened);
}

TEST_F(PlayScreen, BarrageShotsHitAfterAboutASecondAndAHalfAndNothingOnceTheRunIsOver)
{
  StartRun();
  EnemyManager* enemy = EnemyManager::Instance;
  enemy->atk = 4;
  DataManager::Instance->max_hp = 100;
  DataManager::Instance->hp = 100;
  ScriptBall* burst = PlaceBall(3, {0.0f, -3.0f});
  BallManager::Instance->EnemyShot(burst, burst->GetObject()->GetPosition());
  BallManager::Instance->RemoveBall(burst);
  EXPECT_EQ(BallManager::Instance->shot_enemy_list.size(), 4u);
  StepSeconds(1.15f);
  EXPECT_EQ(DataManager::Instance->hp, 100) << "no shot lands before 1.2 s";
  StepSeconds(0.5f);
  EXPECT_EQ(DataManager::Instance->hp, 100 - 4 * 3) << "four shots of 3";
  EXPECT_TRUE(BallManager::Instance->shot_enemy_list.empty());

  // A second barrage lands after the run has ended: the shots arrive, the HP stays.
  burst = PlaceBall(3, {0.0f, -3.0f});
  BallManager::Instance->EnemyShot(burst, burst->GetObject()->GetPosition());
  BallManager::Instance->RemoveBall(burst);
  GameManager::Instance->game_type = eGameType::TYPE_RESULT;
  StepSeconds(2.0f);
  EXPECT_EQ(DataManager::Instance->hp, 88);
  EXPECT_TRUE(BallManager::Instance->shot_enemy_list.empty());
}

TEST_F(PlayScreen, StagePicturesAndMusicFollowTheFloor)
{
  GameManager* game = GameManager::Instance;
  DataManager* data = DataManager::Instance;
  // The test's 540 × 960 screen shows the first stages' half-size pictures.
  EXPECT_EQ(game->image_stage->sprite.path, "Image/StageSmall/1");
  const int first_track = game->bgm_no;
  EXPECT_GE(first_track, 1);
  EXPECT_LE(first_track, 18);

  data->floor = 10;
  game->ChangeStage(true);
  EXPECT_EQ(game->image_stage->sprite.path, "Image/StageSmall/1");
  game->UpdateFloor();
  EXPECT_EQ(game->bgm_no, first_track) << "the music changes only at floors 1, 11, 21, ...";

  // The big boss of floor 10 dies: the next picture fades in while the floor is still 10.
  game->ChangeStage(false);
  StepSeconds(0.25f);
  EXPECT_EQ(data->floor, 10);
  EXPECT_EQ(game->image_stage->sprite.path, "Image/StageSmall/2");

  data->floor = 11;
  game->UpdateFloor();
  EXPECT_NE(game->bgm_no, first_track);
  game->ChangeStage(true);
  EXPECT_EQ(game->image_stage->sprite.path, "Image/StageSmall/2");
  data->floor = 241;
  game->ChangeStage(true);
  EXPECT_EQ(game->image_stage->sprite.path, "Image/StageSmall/1");
}

TEST(GameRules, HpUpCostTable)
{
  const int costs[] = {200, 460, 793, 1216, 1749, 2413, 3238, 4256, 5506, 7035, 8900};
  for (int hp = 20; hp <= 30; ++hp) {
    EXPECT_EQ(GameManager::GetHpUpScore(hp), costs[hp - 20]) << "hp " << hp;
  }
  // Single precision, the base included: a double power would give 1133323 here.
  EXPECT_EQ(GameManager::GetHpUpScore(56), 1133322);
  EXPECT_LT(GameManager::GetHpUpScore(104), 2147483647);
  EXPECT_EQ(GameManager::GetHpUpScore(105), 2147483647);
  EXPECT_EQ(GameManager::GetHpUpScore(400), 2147483647);
}

TEST_F(PlayScreen, HpColourBoundaries)
{
  struct Case
  {
    int hp, max_hp;
    Color color;
  };
  const Color red{1, 0.2f, 0.2f, 1}, orange{1, 0.5f, 0, 1}, white{1, 1, 1, 1};
  const Case cases[] = {{19, 100, red}, {20, 100, orange}, {50, 100, orange}, {51, 100, white}, {0, 100, red}};
  for (const Case& c : cases) {
    DataManager::Instance->max_hp = c.max_hp;
    DataManager::Instance->hp = c.hp;
    GameManager::Instance->UpdateHp();
    EXPECT_EQ(GameManager::Instance->text_hp->color, c.color) << c.hp << "/" << c.max_hp;
  }
  EXPECT_EQ(GameManager::Instance->text_hp->text, "0 <size=30>/ 100</size>");
}

TEST_F(PlayScreen, AStaleRecordedPartnerIsSkipped)
{
  StartRun();
  ScriptBall* newer = nullptr;
  ScriptBall* older = PlaceBall(3, {-2.0f, -4.0f});
  newer = PlaceBall(3, {2.0f, -4.0f});
  // The newer ball recorded the older one, which then left the field and came back from the
  // pool as another ball (a new life) before the merge step ran.
  newer->collision_list.push_back(older->GetHandle());
  BallManager::Instance->RemoveBall(older);
  // Take balls until the pool hands that very object out again.
  ScriptBall* reused = nullptr;
  for (int i = 0; i < 200 && reused != older; ++i) {
    reused = PlaceBall(3, {-2.0f, -4.5f + 0.01f * static_cast<float>(i % 3)});
    if (reused != older) {
      BallManager::Instance->RemoveBall(reused);
    }
  }
  ASSERT_EQ(reused, older) << "the pool hands the same object out again";
  const int threes = BallsOfSize(3);
  const int merges = BallManager::Instance->merge_count;
  Step(2);
  EXPECT_EQ(BallManager::Instance->merge_count, merges);
  EXPECT_EQ(BallsOfSize(3), threes);
}

TEST_F(PlayScreen, ABallSwaysAndGlowsOnceAFrameInEveryLifeOutOfThePool)
{
  // Balls out of the pool sway and glow in one pass of their own instead of the walk: every life
  // must get one frame's worth a frame, neither twice (walked as well) nor never (left out after
  // going back), and a long stay in the pool must not come out as a burst of sparks.
  for (int life = 0; life < 3; ++life) {
    ScriptBall* ball = PlaceBall(1, {0.0f, 1.0f});
    DisplayObject* portrait = ball->image_chara->GetObject();
    Step(1);
    float swayed = 0.0f;
    for (int i = 0; i < 30; ++i) {
      const float before = portrait->GetLocalRotation();
      Step(1);
      swayed += std::fabs(portrait->GetLocalRotation() - before);
    }
    // 3 degrees either way, one way in 2 s: 0.05 degrees a frame (a little less past a turn).
    EXPECT_NEAR(swayed, 1.5f, 0.15f) << "life " << life;
    StepSeconds(1.0f);
    // 5 sparks a second living 0.6 s (give or take a fifth): about 3 at a time.
    const int sparks = ball->fire_effect->GetLiveCount();
    EXPECT_GE(sparks, 1) << "life " << life;
    EXPECT_LE(sparks, 5) << "life " << life;
    BallManager::Instance->RemoveBall(ball);
    Step(1);
    ASSERT_FALSE(ball->GetObject()->IsActiveSelf()) << "back in the pool";
    StepSeconds(2.0f);
  }
}

TEST_F(PlayScreen, TheNextPreviewShowsTheComingBallOnEveryStartAndAfterARetry)
{
  // This profile has seen the tutorial, so only the run's set-up fills the preview, as on every
  // start after the first.
  BallManager* balls = BallManager::Instance;
  const auto shows_next = [balls] {
    const ScriptShot* preview = balls->script_next_ball;
    ASSERT_NE(preview->image_shot, nullptr);
    EXPECT_FALSE(preview->image_shot->sprite.IsNone());
    EXPECT_EQ(preview->image_shot->sprite, balls->GetSpriteBall(balls->next_no));
    EXPECT_EQ(preview->image_chara->sprite, balls->GetSpriteChara(balls->next_no));
  };
  shows_next();
  StartRun();
  shows_next();
  GameManager::Instance->Init(); // "もう一度"
  Step(2);
  shows_next();
}
