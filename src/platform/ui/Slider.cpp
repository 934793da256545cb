/*
 * Turns a pointer position into a value, and the value into the look of the fill and handle.
 * Pointer input and callers meet in SetValue, which redraws before it reports a change, so the
 * callback finds the slider up to date.
 */
#include "platform/ui/Slider.h"

#include "platform/render/Image.h"
#include "platform/scene/DisplayObject.h"

#include <algorithm>
#include <cmath>

void Slider::Awake()
{
  if (DisplayObject* fill = GetObject()->FindDeep("fill")) {
    m_fill = fill->GetComponent<Image>();
  }
  m_handle = GetObject()->FindDeep("handle");
  Redraw();
}

void Slider::SetValue(float v, bool notify)
{
  v = std::clamp(v, min_value, max_value);
  if (whole_numbers) {
    v = std::round(v);
  }
  // Compared after rounding, so dragging from 3.2 to 3.4 in whole steps reports nothing.
  const bool changed = v != value;
  value = v;
  Redraw();
  if (changed && notify && on_value_changed) {
    on_value_changed(value);
  }
}

void Slider::OnPointerDown(const PointerEventData& data)
{
  SetFromPointer(data.world_position);
}
void Slider::OnDrag(const PointerEventData& data)
{
  SetFromPointer(data.world_position);
}

void Slider::SetFromPointer(Vec2 world)
{
  if (!interactable) {
    return;
  }
  const Rect rect = GetObject()->GetLocalRect();
  const Vec2 local = GetObject()->InverseTransformPoint(world);
  // With a left edge of -100 and a width of 200, local x 50 gives 0.75; on a range of 0 to 10 that
  // is 7.5, which SetValue rounds to 8.
  const float t = rect.w > 0 ? std::clamp((local.x - rect.x) / rect.w, 0.0f, 1.0f) : 0.0f;
  SetValue(min_value + (max_value - min_value) * t);
}

void Slider::Redraw()
{
  const float range = max_value - min_value;
  const float t = range > 0 ? (value - min_value) / range : 0.0f;
  if (m_fill != nullptr) {
    m_fill->fill_amount = t;
  }
  if (m_handle != nullptr) {
    const Rect rect = GetObject()->GetLocalRect();
    Vec3 p = m_handle->GetLocalPosition();
    // The handle is a child of the slider, anchored at its centre.
    p.x = rect.x + rect.w * t - (rect.x + rect.w * 0.5f);
    m_handle->SetLocalPosition(p);
  }
}
