/*
 * Plays a scripted show against one clock: Update adds the frame's real time to `time`, and the
 * step methods move the balls, creatures and boss by it. Bind finds the elements and loads the
 * pictures, and must come before Play, which resets the state so that the same view can run again.
 * Once `time` reaches MOVIE_TIME, on_earned runs once; the piece then keeps moving until Close
 * runs on_closed.
 */
#include "services/ScriptHouseMovie.h"

#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TextAhead.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Input.h"
#include "presentation/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
// The piece's story, in three acts of the countdown.
constexpr float MERGE_TIME = 5.0f;
// MERGE_TIME, BOSS_TIME and MOVIE_TIME must stay in rising order, since SetCaption tests them from
// the latest back.
constexpr float BOSS_TIME = 10.0f;
constexpr float FLOOR_Y = -330.0f;
constexpr float GRAVITY = -2600.0f;
constexpr float DROP_Y = 620.0f;
// Sizes and lanes of the balls as they drop, left to right across the little field.
constexpr int START_SIZES[] = {3, 2, 4, 3, 2, 5};
// Needs as many entries as START_SIZES, because Play uses one index for both.
constexpr float LANES[] = {-330.0f, -200.0f, -70.0f, 60.0f, 190.0f, 320.0f};
constexpr const char* CREATURES[] = {"Image/Enemy/3", "Image/Enemy/17", "Image/Enemy/42"};
constexpr const char* BOSS = "Image/Boss/10";
constexpr const char* BACKDROP = "Image/Ads/movie_back";
// The caption of each act, and the countdown's lines.
constexpr const char* CAPTIONS[] = {"ボールを落として", "同じボールで合体！", "ボスをたおして上の階へ！",
                                    "いっしょに空をめざそう！"};
constexpr const char* COUNT_FORMAT = "報酬獲得まで あと %d 秒";
constexpr const char* COUNT_DONE = "報酬を獲得しました";

float BallDiameter(int size)
{
  return 64.0f + 9.0f * static_cast<float>(size);
}

// Goes from 0 at t = 0 to 1 at t = 1 but overshoots on the way: t = 0.5 gives 1 - 0.338 + 0.425,
// about 1.09, so the boss swells past its size and settles back.
float EaseOutBack(float t)
{
  const float c = 1.70158f;
  const float u = t - 1.0f;
  return 1.0f + (c + 1.0f) * u * u * u + c * u * u;
}
} // namespace

void ScriptHouseMovie::SetData(const AudioClip& soundtrack)
{
  Bind();
  Play(soundtrack);
}

void ScriptHouseMovie::Bind()
{
  // A second pass would add every ball and creature to the lists again, and a second click handler
  // to the button.
  if (m_bound) {
    return;
  }
  DisplayObject* root = GetObject();
  text_movie_caption = Layout::Require<Text>(root, "text_movie_caption");
  text_movie_count = Layout::Require<Text>(root, "text_movie_count");
  image_movie_progress = Layout::Require<Image>(root, "image_movie_progress");
  text_movie_reward = Layout::RequireObject(root, "text_movie_reward");
  button_movie_close = Layout::Require<Button>(root, "button_movie_close");
  image_movie_boss = Layout::Require<Image>(root, "image_movie_boss");
  image_movie_back = Layout::Require<Image>(root, "image_movie_back");
  image_movie_logo = Layout::RequireObject(root, "image_movie_logo");
  // Balls are numbered from 1 without a gap: the first missing number ends the search, so a ball 4
  // without a ball 3 is not found.
  for (int i = 1;; ++i) {
    DisplayObject* ball = root->FindDeep("image_movie_ball_" + std::to_string(i));
    if (ball == nullptr) {
      break;
    }
    MovieBall b;
    b.image = ball->GetComponent<Image>();
    b.face = Layout::Require<Image>(ball, "image_movie_face");
    m_balls.push_back(b);
  }
  for (int i = 1;; ++i) {
    DisplayObject* creature = root->FindDeep("image_movie_creature_" + std::to_string(i));
    if (creature == nullptr) {
      break;
    }
    auto* image = creature->GetComponent<Image>();
    // The list's length before the push is this creature's 0-based number; a fourth creature takes
    // the first picture again.
    image->sprite = Resources::LoadSprite(CREATURES[m_creatures.size() % std::size(CREATURES)]);
    m_creatures.push_back(image);
  }
  image_movie_boss->sprite = Resources::LoadSprite(BOSS);
  // The backdrop's texture is a screen's worth of fresh memory, whose pages would fault in
  // whichever frame made it (more than a millisecond here): made at start-up, blank, and filled
  // by TakeBackdrop.
  Resources::ReserveTexture(BACKDROP);
  // Every size's pictures now, so that no frame of the piece loads one.
  for (int size = 1; size <= 10; ++size) {
    const std::string n = std::to_string(size);
    Resources::LoadSprite("Image/Ball/ball_" + n);
    Resources::LoadSprite("Image/Chara/chara_" + n);
  }
  button_movie_close->AddOnClick([this] { Close(); });
  m_bound = true;
  DeclareShownTexts();
}

