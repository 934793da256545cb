#pragma once
// The launcher's motion, one for the play field (BallManager) and for the tutorial's stand-in
// (ScriptTutorial): while the finger aims, the ball in hand, the launcher and its aim lines follow
// the pointer's x within ±DRAG_RANGE over 0.05 s, and the launcher tilts 10° the way it moves over
// 0.2 s, upright again when the tilt ends; at the drop the tilt ends, the launcher recoils 0.1
// down and back, and the ball's follow completes so that it falls where the finger let go.

#include "platform/tween/Tween.h"

class DisplayObject;

class Launcher
{
public:
  static constexpr float DRAG_RANGE = 2.7f; ///< the launcher's world x range, ± this

  /// `tween_rotate` is the owner's tilt tween; it must outlive this launcher (a field beside it).
  explicit Launcher(Tween& tween_rotate) : m_tween_rotate(tween_rotate) {}
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  /// The launcher, its aim line and the continue ball's line (null: none), from the owner's
  /// layout. Call before the first Aim; they must live as long as the owner.
  void Bind(DisplayObject* player, DisplayObject* line, DisplayObject* line_continue);
  /// Aims at the pointer's world x (Input must exist); `ball`, the ball in hand, follows (null:
  /// only the launcher and its lines move).
  void Aim(DisplayObject* ball);
  /// The drop of the ball in hand: after this the ball stands where the last Aim sent it.
  void Release();
  /// Stops every motion of the launcher (the owner is going).
  void Kill();

private:
  Tween& m_tween_rotate;
  DisplayObject* m_player = nullptr;
  DisplayObject* m_line = nullptr;
  DisplayObject* m_line_continue = nullptr;
  Tween m_tween_ball_move;   // the ball in hand following the finger
  Tween m_tween_player_move; // the launcher following the finger
  Tween m_tween_line_move;
  Tween m_tween_line_continue_move;
  Tween m_tween_recoil;
};
