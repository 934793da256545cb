#include "enemy/EnemyManager.h"

#include "enemy/EnemyNameTable.h"
#include "enemy/ScriptEnemyLogDetail.h"
#include "game/BallManager.h"
#include "game/CommonLib.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/ItemManager.h"
#include "game/ScriptBall.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TextAhead.h"
#include "platform/layout/Layout.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Resources.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"
#include "presentation/ImageExtension.h"
#include "presentation/TextManager.h"
#include "presentation/TransformExtension.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {
constexpr const char* WARNING_TEXT = "WARNING　WARNING　WARNING　WARNING　WARNING　WARNING　WARNING　WARNING　WARNING　"
                                     "WARNING　WARNING";
constexpr const char* DANGER_TEXT =
    "DANGER　DANGER　DANGER　DANGER　DANGER　DANGER　DANGER　DANGER　DANGER　DANGER　DANGER";
constexpr Color MID_BOSS_COLOR = Color::Bytes(255, 235, 4);
constexpr Color BIG_BOSS_COLOR = Color::Bytes(255, 0, 0);
constexpr Color ATK_DANGER_COLOR = Color::Bytes(255, 51, 51);
constexpr float ENEMY_HEIGHT = 350.0f;
constexpr float BOSS_HEIGHT = 380.0f;
constexpr Color LOG_NORMAL_COLOR = Color::Bytes(255, 255, 255);
constexpr Color LOG_LOCKON_COLOR = Color::Bytes(236, 225, 48);
constexpr Color LOG_DANMAKU_COLOR = Color::Bytes(179, 132, 199);
constexpr Color COUNT_WARNING_COLOR = Color::Bytes(255, 0, 0);

// The number a monster picture is named by; 0 when the name is not a number.
int SpriteNumber(const Sprite& sprite)
{
  int number = 0;
  const char* begin = sprite.name.data();
  const char* end = begin + sprite.name.size();
  const auto [last, error] = std::from_chars(begin, end, number);
  return error == std::errc() && last == end ? number : 0;
}
} // namespace

EnemyManager::EnemyManager()
{
  boss_name = EnemyNameTable::Load("Data/boss_names.txt", BOSS_COUNT);
  enemy_name = EnemyNameTable::Load("Data/monster_names.txt", ENEMY_COUNT);
  // Lines live 2.2 s and actions come at most once per drop, so a few slots cover play.
  log_list.reserve(16);
}

void EnemyManager::Awake()
{
  if (!RegisterInstance()) {
    return;
  }
  FieldEnemy::PlugIn(this);
  BindLayout();
  LoadSprites();
  // The enemy's ripples at an attack and at its death, built before play needs them; the log
  // holds at most the pool's lines at once.
  ImageExtension::PrepareSpread(image_atk, false, 3);
  ImageExtension::PrepareSpread(image_enemy, true);
  group_log->ReserveChildren(group_log->GetChildCount() + 32);
  // The labels that change in play hold their longest text without growing.
  for (Text* banner : {text_warning1, text_warning2}) {
    banner->Reserve(std::max(std::strlen(WARNING_TEXT), std::strlen(DANGER_TEXT)));
  }
  text_name->Reserve(128);
  DeclareShownTexts();
  // The idle breathing runs for the whole application, whatever the enemy does.
  const float duration = Random::Range(0.8f, 1.0f);
  const float delay = Random::Range(0.0f, 0.3f);
  Tweens::DOScaleY(image_enemy->GetObject(), 0.98f, duration)
      .SetEase(eEase::TYPE_IN_OUT_SINE)
      .SetLoops(-1, eLoopType::TYPE_YOYO)
      .SetDelay(delay);
}

