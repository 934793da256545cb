#include "game/ScriptBall.h"

#include "game/BallField.h"
#include "game/FieldEnemy.h"
#include "game/FieldLayers.h"
#include "game/GameManager.h"
#include "platform/core/Time.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/Image.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Resources.h"
#include "platform/render/Text.h"
#include "platform/render/Trail.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/FrameSystem.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "presentation/ImageExtension.h"
#include "presentation/TransformExtension.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
constexpr float MIN_BADGE_SCALE = 1.25f; // the item badge on the screen, at least as on a ball of 1.25
constexpr float SCALE_BY_SIZE[10] = {0.8f, 1.0f, 1.3f, 1.6f, 1.9f, 2.3f, 2.7f, 3.1f, 3.6f, 4.1f};
// A new ball pops from this scale to its own, past it by up to a tenth of the way (out-back).
constexpr float POP_FROM_SCALE = 0.5f;
constexpr float POP_OVERSHOOT = 0.1f;

template <class T> T* ChildComponent(DisplayObject* root, const char* name)
{
  DisplayObject* child = root->FindDeep(name);
  return child != nullptr ? child->GetComponent<T>() : nullptr;
}

const char* ItemIconPath(ScriptBall::eBallType type)
{
  switch (type) {
  case ScriptBall::eBallType::TYPE_HEAL: return "Image/Item/item_heal";
  case ScriptBall::eBallType::TYPE_SCORE: return "Image/Item/item_score";
  case ScriptBall::eBallType::TYPE_BOMB: return "Image/Item/item_bomb";
  default: return nullptr;
  }
}
} // namespace

// The balls out of the pool, stepped together once a frame right after the scene's Update walk:
// their portraits' sway and their glow (StepLooks). A ball's own Update leaves the walk while it
// is out, so that a field of resting balls costs one pass down a list, not a walk entry and a
// call for every ball. Only what a ball shows is stepped here, and nothing in the walk reads it,
// so the pass may come after it.
class ScriptBall::LooksPass final : public FrameSystem
{
public:
  /// A ball taken from the pool joins (again: nothing); the pass registers with the current
  /// scene when its first ball joins.
  static void Join(ScriptBall* ball);
  /// A ball going back to the pool, or destroyed, leaves; false if it was not among them. The
  /// pass leaves its scene with its last ball.
  static bool Leave(ScriptBall* ball);

  eFramePhase GetPhase() const override { return eFramePhase::TYPE_UPDATE; }
  void Step() override { StepLooksOfAll(m_balls); }

private:
  static constexpr size_t MOST_BALLS = 256; // more than a field holds: taking a ball never allocates

  LooksPass() { m_balls.reserve(MOST_BALLS); }
  static LooksPass& Get()
  {
    static LooksPass looks;
    return looks;
  }

  std::vector<ScriptBall*> m_balls; // in no particular order
  Scene* m_scene = nullptr;
};

void ScriptBall::LooksPass::Join(ScriptBall* ball)
{
  LooksPass& looks = Get();
  if (ball->m_out_place != NOT_OUT) {
    return;
  }
  Scene* scene = Scene::GetCurrent();
  if (scene != looks.m_scene) {
    looks.m_scene = scene;
    scene->AddSystem(&looks);
  }
  ball->m_out_place = looks.m_balls.size();
  looks.m_balls.push_back(ball);
}

bool ScriptBall::LooksPass::Leave(ScriptBall* ball)
{
  const size_t place = ball->m_out_place;
  if (place == NOT_OUT) {
    return false;
  }
  LooksPass& looks = Get();
  looks.m_balls[place] = looks.m_balls.back();
  looks.m_balls[place]->m_out_place = place;
  looks.m_balls.pop_back();
  ball->m_out_place = NOT_OUT;
  if (looks.m_balls.empty() && looks.m_scene != nullptr) {
    looks.m_scene->RemoveSystem(&looks);
    looks.m_scene = nullptr;
  }
  return true;
}

float ScriptBall::GetScale(int value)
{
  return value >= 1 && value <= 10 ? SCALE_BY_SIZE[value - 1] : 1.0f;
}

void ScriptBall::GetScaleRange(float& low, float& high)
{
  const auto [smallest, largest] = std::minmax_element(std::begin(SCALE_BY_SIZE), std::end(SCALE_BY_SIZE));
  low = std::min(*smallest, POP_FROM_SCALE);
  high = *largest + POP_OVERSHOOT * (*largest - POP_FROM_SCALE);
}

