/*
 * Carries a ball from pointer input to the end of its turn: press and drag aim the ball in hand,
 * the release moves it into ball_list, and 0.3 s later EndTurn counts the field down, gives the
 * enemy its turn and calls Play for the next ball. The ball in hand is held by m_ball and stays
 * out of ball_list until it is dropped; is_ready tells whether there is one to aim. LateUpdate
 * steps the listed balls, and a pair that meets comes back through Merge, which fires Shot,
 * removes balls and may add the next size. Init draws the ball that the run's first Play hands
 * out.
 */
#include "game/BallManager.h"

#include "game/DataManager.h"
#include "game/FieldEnemy.h"
#include "game/FieldLayers.h"
#include "game/GameManager.h"
#include "game/ItemManager.h"
#include "game/Launcher.h"
#include "game/ScriptEnemyShot.h"
#include "game/ScriptShot.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TextAhead.h"
#include "platform/layout/Layout.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEvents.h"
#include "presentation/AudioManager.h"
#include "presentation/TextManager.h"
#include "presentation/TransformExtension.h"

#include <algorithm>
#include <cmath>
#include <string>

void BallManager::Awake()
{
  // When registration fails nothing below runs, so this object neither plugs into BallField nor
  // takes over the touch callbacks.
  if (!RegisterInstance()) {
    return;
  }
  BallField::PlugIn(this);
  BindLayout();
  DeclareShownTexts();
  // The field holds far fewer balls than this; the turn's snapshot is as large as the list can
  // grow, so that the countdown never allocates in play.
  ball_list.reserve(MAX_BALLS);
  turn_snapshot.reserve(MAX_BALLS);
  shot_enemy_list.reserve(64);
  // The line fades to alpha 0.3 over 0.6 s and back for as long as it lives, a cycle of 1.2 s.
  // Init and Play show or hide it by its y scale, so they never disturb this fade.
  if (auto* line = m_transform_player_line->GetComponent<Image>()) {
    Tweens::DOFade(line, 0.3f, 0.6f).SetEase(eEase::TYPE_LINEAR).SetLoops(-1, eLoopType::TYPE_YOYO);
  }
}

void BallManager::BindLayout()
{
  DisplayObject* screen = Layout::GetScreenRoot();
  DisplayObject* field = Layout::RequireObject(screen, "field");
  m_transform_player = Layout::RequireObject(field, "m_transform_player");
  m_transform_player_line = Layout::RequireObject(field, "m_transform_player_line");
  m_transform_player_line_continue = Layout::RequireObject(field, "m_transform_player_line_continue");
  script_next_ball = Layout::Require<ScriptShot>(screen, "script_next_ball");
  m_launcher.Bind(m_transform_player, m_transform_player_line, m_transform_player_line_continue);

  // The ten ball and character pictures, entry n - 1 for size n.
  for (int i = 0; i < 10; ++i) {
    sprite_ball[i] = Resources::LoadSprite("Image/Ball/ball_" + std::to_string(i + 1));
    sprite_chara[i] = Resources::LoadSprite("Image/Chara/chara_" + std::to_string(i + 1));
  }

  // The field's touch area: press and drag aim, release drops.
  auto* touch = Layout::Require<PointerEvents>(screen, "field_touch");
  touch->on_down = [this](const PointerEventData&) { OnDrag(); };
  touch->on_drag = [this](const PointerEventData&) { OnDrag(); };
  touch->on_up = [this](const PointerEventData&) { OnDragExit(); };
}

void BallManager::DeclareShownTexts() const
{
  // A locked ball shows its count at the ball's own size, from the smallest a ball pops from to
  // the largest it swells to: sizes no label on the title has.
  Engine* engine = Engine::Get();
  const FieldLayers* layers = FieldLayers::Get();
  if (engine == nullptr || layers == nullptr) {
    return;
  }
  float low = 1.0f;
  float high = 1.0f;
  ScriptBall::GetScaleRange(low, high);
  std::vector<ShownText> texts;
  for (const char* name : {"Ball", "BallContinue"}) {
    texts.push_back({.pooled = name,
                     .label = "text_count",
                     .layer = layers->GetCanvas(),
                     .characters = "0123456789",
                     .shrink = low,
                     .swell = high,
                     .new_sizes = true});
  }
  engine->GetTextAhead().Declare(std::move(texts));
}

Sprite BallManager::GetSpriteBall(int index) const
{
  // Sizes count from 1 and the array from 0, so size 10 reads entry 9. Size 0, which Continue
  // gives its ball, yields the empty sprite.
  return index >= 1 && index <= 10 ? sprite_ball[index - 1] : Sprite{};
}

