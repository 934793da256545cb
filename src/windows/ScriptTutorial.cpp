/*
 * Runs a scripted lesson as a state machine whose state is tutorial_no. RunStep shows the step's
 * message, if it has one, and then does the step's own work. OnTap advances the number while
 * is_play_ok is false, OnDragExit while it is true. In the dropping phase, steps 3 to 7, Play puts
 * a ball into the launcher, OnDrag aims it, and OnDragExit lets it go, moves to the next step and
 * schedules the next Play. Init hides parts of the play screen and End brings them back.
 */
#include "windows/ScriptTutorial.h"

#include "game/BallManager.h"
#include "game/DataManager.h"
#include "game/ScriptShot.h"
#include "platform/layout/Layout.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEvents.h"
#include "presentation/AudioManager.h"
#include "presentation/ButtonExtension.h"
#include "presentation/TransformExtension.h"

#include <algorithm>
#include <cmath>

namespace {
using eBallType = ScriptBall::eBallType;

// The guide's lines, by step; steps 3 to 7 and 20 have none.
const char* const MESSAGES[ScriptTutorial::LAST_STEP + 1] = {
    "ソラノタマを\n遊んでくれてありがとう！",
    "まずは遊び方を説明するわね。",
    "この範囲をタップして\nボール落としてみて。",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "<size=45>いいわね！</size>",
    "同じ種類のボールをぶつけることで\n敵を攻撃することができるわ。",
    "ボールが積み上がって\nこのラインを超えてしまうと\n敵に攻撃されてしまうの。",
    "これは敵のターン数。\n0になると攻撃してくるわ。",
    "これはあなたのHP。\n0になるとゲームオ－バーに\nなってしまうの。",
    "こっちは敵のHP。\nダメージを与えて0にすれば\n次のステージに進めるわ。",
    "アイテムについても\n簡単に説明しておくわね。",
    "これは回復アイテム。\n消すことで\nHPを回復することができるわ。",
    "これはEXPアイテム。\n消すことで\nEXPを獲得できるわ。",
    "これはボムアイテム。\n消すことで\n強力な攻撃ができるわ。",
    "詳しくはオプション画面の\n「遊び方を見る」から確認してね。",
    "まずは10F撃破を目指すわよ。\n頼りにしてるからね！",
    nullptr,
};
} // namespace

void ScriptTutorial::Awake()
{
  DisplayObject* root = GetObject();
  DisplayObject* screen = Layout::GetScreenRoot();
  image_chara = Layout::Require<Image>(root, "image_chara");
  image_alpha = Layout::Require<Image>(root, "tutorial_alpha");
  image_guard = Layout::Require<Image>(root, "image_guard");
  image_message = Layout::Require<Image>(root, "image_message");
  text_message = Layout::Require<Text>(root, "text_message");
  image_field = Layout::Require<Image>(root, "image_field");
  object_arrow = Layout::RequireObject(root, "object_arrow");
  m_transform_player = Layout::RequireObject(root, "m_transform_player");
  m_transform_player_line = Layout::RequireObject(root, "m_transform_player_line");
  m_launcher.Bind(m_transform_player, m_transform_player_line, nullptr);

  button_option = Layout::Require<Button>(screen, "button_option");
  object_option = button_option->GetObject();
  object_dead_line = Layout::RequireObject(screen, "image_dead_line");
  object_enemy_turn = Layout::RequireObject(screen, "text_attack_rest");
  // Looked up inside its own panel, as is the enemy's bar below, so that a like-named object
  // elsewhere on the screen can't be picked.
  object_player_hp = Layout::RequireObject(Layout::RequireObject(screen, "player_panel"), "hp_frame");
  object_enemy_hp = Layout::RequireObject(Layout::RequireObject(screen, "enemy_panel"), "hp_bar");
  object_hand = Layout::RequireObject(screen, "image_hand");
  object_tap_start = Layout::RequireObject(screen, "text_tap_to_start");
  script_next_ball = Layout::Require<ScriptShot>(screen, "script_next_ball");
  // The launcher and its line have the same names under the tutorial's root and under the field.
  // Searching from the field gives the play screen's pair, which Init hides and End shows again.
  DisplayObject* field = Layout::RequireObject(screen, "field");
  m_real_launcher = Layout::RequireObject(field, "m_transform_player");
  m_real_line = Layout::RequireObject(field, "m_transform_player_line");
  m_ball_front = Layout::RequireObject(root, "ball_front");
  m_ball_layer = Layout::RequireObject(screen, "canvas");

  auto* tap = Layout::Require<Button>(root, "tutorial_alpha");
  tap->AddOnClick([this] { OnTap(); });
  auto* touch = Layout::Require<PointerEvents>(root, "tutorial_touch");
  // Down and drag both lead to OnDrag, so a press without movement already sets is_drag. Otherwise
  // OnDragExit would ignore the release of a plain tap and the ball would stay in the launcher.
  touch->on_down = [this](const PointerEventData&) { OnDrag(); };
  touch->on_drag = [this](const PointerEventData&) { OnDrag(); };
  touch->on_up = [this](const PointerEventData&) { OnDragExit(); };
}

