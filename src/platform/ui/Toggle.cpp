/*
 * Stores the on state, shows or hides the checkmark to match, and only then tells the listener,
 * provided the state really changed and notify is set.
 */
#include "platform/ui/Toggle.h"

#include "platform/scene/DisplayObject.h"

void Toggle::Awake()
{
  m_checkmark = GetObject()->FindDeep("checkmark");
  Redraw();
}

void Toggle::SetIsOn(bool on, bool notify)
{
  const bool changed = on != is_on;
  is_on = on;
  Redraw();
  if (changed && notify && on_value_changed) {
    on_value_changed(is_on);
  }
}

void Toggle::OnPointerClick(const PointerEventData&)
{
  if (interactable) {
    SetIsOn(!is_on);
  }
}

void Toggle::Redraw()
{
  if (m_checkmark != nullptr) {
    m_checkmark->SetActive(is_on);
  }
}