void EnemyManager::BindLayout()
{
  // The player's panel uses some of the same names, so everything binds below our own root.
  DisplayObject* panel = Layout::RequireObject(Layout::GetScreenRoot(), "enemy_panel");
  magic_circle1 = Layout::RequireObject(panel, "magic_circle1");
  magic_circle2 = Layout::RequireObject(panel, "magic_circle2");
  group_warning1 = Layout::Require<CanvasGroup>(panel, "group_warning1");
  image_warning1 = Layout::Require<Image>(panel, "image_warning1");
  text_warning1 = Layout::Require<Text>(panel, "text_warning1");
  group_warning2 = Layout::Require<CanvasGroup>(panel, "group_warning2");
  image_warning2 = Layout::Require<Image>(panel, "image_warning2");
  text_warning2 = Layout::Require<Text>(panel, "text_warning2");
  group_warning3 = Layout::Require<CanvasGroup>(panel, "group_warning3");
  image_kyouteki = Layout::Require<Image>(panel, "image_kyouteki");
  text_warning3 = Layout::Require<Text>(panel, "text_warning3");
  warning_enemy = Layout::Require<Image>(panel, "warning_enemy");
  text_warning_boss = Layout::Require<Text>(panel, "text_warning_boss");
  text_hp = Layout::Require<Text>(panel, "text_hp");
  image_enemy = Layout::Require<Image>(panel, "image_enemy");
  text_name = Layout::Require<Text>(panel, "text_name");
  canvas_group_hp = Layout::Require<CanvasGroup>(panel, "canvas_group_hp");
  hp_transform = Layout::RequireObject(panel, "hp_transform");
  hp_back_transform = Layout::RequireObject(panel, "hp_back_transform");
  text_attack_rest = Layout::Require<Text>(panel, "text_attack_rest");
  image_atk = Layout::Require<Image>(panel, "image_atk");
  text_atk = Layout::Require<Text>(panel, "text_atk");
  group_log = Layout::RequireObject(panel, "group_log");
}

void EnemyManager::LoadSprites()
{
  boss_list = Resources::LoadAll("Image/Boss/");
  enemy_list = Resources::LoadAll("Image/Enemy/");
  if (static_cast<int>(boss_list.size()) != BOSS_COUNT) {
    Log::Error("ボスの画像の数が違います: Image/Boss/ に " + std::to_string(boss_list.size()) + " 枚 (" +
               std::to_string(BOSS_COUNT) + " 枚のはず)");
  }
  if (static_cast<int>(enemy_list.size()) != ENEMY_COUNT) {
    Log::Error("敵の画像の数が違います: Image/Enemy/ に " + std::to_string(enemy_list.size()) + " 枚 (" +
               std::to_string(ENEMY_COUNT) + " 枚のはず)");
  }
  for (const Sprite& sprite : enemy_list) {
    const int number = SpriteNumber(sprite);
    if (number < 1 || number > ENEMY_COUNT) {
      Log::Error("敵の画像の名前が番号ではありません: Image/Enemy/" + sprite.name);
    }
  }
  // Any picture may be hit: the flashes are made from the title's first frame on (Update), not
  // on the first hit in play.
  m_flash_next = material_hit == eMaterial::TYPE_WHITE ? 0 : boss_list.size() + enemy_list.size();
}

void EnemyManager::Update()
{
  // A few flashes a frame: start-up does not wait for all five hundred, and they are all made
  // within the title's first second, sharing its frames with the texts prepared ahead. A hit before
  // then makes its own flash, as it would.
  const size_t total = boss_list.size() + enemy_list.size();
  const size_t end = std::min(total, m_flash_next + FLASHES_PER_FRAME);
  for (; m_flash_next < end; ++m_flash_next) {
    const bool boss = m_flash_next < boss_list.size();
    Resources::MakeWhite(boss ? boss_list[m_flash_next].texture : enemy_list[m_flash_next - boss_list.size()].texture);
  }
  if (m_flash_next >= total) {
    SetHook(eHook::TYPE_UPDATE, false);
  }
}

void EnemyManager::DeclareShownTexts() const
{
  // What the panel shows as a floor begins: the monster's name (every name, as the floor's
  // monster is drawn by lot), its numbers (the turn counter swells), the boss banners and
  // cut-ins, so that a floor's first frame, a boss's above all, draws nothing new. The big
  // boss's caption falls from four times its size and flattens to nothing, and the whole cut-in,
  // its "BIG BOSS" line with it, swells to 1.3 as it fades (ShowBigBossCutIn): sizes no label on
  // the title has. A log line grows from nothing as it comes in.
  Engine* engine = Engine::Get();
  if (engine == nullptr) {
    return;
  }
  constexpr const char* DIGITS = "0123456789";
  std::string names;
  for (const std::vector<std::string>* list : {&enemy_name, &boss_name}) {
    for (const std::string& name : *list) {
      names += name;
    }
  }
  const std::string banners = std::string(WARNING_TEXT) + DANGER_TEXT;
  engine->GetTextAhead().Declare({
      {.object = text_name->GetObject(), .characters = std::move(names)},
      {.object = text_hp->GetObject(), .characters = DIGITS},
      {.object = text_atk->GetObject(), .characters = DIGITS},
      {.object = text_attack_rest->GetObject(), .characters = DIGITS, .swell = 1.2f},
      {.object = text_warning1->GetObject(), .characters = banners},
      {.object = text_warning2->GetObject(), .characters = banners},
      {.object = text_warning3->GetObject(), .shrink = 1.0f / 256.0f, .swell = 4.0f, .new_sizes = true},
      {.object = text_warning_boss->GetObject(), .swell = 1.3f, .new_sizes = true},
      {.pooled = "EnemyLogDetail",
       .label = "text_log",
       .layer = group_log,
       .characters = "攻撃照準弾幕",
       .shrink = 1.0f / 16.0f},
  });
}

