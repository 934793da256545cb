#pragma once
// Runs the ball field: chooses the next ball, holds it in the launcher, aims it while the
// player drags and drops it on release, turns each drop into a turn of the enemy, merges equal
// balls into the next size and turns every merge into an attack (shots, a heal, EXP items, a
// bomb). It also launches the barrage of a burst ball, chooses the ball the enemy locks on to,
// and swaps in the continue ball. After every frame's updates it steps the balls on the field.

#include "game/BallField.h"
#include "game/Launcher.h"
#include "game/ScriptBall.h"
#include "platform/core/Types.h"
#include "platform/pool/PoolList.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Manager.h"
#include "platform/tween/Tween.h"

#include <vector>

class DisplayObject;
class ScriptEnemyShot;
class ScriptShot;
struct PointerEventData;

class BallManager : public Manager<BallManager>, public BallField
{
public:
  SORANO_COMPONENT(BallManager)

  static constexpr float DRAG_RANGE = Launcher::DRAG_RANGE; ///< the launcher's world x range, ± this

  /// Registers the single instance (and fills BallField), binds the field from the screen
  /// layout, loads the ten ball and character pictures and declares the locked balls' counts
  /// (Engine::GetTextAhead; needs FieldLayers filled). Must run before GameManager wakes.
  void Awake() override;
  /// During play, steps every ball on the field once (merges, the dead line); a merge changes
  /// ball_list while it is walked, so a ball born in the frame steps in the next one.
  void LateUpdate() override;

  /// The pictures of size `index` (1 to 10); an empty sprite for any other size.
  Sprite GetSpriteBall(int index) const override;
  Sprite GetSpriteChara(int index) const override;
  /// Empties the field for a new run (GameManager's Init): every ball, the ball in hand and every
  /// barrage shot go back to the pool, the pending turn is dropped.
  void Init() override;
  /// Takes the next ball into the launcher; `first` for a run's first ball (the aim line grows).
  /// A finger still down aims it at once.
  void Play(bool first) override;
  /// The field's press and drag (bound to its touch area): on the title, starts the run; in play,
  /// with a ball in hand, aims it.
  void OnDrag();
  /// The field's release: drops the ball in hand; the turn ends 0.3 s of game time later (after
  /// the continue ball, the next ball comes instead).
  void OnDragExit();
  /// Merges two balls of one size: both leave, the next size comes between them (two 10s
  /// vanish in EXP), and the merge fires its attack. Called from the older ball's step only.
  void Merge(ScriptBall* script_ball_from, ScriptBall* script_ball_to) override;
  /// The attack of a merge at `position`: `script_ball`'s size in shots, the bomb's shots from
  /// every smaller ball, and a heal orb worth `heal` when it is above 0.
  void Shot(ScriptBall* script_ball, Vec3 position, int heal, int bomb);
  /// Takes `ball` off the field (its lock too) and back to the pool at once.
  void RemoveBall(ScriptBall* ball) override;
  /// A burst ball's barrage from `position`: the enemy's attack in shots, and its log line.
  void EnemyShot(ScriptBall* script_ball, Vec3 position) override;
  /// A barrage shot that arrived leaves the list and goes back to the pool.
  void RemoveEnemyShot(ScriptEnemyShot* script_enemy_shot) override;
  /// Every barrage shot in flight fades out (the enemy died); the list is emptied.
  void AllRemoveEnemyShot();
  /// The ball the enemy locks on to: up to four draws among the first eleven balls for one not
  /// locked yet; null when none was found (or the field is empty).
  ScriptBall* GetRandomBall();
  /// Frees every locked ball (the enemy's death, the continue).
  void ResetLock();
  /// Swaps the piercing continue ball into the launcher and frees every lock.
  void Continue() override;
  /// The kind of a ball of size 6 or more born of a merge: one draw of the generator, mostly a
  /// normal ball, an item ball likelier while the player's HP is low.
  ScriptBall::eBallType GetRandomBallType() const;

  /// True while `ball` is on the field (in ball_list).
  bool IsOnField(const ScriptBall* ball) const override;

  Sprite sprite_ball[10];
  Sprite sprite_chara[10];
  /// The balls on the field, in the order they came; by handle, so that an entry whose ball went
  /// back to the pool reads as null rather than as the ball's next life.
  PoolList<ScriptBall> ball_list;
  /// The barrage shots in flight, likewise.
  PoolList<ScriptEnemyShot> shot_enemy_list;
  DisplayObject* m_transform_player = nullptr;
  DisplayObject* m_transform_player_line = nullptr;
  DisplayObject* m_transform_player_line_continue = nullptr;
  ScriptShot* script_next_ball = nullptr;
  bool is_ready = false;
  bool is_drag = false;
  ScriptBall* m_ball = nullptr;
  DisplayObject* m_transform_ball = nullptr;
  int next_no = 1;
  ScriptBall::eBallType next_ball_type = ScriptBall::eBallType::TYPE_NORMAL;
  int id = 1;
  Tween tween_rotate;
  /// Merges since start-up (a statistic for self-play reports; never reset).
  int merge_count = 0;
  /// Balls dropped since start-up (a statistic for run reports; never reset).
  int drop_count = 0;

private:
  void NextBall(bool init);
  void AddBall(int value, Vec3 position);
  void EndTurn();
  void BindLayout();
  void DeclareShownTexts() const;

  Launcher m_launcher{tween_rotate}; // the launcher's aim, tilt and recoil
  Tween m_tween_turn;                // the delayed end of the turn after a drop

  static constexpr size_t MAX_BALLS = 128;
  // The balls on the field as the turn ended: a ball that bursts during the countdown leaves
  // ball_list, so the countdown walks this copy.
  PoolList<ScriptBall> turn_snapshot;
};
