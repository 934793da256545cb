/*
 * Presents the end of a run: floor, ranking lists, defeat picture and score come in by timed
 * steps, and the score is paid out as EXP that raises the maximum HP. SetData starts Sequence as a
 * routine, and a reward from the movie ad starts Bonus, which pays a second amount. Both payments
 * run through StartCount, Count, PayPoint and EndCount and share one bar and label, so only one
 * may run at a time. A running count holds points not yet stored; retry, the ranking button and
 * destruction therefore call FinishCounts first. The backdrop runs apart from this, from
 * ShowBackground through Update to TakeBackground.
 */
#include "windows/ScriptWindowResult.h"

#include "game/CommonLib.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "online/ServerManager.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TextAhead.h"
#include "platform/layout/Layout.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/render/Text.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/WindowKeys.h"
#include "presentation/AudioManager.h"
#include "presentation/TextManager.h"
#include "presentation/TransformExtension.h"
#include "save/SaveManager.h"
#include "services/AdmobManager.h"
#include "services/SocialManager.h"
#include "windows/ScriptRanking.h"
#include "windows/WindowManager.h"

#include <algorithm>

namespace {
constexpr float SLIDE_TIME = 0.2f;
// Seconds for the score label to run up. The EXP count has its own pace, set by GetCountSpeed.
constexpr float COUNT_UP_TIME = 0.5f;
} // namespace

void ScriptWindowResult::Awake()
{
  DisplayObject* root = GetObject();
  image_bg = Layout::Require<Image>(root, "image_bg");
  image_floor = Layout::Require<Image>(root, "image_floor");
  text_floor = Layout::Require<Text>(image_floor->GetObject(), "text_floor");
  image_screen_shot = Layout::Require<Image>(root, "image_screen_shot");
  rawimage_screen_shot = Layout::Require<Image>(image_screen_shot->GetObject(), "rawimage_screen_shot");
  script_ranking_daily = Layout::Require<ScriptRanking>(root, "script_ranking_daily");
  script_ranking_all = Layout::Require<ScriptRanking>(root, "script_ranking_all");
  text_score = Layout::Require<Text>(root, "text_score");
  group_score = Layout::RequireObject(root, "group_score");
  image_score_fill = Layout::RequireObject(group_score, "image_score_fill");
  text_score_rest = Layout::Require<Text>(group_score, "text_score_rest");
  text_score_hp_up = Layout::Require<Text>(group_score, "text_score_hp_up");
  button_movie = Layout::Require<Button>(root, "button_movie");
  text_movie_value = Layout::Require<Text>(button_movie->GetObject(), "text_movie_value");
  button_ranking = Layout::Require<Button>(root, "button_ranking");
  button_twitter = Layout::Require<Button>(root, "button_twitter");
  button_retry = Layout::Require<Button>(root, "button_retry");
  image_review = Layout::Require<Image>(root, "image_review");
  image_review_window = Layout::Require<Image>(image_review->GetObject(), "image_review_window");
  button_review_ok = Layout::Require<Button>(image_review_window->GetObject(), "button_review_ok");
  button_review_later = Layout::Require<Button>(image_review_window->GetObject(), "button_review_later");
  button_review_ng = Layout::Require<Button>(image_review_window->GetObject(), "button_review_ng");
  image_chara1 = Layout::Require<Image>(root, "image_chara1");
  image_chara2 = Layout::Require<Image>(root, "image_chara2");
  m_bg_color = image_bg->GetColor();
  m_bg_wait_color = Layout::Require<Image>(root, "result_shade")->GetColor();
  // The waiting colour takes the backdrop's own alpha, so the later fade changes the tint and not
  // how much shows through.
  m_bg_wait_color.a = m_bg_color.a;
  // Update is needed only while a backdrop is pending; ShowBackground turns it on.
  SetHook(eHook::TYPE_UPDATE, false);

  button_retry->AddOnClick([this] { OnRetry(); });
  button_movie->AddOnClick([this] { OnMovie(); });
  button_ranking->AddOnClick([this] { OnRanking(); });
  button_twitter->AddOnClick([this] { OnTwitter(); });
  button_review_ok->AddOnClick([this] { OnReviewOk(); });
  button_review_later->AddOnClick([this] { OnReviewLater(); });
  button_review_ng->AddOnClick([this] { OnReviewNg(); });

  DeclareShownTexts();
  TransformExtension::DoRotateLoop(image_chara1->GetObject(), 2.0f, 2.0f);
  TransformExtension::DoRotateLoop(image_chara2->GetObject(), -2.0f, 2.0f);
  Tweens::DOScale(button_review_ok->GetObject(), 1.05f, 0.6f).SetLoops(-1, eLoopType::TYPE_YOYO);
  // The review prompt, while it is up, answers for the window: Enter accepts, Escape is "later".
  // Otherwise both keys retry, the window's way out.
  WindowKeys::Add(root, [this](eKey key) -> Button* {
    if (image_review->GetObject()->IsActiveSelf()) {
      return key == eKey::TYPE_ENTER ? button_review_ok : key == eKey::TYPE_ESCAPE ? button_review_later : nullptr;
    }
    return key == eKey::TYPE_ENTER || key == eKey::TYPE_ESCAPE ? button_retry : nullptr;
  });
}

