#pragma once
// A button: clicks run the handlers added with AddOnClick, in order. While not interactable it
// refuses presses (they are swallowed, not passed to what lies below). A pressed button shrinks a
// little as feedback.

#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

#include <functional>
#include <memory>
#include <vector>

class Button : public Component, public PointerHandler
{
public:
  SORANO_COMPONENT(Button)

  /// Adds a click handler; handlers live as long as the button.
  void AddOnClick(std::function<void()> handler)
  {
    m_on_click.push_back(std::make_shared<const std::function<void()>>(std::move(handler)));
  }
  void ClearOnClick() { m_on_click.clear(); }
  /// Runs the click handlers as if the player clicked (when interactable).
  void Click();

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;

  bool interactable = true;
  float pressed_scale = 0.95f;

private:
  // Shared, so that a click holds its handlers without copying them (a copy of a handler can
  // allocate; one of a pointer cannot).
  std::vector<std::shared_ptr<const std::function<void()>>> m_on_click;
  bool m_pressed = false;
  float m_scale_before = 1.0f;
};