void ScriptTutorial::Update()
{
  // m_started lets Init run once, after Awake has bound the objects it uses.
  if (!m_started) {
    m_started = true;
    Init();
  }
}

void ScriptTutorial::Init()
{
  // Leaves before m_running is set and before anything of the play screen is hidden, so a tutorial
  // already seen changes nothing there and its input handlers stay inactive.
  if (DataManager::Instance->tutorial == 1) {
    GetObject()->SetActive(false);
    DisplayObject::Destroy(GetObject());
    return;
  }
  m_running = true;
  ButtonExtension::SetEnable(button_option, false);
  tutorial_no = 0;
  object_hand->SetActive(false);
  object_tap_start->SetActive(false);
  object_arrow->SetActive(false);
  image_field->GetObject()->SetActive(false);
  image_guard->GetObject()->SetActive(false);
  // The tutorial's launcher stands in for the play screen's until the end.
  m_transform_player->SetPosition(m_real_launcher->GetPosition());
  m_transform_player_line->SetPosition(m_real_line->GetPosition());
  m_real_launcher->SetActive(false);
  m_real_line->SetActive(false);
  TransformExtension::DoRotateLoop(image_chara->GetObject(), 2.0f, 2.0f);
  RunStep();
}

void ScriptTutorial::OnDestroy()
{
  // The arrow's completion callback captures this component and writes to its members, so the
  // tweens are stopped before it goes.
  for (Tween* t : {&tween_arrow, &tween_arrow_move, &tween1, &tween2, &m_tween_guard, &m_tween_field, &m_tween_next}) {
    t->Kill();
  }
  m_launcher.Kill();
}

bool ScriptTutorial::IsGuarded() const
{
  return image_guard->GetObject()->IsActiveSelf();
}

void ScriptTutorial::SetMessage(const char* message)
{
  AudioManager::Instance->PlaySE("se_ok", 0.0f);
  text_message->SetText(message);
  DisplayObject* guard = image_guard->GetObject();
  guard->SetActive(true);
  // The previous timer must go first: if it were still running, it would lift the guard of the new
  // message too early.
  m_tween_guard.Kill();
  m_tween_guard = Tweens::DelayedCall(
                      GUARD_TIME, [guard] { guard->SetActive(false); }, true)
                      .BindLife(guard);
}

void ScriptTutorial::SetHand(DisplayObject* target, float dx, float dy)
{
  // The order matters: the move's completion callback is what starts the endless bobbing, so the
  // move is finished first and the bobbing killed after it. The other way round, an old bobbing
  // could go on beside the new move.
  tween_arrow_move.Complete();
  tween_arrow.Kill();
  object_arrow->SetActive(true);
  const Vec3 p = target->GetPosition();
  // The arrow rests 0.2 left of and 0.35 below the target, shifted by dx and dy. For the player's
  // HP, dx = 0.2 cancels the first offset and the arrow stands straight below at p.y - 0.35.
  tween_arrow_move = Tweens::DOMove(object_arrow, {p.x + dx - 0.2f, p.y + dy - 0.35f, 0.0f}, 0.2f).OnComplete([this] {
    tween_arrow = Tweens::DOLocalMoveY(object_arrow, 10.0f, 0.5f).SetRelative().SetLoops(-1, eLoopType::TYPE_YOYO);
  });
}

// A toggle, so its calls must stay paired: step 0 sets message mode directly, step 3 switches to
// dropping and step 8 back. The message panel and the tap catcher are active exactly when
// is_play_ok is false after a call.
void ScriptTutorial::ChangePlay()
{
  is_play_ok = !is_play_ok;
  image_message->GetObject()->SetActive(!is_play_ok);
  image_alpha->GetObject()->SetActive(!is_play_ok);
}

void ScriptTutorial::NextBall(bool init)
{
  if (init) {
    next_ball_type = eBallType::TYPE_NORMAL;
    next_no = 1;
  } else {
    // Gives the ball after the one just loaded: loading at step 3 gives 2, then 3, 4 and 5 at
    // steps 4 to 6, and 3 from step 7 on. With the first ball set to 1, the player drops 1, 2, 3,
    // 4, 5 and a 3 is left in hand, equal to the third ball dropped. Steps 9 and 15 to 17 build on
    // this.
    next_no = tutorial_no - 1 < 6 ? tutorial_no - 1 : 3;
  }
  const BallManager* balls = BallManager::Instance;
  script_next_ball->SetData(balls->GetSpriteBall(next_no), balls->GetSpriteChara(next_no), eBallType::TYPE_NORMAL);
  m_tween_next.Kill();
  m_tween_next = TransformExtension::DOScaleFromTo(script_next_ball->GetObject(), 0.5f, 1.0f, 0.1f, 0.0f)
                     .SetEase(eEase::TYPE_OUT_BACK);
}