void ScriptWindowResult::OnDestroy()
{
  // A count in progress keeps its EXP in its ExpCount, so it is paid to the end here or the
  // unsaved points would be lost.
  WindowKeys::Remove(GetObject());
  // The store may already be gone when the scene is torn down; then there is nowhere to write.
  if (IsCounting() && DataManager::Instance != nullptr && SaveManager::Instance != nullptr) {
    FinishCounts();
  }
}

void ScriptWindowResult::DeclareShownTexts() const
{
  Engine* engine = Engine::Get();
  if (engine == nullptr) {
    return;
  }
  // Everything the window shows, as it stands; the movie and retry buttons grow in from nothing
  // and swell past their size; the HP bonus line is written in play. The lists declare their own.
  engine->GetTextAhead().Declare({
      {.object = GetObject(), .under = true},
      {.object = button_movie->GetObject(), .under = true, .shrink = 1.0f / 16.0f, .swell = 2.0f},
      {.object = button_retry->GetObject(), .under = true, .shrink = 1.0f / 16.0f, .swell = 2.0f},
      {.object = text_score_hp_up->GetObject(), .sample = "HP 0123456789 →"},
  });
}

bool ScriptWindowResult::IsShown() const
{
  return GetObject()->IsActiveSelf();
}

// Draws the EXP offered for the movie, between two and three times the score but at least
// MOVIE_VALUE_MIN. A score of 100 gives low 200 and high 300. High is capped just under the
// largest int: for 1,200,000,000, low is 2,400,000,000 and already above the cap, so the cap
// itself is taken and no draw is made. A score of 0 ends at the minimum.
int ScriptWindowResult::GetMovieValue(int score)
{
  // Wide arithmetic: three times a huge score must not wrap.
  const long long low = 2LL * score;
  const long long high = std::min<long long>(3LL * score, 2147483646LL);
  const long long drawn = low <= high ? low + Random::Range(0, static_cast<int>(high - low) + 1) : high;
  return static_cast<int>(std::max<long long>(MOVIE_VALUE_MIN, drawn));
}

void ScriptWindowResult::ShowBackground()
{
  // Drawn now, as the game always has; decoded on the picture loader's thread and shown a few
  // frames later, so that the opening frame decodes nothing.
  m_bg_path = "Image/Stage/" + std::to_string(CommonLib::GetRandomRange(1, GameManager::STAGE_MAX, -1));
  Resources::Prefetch(m_bg_path);
  m_bg_frames_left = BACKDROP_TAKE_FRAMES;
  // A fade left from the last opening would otherwise go on tinting the placeholder.
  m_tween_bg.Kill();
  // Plain white under the waiting colour gives an even fill until the picture is taken.
  image_bg->sprite = Resources::LoadSprite("Image/UI/white");
  image_bg->SetColor(m_bg_wait_color);
  image_bg->GetObject()->SetActive(true);
  SetHook(eHook::TYPE_UPDATE, true);
}

void ScriptWindowResult::TakeBackground()
{
  // -1 means that no backdrop is pending, which both Update and OnRetry test for.
  m_bg_frames_left = -1;
  // One backdrop of ours in memory; the play screen's own picture is left to the play screen.
  const std::string& playing = GameManager::Instance->image_stage->sprite.path;
  if (!m_bg_loaded.empty() && m_bg_loaded != m_bg_path && m_bg_loaded != playing) {
    // The old backdrop gives way only if there is one, it differs from the new one, and the play
    // screen is not showing it. In the other cases a plain load leaves it alone.
    image_bg->sprite = Resources::LoadSpriteInPlaceOf(m_bg_path, m_bg_loaded);
  } else {
    image_bg->sprite = Resources::LoadSprite(m_bg_path);
  }
  m_bg_loaded = m_bg_path;
  m_tween_bg = Tweens::DOColor(image_bg, m_bg_color, BACKDROP_FADE_TIME).SetEase(eEase::TYPE_LINEAR).SetRealClock();
}

