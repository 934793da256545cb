#include "game/GameManager.h"

#include "game/BallField.h"
#include "game/CommonLib.h"
#include "game/DataManager.h"
#include "game/FieldEnemy.h"
#include "game/RunBoard.h"
#include "game/RunShare.h"
#include "game/RunWindows.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TextAhead.h"
#include "platform/layout/Layout.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "presentation/AudioManager.h"
#include "presentation/ImageExtension.h"
#include "presentation/RichTextExtension.h"
#include "presentation/TextManager.h"
#include "presentation/TransformExtension.h"
#include "save/SaveRules.h"

#include <cmath>
#include <string>

namespace {
constexpr const char* DIGITS = "0123456789";
constexpr float TOP_BAR_POP = 1.2f; // the floor and score labels swell this much as they change
} // namespace

void GameManager::Awake()
{
  if (Engine* engine = Engine::Get()) {
    engine->SetTargetFrameRate(60);
  }
  if (!RegisterInstance()) {
    return;
  }
  RunDisplay::PlugIn(this);
  BindLayout();
  // The dead line is read once the layout has settled; the first sample guards the frames before.
  dead_line = image_dead_line->GetObject()->GetPosition().y;
  Tweens::DelayedCall(
      0.1f, [this] { dead_line = image_dead_line->GetObject()->GetPosition().y; }, true);
  Tweens::DOFade(text_tap_to_start, 0.3f, 0.6f).SetEase(eEase::TYPE_LINEAR).SetLoops(-1, eLoopType::TYPE_YOYO);
  Tweens::DOScale(text_daily_record->GetObject(), 1.05f, 0.6f).SetLoops(-1, eLoopType::TYPE_YOYO);
  Tweens::DOScale(text_total_record->GetObject(), 1.05f, 0.6f).SetLoops(-1, eLoopType::TYPE_YOYO);
  PrefillPool();
  DeclareShownTexts();
  // The dead line ripples at a game over and when a ball crosses it; the start prompt echoes
  // when a run begins.
  ImageExtension::PrepareSpread(image_dead_line, false, 4);
  RichTextExtension::PrepareSpread(text_tap_to_start);
  m_backdrop.Bind(image_stage, Layout::Require<Image>(Layout::GetScreenRoot(), "image_stage_mid"),
                  Layout::Require<Image>(Layout::GetScreenRoot(), "image_stage_near"), STAGE_MAX);
  if (TweenManager* tweens = TweenManager::Get()) {
    tweens->SetCapacity(500, 50);
  }
  // One touch at a time is how the engine's input works on every platform.
  Init();
}

void GameManager::BindLayout()
{
  DisplayObject* screen = Layout::GetScreenRoot();
  DisplayObject* player = Layout::RequireObject(screen, "player_panel");
  image_stage = Layout::Require<Image>(screen, "image_stage");
  text_floor = Layout::Require<Text>(screen, "text_floor");
  text_score = Layout::Require<Text>(screen, "text_score");
  image_score = Layout::Require<Image>(screen, "image_score");
  text_hp = Layout::Require<Text>(player, "text_hp");
  hp_transform = Layout::RequireObject(player, "hp_transform");
  hp_back_transform = Layout::RequireObject(player, "hp_back_transform");
  image_dead_line = Layout::Require<Image>(screen, "image_dead_line");
  image_hand = Layout::Require<Image>(screen, "image_hand");
  transform_daily_record = Layout::RequireObject(screen, "transform_daily_record");
  transform_total_record = Layout::RequireObject(screen, "transform_total_record");
  text_daily_record = Layout::Require<Text>(transform_daily_record, "text_daily_record");
  text_total_record = Layout::Require<Text>(transform_total_record, "text_total_record");
  text_tap_to_start = Layout::Require<Text>(screen, "text_tap_to_start");
  title_prompt_back = Layout::RequireObject(screen, "title_prompt_back");
  Layout::Require<Button>(screen, "button_share")->AddOnClick([this] { OnTwitter(); });
}

