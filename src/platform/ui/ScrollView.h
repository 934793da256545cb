#pragma once
// A vertical scroll view: its object is the viewport (clipped by a RectMask on the same object),
// the child named "content" is moved up and down by drags and the wheel, with a little inertia,
// and never past its ends. Content taller than the viewport scrolls; shorter content rests at
// the top.

#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

class ScrollView : public Component, public PointerHandler
{
public:
  SORANO_COMPONENT(ScrollView)

  void Awake() override;
  void Update() override;

  /// 1 = top, 0 = bottom (as a scroll bar would show it).
  float GetNormalizedPosition() const;
  void SetNormalizedPosition(float t);
  DisplayObject* GetContent() const { return m_content; }

  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnScroll(float amount) override;

  float deceleration = 0.135f; ///< velocity kept after one second of coasting
  float wheel_step = 120.0f;   ///< layout units per wheel notch

private:
  float GetMaxOffset() const;
  void SetOffset(float offset);

  DisplayObject* m_content = nullptr;
  float m_offset = 0.0f; // how far the content is moved up, layout units
  float m_velocity = 0.0f;
  bool m_dragging = false;
};
