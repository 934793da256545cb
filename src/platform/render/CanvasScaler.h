#pragma once
// Sits on a UI root and maps layout units to the world: the root is scaled so that the reference
// resolution matches the screen's width (weight 0), its height (weight 1) or a blend between, and
// its rectangle covers the whole visible screen. Applied by the engine before every frame.

#include "platform/core/Types.h"
#include "platform/scene/Component.h"

class Camera;

class CanvasScaler : public Component
{
public:
  SORANO_COMPONENT(CanvasScaler)

  void Awake() override;
  ~CanvasScaler() override;

  /// Rescales the root for the camera's current view.
  void Apply(const Camera& camera);
  /// Applies every canvas scaler in the scene (the engine, before each frame and each draw).
  static void ApplyAll(const Camera& camera);
  /// World units per layout unit after the last Apply.
  float GetScaleFactor() const { return m_scale_factor; }

  Vec2 reference_resolution = {1080.0f, 1920.0f};
  float match_width_or_height = 0.0f; ///< 0 = match width, 1 = match height

private:
  float m_scale_factor = 1.0f;
  bool m_registered = false;
};