void GameManager::PrefillPool()
{
  struct Fill
  {
    const char* name;
    int count;
  };
  // What a busy field takes at once, with headroom: the most seen in self-play runs of 30,000
  // frames (seeds 1 and 7) times about 1.5, so that play never builds an instance.
  static const Fill fills[] = {
      {"Shot", 120},        {"TextBlack", 130},        {"e_fire_hit_1", 100},
      {"Item", 90},         {"Flash_round_ellow", 72}, {"Ball", 40},
      {"_2D_Guard_01", 40}, {"slash_3", 40},           {"punch_1", 30},
      {"punch_2", 30},      {"EffectShield", 18},      {"EnemyShot", 18},
      {"TextWhite", 18},    {"EnemyLogDetail", 14},    {"BallContinue", 1},
      {"scratch_1", 11},    {"hit_orange_2", 5},       {"Energy10_2", 5},
      {"_2D_Aim_01", 4},    {"_2D_PickItem_01", 4},    {"_2D_PickItem_03", 4},
      {"Heal", 4},          {"_2D_DarkMagic_01", 4},   {"flare_lv2", 2},
      {"scratch_3", 2},     {"effect_up", 5}, // the result window's HP rises, three at once
      {"TextError", 1},
  };
  ObjectPool* pool = ObjectPool::Get();
  for (const Fill& f : fills) {
    pool->Prefill(f.name, f.count);
  }
}

void GameManager::Init()
{
  game_type = eGameType::TYPE_TITLE;
  DataManager::Instance->Init();
  FieldEnemy::Get()->Init();
  BallField::Get()->Init();
  ChangeStage(true);
  UpdateHp();
  UpdateFloor();
  UpdateScore(false);

  tween_hand.Kill();
  DisplayObject* hand = image_hand->GetObject();
  hand->SetActive(true);
  TransformExtension::SetLocalPosX(hand, -100.0f);
  tween_hand = Tweens::DOLocalMoveX(hand, 160.0f, 1.0f).SetEase(eEase::TYPE_LINEAR).SetLoops(-1, eLoopType::TYPE_YOYO);
  text_tap_to_start->GetObject()->SetActive(true);
  transform_daily_record->SetActive(false);
  transform_total_record->SetActive(false);
}

void GameManager::Play()
{
  game_type = eGameType::TYPE_PLAY;
  image_hand->GetObject()->SetActive(false);
  RichTextExtension::Spread(text_tap_to_start, 1.2f, 0.0f, 0.2f);
  text_tap_to_start->GetObject()->SetActive(false);
  BallField::Get()->Play(true);
}

void GameManager::LateUpdate()
{
  if (m_backdrop.ShapeChanged()) {
    // The window turned wide or tall: the pictures of its new shape, at the same floor.
    m_backdrop.Show(((DataManager::Instance->floor - 1) / 10) % STAGE_MAX + 1);
    m_backdrop.Climb(DataManager::Instance->floor, 0.0f);
  }
  const bool shown = text_tap_to_start->GetObject()->IsActiveInHierarchy();
  if (title_prompt_back->IsActiveSelf() != shown) {
    title_prompt_back->SetActive(shown);
  }
  // What the screens declared they show is prepared on the title only, where the work takes
  // nothing from play.
  if (Engine* engine = Engine::Get()) {
    engine->GetTextAhead().SetSpareFrames(game_type == eGameType::TYPE_TITLE);
  }
}

void GameManager::DeclareShownTexts() const
{
  Engine* engine = Engine::Get();
  if (engine == nullptr) {
    return;
  }
  // The floor and score swell as they change in play, through sizes no label on the title has;
  // the prompt echoes at 1.2 times its size as a run begins; the notes of a new best floor show
  // as a run ends.
  engine->GetTextAhead().Declare({
      {.object = text_floor->GetObject(), .characters = DIGITS, .swell = TOP_BAR_POP, .new_sizes = true},
      {.object = text_score->GetObject(), .characters = DIGITS, .swell = TOP_BAR_POP, .new_sizes = true},
      {.object = text_hp->GetObject(), .characters = DIGITS},
      {.object = text_tap_to_start->GetObject(), .swell = 1.2f},
      {.object = transform_daily_record, .under = true},
      {.object = transform_total_record, .under = true},
  });
}

