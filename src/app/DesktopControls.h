#pragma once
// Keyboard and gamepad play on the desktop. Aiming keys and the stick (Input's aim axis) move a
// press on the field, Space, Enter or the gamepad's south button release it, Escape (or Start)
// presses the topmost escape button: a shown window's closing button, else during play the
// option button. In the first-run tutorial the same keys tap its messages on and drop its balls. Everything goes in as
// pointer presses, moves and releases on the field or the button, so the rules of play and the replays see exactly what
// a finger would have done.

#include "platform/core/Types.h"
#include "platform/scene/Component.h"
#include "platform/scene/DisplayObject.h"

class Input;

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
  /// Where the keys aim and drop: the play field's launcher, or the tutorial's while it lets the
  /// player drop its balls.
  struct Field
  {
    DisplayObject* launcher;
    DisplayObject* touch; ///< the touch area a press must reach
    bool ready;           ///< a ball is in hand and may be aimed
    bool tap_starts;      ///< a tap there starts the run (the title)
  };
  Field GetField() const;
  /// While a tutorial message is up, Space, Enter and Escape tap it on; true while it is up.
  bool AdvanceTutorial(const Input& input);
  void Aim(const Field& field, float axis);
  void Drop(const Field& field);
  void Release();
  bool IsTouchAt(const DisplayObject* touch, Vec2 world) const;

  DisplayObject* m_field_touch = nullptr;
  ObjectId m_tutorial; // the first-run tutorial, while it lives
  bool m_held = false; // our press on the field is down
  float m_aim_x = 0.0f;
  float m_held_y = 0.0f;
};
