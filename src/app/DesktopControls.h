#pragma once
// Keyboard and gamepad play on the desktop. Aiming keys and the stick (Input's aim axis) move a
// press on the field, Space, Enter or the gamepad's south button release it, Escape (or Start)
// presses the topmost escape button: a shown window's closing button, else during play the
// option button. Everything goes in as pointer presses, moves and releases on the field or the
// button, so the rules of play and the replays see exactly what a finger would have done.

#include "platform/core/Types.h"
#include "platform/scene/Component.h"

class DisplayObject;

/// Marks the button that Escape presses while its window is the topmost one shown. With
/// `only_in_play`, only while a run is being played (the play screen's option button).
class EscapeButton : public Component
{
public:
  SORANO_COMPONENT(EscapeButton)

  bool only_in_play = false;
};

class DesktopControls : public Component
{
public:
  SORANO_COMPONENT(DesktopControls)

  /// World units per second the launcher travels with the aim fully pushed: the whole range in
  /// about 1.2 s, fine enough to place a ball, quick enough to cross.
  static constexpr float AIM_SPEED = 4.5f;

  void Awake() override;
  void Update() override;

  /// The escape button Escape would press now, or null (tests).
  DisplayObject* FindEscapeButton() const;

private:
  void Aim(float axis);
  void Drop();
  void Release();
  bool IsFieldAt(Vec2 world) const;

  DisplayObject* m_field_touch = nullptr;
  bool m_held = false; // our press on the field is down
  float m_aim_x = 0.0f;
};