EnemyManager::eEnemyType EnemyManager::GetEnemyType(int floor)
{
  if (floor % 10 == 0) {
    return eEnemyType::TYPE_BIG_BOSS;
  }
  if (floor % 5 == 0) {
    return eEnemyType::TYPE_MID_BOSS;
  }
  return eEnemyType::TYPE_NORMAL;
}

EnemyManager::Status EnemyManager::GetStatus(int floor, int b, float r)
{
  Status status;
  status.max_hp = static_cast<int>(static_cast<float>(floor) / 300.0f * 50.0f) + 50;
  status.attack_max_count = b;
  int scaling = floor;
  switch (GetEnemyType(floor)) {
  case eEnemyType::TYPE_NORMAL: break;
  case eEnemyType::TYPE_MID_BOSS:
    status.max_hp *= 2;
    status.attack_max_count -= 1;
    scaling = 2 * floor;
    break;
  case eEnemyType::TYPE_BIG_BOSS:
    status.max_hp *= 3;
    status.attack_max_count -= 2;
    scaling = 3 * floor;
    break;
  }
  // An enemy that waits longer hits harder: the attack starts from the same draw as the wait.
  int attack = b;
  attack = attack + static_cast<int>(static_cast<float>(scaling) * static_cast<float>(attack) / 200.0f);
  // One draw trades toughness against strength.
  status.max_hp = static_cast<int>(r * static_cast<float>(status.max_hp));
  status.atk = std::max(1, static_cast<int>(static_cast<float>(attack) / r));
  return status;
}

void EnemyManager::Init()
{
  is_dead = false;
  ImageExtension::SetAlpha(image_enemy, 1.0f);
  canvas_group_hp->SetAlpha(0.0f);
  Tweens::DOFade(canvas_group_hp, 1.0f, 0.2f);

  const int floor = DataManager::Instance->floor;
  const int b = Random::Range(5, 10);
  const eEnemyType enemy_type = GetEnemyType(floor);
  if (enemy_type == eEnemyType::TYPE_NORMAL) {
    if (!enemy_list.empty()) {
      const int c = Random::Range(1, static_cast<int>(enemy_list.size()) + 1);
      const Sprite& sprite = enemy_list[static_cast<size_t>(c - 1)];
      // The picture's own name says which monster it is; its place in the folder does not.
      text_name->SetText(GetEnemyName(SpriteNumber(sprite)));
      SetPicture(sprite, ENEMY_HEIGHT);
    }
    magic_circle1->SetActive(false);
    magic_circle2->SetActive(false);
  } else {
    const size_t boss_count = std::min(boss_list.size(), boss_name.size());
    Sprite sprite;
    if (boss_count > 0) {
      const int c = Random::Range(1, static_cast<int>(boss_count) + 1);
      sprite = boss_list[static_cast<size_t>(c - 1)];
      text_name->SetText(boss_name[static_cast<size_t>(c - 1)]);
    }
    const char* sound = nullptr;
    if (enemy_type == eEnemyType::TYPE_MID_BOSS) {
      ShowMidBossCutIn(sprite);
      image_kyouteki->GetObject()->SetActive(false);
      magic_circle1->SetActive(true);
      magic_circle2->SetActive(false);
      sound = "se_warning";
    } else {
      ShowBigBossCutIn(sprite);
      text_warning_boss->SetColor(BIG_BOSS_COLOR);
      image_kyouteki->GetObject()->SetActive(true);
      magic_circle1->SetActive(false);
      magic_circle2->SetActive(true);
      sound = "se_warning2";
    }
    AudioManager::Instance->PlaySE(sound, 0.05f);
    if (enemy_type == eEnemyType::TYPE_MID_BOSS) {
      ShowBanners(MID_BOSS_COLOR, WARNING_TEXT);
    } else {
      ShowBanners(BIG_BOSS_COLOR, DANGER_TEXT);
    }
    if (boss_count > 0) {
      SetPicture(sprite, BOSS_HEIGHT);
    }
  }
  TransformExtension::DOScaleFromToX(image_enemy->GetObject(), 0.0f, 1.0f, 0.2f, 0.0f);

  const float r = Random::Range(1.0f, 2.0f);
  const Status status = GetStatus(floor, b, r);
  max_hp = status.max_hp;
  hp = max_hp;
  atk = status.atk;
  attack_max_count = status.attack_max_count;

  UpdateHp();
  UpdateAtk();
  attack_rest_count = attack_max_count;
  UpdateAttackRest();
}

