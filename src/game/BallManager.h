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

  void Awake() override;
  void LateUpdate() override;

  Sprite GetSpriteBall(int index) const override;
  Sprite GetSpriteChara(int index) const override;
  void Init() override;
  void Play(bool first) override;
  void OnDrag();
  void OnDragExit();
  void Merge(ScriptBall* script_ball_from, ScriptBall* script_ball_to) override;
  void Shot(ScriptBall* script_ball, Vec3 position, int heal, int bomb);
  void RemoveBall(ScriptBall* ball) override;
  void EnemyShot(ScriptBall* script_ball, Vec3 position) override;
  void RemoveEnemyShot(ScriptEnemyShot* script_enemy_shot) override;
  void AllRemoveEnemyShot();
  ScriptBall* GetRandomBall();
  void ResetLock();
  void Continue() override;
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
  void PrepareLockFonts();

  Launcher m_launcher{tween_rotate}; // the launcher's aim, tilt and recoil
  Tween m_tween_turn;                // the delayed end of the turn after a drop
  float m_lock_fonts_scale = 0.0f;   // the field's pixel scale the lock counts' font sizes were opened for

  static constexpr size_t MAX_BALLS = 128;
  // The balls on the field as the turn ended: a ball that bursts during the countdown leaves
  // ball_list, so the countdown walks this copy.
  PoolList<ScriptBall> turn_snapshot;
};