Sprite BallManager::GetSpriteChara(int index) const
{
  return index >= 1 && index <= 10 ? sprite_chara[index - 1] : Sprite{};
}

bool BallManager::IsOnField(const ScriptBall* ball) const
{
  // The ball in hand is not on the field by this test; OnDragExit lists it when it drops.
  return std::find(ball_list.begin(), ball_list.end(), ball) != ball_list.end();
}

void BallManager::Init()
{
  ObjectPool* pool = ObjectPool::Get();
  // The delayed call goes first: left alive, a drop from the old run would end a turn or deal a
  // ball in the new one.
  m_tween_turn.Kill();
  // The ball in hand is not in ball_list, so the loop below would miss it.
  if (m_ball != nullptr) {
    m_ball->ResetLock(false);
    pool->Return(m_ball->GetObject());
    m_ball = nullptr;
    m_transform_ball = nullptr;
  }
  for (ScriptBall* ball : ball_list) {
    if (ball == nullptr) {
      continue;
    }
    // RemoveBall would erase from the list being walked, so its two other steps are done here and
    // the list is cleared afterwards.
    ball->ResetLock(false);
    pool->Return(ball->GetObject());
  }
  ball_list.clear();
  for (ScriptEnemyShot* shot : shot_enemy_list) {
    if (shot == nullptr) {
      continue;
    }
    // Both tweens stop before the shot goes back, so neither can act on an object already in the
    // pool.
    shot->tween_shot.Kill();
    shot->tween_shot2.Kill();
    pool->Return(shot->GetObject());
  }
  shot_enemy_list.clear();

  TransformExtension::SetLocalPosX(m_transform_player, 0.0f);
  m_transform_player_line->SetLocalScale({1.0f, 0.0f, 1.0f});
  m_transform_player_line_continue->SetActive(false);
  // Play returns at once while is_ready is set, so it must be cleared for the new run's first ball
  // to come.
  is_ready = false;
  is_drag = false;
  NextBall(true);
}

ScriptBall::eBallType BallManager::GetRandomBallType() const
{
  const DataManager* data = DataManager::Instance;
  // The upper bound is excluded, so r is 1 to 100: 77% normal, 10% score, 5% bomb, 8% heal. Adding
  // to r shifts the bands and only trades normal for heal: +2 gives 75/10/5/10 and +7 gives
  // 70/10/5/15.
  int r = Random::Range(1, 101);
  const float ratio = static_cast<float>(data->hp) / static_cast<float>(data->max_hp);
  // Both the share and the absolute HP must be low. 8 of 40 HP adds 7; 10 of 40 is a ratio of 0.25
  // and adds 2; 30 of 100 adds nothing, because 30 is above 20.
  if (data->hp <= 10 && ratio <= 0.2f) {
    r += 7;
  } else if (ratio <= 0.5f && data->hp <= 20) {
    r += 2;
  }
  if (r < 78) {
    return ScriptBall::eBallType::TYPE_NORMAL;
  }
  if (r <= 87) {
    return ScriptBall::eBallType::TYPE_SCORE;
  }
  if (r <= 92) {
    return ScriptBall::eBallType::TYPE_BOMB;
  }
  return ScriptBall::eBallType::TYPE_HEAL;
}

void BallManager::NextBall(bool init)
{
  // The upper bound is excluded: dealt balls are size 1 to 5, and larger ones come only from
  // merges.
  next_no = Random::Range(1, 6);
  next_ball_type = init ? ScriptBall::eBallType::TYPE_NORMAL : GetRandomBallType();
  script_next_ball->SetData(GetSpriteBall(next_no), GetSpriteChara(next_no), next_ball_type);
  TransformExtension::DOScaleFromTo(script_next_ball->GetObject(), 0.5f, 1.0f, 0.1f, 0.0f)
      .SetEase(eEase::TYPE_OUT_BACK);
}