void ScriptBall::Awake()
{
  m_transform = GetObject();
  m_rididbody_2d = m_transform->GetComponent<RigidBody2D>();
  circle_collider_2d = m_transform->GetComponent<CircleCollider2D>();
  trail_render = m_transform->GetComponent<Trail>();
  image_ball = ChildComponent<Image>(m_transform, "image_ball");
  image_chara = ChildComponent<Image>(m_transform, "image_chara");
  image_item = ChildComponent<Image>(m_transform, "image_item");
  image_lock = ChildComponent<Image>(m_transform, "image_lock");
  text_count = ChildComponent<Text>(m_transform, "text_count");
  fire_effect = m_transform->GetComponent<ParticleEffect>(); // on the ball itself: one object for the walk
  if (fire_effect != nullptr) {
    // The glow is stepped with the sway (StepLooks): one call a frame for the ball.
    fire_effect->SetDriven(true);
  }
  collision_list.reserve(8);
  // Room among the ball's children for the lock's ripples and the aim reticle; the ripples are
  // built here, with the ball (two: a ball can be locked and freed again while one still fades).
  m_transform->ReserveChildren(m_transform->GetChildCount() + 3);
  if (image_lock != nullptr) {
    ImageExtension::PrepareSpread(image_lock, false, 2);
  }
  if (image_chara != nullptr) {
    m_sway_base = image_chara->GetObject()->GetLocalRotation();
    image_chara->GetObject()->SetLocalRotation(m_sway_base + SWAY_DEGREES);
  }
  SetHook(eHook::TYPE_LATE_UPDATE, false); // only a locked ball has work after the updates
}

ScriptBall::~ScriptBall()
{
  LooksPass::Leave(this); // the object is going: its walk counts go with it
}

void ScriptBall::OnTakenFromPool()
{
  if (m_transform == nullptr) {
    m_transform = GetObject(); // taken before it woke: Awake finds the rest
  }
  LooksPass::Join(this);
  SetHook(eHook::TYPE_UPDATE, false);
}

void ScriptBall::OnReturnedToPool()
{
  if (LooksPass::Leave(this)) {
    SetHook(eHook::TYPE_UPDATE, true); // in the walk again, for a life outside the pool
  }
}

void ScriptBall::StepLooksOfAll(const std::vector<ScriptBall*>& balls)
{
  for (ScriptBall* ball : balls) {
    // Switched off on its own (not put back), a ball keeps still, as it would in the walk.
    if (ball->enabled && ball->m_transform->IsActiveSelf()) {
      ball->StepLooks();
    }
  }
}

void ScriptBall::StepLooks()
{
  // The portrait sways SWAY_DEGREES either way, evenly, one way per SWAY_SECONDS, on the game
  // clock (a pooled ball's sway waits with it).
  const float dt = Time::GetDeltaTime();
  if (image_chara != nullptr && dt > 0.0f) {
    m_sway_time += dt;
    if (m_sway_time >= 2.0f * SWAY_SECONDS) {
      m_sway_time = std::fmod(m_sway_time, 2.0f * SWAY_SECONDS);
    }
    const float t = m_sway_time < SWAY_SECONDS ? m_sway_time / SWAY_SECONDS : 2.0f - m_sway_time / SWAY_SECONDS;
    image_chara->GetObject()->SetLocalRotation(m_sway_base + SWAY_DEGREES * (1.0f - 2.0f * t));
  }
  // The glow last: most frames it is one look at the clock, and the call ends the frame's work.
  if (fire_effect != nullptr && fire_effect->enabled) {
    fire_effect->Step();
  }
}

void ScriptBall::LateUpdate()
{
  // The lock count stays upright while its ball rolls: it is the number the player watches.
  if (is_lock && text_count != nullptr) {
    text_count->GetObject()->SetRotation(0.0f);
  }
}