void EnemyManager::SetPicture(const Sprite& sprite, float height)
{
  image_enemy->SetSprite(sprite);
  const Vec2 size = sprite.GetPixelSize();
  if (size.y > 0.0f) {
    image_enemy->GetObject()->GetRectLayout().size_delta = {height / size.y * size.x, height};
  }
}

void EnemyManager::ShowBanners(Color color, const char* text)
{
  struct Banner
  {
    CanvasGroup* group;
    Image* strip;
    Text* label;
    float from_x;
  };
  const Banner banners[] = {{group_warning1, image_warning1, text_warning1, -300.0f},
                            {group_warning2, image_warning2, text_warning2, 300.0f}};
  for (const Banner& banner : banners) {
    DisplayObject* object = banner.group->GetObject();
    object->SetActive(true);
    banner.group->SetAlpha(0.0f);
    Tweens::DOFade(banner.group, 0.6f, 0.5f).SetLoops(4, eLoopType::TYPE_YOYO);
    TransformExtension::DOLocalMoveFromToX(object, banner.from_x, -banner.from_x, 2.0f, 0.0f)
        .SetEase(eEase::TYPE_LINEAR)
        .OnComplete([object] { object->SetActive(false); });
    banner.strip->SetColor(color.WithAlpha(1.0f));
    banner.label->SetText(text);
  }
}

void EnemyManager::ShowMidBossCutIn(const Sprite& sprite)
{
  DisplayObject* group = group_warning3->GetObject();
  DisplayObject* copy = warning_enemy->GetObject();
  warning_enemy->SetSprite(sprite);
  group->SetActive(true);
  group->SetLocalScale({1, 1, 1});
  group_warning3->SetAlpha(1.0f);

  ImageExtension::SetAlpha(warning_enemy, 0.5f);
  TransformExtension::SetLocalPosXY(copy, 300.0f, 200.0f);
  Tweens::DOLocalMoveY(copy, 150.0f, 1.0f);
  Tweens::DOFade(warning_enemy, 0.0f, 0.5f).SetDelay(1.0f).OnComplete([group] { group->SetActive(false); });
}

void EnemyManager::ShowBigBossCutIn(const Sprite& sprite)
{
  DisplayObject* group = group_warning3->GetObject();
  DisplayObject* copy = warning_enemy->GetObject();
  DisplayObject* caption = text_warning3->GetObject();
  group->SetActive(true);
  copy->SetPosition(image_enemy->GetObject()->GetPosition());
  group->SetLocalScale({1, 1, 1});
  warning_enemy->SetSprite(sprite);
  group_warning3->SetAlpha(1.0f);

  // The copy drops onto the boss from four times its size.
  ImageExtension::DoFadeFromTo(warning_enemy, 0.0f, 1.0f, 1.0f);
  copy->SetLocalScale({4, 4, 1});
  Tweens::DOScale(copy, 1.05f, 0.3f);
  Tweens::DOScale(copy, 1.0f, 1.0f).SetDelay(0.3f);

  TransformExtension::DOScaleFromTo(caption, 4.0f, 1.0f, 0.1f, 0.0f);
  Tweens::DOShakePosition(caption, 1.3f, 30.0f, 100, 90.0f, true).SetEase(eEase::TYPE_LINEAR).SetDelay(0.1f);

  Tweens::DelayedCall(1.3f, [this] {
    DisplayObject* cut_in = group_warning3->GetObject();
    // The caption stretches flat and vanishes while the whole cut-in swells and fades.
    Tweens::DOScale(text_warning3->GetObject(), Vec2{5.0f, 0.0f}, 0.1f);
    Tweens::DOScale(cut_in, 1.3f, 0.1f);
    Tweens::DOFade(group_warning3, 0.0f, 0.2f).OnComplete([cut_in] { cut_in->SetActive(false); });
  });
}

