#pragma once
// A fading ribbon behind a moving object (a falling ball). While emitting it samples the
// object's world position every frame; each sample lives `time` seconds. Fixed storage.

#include "platform/render/Graphic.h"
#include "platform/render/Sprite.h"

class Trail : public Graphic
{
public:
  SORANO_COMPONENT(Trail)

  void Update() override;
  void Draw(RenderContext& context) override;

  /// Turns sampling on or off; turning it on starts a fresh ribbon.
  void SetEmitting(bool on);
  bool IsEmitting() const { return m_emitting; }
  void Clear() { m_count = 0; }

  Sprite sprite;            ///< drawn along the ribbon (a soft white dot works)
  float time = 0.25f;       ///< seconds a sample lives
  float start_width = 0.3f; ///< world units at the head
  float end_width = 0.0f;

private:
  static constexpr int CAPACITY = 48;
  struct Sample
  {
    Vec2 position;
    float age;
  };
  Sample m_samples[CAPACITY] = {};
  int m_count = 0; // newest first
  bool m_emitting = false;
};