void ScriptBall::SetData(int id, int value, Vec2 pos, bool init, eBallType ball_type)
{
  if (trail_render != nullptr) {
    trail_render->SetEmitting(false);
  }
  collision_list.clear();
  ResetLock(false);

  m_id = id;
  m_value = value;
  is_ready = true;
  FieldLayers::Get()->SetCanvas(m_transform);
  m_transform->SetPosition({pos.x, pos.y, 0.0f});
  m_ball_type = ball_type;

  const float s = GetScale(value);
  if (m_ball_type != eBallType::TYPE_CONTINUE) {
    if (fire_effect != nullptr) {
      fire_effect->start_size = s * 0.5f;
    }
  }
  TransformExtension::DOScaleFromTo(m_transform, POP_FROM_SCALE, s, 0.1f, 0.0f).SetEase(eEase::TYPE_OUT_BACK);
  if (m_ball_type != eBallType::TYPE_CONTINUE && image_item != nullptr) {
    const char* icon = ItemIconPath(m_ball_type);
    image_item->GetObject()->SetActive(icon != nullptr);
    if (icon != nullptr) {
      image_item->sprite = Resources::LoadSprite(icon);
      // Small balls keep a badge big enough to read; from size 3 on it grows with the ball.
      const float badge = std::max(1.0f, MIN_BADGE_SCALE / s);
      image_item->GetObject()->SetLocalScale({badge, badge, 1.0f});
    }
  }
  if (m_ball_type != eBallType::TYPE_CONTINUE) {
    if (image_chara != nullptr) {
      image_chara->sprite = BallField::Get()->GetSpriteChara(value);
    }
    if (image_ball != nullptr) {
      image_ball->sprite = BallField::Get()->GetSpriteBall(value);
    }
  }

  if (init) {
    circle_collider_2d->enabled = false;
    if (trail_render != nullptr) {
      trail_render->start_width = s * 0.25f;
    }
    m_rididbody_2d->SetGravityScale(0.0f);
    m_rididbody_2d->SetVelocity({0, 0});
    return;
  }
  circle_collider_2d->enabled = true;
  m_rididbody_2d->SetGravityScale(1.0f);
  is_ready = false;
  // A slight hop where the merge happened: a force over one step, not an impulse.
  m_rididbody_2d->AddForce({0.0f, 10.0f});
}

void ScriptBall::SetDrop()
{
  AudioManager::Instance->PlaySE("se_ball_exit", 0.0f);
  circle_collider_2d->enabled = true;
  if (trail_render != nullptr) {
    trail_render->SetEmitting(true);
  }
  m_rididbody_2d->SetGravityScale(1.0f);
  m_rididbody_2d->AddImpulse(DROP_IMPULSE);
  muteki_time = 0.1f;
  if (m_ball_type == eBallType::TYPE_CONTINUE) {
    is_ready = false;
    // The continue ball vanishes one second after it is dropped, in this life only.
    Tweens::DelayedCall(1.0f, [this] { BallField::Get()->RemoveBall(this); }).BindLife(GetObject());
  }
}

void ScriptBall::OnCollisionEnter(DisplayObject* other)
{
  if (trail_render != nullptr && trail_render->IsEmitting()) {
    trail_render->SetEmitting(false);
  }
  is_ready = false;
  if (other == nullptr || !other->CompareTag("Ball")) {
    return;
  }
  const ScriptBall* ball = other->GetComponent<ScriptBall>();
  // Of two touching equal balls only the newer one records, so each pair merges once.
  if (ball != nullptr && ball->m_value == m_value && ball->m_id < m_id) {
    RecordPartner(other);
  }
}

void ScriptBall::OnTriggerEnter(DisplayObject* other)
{
  // Only the continue ball's trigger collects the balls it passes through.
  if (m_ball_type != eBallType::TYPE_CONTINUE || other == nullptr || !other->CompareTag("Ball")) {
    return;
  }
  AudioManager::Instance->PlaySE("se_enemy_break", 0.0f);
  RecordPartner(other);
}

void ScriptBall::RecordPartner(DisplayObject* other)
{
  const PoolHandle handle = ObjectPool::GetHandle(other);
  for (const PoolHandle& h : collision_list) {
    if (h == handle) {
      return; // touching again in the same frame is still one partner
    }
  }
  collision_list.push_back(handle);
}

