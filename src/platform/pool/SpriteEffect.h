#pragma once
// A one-shot effect for pooled effect templates: each time the object is taken from the pool
// it plays once over `duration` seconds of game time, growing from start_scale to end_scale,
// fading from start_alpha to end_alpha and turning by `spin` degrees, with an optional delay.
// The motion is driven every frame here (no tweens), so a busy screen of effects costs no tween
// records. With return_to_pool the effect goes back to the pool by itself when it ends, so an
// effect taken without a lifetime still ends.

#include "platform/scene/Component.h"

class Graphic;

class SpriteEffect : public Component
{
public:
  SORANO_COMPONENT(SpriteEffect)

  void Awake() override;
  void OnTakenFromPool() override;
  void Update() override;

  float duration = 0.5f;
  float delay = 0.0f;
  float start_scale = 0.5f;
  float end_scale = 1.5f;
  float start_alpha = 1.0f;
  float end_alpha = 0.0f;
  float spin = 0.0f;    ///< degrees over the whole duration
  bool ease_out = true; ///< fast start, gentle end
  bool return_to_pool = true;

private:
  void Apply(float t);

  Graphic* m_graphic = nullptr;
  float m_base_scale = 1.0f;
  float m_base_rotation = 0.0f;
  float m_elapsed = 0.0f;
  bool m_playing = false;
};