std::string_view EnemyManager::GetEnemyName(int enemy_no) const
{
  if (enemy_no >= 1 && enemy_no <= static_cast<int>(enemy_name.size())) {
    return enemy_name[static_cast<size_t>(enemy_no - 1)];
  }
  return {};
}

Vec3 EnemyManager::GetPicturePosition() const
{
  return image_enemy->GetObject()->GetPosition();
}

Vec3 EnemyManager::GetEnemyPosition() const
{
  const Vec3 p = image_enemy->GetObject()->GetPosition();
  const float u = Random::Range(-1.0f, 1.0f);
  const float v = Random::Range(-1.0f, 1.0f);
  return {p.x + u, p.y + v + 1.0f, p.z};
}

void EnemyManager::UpdateAtk()
{
  const int player_hp = DataManager::Instance->hp;
  text_atk->text.clear();
  AppendNumber(text_atk->text, atk);
  // Red while one direct hit would end the run.
  text_atk->SetColor(player_hp != 0 && atk >= player_hp ? ATK_DANGER_COLOR : Color::White());
}

void EnemyManager::AppendNumber(std::string& out, int value)
{
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;
  out.append(digits, end);
}

void EnemyManager::TakeDamage(int value)
{
  if (is_dead || !GameManager::Instance->IsGameType(GameManager::eGameType::TYPE_PLAY)) {
    return;
  }
  hp = std::max(0, hp - value);
  StopAnimation();
  tween_damage = Tweens::DOLocalMoveY(image_enemy->GetObject(), Random::Range(5.0f, 10.0f), 0.1f)
                     .SetRelative()
                     .SetEase(eEase::TYPE_OUT_CUBIC)
                     .SetLoops(2, eLoopType::TYPE_YOYO);
  image_enemy->material = material_hit;
  Tweens::DelayedCall(0.1f, [this] { image_enemy->material = material_normal; });
  UpdateHp();
}

void EnemyManager::StopAnimation()
{
  // Both motions are relative and end where they began: finishing them before the next one
  // starts keeps the picture from drifting however fast the hits come.
  tween_attack.Complete();
  tween_damage.Complete();
}

void EnemyManager::UpdateHp()
{
  std::string& label = text_hp->text;
  label.clear();
  AppendNumber(label, hp);
  label += " <size=30>/ ";
  AppendNumber(label, max_hp);
  label += "</size>";

  const float ratio = static_cast<float>(hp) / static_cast<float>(max_hp);
  hp_transform->SetLocalScale({ratio, 1.0f, hp_transform->GetLocalScale().z});
  // The back bar lags so that the part just lost stays visible for a moment.
  Tweens::DOScaleX(hp_back_transform, ratio, 0.5f);
  if (!is_dead && hp <= 0) {
    Dead();
  }
}

void EnemyManager::Dead()
{
  if (is_dead) {
    return;
  }
  is_dead = true;
  BallManager::Instance->ResetLock();
  BallManager::Instance->AllRemoveEnemyShot();
  AllRemoveLog();
  AudioManager::Instance->PlaySE("se_enemy_break", 0.0f);
  ObjectPool* pool = ObjectPool::Get();
  const Vec3 p = image_enemy->GetObject()->GetPosition() + Vec3{0.0f, 1.0f, 0.0f};
  pool->Take("_2D_PickItem_01", p, 1.0f);

  ItemManager* items = ItemManager::Instance;
  switch (GetEnemyType(DataManager::Instance->floor)) {
  case eEnemyType::TYPE_NORMAL:
    items->AddItem(p, CommonLib::GetRandomMin(12, 15), 1.2f);
    Vanish(1.5f, 0.3f);
    HandOver();
    pool->Take("Energy10_2", p, 2.0f);
    break;
  case eEnemyType::TYPE_MID_BOSS:
    AudioManager::Instance->PlaySE("se_enemy_break2", 0.0f);
    items->AddItem(p, CommonLib::GetRandomMin(5, 8), 0.8f);
    items->AddItem(p, CommonLib::GetRandomMin(12, 15), 1.5f);
    Vanish(1.8f, 0.3f);
    HandOver();
    pool->Take("_2D_PickItem_01", p, 1.0f);
    pool->Take("Energy10_2", p, 2.0f);
    break;
  case eEnemyType::TYPE_BIG_BOSS:
    // The killing hit's shake would otherwise become the base of the death shake, and the next
    // enemies would stand where it left the picture.
    StopAnimation();
    Tweens::DOShakePosition(image_enemy->GetObject(), 0.5f, 20.0f, 10, 90.0f, true);
    Tweens::DelayedCall(1.0f, [this] { DeadBigBoss(); });
    break;
  }
}