void ScriptHouseMovie::AskBackdrop()
{
  if (image_movie_back != nullptr && image_movie_back->sprite.IsNone()) {
    Resources::Prefetch(BACKDROP);
  }
}

void ScriptHouseMovie::DeclareShownTexts() const
{
  Engine* engine = Engine::Get();
  if (engine == nullptr) {
    return;
  }
  // So that the video's frames draw nothing new: the piece's fixed lines as they stand, every
  // caption, and the countdown with its digits and its last line.
  std::string captions;
  for (const char* caption : CAPTIONS) {
    captions += caption;
  }
  // The format holds only %d where the number goes, so the ten digits are added to cover every
  // count from 15 down to 1.
  engine->GetTextAhead().Declare({
      {.object = GetObject(), .under = true},
      {.object = text_movie_caption->GetObject(), .characters = std::move(captions)},
      {.object = text_movie_count->GetObject(), .characters = std::string(COUNT_FORMAT) + "0123456789" + COUNT_DONE},
  });
}

void ScriptHouseMovie::TakeBackdrop()
{
  if (image_movie_back != nullptr && image_movie_back->sprite.IsNone()) {
    image_movie_back->sprite = Resources::LoadSprite(BACKDROP);
  }
}

// Uses the bound elements directly, so Bind has to have run. Close leaves the object inactive and
// nothing here turns it on again; that is up to the caller who replays a closed piece.
void ScriptHouseMovie::Play(const AudioClip& soundtrack)
{
  TakeBackdrop();
  time = 0.0f;
  is_earned = false;
  is_closed = false;
  m_merges = 0;
  // Matches no act, so the SetCaption call below writes the first caption whatever the last run
  // ended on.
  m_caption = -1;
  for (size_t i = 0; i < m_balls.size(); ++i) {
    MovieBall& b = m_balls[i];
    // A seventh ball would share the first one's lane and size. shown_size is not reset here: it
    // still names the pictures on the ball, and ShowBall compares it with the new size.
    const size_t n = i % std::size(LANES);
    b.x = LANES[n];
    b.size = START_SIZES[n];
    b.y = 0.0f;
    b.vy = 0.0f;
    b.pop = 0.0f;
    b.dropped = false;
    b.image->GetObject()->SetActive(false);
  }
  image_movie_boss->GetObject()->SetActive(false);
  image_movie_boss->material = eMaterial::TYPE_NORMAL;
  text_movie_reward->SetActive(false);
  button_movie_close->GetObject()->SetActive(false);

  float volume = 0.8f;
  if (AudioManager::Instance != nullptr) {
    volume = static_cast<float>(AudioManager::Instance->GetVolumeBGM()) / 10.0f;
  }
  m_sound.Play(soundtrack, volume, true);
  SetCaption();
  image_movie_progress->fill_amount = 0.0f;
  // Remembered as already written, so the first frames, whose time left still rounds up to 15, do
  // not set the same text again.
  m_count_shown = static_cast<int>(MOVIE_TIME);
  SetCount(m_count_shown);
}

