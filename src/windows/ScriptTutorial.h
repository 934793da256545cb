#pragma once
// The first-run tutorial over the title screen. A guide speaks a fixed script, one message per
// tap; in the middle the player drops five scripted balls through the tutorial's own launcher,
// exactly as in play; then an arrow points at the dead line, the enemy's turn counter, the HP
// bars and the option button, and the three item balls are shown. At the end the tutorial clears
// its balls, stores that it has been seen, and leaves the title ready for the first run. On every
// later start it removes itself at once.
//
// Input: the tutorial's layer lies over the field's touch area. Its own touch area takes the
// drags while balls may be dropped; while a message is up the tap catcher "image_alpha" covers
// the whole screen, so nothing reaches the field below, and "image_guard" swallows taps for 0.2 s
// of real time after each new message. The real field (BallManager) is never touched until the
// end, when BallManager::Init prepares it for the first run.
//
// Layout, below the tutorial's root "Tutoirial": tutorial_touch (PointerEvents over the field),
// image_field, m_transform_player > (the launcher), m_transform_player_line, object_arrow,
// tutorial_alpha (a Button over the whole screen), image_message > text_message, image_chara,
// ball_front (the balls a message points out, drawn over the speech panel), image_guard.

#include "game/Launcher.h"
#include "game/ScriptBall.h"
#include "platform/pool/PoolList.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <vector>

class Button;
class DisplayObject;
class Image;
class ScriptShot;
class Text;

class ScriptTutorial : public Component
{
public:
  SORANO_COMPONENT(ScriptTutorial)

  static constexpr int LAST_STEP = 20;
  static constexpr float GUARD_TIME = 0.2f;
  static constexpr float DRAG_RANGE = Launcher::DRAG_RANGE; ///< the play field's, its launcher being the same

  void Awake() override;
  /// At the first frame: removes the tutorial when it has been seen, else starts the script.
  void Update() override;
  void Init();
  void OnDestroy() override;

  /// A tap on the message layer: the next step (ignored while balls may be dropped).
  void OnTap();
  void OnDrag();
  void OnDragExit();
  void InitTutorial();
  /// Takes the next scripted ball into the tutorial's launcher.
  void Play(bool first);

  bool IsRunning() const { return m_running; }
  int GetStep() const { return tutorial_no; }
  bool IsPlayOk() const { return is_play_ok; }
  bool IsGuarded() const;

  Image* image_chara = nullptr;
  Image* image_alpha = nullptr;
  Image* image_guard = nullptr;
  Image* image_message = nullptr;
  Text* text_message = nullptr;
  Button* button_option = nullptr;
  Image* image_field = nullptr;
  DisplayObject* object_enemy_turn = nullptr;
  DisplayObject* object_dead_line = nullptr;
  DisplayObject* object_player_hp = nullptr;
  DisplayObject* object_enemy_hp = nullptr;
  DisplayObject* object_option = nullptr;
  DisplayObject* object_arrow = nullptr;
  DisplayObject* object_hand = nullptr;
  DisplayObject* object_tap_start = nullptr;
  DisplayObject* m_transform_player = nullptr;
  DisplayObject* m_transform_player_line = nullptr;
  ScriptShot* script_next_ball = nullptr;
  bool is_play_ok = false;
  int tutorial_no = 0;
  PoolList<ScriptBall> ball_list; ///< the balls dropped in the tutorial, by handle
  Tween tween_arrow;
  Tween tween_arrow_move;
  Tween tween1;
  Tween tween2;
  Tween tween_rotate;
  ScriptBall* m_ball = nullptr;
  DisplayObject* m_transform_ball = nullptr;
  bool is_ready = false;
  bool is_drag = false;
  int next_no = 1;
  ScriptBall::eBallType next_ball_type = ScriptBall::eBallType::TYPE_NORMAL;
  int id = 1;

private:
  void RunStep();
  void SetMessage(const char* message);
  void SetHand(DisplayObject* target, float dx, float dy);
  void ChangePlay();
  void NextBall(bool init);
  /// The ball in hand becomes an item ball of `value` with a new id.
  void ShowItemBall(ScriptBall::eBallType type, int value);
  void End();

  bool m_started = false;
  bool m_running = false;
  DisplayObject* m_real_launcher = nullptr; // the play screen's launcher, hidden meanwhile
  DisplayObject* m_real_line = nullptr;
  DisplayObject* m_ball_front = nullptr; // over the speech panel
  DisplayObject* m_ball_layer = nullptr; // the play screen's ball layer
  Tween m_tween_guard;
  Tween m_tween_field;
  Tween m_tween_next;
  Launcher m_launcher{tween_rotate}; // moves as the play field's launcher does
};