void EnemyManager::DeadBigBoss()
{
  AudioManager::Instance->PlaySE("se_enemy_break2", 0.0f);
  ObjectPool* pool = ObjectPool::Get();
  // The shake has ended where it began, so this is the point of the killing hit.
  const Vec3 p = image_enemy->GetObject()->GetPosition() + Vec3{0.0f, 1.0f, 0.0f};
  pool->Take("Energy10_2", p, 2.0f);
  pool->Take("_2D_PickItem_01", p, 1.0f);
  pool->Take("flare_lv2", p, 2.0f);
  Vanish(2.0f, 0.5f);
  // The next stage's backdrop is in place before the floor changes.
  GameManager::Instance->ChangeStage(false);
  ItemManager* items = ItemManager::Instance;
  items->AddItem(p, 5, 0.5f);
  items->AddItem(p, CommonLib::GetRandomMin(8, 10), 1.0f);
  items->AddItem(p, CommonLib::GetRandomMin(16, 20), 1.5f);
  HandOver();
}

void EnemyManager::Vanish(float scale, float time)
{
  // The ripple copies the picture as it is, so it must go before the picture turns invisible.
  ImageExtension::SpreadPivot0(image_enemy, scale, time, true);
  ImageExtension::SetAlpha(image_enemy, 0.0f);
}

void EnemyManager::HandOver()
{
  Tweens::DOFade(canvas_group_hp, 0.0f, 0.4f).OnComplete([this] {
    DataManager::Instance->AddFloor();
    Init();
  });
}

void EnemyManager::NextTurn()
{
  if (is_dead) {
    return;
  }
  attack_rest_count = std::max(0, attack_rest_count - 1);
  UpdateAttackRest();
  if (attack_rest_count <= 0) {
    Attack();
  }
}

void EnemyManager::Attack()
{
  if (is_dead) {
    return;
  }
  const int player_hp = DataManager::Instance->hp;
  const int a = Random::Range(0, 3);
  // Twice in three while the player would survive the hit, once in three when it would end the
  // run; otherwise the enemy tries to lock on.
  const bool normal = atk >= player_hp ? a == 2 : a >= 1;
  if (normal) {
    GameManager* game = GameManager::Instance;
    const Vec3 q = game->GetPlayerPosition();
    TextManager::Instance->SetText(-atk, q.XY(), TextManager::eTextType::TYPE_DAMAGE);
    ObjectPool::Get()->Take("scratch_3", q, 1.0f);
    game->TakeDamage(atk);
    AudioManager::Instance->PlaySE("se_damage", 0.0f);
    AttackAnimation(eAttackType::TYPE_NORMAL);
  } else if (ScriptBall* ball = BallManager::Instance->GetRandomBall()) {
    ball->LockOn(false);
    AttackAnimation(eAttackType::TYPE_LOCKON);
  }
  attack_rest_count = attack_max_count;
  UpdateAttackRest();
}

void EnemyManager::AttackAnimation(eAttackType attack_type)
{
  StopAnimation();
  tween_attack = Tweens::DOMoveY(image_enemy->GetObject(), -0.3f, 0.1f).SetRelative().SetLoops(2, eLoopType::TYPE_YOYO);
  switch (attack_type) {
  case eAttackType::TYPE_NORMAL: AddLog("攻撃", LOG_NORMAL_COLOR); break;
  case eAttackType::TYPE_LOCKON: AddLog("照準", LOG_LOCKON_COLOR); break;
  case eAttackType::TYPE_DANMAKU: AddLog("弾幕", LOG_DANMAKU_COLOR); break;
  }
  if (attack_type != eAttackType::TYPE_LOCKON) {
    ImageExtension::Spread(image_atk, 1.8f, 0.5f, false, false);
  }
}