void ScriptWindowResult::Update()
{
  // Counts the frames until the backdrop is taken; the fade is a tween of its own.
  if (m_bg_frames_left > 0 && --m_bg_frames_left == 0) {
    TakeBackground();
    // The counter has run out, so the per-frame call is switched off until the next opening.
    SetHook(eHook::TYPE_UPDATE, false);
  }
}

void ScriptWindowResult::SetData()
{
  if (IsShown()) {
    return;
  }
  GetObject()->SetActive(true);
  m_sequence_done = false;
  DataManager* data = DataManager::Instance;
  const int floor = data->floor;
  ShowBackground();

  // Read before DailyCheck, so the comparison below uses the best as it stood ahead of that call.
  // Only a strictly higher floor is posted; equalling the best sends nothing.
  const int daily_best = data->GetRankingFloor(eRankingType::TYPE_DAILY, 0);
  data->DailyCheck();
  if (daily_best < floor && ServerManager::Instance != nullptr) {
    ServerManager::Instance->SaveHighScore(eRankingType::TYPE_DAILY, floor);
  }
  SaveManager::Instance->AddCount(SaveManager::eMainField::PLAY_COUNT);

  // Routines of an earlier opening must not go on showing parts or paying points into this one.
  Routines::Stop(m_sequence);
  Routines::Stop(m_bonus);
  m_sequence = Routines::Start(GetObject(), Sequence());
}

void ScriptWindowResult::SetScoreLabel(int value)
{
  // Remembers the number on the label, because the tweens in Sequence and Bonus read their
  // starting value from here.
  m_shown_score = value;
  text_score->SetTextFormat("× %d", value);
}