void ScriptBall::SendUpdate()
{
  if (is_ready) {
    return;
  }
  muteki_time -= Time::GetDeltaTime();
  if (!collision_list.empty()) {
    BallField* manager = BallField::Get();
    // A partner that left the field or started another life since it touched is skipped.
    auto resolve = [manager](PoolHandle h) -> ScriptBall* {
      DisplayObject* o = ObjectPool::Resolve(h);
      ScriptBall* b = o != nullptr ? o->GetComponent<ScriptBall>() : nullptr;
      return b != nullptr && manager->IsOnField(b) ? b : nullptr;
    };
    if (m_ball_type == eBallType::TYPE_CONTINUE) {
      // Index loop: a merge may not touch this list, but keep it plain and safe.
      for (size_t i = 0; i < collision_list.size(); ++i) {
        if (ScriptBall* partner = resolve(collision_list[i])) {
          manager->Merge(this, partner);
        }
      }
    } else {
      for (const PoolHandle& h : collision_list) {
        if (ScriptBall* partner = resolve(h)) {
          manager->Merge(this, partner);
          break; // this ball has left the field; further partners are dropped
        }
      }
    }
    collision_list.clear();
    return;
  }
  if (muteki_time > 0.0f) {
    return;
  }
  GameManager* game = GameManager::Instance;
  const float y = m_transform->GetPosition().y;
  if (y >= game->dead_line && !is_over) {
    ImageExtension::Spread(game->image_dead_line, 3.0f, 1.0f, false, false);
    LockOn(true);
  } else if (y < game->dead_line && is_over) {
    ResetLock(true);
  }
}

void ScriptBall::LockOn(bool over)
{
  AudioManager::Instance->PlaySE("se_lock_on", 0.0f);
  if (over) {
    lock_count = 1;
    muteki_time = 0.3f;
    FieldEnemy::Get()->AttackAnimation(FieldEnemy::eAttackType::TYPE_LOCKON);
  } else {
    lock_count = 10;
  }
  if (DisplayObject* aim = ObjectPool::Get()->Take("_2D_Aim_01", m_transform->GetPosition(), 2.0f)) {
    aim->SetParent(m_transform, false);
    aim->SetLocalPosition({0, 0, 0});
  }
  is_over = over;
  is_lock = true;
  SetHook(eHook::TYPE_LATE_UPDATE, true);
  if (image_lock != nullptr) {
    image_lock->GetObject()->SetActive(true);
  }
  UpdateCount();
}

void ScriptBall::UpdateCount()
{
  tween_lock_count.Kill();
  if (text_count == nullptr) {
    return;
  }
  text_count->SetAlpha(1.0f);
  if (lock_count <= 1) {
    text_count->color = {1, 0, 0, 1};
    tween_lock_count =
        Tweens::DOFade(text_count, 0.2f, 0.1f).SetEase(eEase::TYPE_LINEAR).SetLoops(-1, eLoopType::TYPE_YOYO);
    AudioManager::Instance->PlaySE("se_count_down", 0.0f);
  } else if (lock_count <= 3) {
    text_count->color = {1, 0, 0, 1};
    tween_lock_count =
        Tweens::DOFade(text_count, 0.5f, 0.3f).SetEase(eEase::TYPE_LINEAR).SetLoops(-1, eLoopType::TYPE_YOYO);
  } else {
    text_count->color = {0.2f, 0.2f, 0.2f, 1};
    tween_lock_count =
        Tweens::DOFade(text_count, 0.6f, 0.7f).SetEase(eEase::TYPE_LINEAR).SetLoops(-1, eLoopType::TYPE_YOYO);
  }
  text_count->SetText(std::to_string(lock_count));
}

void ScriptBall::AddCount()
{
  if (!is_lock) {
    return;
  }
  lock_count -= 1;
  if (lock_count > 0) {
    UpdateCount();
    return;
  }
  BallField::Get()->EnemyShot(this, m_transform->GetPosition());
  BallField::Get()->RemoveBall(this);
}

void ScriptBall::ResetLock(bool effect)
{
  if (effect && is_lock) {
    AudioManager::Instance->PlaySE("se_lock_off", 0.0f);
    if (image_lock != nullptr) {
      ImageExtension::Spread(image_lock, 2.0f, 1.0f, false, true);
    }
    ObjectPool::Get()->Take("EffectShield", m_transform->GetPosition(), 1.0f);
  }
  is_lock = false;
  SetHook(eHook::TYPE_LATE_UPDATE, false);
  is_over = false;
  lock_count = 10;
  tween_lock_count.Kill();
  if (image_lock != nullptr && image_lock->GetObject()->IsActiveSelf()) {
    image_lock->GetObject()->SetActive(false);
  }
  // The aim reticle rides on the ball; it goes back to the pool with the lock.
  for (size_t i = m_transform->GetChildCount(); i-- > 0;) {
    DisplayObject* child = m_transform->GetChild(i);
    if (child->GetName() == "_2D_Aim_01") {
      ObjectPool::Get()->Return(child);
    }
  }
}