void BallManager::Play(bool first)
{
  if (is_ready) {
    return;
  }
  if (first) {
    Tweens::DOScaleY(m_transform_player_line, 1.0f, 0.2f);
  }
  DisplayObject* object = ObjectPool::Get()->Take("Ball");
  // With no object from the pool, is_ready stays false and the previewed ball is kept, so a later
  // Play can still deal it.
  if (object == nullptr) {
    return;
  }
  m_ball = object->GetComponent<ScriptBall>();
  m_transform_ball = object;
  const Vec3 launcher = m_transform_player->GetPosition();
  // The previewed size and kind are used here, before NextBall overwrites them with the following
  // ball's.
  m_ball->SetData(id, next_no, {launcher.x, launcher.y - 0.1f}, true, next_ball_type);
  id += 1;
  NextBall(false);
  is_ready = true;
  is_drag = false;
  // A finger held still may send no further drag event. Without this call is_drag would stay false
  // and OnDragExit would ignore its release.
  if (Input::Get() != nullptr && Input::Get()->IsPressed()) {
    OnDrag();
  }
}

void BallManager::OnDrag()
{
  GameManager* game = GameManager::Instance;
  if (game->IsGameType(GameManager::eGameType::TYPE_TITLE)) {
    game->Play();
    return;
  }
  if (!is_ready || !game->IsGameType(GameManager::eGameType::TYPE_PLAY)) {
    return;
  }
  is_drag = true;
  m_launcher.Aim(m_transform_ball);
}

void BallManager::OnDragExit()
{
  // Play clears is_drag for each ball it deals, so a release counts only if OnDrag has aimed since
  // then.
  if (!is_ready || !GameManager::Instance->IsGameType(GameManager::eGameType::TYPE_PLAY) || !is_drag) {
    return;
  }
  is_drag = false;
  // The ball lands where the finger let go, even if its follow tween had a frame left.
  m_launcher.Release();
  ScriptBall* dropped = m_ball;
  // Listed before SetDrop, so IsOnField already holds for the ball while its drop begins.
  ball_list.push_back(dropped);
  dropped->SetDrop();
  drop_count += 1;
  is_ready = false;
  m_ball = nullptr;
  m_transform_ball = nullptr;

  // The continue ball costs no turn: EndTurn is skipped, so no ball counts down and the enemy does
  // not act.
  if (dropped->GetBallType() == ScriptBall::eBallType::TYPE_CONTINUE) {
    m_transform_player_line_continue->SetActive(false);
    m_tween_turn = Tweens::DelayedCall(0.3f, [this] { Play(false); });
    return;
  }
  m_tween_turn = Tweens::DelayedCall(0.3f, [this] { EndTurn(); });
}

void BallManager::EndTurn()
{
  // Every ball on the field now counts down once, in field order; a ball that bursts leaves the
  // list, so walk a copy taken at this moment and skip balls that are gone by their turn.
  turn_snapshot = ball_list;
  for (ScriptBall* ball : turn_snapshot) {
    if (ball != nullptr && IsOnField(ball) && !ball->IsMuteki()) {
      ball->AddCount();
    }
  }
  // The enemy acts after the countdown, so whatever NextTurn does to a ball comes too late for
  // this turn's count.
  FieldEnemy::Get()->NextTurn();
  Play(false);
}

void BallManager::Merge(ScriptBall* script_ball_from, ScriptBall* script_ball_to)
{
  // Only the from ball is tested, so a continue ball has to be passed as script_ball_from.
  const bool continue_ball = script_ball_from->GetBallType() == ScriptBall::eBallType::TYPE_CONTINUE;
  const Vec3 from_pos = script_ball_from->GetObject()->GetPosition();
  const Vec3 to_pos = script_ball_to->GetObject()->GetPosition();
  // An ordinary pair merges at its midpoint: x 1 and x 3 give 2. The continue ball strikes where
  // its target is.
  const Vec3 p = continue_ball ? to_pos : Vec3{(from_pos.x + to_pos.x) * 0.5f, (from_pos.y + to_pos.y) * 0.5f, 0.0f};
  const int v = script_ball_from->GetValue();
  merge_count += 1;
  ObjectPool* pool = ObjectPool::Get();
  pool->Take("_2D_Guard_01", p, 1.0f);
  pool->Take("slash_3", p, 1.0f);

  int heal = 0;
  int s = 0;
  int bomb = 0;
  // Heal and score add up ball sizes, while bomb counts balls: two heal balls of size 4 give 8,
  // two bomb balls give 2 whatever their size.
  for (const ScriptBall* ball : {script_ball_from, script_ball_to}) {
    switch (ball->GetBallType()) {
    case ScriptBall::eBallType::TYPE_HEAL: heal += ball->GetValue(); break;
    case ScriptBall::eBallType::TYPE_SCORE: s += ball->GetValue(); break;
    case ScriptBall::eBallType::TYPE_BOMB: bomb += 1; break;
    default: break;
    }
  }
  if (s > 0) {
    AudioManager::Instance->PlaySE("se_score", 0.0f);
    // One score ball of size 3 passes 9 and 0.65; a pair of them, s = 6, passes 15 and 0.8.
    ItemManager::Instance->AddItem(p, 2 * s + 3, 0.05f * s + 0.5f);
  }
  // Shot must run before the removals: it reads the target's size and walks ball_list, where both
  // merging balls still count for the bomb.
  Shot(script_ball_to, p, heal, bomb);

  // The continue ball stays on the field and only its target goes, with no next size born.
  if (continue_ball) {
    RemoveBall(script_ball_to);
    return;
  }
  RemoveBall(script_ball_from);
  RemoveBall(script_ball_to);
  // Two 9s still make a 10, but two 10s have no successor and pay out in items instead.
  if (v < 10) {
    AddBall(v + 1, p);
    return;
  }
  AudioManager::Instance->PlaySE("se_score", 0.0f);
  ItemManager::Instance->AddItem(p, 5, 0.5f);
  ItemManager::Instance->AddItem(p, 10, 1.0f);
  ItemManager::Instance->AddItem(p, 15, 1.5f);
  pool->Take("flare_lv2", p, 2.0f);
  pool->Take("_2D_Firework_01", p, 3.0f);
  AudioManager::Instance->PlaySE("se_10_break", 0.0f);
}