void ScriptHouseMovie::SetCount(int seconds)
{
  text_movie_count->SetTextFormat(COUNT_FORMAT, seconds);
}

float ScriptHouseMovie::GetTimeLeft() const
{
  return std::max(MOVIE_TIME - time, 0.0f);
}

void ScriptHouseMovie::Update()
{
  if (is_closed) {
    return;
  }
  if (const Input* input = Input::Get(); input != nullptr && input->WasKeyPressed(eKey::TYPE_ESCAPE)) {
    Close();
    return;
  }
  // A long frame counts as 0.1 s at most: after a stall of 2 s the piece goes on from where it was
  // instead of skipping ahead, and the countdown takes that much longer in real time.
  const float dt = std::min(Time::GetUnscaledDeltaTime(), 0.1f);
  time += dt;
  StepBalls(dt);
  StepCreatures();
  StepBoss();
  SetCaption();

  const float left = GetTimeLeft();
  image_movie_progress->fill_amount = std::clamp(time / MOVIE_TIME, 0.0f, 1.0f);
  const float logo_bob = std::sin(time * 2.2f) * 10.0f;
  image_movie_logo->SetLocalPosition({0.0f, 700.0f + logo_bob, 0.0f});
  if (left > 0.0f) {
    // Rounded up: 14.2 s left shows 15 and 0.2 s left still shows 1. Zero is never written,
    // because at 0 the closing line below takes over.
    const int seconds = static_cast<int>(std::ceil(left));
    if (seconds != m_count_shown) {
      m_count_shown = seconds;
      SetCount(seconds);
    }
    return;
  }
  // Update comes here every frame until the piece is closed; the flag keeps the reward to one per
  // Play.
  if (!is_earned) {
    is_earned = true;
    text_movie_count->SetText(COUNT_DONE);
    text_movie_reward->SetActive(true);
    button_movie_close->GetObject()->SetActive(true);
    std::function<void()> earned = on_earned;
    if (earned) {
      earned();
    }
  }
}

void ScriptHouseMovie::Close()
{
  if (is_closed) {
    return;
  }
  // Set before on_closed runs, so a Close from inside the callback returns at once.
  is_closed = true;
  m_sound.Stop();
  GetObject()->SetActive(false);
  // The owner may take this piece away from inside the notification: run a copy, touch nothing after.
  std::function<void()> closed = on_closed;
  if (closed) {
    closed();
  }
}

void ScriptHouseMovie::StepBalls(float dt)
{
  for (size_t i = 0; i < m_balls.size(); ++i) {
    MovieBall& b = m_balls[i];
    if (!b.dropped) {
      // Ball 0 drops at 0.3 s and each next one 0.7 s later; the sixth starts at 3.8 s, ahead of
      // the first merge at 5 s.
      if (time < 0.3f + 0.7f * static_cast<float>(i)) {
        continue;
      }
      b.dropped = true;
      b.y = DROP_Y;
      b.vy = 0.0f;
      b.image->GetObject()->SetActive(true);
    }
    const float rest = FLOOR_Y + BallDiameter(b.size) * 0.5f;
    b.vy += GRAVITY * dt;
    b.y += b.vy * dt;
    if (b.y < rest) {
      b.y = rest;
      // A landing keeps 42% of its speed: 1000 rebounds at 420, then at about 176, and the next
      // landing stops it. Without the threshold a resting ball would keep trembling on the speed
      // gravity adds each frame.
      b.vy = std::abs(b.vy) > 220.0f ? -b.vy * 0.42f : 0.0f;
    }
    b.pop = std::max(b.pop - dt, 0.0f);
    ShowBall(b);
  }
  // The middle act: every 1.1 s one ball merges into the next size and hops.
  if (time < MERGE_TIME || m_balls.empty()) {
    return;
  }
  // Merges that should have happened by now: 1 at 5.0 s, and at 6.2 s int(1.09) + 1 = 2.
  const int due = static_cast<int>((time - MERGE_TIME) / 1.1f) + 1;
  while (m_merges < due) {
    // Walks the odd indexes: with six balls 1, 3, 5, then 1 again. No ball disappears in a merge;
    // the chosen one just grows.
    MovieBall& b = m_balls[static_cast<size_t>(m_merges * 2 + 1) % m_balls.size()];
    // Ten is also the last size Bind loads pictures for, so the two limits belong together. Merges
    // go on after the countdown, which makes the cap reachable.
    b.size = std::min(b.size + 1, 10);
    b.pop = 0.3f;
    b.vy = 900.0f;
    ++m_merges;
  }
}

