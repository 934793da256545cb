#pragma once
// A small particle system for effects: a burst and/or a steady stream of sprites that fly out,
// fall, shrink and fade, simulated in world space on the game clock (so they slow in the
// game-over slow motion and stop during a video). Storage is fixed when the effect wakes, so
// playing never allocates.

#include "platform/render/Graphic.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"

#include <vector>

class ParticleEffect : public Graphic
{
public:
  SORANO_COMPONENT(ParticleEffect)

  void Awake() override;
  void Update() override;
  void Draw(RenderContext& context) override;
  void OnTakenFromPool() override { Play(); }

  /// Restarts the effect: clears live particles, fires the burst, starts the stream.
  void Play();
  /// Stops emitting; live particles finish their lives.
  void Stop() { m_emitting = false; }
  void Clear();
  int GetLiveCount() const;

  Sprite sprite;
  int max_particles = 48;
  int burst_count = 12;
  float emission_rate = 0.0f; ///< particles per second while emitting
  float duration = 0.5f;      ///< seconds of emission; ignored when looping
  bool loop = false;
  bool play_on_awake = true;
  float lifetime = 0.6f;
  float start_speed_min = 1.0f; ///< world units per second
  float start_speed_max = 3.0f;
  float start_size = 0.3f;       ///< world units
  float end_size_factor = 0.2f;  ///< size at the end of a life, as a share of the start
  float spread_degrees = 360.0f; ///< cone around straight up
  float gravity = 0.0f;          ///< world units per second², downwards
  Color end_color = Color(1, 1, 1, 0);
  eMaterial material = eMaterial::TYPE_ADDITIVE;

private:
  struct Particle
  {
    Vec2 origin;       // where it was emitted
    Vec2 velocity;     // as it was emitted
    double born = 0.0; // on the effect's clock
    float life = 0.0f; // seconds; 0 = free
    float size = 0.0f;
    float spin = 0.0f;
  };

  bool IsLive(const Particle& p) const;
  void Emit(int count, double born);

  std::vector<Particle> m_particles;
  double m_clock = 0.0;    // game seconds this effect has been stepped
  double m_last_end = 0.0; // when the last live particle dies, on that clock
  bool m_emitting = false;
  float m_elapsed = 0.0f;
  float m_emit_carry = 0.0f;
};