void BallManager::Shot(ScriptBall* script_ball, Vec3 p, int heal, int bomb)
{
  ObjectPool* pool = ObjectPool::Get();
  if (bomb > 0) {
    AudioManager::Instance->PlaySE("se_bomb", 0.0f);
    for (size_t i = 0; i < ball_list.size(); ++i) {
      ScriptBall* ball = ball_list[i];
      // Balls up to and including the merged size fire. With sizes 2, 3, 3 and 5 on the field, a
      // merge of two size 3 bombs skips the 5 and gets two shots from each other ball: 6, plus the
      // 3 ordinary shots below.
      if (ball == nullptr || ball->GetValue() > script_ball->GetValue()) {
        continue;
      }
      for (int k = 0; k < bomb; ++k) {
        if (DisplayObject* shot = pool->Take("Shot")) {
          shot->GetComponent<ScriptShot>()->SetShot(ball, true);
        }
      }
      pool->Take("Flash_round_ellow", ball->GetObject()->GetPosition(), 1.0f);
    }
  }
  for (int k = 0; k < script_ball->GetValue(); ++k) {
    if (DisplayObject* shot = pool->Take("Shot")) {
      shot->GetComponent<ScriptShot>()->SetShot(script_ball, false);
    }
  }
  if (heal <= 0) {
    return;
  }
  DisplayObject* orb = pool->Take("Heal");
  if (orb == nullptr) {
    return;
  }
  FieldLayers::Get()->SetCanvasFw(orb);
  orb->SetPosition(p);
  const Vec3 t = GameManager::Instance->GetPlayerPosition();
  // The HP comes when the orb arrives, 0.4 to 0.6 s after the merge, at the player position read
  // at launch. The heal is passed on as negative damage.
  Tweens::DOMove(orb, t, Random::Range(0.4f, 0.6f))
      .SetEase(eEase::TYPE_IN_QUAD)
      .BindLife(orb)
      .OnComplete([orb, t, heal] {
        ObjectPool::Get()->Return(orb);
        TextManager::Instance->SetText(heal, t.XY(), TextManager::eTextType::TYPE_HEAL);
        ObjectPool::Get()->Take("_2D_PickItem_03", t, 1.0f);
        GameManager::Instance->TakeDamage(-heal);
        AudioManager::Instance->PlaySE("se_heal", 0.0f);
      });
}

void BallManager::AddBall(int value, Vec3 p)
{
  AudioManager::Instance->PlaySE("se_gattai", 0.0f);
  DisplayObject* object = ObjectPool::Get()->Take("Ball");
  if (object == nullptr) {
    return;
  }
  auto* ball = object->GetComponent<ScriptBall>();
  // Merged balls below size 6 are always normal; from 6 up the kind is drawn, with the odds for
  // low HP included.
  const ScriptBall::eBallType kind = value >= 6 ? GetRandomBallType() : ScriptBall::eBallType::TYPE_NORMAL;
  ball->SetData(id, value, p.XY(), false, kind);
  id += 1;
  ball_list.push_back(ball);
}

