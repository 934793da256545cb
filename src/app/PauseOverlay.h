#pragma once
// The pause while the window is away: when it loses the focus or is minimised, the game clock
// stops, every sound pauses, an aim in progress is called off (the ball stays in hand) and the
// "一時停止中" overlay covers the screen. Once the window has the focus again, a press on the
// overlay or any key resumes. No rule sees the pause: frames go on with no game time passing.

#include "platform/scene/Component.h"

class DisplayObject;

class PauseOverlay : public Component
{
public:
  SORANO_COMPONENT(PauseOverlay)

  void Awake() override;
  void Update() override;

  bool IsPaused() const { return m_paused; }

private:
  void Pause();
  void Resume();

  DisplayObject* m_overlay = nullptr;
  bool m_paused = false;
  bool m_resume_requested = false; // a press on the overlay, taken at the next frame
};
