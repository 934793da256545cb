#include "platform/ui/Button.h"

#include "platform/scene/DisplayObject.h"

#include <algorithm>

void Button::Click()
{
  if (!interactable) {
    return;
  }
  // Hold the handlers first: a handler may close the window that owns this button, or change
  // its handlers. A button has a few; more than fit here are held on the heap.
  constexpr size_t HELD = 8;
  std::shared_ptr<const std::function<void()>> held[HELD];
  std::vector<std::shared_ptr<const std::function<void()>>> more;
  const size_t n = m_on_click.size();
  if (n > HELD) {
    more = m_on_click;
  } else {
    std::copy(m_on_click.begin(), m_on_click.end(), held);
  }
  for (size_t i = 0; i < n; ++i) {
    const auto& h = n > HELD ? more[i] : held[i];
    (*h)();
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
