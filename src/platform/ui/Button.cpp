#include "platform/ui/Button.h"

#include "platform/scene/DisplayObject.h"

void Button::Click()
{
  if (!interactable) {
    return;
  }
  // Copy first: a handler may close the window that owns this button.
  const auto handlers = m_on_click;
  for (const auto& h : handlers) {
    h();
  }
}

void Button::OnPointerDown(const PointerEventData&)
{
  if (!interactable) {
    return;
  }
  m_pressed = true;
  const Vec3 s = GetObject()->GetLocalScale();
  m_scale_before = s.x;
  GetObject()->SetLocalScale({s.x * pressed_scale, s.y * pressed_scale, s.z});
}

void Button::OnPointerUp(const PointerEventData&)
{
  if (!m_pressed) {
    return;
  }
  m_pressed = false;
  const Vec3 s = GetObject()->GetLocalScale();
  const float undo = pressed_scale != 0.0f ? 1.0f / pressed_scale : 1.0f;
  GetObject()->SetLocalScale({s.x * undo, s.y * undo, s.z});
}

void Button::OnPointerClick(const PointerEventData&)
{
  Click();
}