void ScriptTutorial::InitTutorial()
{
  is_drag = false;
  // Flattens the aiming line to nothing; step 3 stretches it back to full height when dropping
  // begins.
  const Vec3 s = m_transform_player_line->GetLocalScale();
  m_transform_player_line->SetLocalScale({s.x, 0.0f, s.z});
  NextBall(true);
}

void ScriptTutorial::Play(bool)
{
  if (!m_running) {
    return;
  }
  // If the pool gives no ball, m_ball stays null and is_ready false, so the drag handlers ignore
  // input.
  DisplayObject* object = ObjectPool::Get()->Take("Ball");
  if (object == nullptr) {
    return;
  }
  m_ball = object->GetComponent<ScriptBall>();
  m_transform_ball = object;
  const Vec3 launcher = m_transform_player->GetPosition();
  // The ball takes the current next_no, so this must come before NextBall moves the number and the
  // preview on.
  m_ball->SetData(id++, next_no, {launcher.x, launcher.y - 0.2f}, true, next_ball_type);
  NextBall(false);
  is_ready = true;
  is_drag = false;
  // A finger already held down when the ball arrives aims it at once, without waiting for the next
  // move. OnDrag checks is_ready, so that flag has to be set first. After the fifth drop
  // is_play_ok is false and the ball just stays in the launcher.
  if (is_play_ok && Input::Get() != nullptr && Input::Get()->IsPressed()) {
    OnDrag();
  }
}

void ScriptTutorial::ShowItemBall(eBallType type, int value)
{
  if (m_ball == nullptr) {
    return;
  }
  // Reuses the ball in hand instead of taking another from the pool, and puts it back at the
  // launcher, 0.2 below its origin.
  const Vec3 launcher = m_transform_player->GetPosition();
  m_ball->SetData(id++, value, {launcher.x, launcher.y - 0.2f}, true, type);
}

void ScriptTutorial::OnTap()
{
  // While the guard is up a tap is dropped, not kept for later, so a quick double tap can't skip a
  // message unread.
  if (!m_running || is_play_ok || IsGuarded()) {
    return;
  }
  AudioManager::Instance->PlaySE("se_ok", 0.0f);
  tutorial_no += 1;
  RunStep();
}

void ScriptTutorial::OnDrag()
{
  if (!m_running || !is_play_ok || !is_ready || m_ball == nullptr) {
    return;
  }
  is_drag = true;
  m_launcher.Aim(m_transform_ball);
}

void ScriptTutorial::OnDragExit()
{
  // is_drag must be set, so a release counts only after a press that aimed this ball; a finger
  // lifted during the wait between two balls drops nothing.
  if (!m_running || !is_play_ok || !is_ready || !is_drag || m_ball == nullptr) {
    return;
  }
  is_drag = false;
  m_launcher.Release();
  // The ball passes from m_ball to ball_list, so End returns each of them through one place. The
  // order of the list is the order of dropping, which step 9 relies on.
  ball_list.push_back(m_ball);
  m_ball->SetDrop();
  m_ball = nullptr;
  m_transform_ball = nullptr;
  is_ready = false;
  // The step changes before the next ball is loaded, because NextBall computes from tutorial_no.
  // After the fifth drop step 8 is already in message mode when Play runs 0.3 s later.
  tutorial_no += 1;
  RunStep();
  Tweens::DelayedCall(0.3f, [this] { Play(false); }).BindLife(GetObject());
}