void GameManager::UpdateHp()
{
  const DataManager* data = DataManager::Instance;
  text_hp->SetTextFormat("%d <size=30>/ %d</size>", data->hp, data->max_hp);
  const float r = static_cast<float>(data->hp) / static_cast<float>(data->max_hp);
  if (r < 0.2f) {
    text_hp->color = {1.0f, 0.2f, 0.2f, 1.0f};
  } else if (r <= 0.5f) {
    text_hp->color = {1.0f, 0.5f, 0.0f, 1.0f};
  } else {
    text_hp->color = {1.0f, 1.0f, 1.0f, 1.0f};
  }
  FieldEnemy::Get()->UpdateAtk();
  const Vec3 front = hp_transform->GetLocalScale();
  hp_transform->SetLocalScale({r, front.y, front.z});
  Tweens::DOScaleX(hp_back_transform, r, 0.5f);

  if (data->hp > 0 || game_type != eGameType::TYPE_PLAY) {
    return;
  }
  game_type = eGameType::TYPE_GAMEOVER;
  AudioManager::Instance->PlaySE("se_gameover", 0.0f);
  if (RunShare* share = RunShare::Get()) {
    share->ScreenShotResult();
  }
  Time::SetTimeScale(0.3f);
  Tweens::DelayedCall(0.2f, [] { Time::SetTimeScale(1.0f); });
  if (data->continue_count <= 0 && RunWindows::Get()->CanShowContinue()) {
    Tweens::DelayedCall(0.5f, [] { RunWindows::Get()->ShowContine(); });
  } else {
    GameOver(true);
  }
}

void GameManager::TakeDamage(int damage)
{
  if (Instance == nullptr || Instance->game_type != eGameType::TYPE_PLAY) {
    return;
  }
  DataManager::Instance->AddHp(-damage);
  UpdateHp();
}

void GameManager::GameOver(bool input_name)
{
  game_type = eGameType::TYPE_RESULT;
  const DataManager* data = DataManager::Instance;
  if (input_name && data->player_name.empty() && RunWindows::Get()->CanShowInputName()) {
    Tweens::DelayedCall(0.5f, [] { RunWindows::Get()->ShowInputName(); });
    return;
  }
  // The all-time board, before the result window enters the run into the local lists.
  const int floor = data->floor;
  if ((data->custom_id.empty() || data->GetRankingFloor(eRankingType::TYPE_TOTAL, 0) < floor) &&
      RunBoard::Get() != nullptr) {
    RunBoard::Get()->PostFloor(eRankingType::TYPE_TOTAL, floor);
  }
  Tweens::DelayedCall(1.0f, [] { RunWindows::Get()->ShowResult(); });
}

void GameManager::Continue()
{
  AudioManager::Instance->PlaySE("se_continue", 0.0f);
  const Vec3 p = GetPlayerPosition();
  const DataManager* data = DataManager::Instance;
  TextManager::Instance->SetText(data->max_hp, {p.x, p.y}, TextManager::eTextType::TYPE_HEAL);
  ObjectPool::Get()->Take("_2D_PickItem_03", p, 1.0f);
  DataManager::Instance->AddHp(data->max_hp);
  AudioManager::Instance->PlaySE("se_heal", 0.0f);
  BallField::Get()->Continue();
  DataManager::Instance->AddContineCont(1);
  Play();
}