void ScriptHouseMovie::ShowBall(MovieBall& b)
{
  if (b.shown_size != b.size) {
    char path[32];
    std::snprintf(path, sizeof path, "Image/Ball/ball_%d", b.size);
    b.image->sprite = Resources::LoadSprite(path);
    std::snprintf(path, sizeof path, "Image/Chara/chara_%d", b.size);
    b.face->sprite = Resources::LoadSprite(path);
    b.shown_size = b.size;
  }
  // Right after a merge pop is 0.3, which draws the ball at 1.36 times its diameter; it shrinks
  // back as pop runs out.
  const float d = BallDiameter(b.size) * (1.0f + b.pop * 1.2f);
  DisplayObject* object = b.image->GetObject();
  object->GetRectLayout().size_delta = {d, d};
  b.face->GetObject()->GetRectLayout().size_delta = {d, d};
  object->SetLocalPosition({b.x, b.y, 0.0f});
}

void ScriptHouseMovie::StepCreatures()
{
  for (size_t k = 0; k < m_creatures.size(); ++k) {
    const float phase = static_cast<float>(k);
    // Each creature crosses from -700 to 700 in about 8.2 s and starts over at the left. At time 0
    // the first three stand at -700, -220 and 260.
    const float x = -700.0f + std::fmod(time * 170.0f + phase * 480.0f, 1400.0f);
    const float hop = std::abs(std::sin(time * 7.0f + phase)) * 40.0f;
    m_creatures[k]->GetObject()->SetLocalPosition({x, -500.0f + hop, 0.0f});
  }
}

void ScriptHouseMovie::StepBoss()
{
  DisplayObject* boss = image_movie_boss->GetObject();
  if (time < BOSS_TIME) {
    return;
  }
  boss->SetActive(true);
  const float t = std::min((time - BOSS_TIME) / 0.5f, 1.0f);
  const float s = EaseOutBack(t);
  boss->SetLocalScale({s, s, 1.0f});
  // Hit by the merges' shots now and then: a white flash and a shake.
  const float beat = std::fmod(time - BOSS_TIME, 1.5f);
  // Hits last 0.12 s and come 1.5, 3.0 and 4.5 s after the boss appears. The beat is also short at
  // the very start, while the boss is still growing; the 0.8 s test rules that one out.
  const bool hit = time - BOSS_TIME > 0.8f && beat < 0.12f;
  image_movie_boss->material = hit ? eMaterial::TYPE_WHITE : eMaterial::TYPE_NORMAL;
  const float shake = hit ? std::sin(time * 90.0f) * 14.0f : 0.0f;
  boss->SetLocalPosition({shake, 330.0f + std::sin(time * 3.0f) * 12.0f, 0.0f});
}

void ScriptHouseMovie::SetCaption()
{
  const int act = time >= MOVIE_TIME ? 3 : time >= BOSS_TIME ? 2 : time >= MERGE_TIME ? 1 : 0;
  if (act == m_caption) {
    return;
  }
  m_caption = act;
  text_movie_caption->SetText(CAPTIONS[act]);
}
