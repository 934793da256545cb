/*
 * Keeps one number, the content's upward shift, and sends drags, wheel turns, coasting and
 * normalized positions through SetOffset, which clamps it and places the content. A drag also
 * records a speed, which Update spends once the pointer is up. Until Awake finds the content, the
 * scroll range is zero.
 */
#include "platform/ui/ScrollView.h"

#include "platform/core/Time.h"
#include "platform/scene/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <utility>

void ScrollView::Awake()
{
  m_content = GetObject()->Find("content");
  SetOffset(0.0f);
}

float ScrollView::GetMaxOffset() const
{
  if (m_content == nullptr) {
    return 0.0f;
  }
  return std::max(0.0f, m_content->GetRectSize().y - GetObject()->GetRectSize().y);
}

void ScrollView::SetOffset(float offset)
{
  // The limit is measured again on each call: content 900 high in a viewport of 600 keeps the
  // offset within 0 to 300.
  m_offset = std::clamp(offset, 0.0f, GetMaxOffset());
  if (m_content == nullptr) {
    return;
  }
  // Content is anchored at the viewport's top edge with its pivot at its own top.
  RectLayout rect = std::as_const(*m_content).GetRectLayout();
  rect.anchor_min = {rect.anchor_min.x, 1.0f};
  rect.anchor_max = {rect.anchor_max.x, 1.0f};
  rect.pivot = {rect.pivot.x, 1.0f};
  m_content->SetRect(rect);
  Vec3 p = m_content->GetLocalPosition();
  p.y = m_offset;
  m_content->SetLocalPosition(p);
}

float ScrollView::GetNormalizedPosition() const
{
  const float max = GetMaxOffset();
  return max > 0 ? 1.0f - m_offset / max : 1.0f;
}

void ScrollView::SetNormalizedPosition(float t)
{
  SetOffset((1.0f - std::clamp(t, 0.0f, 1.0f)) * GetMaxOffset());
}

void ScrollView::OnPointerDown(const PointerEventData&)
{
  m_dragging = true;
  m_velocity = 0.0f;
}

void ScrollView::OnDrag(const PointerEventData& data)
{
  // World movement into layout units of the viewport.
  const float scale = GetObject()->GetLossyScale().y;
  // At scale 0.5, a world movement of 2 is 4 layout units.
  const float dy = scale > 0 ? data.world_delta.y / scale : 0.0f;
  SetOffset(m_offset + dy);
  const float dt = Time::GetUnscaledDeltaTime();
  if (dt > 0) {
    m_velocity = dy / dt;
  }
}

void ScrollView::OnPointerUp(const PointerEventData&)
{
  m_dragging = false;
}

void ScrollView::OnScroll(float amount)
{
  m_velocity = 0.0f;
  // A positive turn leads towards the top, so it lowers the offset.
  SetOffset(m_offset - amount * wheel_step);
}

void ScrollView::Update()
{
  if (m_dragging || m_velocity == 0.0f) {
    return;
  }
  // Windows scroll on the real clock: a menu over a paused game still coasts.
  const float dt = Time::GetUnscaledDeltaTime();
  SetOffset(m_offset + m_velocity * dt);
  // Raising to the power dt makes the decay independent of frame rate; the cut-off below ends a
  // speed that would only approach zero.
  m_velocity *= std::pow(deceleration, dt);
  if (std::fabs(m_velocity) < 5.0f || m_offset <= 0.0f || m_offset >= GetMaxOffset()) {
    m_velocity = 0.0f;
  }
}