// Each step waits, then shows and slides in one part. OnRetry or a new SetData may stop the
// routine at any wait, so nothing after a co_await is certain to run, and state that must be
// restored is also reset where the next run begins.
Routine ScriptWindowResult::Sequence()
{
  const DataManager* data = DataManager::Instance;
  const int floor = data->floor;
  const int score = data->score;
  AudioManager* audio = AudioManager::Instance;

  // Step 0: everything but the backdrop and the characters waits to come in.
  m_sequence_done = false;
  for (DisplayObject* o : {image_floor->GetObject(), text_score->GetObject(), group_score,
                           image_screen_shot->GetObject(), script_ranking_daily->GetObject(),
                           script_ranking_all->GetObject(), button_movie->GetObject(), button_ranking->GetObject(),
                           button_twitter->GetObject(), button_retry->GetObject(), image_review->GetObject()}) {
    o->SetActive(false);
  }

  co_await WaitSeconds(0.2f);
  audio->PlaySE("se_cutin", 0.0f);
  image_floor->GetObject()->SetActive(true);
  TransformExtension::DOLocalMoveFromY(image_floor->GetObject(), 100.0f, SLIDE_TIME, 0.0f);
  text_floor->SetTextFormat("%d<size=50>F</size>", floor);

  co_await WaitSeconds(0.2f);
  script_ranking_daily->GetObject()->SetActive(true);
  script_ranking_daily->SetData(eRankingType::TYPE_DAILY, floor);
  TransformExtension::DOLocalMoveFromX(script_ranking_daily->GetObject(), -100.0f, SLIDE_TIME, 0.0f);
  script_ranking_all->GetObject()->SetActive(true);
  script_ranking_all->SetData(eRankingType::TYPE_TOTAL, floor);
  TransformExtension::DOLocalMoveFromX(script_ranking_all->GetObject(), 100.0f, SLIDE_TIME, 0.0f);

  co_await WaitSeconds(0.3f);
  // The defeat's picture is rasterised over the frames after the defeat: a window opened soon
  // after waits for it here rather than show the last run's picture or none.
  while (SocialManager::Instance != nullptr && SocialManager::Instance->IsDefeatShotComing()) {
    co_await NextFrame();
  }
  audio->PlaySE("se_open", 0.0f);
  image_screen_shot->GetObject()->SetActive(true);
  TransformExtension::DOLocalMoveFromY(image_screen_shot->GetObject(), -50.0f, SLIDE_TIME, 0.0f);
  Texture2D* shot = SocialManager::Instance != nullptr ? SocialManager::Instance->GetTextureScreenShot() : nullptr;
  // Without a picture the image is switched off, so it cannot show the one from an earlier run.
  rawimage_screen_shot->enabled = shot != nullptr;
  if (shot != nullptr) {
    rawimage_screen_shot->sprite = shot->GetSprite();
  }

  co_await WaitSeconds(0.2f);
  text_score->GetObject()->SetActive(true);
  TransformExtension::DOLocalMoveFromX(text_score->GetObject(), -100.0f, SLIDE_TIME, 0.0f);
  // The tween starts from m_shown_score; without this reset it would count from the last run's
  // score.
  SetScoreLabel(0);
  Tweens::DOInt([this] { return m_shown_score; }, [this](int v) { SetScoreLabel(v); }, score, COUNT_UP_TIME);
  // Taken before the count begins, because PayPoint raises the maximum. The "HP a → b" line keeps
  // this as its left side through the bonus count too.
  init_max_hp = data->max_hp;
  if (score > 0) {
    for (int k = 0; k < 10; ++k) {
      // The ten values run from 0 to 0.45 in steps of 0.05, just inside the 0.5 seconds the label
      // takes to count up.
      audio->PlaySE("se_kati", 0.05f * static_cast<float>(k));
    }
  }

  co_await WaitSeconds(0.5f);
  group_score->SetActive(true);
  TransformExtension::DOLocalMoveFromX(group_score, 100.0f, SLIDE_TIME, 0.0f);
  text_score_hp_up->SetText("");
  StartCount(m_score_count, score);
  // Waits on the flag and not on the routine: when OnRanking calls FinishCounts, the routine is
  // stopped from outside, but EndCount still clears the flag and the sequence can go on.
  co_await WaitUntil([this] { return !m_score_count.running; });

  audio->PlaySE("se_cutin", 0.0f);
  DisplayObject* movie = button_movie->GetObject();
  movie->SetActive(true);
  tween_movie.Kill();
  // Drawn once and kept, so the amount on the button is the amount Bonus pays.
  movie_value = GetMovieValue(score);
  text_movie_value->SetTextFormat("%d", movie_value);
  // The endless pulse of an earlier run may have been stopped at any size, so the button starts
  // again from its normal one.
  movie->SetLocalScale({1.0f, 1.0f, 1.0f});
  TransformExtension::DoScaleUpDown(movie, 1.2f, 0.2f);
  // The pulse starts later so that it does not fight the opening bounce over the same scale.
  // BindLife ties the delayed call to the button's object.
  Tweens::DelayedCall(0.4f, [this, movie] {
    tween_movie.Kill();
    tween_movie = Tweens::DOScale(movie, 1.05f, 0.6f).SetLoops(-1, eLoopType::TYPE_YOYO);
  }).BindLife(movie);

  co_await WaitSeconds(0.5f);
  audio->PlaySE("se_ok", 0.0f);
  button_ranking->GetObject()->SetActive(true);
  TransformExtension::DOLocalMoveFromX(button_ranking->GetObject(), 50.0f, 0.1f, 0.0f);
  button_twitter->GetObject()->SetActive(true);
  TransformExtension::DOLocalMoveFromX(button_twitter->GetObject(), 50.0f, 0.1f, 0.0f);
  button_retry->GetObject()->SetActive(true);
  // Bonus switches this off for a moment; setting it here means a Bonus stopped halfway cannot
  // leave the next result without a way out.
  button_retry->interactable = true;
  TransformExtension::DoScaleUpDown(button_retry->GetObject(), 1.2f, 0.2f);
  DecideReview();
  m_sequence_done = true;
}

void ScriptWindowResult::StartCount(ExpCount& count, int amount)
{
  // Counts never overlap: each starts from the stored EXP the one before has written.
  FinishCounts();
  const DataManager* data = DataManager::Instance;
  // A negative amount counts as 0: the loop in Count is skipped and the count ends at once.
  count.amount = std::max(0, amount);
  count.speed = GetCountSpeed(count.amount);
  count.i = 0;
  // The count works on its own copies of the maximum HP and the EXP. PayPoint and EndCount write
  // the results back.
  count.h = data->max_hp;
  count.total = data->exp;
  // Set before the routine starts: with an amount of 0, Count reaches EndCount without a single
  // wait, and EndCount ignores a count that is not running.
  count.running = true;
  if (count.amount > 0) {
    AudioManager::Instance->PlaySE("se_score_get", 0.0f);
  }
  ShowRest(count);
  // The routine keeps a pointer to the count, so the count has to be one of the window's members
  // and never a local.
  count.routine = Routines::Start(GetObject(), Count(&count));
}

