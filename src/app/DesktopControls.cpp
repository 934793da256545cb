#include "app/DesktopControls.h"

#include "game/BallManager.h"
#include "game/GameManager.h"
#include "platform/core/Time.h"
#include "platform/layout/Layout.h"
#include "platform/render/CanvasGroup.h"
#include "platform/scene/DisplayObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Input.h"
#include "windows/WindowKeys.h"

#include <algorithm>
#include <cmath>

namespace {
using eGameType = GameManager::eGameType;

// Where the press sits: a little below the launcher, over the field and clear of the pile.
constexpr float PRESS_BELOW_LAUNCHER = 0.3f;

// Whether a press on the middle of `object` reaches it, not a window or veil drawn over it.
bool IsUncovered(DisplayObject* object)
{
  const Vec3 p = object->GetPosition();
  for (DisplayObject* hit = Input::Get()->Raycast({p.x, p.y}); hit != nullptr; hit = hit->GetParent()) {
    if (hit == object) {
      return true;
    }
  }
  return false;
}

void FindTopEscape(DisplayObject* object, bool in_play, DisplayObject*& found)
{
  if (!object->IsActiveSelf() || !CanvasGroup::IsInteractable(object)) {
    return;
  }
  if (const auto* mark = object->GetComponent<EscapeButton>(); mark != nullptr && mark->enabled) {
    const auto* button = object->GetComponent<Button>();
    if (button != nullptr && button->interactable && (in_play || !mark->only_in_play)) {
      found = object; // later in draw order = on top
    }
  }
  for (size_t i = 0; i < object->GetChildCount(); ++i) {
    FindTopEscape(object->GetChild(i), in_play, found);
  }
}
} // namespace

void DesktopControls::Awake()
{
  m_field_touch = Layout::RequireObject(Layout::GetScreenRoot(), "field_touch");
}

DisplayObject* DesktopControls::FindEscapeButton() const
{
  DisplayObject* found = nullptr;
  const bool in_play = GameManager::Instance != nullptr && GameManager::Instance->IsGameType(eGameType::TYPE_PLAY);
  FindTopEscape(Layout::GetScreenRoot(), in_play, found);
  // A button under a window that answers Escape itself (the house video) is not pressed through it.
  return found != nullptr && IsUncovered(found) ? found : nullptr;
}

bool DesktopControls::IsFieldAt(Vec2 world) const
{
  // Nothing else may take the press: a window or a button over the field keeps its own input.
  const Input* input = Input::Get();
  for (DisplayObject* hit = input->Raycast(world); hit != nullptr; hit = hit->GetParent()) {
    if (hit == m_field_touch) {
      return true;
    }
  }
  return false;
}

void DesktopControls::Update()
{
  Input* input = Input::Get();
  GameManager* game = GameManager::Instance;
  BallManager* balls = BallManager::Instance;
  if (input == nullptr || game == nullptr || balls == nullptr || Time::IsPaused()) {
    return;
  }
  if (m_held && !input->IsPressed()) {
    m_held = false; // the press was cancelled (pause, Escape)
  }
  // The option, help and ranking windows answer Escape themselves (WindowKeys).
  if (input->WasKeyPressed(eKey::TYPE_ESCAPE) && WindowKeys::GetTopWindow() == nullptr) {
    if (DisplayObject* button = FindEscapeButton()) {
      const Vec3 p = button->GetPosition();
      // An aim in progress is called off, not dropped: the ball stays in hand behind the window.
      input->CancelPress();
      m_held = false;
      input->PushPointerDownWorld({p.x, p.y});
      input->PushPointerUpWorld({p.x, p.y});
      return;
    }
  }
  if (m_held && !game->IsGameType(eGameType::TYPE_PLAY)) {
    Release(); // the run stopped under the press (game over): let go, nothing drops
  }
  const bool drop = input->WasKeyPressed(eKey::TYPE_SPACE) || input->WasKeyPressed(eKey::TYPE_ENTER);
  if (drop && input->GetFocus() == nullptr) {
    Drop();
    return;
  }
  Aim(input->GetAimAxis());
}

void DesktopControls::Aim(float axis)
{
  Input* input = Input::Get();
  BallManager* balls = BallManager::Instance;
  if (!GameManager::Instance->IsGameType(eGameType::TYPE_PLAY) || !balls->is_ready) {
    return;
  }
  if (axis == 0.0f) {
    return; // the press stays where it is: the ball waits there for the drop
  }
  const Vec3 launcher = balls->m_transform_player->GetPosition();
  const float y = launcher.y - PRESS_BELOW_LAUNCHER;
  if (!m_held) {
    if (input->IsPressed() || !IsFieldAt({launcher.x, y})) {
      return; // the mouse or a finger is aiming, or something covers the field
    }
    m_aim_x = launcher.x;
    input->PushPointerDownWorld({m_aim_x, y});
    m_held = true;
  }
  const float range = BallManager::DRAG_RANGE;
  m_aim_x = std::clamp(m_aim_x + axis * AIM_SPEED * Time::GetUnscaledDeltaTime(), -range, range);
  input->PushPointerMoveWorld({m_aim_x, y});
}

void DesktopControls::Drop()
{
  Input* input = Input::Get();
  BallManager* balls = BallManager::Instance;
  const Vec3 launcher = balls->m_transform_player->GetPosition();
  const float y = launcher.y - PRESS_BELOW_LAUNCHER;
  if (m_held) {
    input->PushPointerUpWorld({m_aim_x, y});
    m_held = false;
    return;
  }
  // Not aimed yet: a tap where the launcher stands (in the title, the tap that starts the run).
  const bool title = GameManager::Instance->IsGameType(eGameType::TYPE_TITLE);
  if ((title || (GameManager::Instance->IsGameType(eGameType::TYPE_PLAY) && balls->is_ready)) && !input->IsPressed() &&
      IsFieldAt({launcher.x, y})) {
    input->PushPointerDownWorld({launcher.x, y});
    input->PushPointerUpWorld({launcher.x, y});
  }
}

void DesktopControls::Release()
{
  if (!m_held) {
    return;
  }
  const float y = BallManager::Instance->m_transform_player->GetPosition().y - PRESS_BELOW_LAUNCHER;
  Input::Get()->PushPointerUpWorld({m_aim_x, y});
  m_held = false;
}