void ScriptTutorial::RunStep()
{
  // Steps 4 to 7 have neither message nor case: they only count the drops. Steps 1 and 14 have
  // just their message.
  if (tutorial_no >= 0 && tutorial_no <= LAST_STEP && MESSAGES[tutorial_no] != nullptr) {
    SetMessage(MESSAGES[tutorial_no]);
  }
  switch (tutorial_no) {
  case 0:
    // Message mode from the start.
    is_play_ok = false;
    image_message->GetObject()->SetActive(true);
    image_alpha->GetObject()->SetActive(true);
    TransformExtension::DOScaleFromTo(image_message->GetObject(), 0.0f, 1.0f, 0.5f, 0.0f).SetEase(eEase::TYPE_OUT_BACK);
    InitTutorial();
    break;
  case 2: {
    Image* field = image_field;
    field->GetObject()->SetActive(true);
    field->SetAlpha(0.0f);
    // Pulses the area's alpha between 0 and 0.1 until step 3 kills the tween.
    m_tween_field = Tweens::DOFade(field, 0.1f, 0.3f).SetLoops(-1, eLoopType::TYPE_YOYO);
    break;
  }
  case 3:
    m_tween_field.Kill();
    image_field->GetObject()->SetActive(false);
    Tweens::DOScaleY(m_transform_player_line, 1.0f, 0.2f);
    ChangePlay();
    Play(true);
    break;
  case 8:
    ChangePlay();
    TransformExtension::DOScaleFromTo(image_message->GetObject(), 0.0f, 1.0f, 0.2f, 0.0f).SetEase(eEase::TYPE_OUT_BACK);
    break;
  case 9:
    // Index 2 is the third ball dropped, number 3, and the ball in hand is a 3 as well: the
    // matching pair of the message. Either may be missing, the latter when the tap comes before
    // the delayed Play, and then nothing blinks.
    if (ball_list.size() >= 3 && ball_list[2] != nullptr && m_ball != nullptr) {
      const Color blink(1.0f, 1.0f, 1.0f, 0.6f);
      tween1 = Tweens::DOColor(ball_list[2]->image_ball, blink, 0.2f).SetLoops(-1, eLoopType::TYPE_YOYO);
      tween2 = Tweens::DOColor(m_ball->image_ball, blink, 0.2f).SetLoops(-1, eLoopType::TYPE_YOYO);
      // The message is about these two: the one in the pile would lie under the speech panel.
      // Both layers stand where the screen does, so their local places are their places.
      ball_list[2]->GetObject()->SetParent(m_ball_front, false);
      m_ball->GetObject()->SetParent(m_ball_front, false);
    }
    break;
  case 10:
    // The blinking stops at an arbitrary colour, so both balls are set back to white after the
    // kill.
    tween1.Kill();
    tween2.Kill();
    if (ball_list.size() >= 3 && ball_list[2] != nullptr) {
      ball_list[2]->image_ball->SetColor(Color::White());
    }
    if (m_ball != nullptr) {
      m_ball->image_ball->SetColor(Color::White());
    }
    // The parent check skips a ball that step 9 did not bring forward, such as one loaded only
    // after it.
    for (ScriptBall* ball : {ball_list.size() >= 3 ? ball_list[2] : nullptr, m_ball}) {
      if (ball != nullptr && ball->GetObject()->GetParent() == m_ball_front) {
        ball->GetObject()->SetParent(m_ball_layer, false);
      }
    }
    SetHand(object_dead_line, 0.0f, 0.0f);
    break;
  case 11: SetHand(object_enemy_turn, 0.0f, -0.2f); break;
  case 12: SetHand(object_player_hp, 0.2f, 0.0f); break;
  case 13: SetHand(object_enemy_hp, 0.2f, 0.0f); break;
  case 15:
    // next_no is 3 by now, so the heart, EXP and bomb balls are shown with values 2, 3 and 4. The
    // arrow points at the ball from here and stays for the next two steps.
    ShowItemBall(eBallType::TYPE_HEAL, next_no - 1);
    if (m_transform_ball != nullptr) {
      SetHand(m_transform_ball, 0.0f, -0.2f);
    }
    break;
  case 16: ShowItemBall(eBallType::TYPE_SCORE, next_no); break;
  case 17: ShowItemBall(eBallType::TYPE_BOMB, next_no + 1); break;
  case 18: SetHand(object_option, 0.0f, -0.1f); break;
  case 19:
    tween_arrow_move.Kill();
    tween_arrow.Kill();
    object_arrow->SetActive(false);
    break;
  case LAST_STEP: End(); break;
  default: break;
  }
}

void ScriptTutorial::End()
{
  ObjectPool* pool = ObjectPool::Get();
  // An entry can be null when its ball is no longer held, so each is tested before it goes back to
  // the pool.
  for (ScriptBall* ball : ball_list) {
    if (ball != nullptr) {
      pool->Return(ball->GetObject());
    }
  }
  ball_list.clear();
  AudioManager::Instance->PlaySE("se_ok", 0.0f);
  ButtonExtension::SetEnable(button_option, true);
  object_hand->SetActive(true);
  object_tap_start->SetActive(true);
  DataManager::Instance->SetTutorial(1);
  // The ball in hand was not dropped and so is not in ball_list; it is returned separately.
  if (m_ball != nullptr) {
    pool->Return(m_ball->GetObject());
    m_ball = nullptr;
    m_transform_ball = nullptr;
  }
  m_running = false;
  m_real_launcher->SetActive(true);
  m_real_line->SetActive(true);
  // Comes after the tutorial's balls are back in the pool and the real launcher is active again,
  // so the field is prepared without leftovers of the lesson.
  BallManager::Instance->Init();
  GetObject()->SetActive(false);
  DisplayObject::Destroy(GetObject());
}