// Pays point by point and waits a frame whenever the index before payment is a multiple of speed.
// With amount 7 and speed 3 the frames pay 1, 3 and 3 points: index 0, then 1 to 3, then 4 to 6.
// Speed must be at least 1, as it is a divisor.
Routine ScriptWindowResult::Count(ExpCount* count)
{
  while (count->i < count->amount) {
    const int i = count->i;
    PayPoint(*count);
    if (i % count->speed == 0) {
      co_await NextFrame();
    }
  }
  EndCount(*count);
}

// Pays one point. Since points come singly, the total meets the cost exactly and nothing is
// carried over: at a cost of 50, a total of 49 becomes 50, the maximum HP rises by one and the
// total returns to 0. The next cost is then looked up from the new maximum.
void ScriptWindowResult::PayPoint(ExpCount& count)
{
  DataManager* data = DataManager::Instance;
  count.i += 1;
  count.total += 1;
  if (count.total >= GameManager::GetHpUpScore(count.h)) {
    AudioManager::Instance->PlaySE("se_hp_up", 0.0f);
    ObjectPool::Get()->Take("effect_up", text_score_hp_up->GetObject()->GetPosition(), 1.0f);
    data->AddMaxHp(1);
    // Read back from the store and not simply raised by one, so the label and the next cost follow
    // the value that was really set.
    count.h = data->max_hp;
    text_score_hp_up->SetTextFormat("HP %d → %d", init_max_hp, count.h);
    // The stored EXP is cleared together with the raise, so the store does not hold the new HP
    // beside the EXP that paid for it.
    data->SetExp(0);
    count.total = 0;
  }
  ShowRest(count);
}

// Writes the remaining EXP once. The flag turns a second call into nothing, so an old total cannot
// overwrite a newer one.
void ScriptWindowResult::EndCount(ExpCount& count)
{
  if (!count.running) {
    return;
  }
  count.running = false;
  DataManager::Instance->SetExp(count.total);
}

// Pays whatever is left of a running count within this call. The routine is stopped first so that
// it cannot pay the same points again, and the loop goes on from count->i, which leaves out those
// already paid. HP raises on the way are handled by PayPoint as usual.
void ScriptWindowResult::FinishCounts()
{
  for (ExpCount* count : {&m_score_count, &m_bonus_count}) {
    if (!count->running) {
      continue;
    }
    Routines::Stop(count->routine);
    while (count->i < count->amount) {
      PayPoint(*count);
    }
    EndCount(*count);
  }
}

// Shows what is missing to the next HP and fills the bar by its x scale alone. At a cost of 200
// with 50 paid, the label says 150 and the bar stands at 0.25; a cost of 0 gives an empty bar and
// no division.
void ScriptWindowResult::ShowRest(const ExpCount& count)
{
  const int cost = GameManager::GetHpUpScore(count.h);
  text_score_rest->SetTextFormat("<size=30>あと</size> %d", cost - count.total);
  const Vec3 s = image_score_fill->GetLocalScale();
  const float fill = cost > 0 ? static_cast<float>(count.total) / static_cast<float>(cost) : 0.0f;
  image_score_fill->SetLocalScale({fill, s.y, s.z});
}

void ScriptWindowResult::OnMovie()
{
  if (AdmobManager::Instance == nullptr) {
    return;
  }
  // Nothing is paid here; the bonus starts only when the callback reports a reward.
  AdmobManager::Instance->ShowMovieAd(button_movie->GetObject()->GetPosition(),
                                      [this](const AdReward& reward) { GetReward(reward); });
}

// The reward's own content is not used, since the amount is the movie_value already shown. A
// second report while Bonus is running is dropped, so the offer is not paid twice at once.
void ScriptWindowResult::GetReward(const AdReward&)
{
  if (Routines::IsRunning(m_bonus)) {
    return;
  }
  m_bonus = Routines::Start(GetObject(), Bonus());
}