void GameManager::UpdateFloor()
{
  const int floor = DataManager::Instance->floor;
  if (floor % 10 == 1) {
    bgm_no = CommonLib::GetRandomRange(1, 18, bgm_no);
    AudioManager::Instance->PlayBGM("bgm_play" + std::to_string(bgm_no));
  }
  text_floor->SetTextFormat("%d<size=50>F</size>", floor);
  m_backdrop.Climb(floor, 0.6f);
  DisplayObject* label = text_floor->GetObject();
  Tweens::DOScale(label, TOP_BAR_POP, 0.1f).SetLoops(2, eLoopType::TYPE_YOYO).OnComplete([label] {
    label->SetLocalScale({1, 1, 1});
  });

  const int t = DataManager::Instance->GetRankingFloor(eRankingType::TYPE_TOTAL, 0);
  if (t != 0 && t < floor) {
    SetRecord(eRankingType::TYPE_TOTAL);
    return;
  }
  const int d = DataManager::Instance->GetRankingFloor(eRankingType::TYPE_DAILY, 0);
  if (d != 0 && d < floor) {
    SetRecord(eRankingType::TYPE_DAILY);
  }
}

void GameManager::SetRecord(eRankingType ranking_type)
{
  const bool daily = ranking_type == eRankingType::TYPE_DAILY;
  DisplayObject* cut_in = daily ? transform_daily_record : transform_total_record;
  if (cut_in->IsActiveSelf()) {
    return;
  }
  cut_in->SetActive(true);
  ObjectPool::Get()->Take("hit_orange_2", cut_in->GetPosition());
  TransformExtension::DOLocalMoveFromX(cut_in, daily ? -100.0f : 100.0f, 0.1f, 0.0f);
  AudioManager::Instance->PlaySE("se_cutin", 0.0f);
}

void GameManager::UpdateScore(bool effect)
{
  text_score->SetTextFormat("%d", DataManager::Instance->score);
  if (!effect) {
    return;
  }
  tween_score.Complete();
  tween_score = Tweens::DOScale(text_score->GetObject(), TOP_BAR_POP, 0.1f).SetLoops(2, eLoopType::TYPE_YOYO);
}

Vec3 GameManager::GetScorePosition() const
{
  return image_score->GetObject()->GetPosition();
}

void GameManager::ShowStage(int stage_no)
{
  // One backdrop at a time in memory: the pictures are the largest the game shows. The next one
  // takes the textures of the one before, and the one after it is decoded while it is on screen.
  m_backdrop.Show(stage_no);
}

void GameManager::ChangeStage(bool real_time)
{
  const int floor = DataManager::Instance->floor;
  if (real_time) {
    ShowStage(((floor - 1) / 10) % STAGE_MAX + 1);
    m_backdrop.Climb(floor, 0.0f);
    return;
  }
  Tweens::DOFade(image_stage, 0.0f, 0.2f);
  m_backdrop.Fade(0.0f, 0.2f);
  const int next = (floor / 10) % STAGE_MAX + 1;
  Tweens::DelayedCall(0.2f, [this, next] {
    ShowStage(next);
    // The new place starts from its ground: the first of its floors.
    m_backdrop.Climb(1, 0.0f);
    Tweens::DOFade(image_stage, 1.0f, 0.2f);
    m_backdrop.Fade(1.0f, 0.2f);
  });
}

int GameManager::GetHpUpScore(int hp)
{
  // One cost table for the result window and the save store's bound on the stored EXP.
  return SaveRules::GetHpUpScore(hp);
}

Vec3 GameManager::GetPlayerPosition() const
{
  return {Random::Range(-2.0f, -0.5f), hp_transform->GetPosition().y, 0.0f};
}

void GameManager::FlashDeadLine()
{
  ImageExtension::Spread(image_dead_line, 3.0f, 1.0f, false, false);
}

void GameManager::OnTwitter()
{
  if (RunShare* share = RunShare::Get()) {
    share->TwitterPlay();
  }
}

void GameManager::FlashBG()
{
  tween_flash.Complete();
  Image* stage = image_stage;
  tween_flash = Tweens::DOFade(stage, 0.5f, 0.2f).OnComplete([stage] { Tweens::DOFade(stage, 1.0f, 0.2f); });
}
