/*
 * Holds the game still while the window lacks the focus. Update watches the focus frame by frame:
 * losing it calls Pause once, and getting it back only starts the wait for a key or for the press
 * noted by the overlay's handler.
 */
#include "app/PauseOverlay.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/layout/Layout.h"
#include "platform/scene/DisplayObject.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEvents.h"

void PauseOverlay::Awake()
{
  m_overlay = Layout::RequireObject(Layout::GetScreenRoot(), "pause_overlay");
  if (m_overlay == nullptr) {
    return;
  }
  m_overlay->SetActive(false);
  if (auto* touch = m_overlay->GetComponent<PointerEvents>()) {
    touch->on_down = [this](const PointerEventData&) { m_resume_requested = true; };
  }
}

void PauseOverlay::Update()
{
  Input* input = Input::Get();
  // Without the overlay there would be no way to see or press the pause, so losing the focus then
  // changes nothing.
  if (input == nullptr || m_overlay == nullptr) {
    return;
  }
  if (!input->HasWindowFocus()) {
    // A press noted before the focus went is forgotten, or the game would resume by itself on the
    // return.
    m_resume_requested = false;
    if (!m_paused) {
      Pause();
    }
    return;
  }
  if (!m_paused) {
    return;
  }
  // The focus came back: the overlay waits for the player, who may not be looking yet.
  const bool key = input->WasKeyPressed(eKey::TYPE_SPACE) || input->WasKeyPressed(eKey::TYPE_ENTER) ||
                   input->WasKeyPressed(eKey::TYPE_ESCAPE) || input->WasKeyPressed(eKey::TYPE_LEFT) ||
                   input->WasKeyPressed(eKey::TYPE_RIGHT);
  if (m_resume_requested || key) {
    Resume();
  }
}

void PauseOverlay::Pause()
{
  m_paused = true;
  Time::SetPaused(true);
  if (Engine* engine = Engine::Get()) {
    engine->GetAudio().SetFocusPaused(true);
  }
  // Whatever the pointer was doing is over; a release after the return must not drop a ball.
  Input::Get()->CancelPress();
  m_overlay->SetActive(true);
  // Later siblings are drawn on top, so this puts the overlay above its neighbours, including
  // those added since the last pause.
  m_overlay->SetAsLastSibling();
}

void PauseOverlay::Resume()
{
  m_paused = false;
  m_resume_requested = false;
  Time::SetPaused(false);
  if (Engine* engine = Engine::Get()) {
    engine->GetAudio().SetFocusPaused(false);
  }
  m_overlay->SetActive(false);
}
