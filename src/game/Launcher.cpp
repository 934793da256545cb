/*
 * Each motion keeps its own tween handle, so a new one replaces the last instead of pulling
 * against it. Bind must come first, because Aim and Release use the launcher without a null check.
 */
#include "game/Launcher.h"

#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Input.h"

#include <algorithm>
#include <cmath>

void Launcher::Bind(DisplayObject* player, DisplayObject* line, DisplayObject* line_continue)
{
  m_player = player;
  m_line = line;
  m_line_continue = line_continue;
}

void Launcher::Aim(DisplayObject* ball)
{
  const float x = std::clamp(Input::Get()->GetPointerWorld().x, -DRAG_RANGE, DRAG_RANGE);
  m_tween_ball_move.Kill();
  if (ball != nullptr) {
    m_tween_ball_move = Tweens::DOMoveX(ball, x, 0.05f);
  }
  const float launcher_x = m_player->GetPosition().x;
  // With the pointer within 0.0001 of the launcher no new tilt starts, and a running one plays out
  // to upright.
  if (std::fabs(x - launcher_x) > 1e-4f) {
    m_tween_rotate.Kill();
    DisplayObject* player = m_player;
    m_tween_rotate = Tweens::DORotate(player, x > launcher_x ? -10.0f : 10.0f, 0.2f).OnComplete([player] {
      player->SetRotation(0.0f);
    });
  }
  m_tween_player_move.Kill();
  m_tween_line_move.Kill();
  m_tween_line_continue_move.Kill();
  m_tween_player_move = Tweens::DOMoveX(m_player, x, 0.05f);
  m_tween_line_move = Tweens::DOMoveX(m_line, x, 0.05f);
  if (m_line_continue != nullptr) {
    m_tween_line_continue_move = Tweens::DOMoveX(m_line_continue, x, 0.05f);
  }
}

void Launcher::Release()
{
  m_tween_rotate.Complete();
  // The recoil is relative to the current height, so a running one is finished first; otherwise
  // quick drops would start from a lowered launcher and leave it lower each time.
  m_tween_recoil.Complete();
  m_tween_recoil = Tweens::DOMoveY(m_player, -0.1f, 0.1f)
                       .SetRelative()
                       .SetEase(eEase::TYPE_OUT_QUINT)
                       .SetLoops(2, eLoopType::TYPE_YOYO);
  m_tween_ball_move.Complete();
}

void Launcher::Kill()
{
  // This also stops the owner's tilt tween, held here by reference.
  for (Tween* t : {&m_tween_rotate, &m_tween_ball_move, &m_tween_player_move, &m_tween_line_move,
                   &m_tween_line_continue_move, &m_tween_recoil}) {
    t->Kill();
  }
}