void BallManager::RemoveBall(ScriptBall* ball)
{
  ball->ResetLock(false);
  auto it = std::find(ball_list.begin(), ball_list.end(), ball);
  // A ball that is not listed still goes back to the pool. Callers must read what they need from
  // the ball first, as Merge does with its size and position.
  if (it != ball_list.end()) {
    ball_list.erase(it);
  }
  ObjectPool::Get()->Return(ball->GetObject());
}

void BallManager::EnemyShot(ScriptBall* script_ball, Vec3 p)
{
  ObjectPool* pool = ObjectPool::Get();
  pool->Take("_2D_DarkMagic_01", p, 2.0f);
  AudioManager::Instance->PlaySE("se_enemy_attack", 0.0f);
  FieldEnemy* enemy = FieldEnemy::Get();
  const Vec3 e = enemy->GetPicturePosition();
  const int atk = enemy->GetAtk();
  for (int i = 0; i < atk; ++i) {
    DisplayObject* object = pool->Take("EnemyShot");
    if (object == nullptr) {
      continue;
    }
    auto* shot = object->GetComponent<ScriptEnemyShot>();
    // Listed before it is launched, so Init and AllRemoveEnemyShot can find it from the start.
    shot_enemy_list.push_back(shot);
    const Vec3 q{e.x + Random::Range(-2.0f, 2.0f), e.y + 2.0f, e.z};
    // The last argument grows by 0.05 a shot: an attack of 10 passes 0 up to 0.45.
    shot->SetEnemyShot(script_ball, p, q, static_cast<float>(i) * 0.05f);
  }
  enemy->AttackAnimation(FieldEnemy::eAttackType::TYPE_DANMAKU);
}

void BallManager::RemoveEnemyShot(ScriptEnemyShot* script_enemy_shot)
{
  auto it = std::find(shot_enemy_list.begin(), shot_enemy_list.end(), script_enemy_shot);
  if (it != shot_enemy_list.end()) {
    shot_enemy_list.erase(it);
  }
  ObjectPool::Get()->Return(script_enemy_shot->GetObject());
}

void BallManager::AllRemoveEnemyShot()
{
  // Unlike Init, this does not return the shots itself; each is told to run RemoveEffect and
  // leaves the list at once, so a later Init no longer reaches it.
  for (ScriptEnemyShot* shot : shot_enemy_list) {
    if (shot != nullptr) {
      shot->RemoveEffect();
    }
  }
  shot_enemy_list.clear();
}

ScriptBall* BallManager::GetRandomBall()
{
  if (ball_list.empty()) {
    return nullptr;
  }
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int position = Random::Range(0, static_cast<int>(ball_list.size()));
    ScriptBall* ball = ball_list[static_cast<size_t>(position)];
    // The draw covers the whole list but only positions 0 to 10 pass. With 22 balls and no locks
    // each draw has an even chance, so all four miss 1 time in 16, and callers must expect null on
    // a full field too.
    if (ball != nullptr && !ball->GetLock() && position <= 10) {
      return ball;
    }
  }
  return nullptr;
}

void BallManager::ResetLock()
{
  for (size_t i = 0; i < ball_list.size(); ++i) {
    if (ScriptBall* ball = ball_list[i]) {
      // Passes true, where the paths that take a ball away pass false. The ball in hand is not
      // reached from here.
      ball->ResetLock(true);
    }
  }
}

void BallManager::Continue()
{
  ObjectPool* pool = ObjectPool::Get();
  // The ball in hand is given up, but the previewed one is untouched: Play deals it after the
  // continue ball drops.
  if (m_ball != nullptr) {
    m_ball->ResetLock(false);
    pool->Return(m_ball->GetObject());
  }
  DisplayObject* object = pool->Take("BallContinue");
  m_ball = object != nullptr ? object->GetComponent<ScriptBall>() : nullptr;
  m_transform_ball = object;
  if (m_ball != nullptr) {
    const Vec3 launcher = m_transform_player->GetPosition();
    m_ball->SetData(id, 0, {launcher.x, launcher.y - 0.2f}, true, ScriptBall::eBallType::TYPE_CONTINUE);
    id += 1;
  }
  m_transform_player_line_continue->SetActive(true);
  ResetLock();
}

void BallManager::LateUpdate()
{
  if (!GameManager::Instance->IsGameType(GameManager::eGameType::TYPE_PLAY)) {
    return;
  }
  // Merges remove and append entries while we walk, so some balls wait for the next frame.
  for (size_t i = 0; i < ball_list.size(); ++i) {
    if (ScriptBall* ball = ball_list[i]) {
      ball->SendUpdate();
    }
  }
}
