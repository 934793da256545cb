/*
 * Forwards each pointer event to the callback set for it; an event whose callback is empty is
 * dropped without effect.
 */
#include "platform/ui/PointerEvents.h"

void PointerEvents::OnPointerDown(const PointerEventData& data)
{
  if (on_down) {
    on_down(data);
  }
}

void PointerEvents::OnDrag(const PointerEventData& data)
{
  if (on_drag) {
    on_drag(data);
  }
}

void PointerEvents::OnPointerUp(const PointerEventData& data)
{
  if (on_up) {
    on_up(data);
  }
}

void PointerEvents::OnPointerClick(const PointerEventData& data)
{
  if (on_click) {
    on_click(data);
  }
}
