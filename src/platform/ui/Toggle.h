#pragma once
// An on/off switch: a click flips it; the child named "checkmark" is shown while it is on.

#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

#include <functional>

class Toggle : public Component, public PointerHandler
{
public:
  SORANO_COMPONENT(Toggle)

  void Awake() override;
  bool IsOn() const { return is_on; }
  void SetIsOn(bool on, bool notify = true);

  void OnPointerClick(const PointerEventData& data) override;

  bool is_on = false;
  bool interactable = true;
  std::function<void(bool)> on_value_changed;

private:
  void Redraw();
  DisplayObject* m_checkmark = nullptr;
};
