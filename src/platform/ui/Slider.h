#pragma once
// A horizontal slider over its layout rectangle, in whole steps when whole_numbers is set.
// The child named "fill" (an Image) shows the value as its fill amount; the child named "handle"
// moves along the track. Dragging anywhere on the slider sets the value.

#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

#include <functional>

class Image;

class Slider : public Component, public PointerHandler
{
public:
  SORANO_COMPONENT(Slider)

  void Awake() override;
  float GetValue() const { return value; }
  /// Sets the value (clamped, rounded in whole steps) and redraws; `notify` runs on_value_changed.
  void SetValue(float v, bool notify = true);

  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;

  float min_value = 0.0f;
  float max_value = 10.0f;
  float value = 0.0f;
  bool whole_numbers = true;
  bool interactable = true;
  std::function<void(float)> on_value_changed;

private:
  void SetFromPointer(Vec2 world);
  void Redraw();

  Image* m_fill = nullptr;
  DisplayObject* m_handle = nullptr;
};
