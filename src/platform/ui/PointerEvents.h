#pragma once
// Forwards the pointer gesture on its object to callbacks: how game code binds a touch area
// (the ball field's press, drag and release; a tap catcher over a window) without a class of
// its own. Callbacks are owned here and run on the main thread.

#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

#include <functional>

class PointerEvents : public Component, public PointerHandler
{
public:
  SORANO_COMPONENT(PointerEvents)

  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;

  std::function<void(const PointerEventData&)> on_down;
  std::function<void(const PointerEventData&)> on_drag;
  std::function<void(const PointerEventData&)> on_up;
  std::function<void(const PointerEventData&)> on_click;
};
