#pragma once
// The orthographic main camera. It always shows at least the reference world rectangle (the
// portrait play area), widening or heightening the view on screens of another shape, and
// converts between world units and screen pixels (screen y grows downwards from the top).

#include "platform/core/Types.h"

class DisplayObject;

class Camera
{
public:
  /// The camera the screen is drawn with (the engine's), or null before the engine started.
  static Camera* GetCurrent() { return s_current; }
  static void SetCurrent(Camera* camera) { s_current = camera; }

  /// Fits the view to a screen of `width` × `height` pixels.
  void Fit(int width, int height);

  // Inline: every corner of every quad drawn goes through it.
  Vec2 WorldToScreen(Vec2 world) const
  {
    return {(world.x - position.x + m_half_width) * m_pixels_per_unit,
            (m_half_height - (world.y - position.y)) * m_pixels_per_unit};
  }
  Vec2 ScreenToWorld(Vec2 screen) const;
  float GetPixelsPerUnit() const { return m_pixels_per_unit; }
  /// Screen pixels per layout unit of `object` (its world scale): the scale its labels are laid
  /// out at when drawn.
  float GetPixelScale(const DisplayObject& object) const;
  /// World size of the visible area.
  Vec2 GetViewSize() const { return {m_half_width * 2.0f, m_half_height * 2.0f}; }
  int GetScreenWidth() const { return m_screen_width; }
  int GetScreenHeight() const { return m_screen_height; }

  Vec2 position = {0.0f, 0.0f};
  Vec2 reference_size = {6.1875f, 11.0f}; ///< world area always visible (9:16)

private:
  int m_screen_width = 1;
  int m_screen_height = 1;
  float m_half_width = 1.0f;
  float m_half_height = 1.0f;
  float m_pixels_per_unit = 1.0f;
  inline static Camera* s_current = nullptr;
};
