/*
 * Fit derives the view's half sizes and the zoom, which the conversions then share, so it must run
 * again whenever the screen or reference_size changes.
 */
#include "platform/render/Camera.h"

#include "platform/scene/DisplayObject.h"

#include <algorithm>

void Camera::Fit(int width, int height)
{
  m_screen_width = std::max(width, 1);
  m_screen_height = std::max(height, 1);
  const float aspect = static_cast<float>(m_screen_width) / static_cast<float>(m_screen_height);
  // Show the whole reference area: the tighter side decides the zoom.
  m_half_height = std::max(reference_size.y * 0.5f, reference_size.x * 0.5f / aspect);
  // With the default reference, a 1100 × 1100 screen gives half sizes of 5.5 and 100 pixels per
  // unit.
  m_half_width = m_half_height * aspect;
  m_pixels_per_unit = static_cast<float>(m_screen_height) / (m_half_height * 2.0f);
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const
{
  return {screen.x / m_pixels_per_unit - m_half_width + position.x,
          m_half_height - screen.y / m_pixels_per_unit + position.y};
}

float Camera::GetPixelScale(const DisplayObject& object) const
{
  return object.GetLossyScale().y * m_pixels_per_unit;
}