Routine ScriptWindowResult::Bonus()
{
  co_await WaitSeconds(0.3f);
  const int score = DataManager::Instance->score;
  AudioManager::Instance->PlaySE("se_reward", 0.0f);
  tween_movie.Kill();
  // Hiding the button takes the offer away until Sequence shows it again.
  button_movie->GetObject()->SetActive(false);
  // Puts the label at the full score first, in case its run-up was not finished, so the tween
  // climbs from score to score plus movie_value.
  SetScoreLabel(score);
  Tweens::DOInt([this] { return m_shown_score; }, [this](int v) { SetScoreLabel(v); }, score + movie_value,
                COUNT_UP_TIME);
  const Vec3 p = text_score->GetObject()->GetPosition();
  TextManager::Instance->SetText(movie_value, {p.x, p.y}, TextManager::eTextType::TYPE_EXP);
  // Retry is held back while the bonus begins. It returns after half a second even if the count is
  // still going, because OnRetry pays the rest itself.
  button_retry->interactable = false;
  StartCount(m_bonus_count, movie_value);
  co_await WaitSeconds(0.5f);
  button_retry->interactable = true;
}

void ScriptWindowResult::OnRetry()
{
  // The remaining points must be stored before Init sets up the next run. The routines are stopped
  // straight afterwards, or Sequence would see its count finished and go on to show the movie
  // button.
  FinishCounts();
  Routines::Stop(m_sequence);
  Routines::Stop(m_bonus);
  tween_movie.Kill();
  image_review->GetObject()->SetActive(false);
  m_sequence_done = false;
  if (m_bg_frames_left > 0) {
    TakeBackground(); // not left waiting in the loader
  }
  // Comes after TakeBackground, which starts a new fade. The backdrop is left in its final colour
  // with no tween running on the closed window.
  m_tween_bg.Kill();
  image_bg->SetColor(m_bg_color);
  SetHook(eHook::TYPE_UPDATE, false);
  GameManager::Instance->Init();
  image_bg->GetObject()->SetActive(false);
  GetObject()->SetActive(false);
}

void ScriptWindowResult::OnRanking()
{
  // The board hides this window while it is up, so the count is settled first and not left
  // halfway.
  FinishCounts();
  WindowManager::Instance->ShowRanking(true);
}

void ScriptWindowResult::OnTwitter()
{
  if (SocialManager::Instance != nullptr) {
    SocialManager::Instance->Twitter(SocialManager::eTwitterType::TYPE_RESULT, "");
  }
}

// Asks for a review only while the stored answer is still 0, and then only if this run's floor
// equals today's best, a random draw agrees and enough runs have been played. It comes last in
// Sequence, after the lists have been given this run's floor.
void ScriptWindowResult::DecideReview()
{
  const DataManager* data = DataManager::Instance;
  if (data->review != 0) {
    return;
  }
  const bool best_today = data->floor == data->GetRankingFloor(eRankingType::TYPE_DAILY, 0);
  if (!best_today || !CommonLib::GetRandom(1, 2) ||
      SaveManager::Instance->GetInt(SaveManager::eMainField::PLAY_COUNT) < REVIEW_PLAY_COUNT) {
    return;
  }
  // Clears a flag that a closing slide cut short would have left set, which would make the
  // prompt's buttons dead.
  m_review_closing = false;
  image_review->GetObject()->SetActive(true);
  TransformExtension::DOLocalMoveFromToX(image_review_window->GetObject(), -REVIEW_SLIDE, 0.0f, 0.2f, 0.0f);
}

void ScriptWindowResult::CloseReview()
{
  DisplayObject* review = image_review->GetObject();
  if (!review->IsActiveSelf() || m_review_closing) {
    return;
  }
  // Blocks further presses during the slide out; the prompt stays active until the tween completes
  // and hides it.
  m_review_closing = true;
  AudioManager::Instance->PlaySE("se_close", 0.0f);
  Tweens::DOLocalMoveX(image_review_window->GetObject(), REVIEW_SLIDE, 0.1f).OnComplete([this, review] {
    review->SetActive(false);
    m_review_closing = false;
  });
}

void ScriptWindowResult::OnReviewOk()
{
  // CloseReview has the same check, but by then Review would already have been called a second
  // time.
  if (m_review_closing) {
    return;
  }
  if (SocialManager::Instance != nullptr) {
    SocialManager::Instance->Review();
  }
  CloseReview();
}

void ScriptWindowResult::OnReviewLater()
{
  // Stores nothing, so the prompt may come again after a later run.
  CloseReview();
}

void ScriptWindowResult::OnReviewNg()
{
  if (m_review_closing) {
    return;
  }
  // Any value other than 0 makes DecideReview return at once, so the prompt does not come back
  // while this is stored.
  DataManager::Instance->SetReview(1);
  CloseReview();
}