void EnemyManager::UpdateAttackRest()
{
  tween_attack_rest.Kill();
  tween_attack_rest = Tween();
  if (attack_rest_count == 1) {
    // One turn left: the counter blinks red.
    text_attack_rest->SetColor(COUNT_WARNING_COLOR);
    tween_attack_rest =
        Tweens::DOFade(text_attack_rest, 0.5f, 0.3f).SetEase(eEase::TYPE_LINEAR).SetLoops(-1, eLoopType::TYPE_YOYO);
  } else {
    text_attack_rest->SetColor(Color::White());
  }
  text_attack_rest->text.clear();
  AppendNumber(text_attack_rest->text, attack_rest_count);

  DisplayObject* counter = text_attack_rest->GetObject();
  Tweens::DOScale(counter, 1.2f, 0.1f).SetLoops(2, eLoopType::TYPE_YOYO).OnComplete([counter] {
    counter->SetLocalScale({1, 1, 1});
  });
}

void EnemyManager::ResetAttack()
{
  attack_rest_count = attack_max_count;
  UpdateAttackRest();
}

void EnemyManager::AddLog(const std::string& log, Color color)
{
  if (color.r * color.r + color.g * color.g + color.b * color.b + color.a * color.a < 1e-10f) {
    color = Color::White();
  }
  ObjectPool* pool = ObjectPool::Get();
  DisplayObject* object = pool->Take("EnemyLogDetail");
  if (object == nullptr) {
    return;
  }
  // A reused line may still be sliding or fading from its last life.
  Tweens::KillTweensOf(object);
  auto* line = object->GetComponent<ScriptEnemyLogDetail>();
  line->SetData(log, color);
  log_list.push_back(line);
  object->SetParent(group_log, false);
  object->SetLocalPosition(group_log->GetLocalPosition());
  pool->Take("hit_orange_2", object->GetPosition(), 1.0f);
  TransformExtension::DOLocalMoveFromX(object, 200.0f, 0.1f, 0.0f).BindLife(object);
  TransformExtension::DOScaleFromTo(object, 0.0f, 1.0f, 0.1f, 0.0f).BindLife(object);
  // The expiry belongs to this life of the line: if the line is cleared at a death and handed
  // out again for a newer action, the old timer is dropped instead of fading the new line.
  Tweens::DelayedCall(2.0f, [this, line] {
    line->FadeOut().OnComplete([this, line] { RemoveLog(line); });
  }).BindLife(object);
  while (log_list.size() > LOG_LINES_SHOWN) {
    PushOutLog();
  }
  UpdateLog();
}

void EnemyManager::PushOutLog()
{
  ScriptEnemyLogDetail* line = log_list.front();
  log_list.erase(log_list.begin());
  DisplayObject* object = line->GetObject();
  // Its own expiry and slide are over: it only fades, then goes back to the pool.
  Tweens::KillTweensOf(object);
  line->FadeOut().OnComplete([object] { ObjectPool::Get()->Return(object); });
}

void EnemyManager::UpdateLog()
{
  // The newest line sits at the base, each older one 80 units higher. Lines that expire leave
  // the others where they are until the next line comes.
  const float base = group_log->GetLocalPosition().y;
  const size_t n = log_list.size();
  for (size_t i = 0; i < n; ++i) {
    DisplayObject* object = log_list[i]->GetObject();
    Tweens::DOLocalMoveY(object, base + LOG_SPACING * static_cast<float>(n - 1 - i), 0.1f).BindLife(object);
  }
}

void EnemyManager::RemoveLog(ScriptEnemyLogDetail* line)
{
  auto it = std::find(log_list.begin(), log_list.end(), line);
  if (it == log_list.end()) {
    return;
  }
  log_list.erase(it);
  ObjectPool::Get()->Return(line->GetObject());
}

void EnemyManager::AllRemoveLog()
{
  ObjectPool* pool = ObjectPool::Get();
  for (ScriptEnemyLogDetail* line : log_list) {
    pool->Return(line->GetObject());
  }
  log_list.clear();
}
