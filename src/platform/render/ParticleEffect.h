#pragma once
// A small particle system for effects: a burst and/or a steady stream of sprites that fly out,
// fall, shrink and fade, simulated in world space on the game clock (so they slow in the
// game-over slow motion and stop during a video). Storage is fixed when the effect wakes, so
// playing never allocates.

#include "platform/core/Time.h"
#include "platform/render/Graphic.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"

#include <vector>

class ParticleEffect : public Graphic
{
public:
  SORANO_COMPONENT(ParticleEffect)

  void Awake() override;
  void Update() override { Step(Time::GetDeltaTime()); }
  void Draw(RenderContext& context) override;
  void OnTakenFromPool() override { Play(); }

  /// Restarts the effect: clears live particles, fires the burst, starts the stream.
  void Play();
  /// Stops emitting; live particles finish their lives.
  void Stop() { m_emitting = false; }
  void Clear();
  int GetLiveCount() const;

  /// Hands this effect's frames to another component of its object, which calls Step once a
  /// frame from its own Update, just where the scene would have called this one (a ball steps
  /// its glow with its sway: one call a frame instead of two). While driven the scene never
  /// calls Update; the owner honours `enabled`. Any time after Awake; undone with false.
  void SetDriven(bool driven);
  /// One frame of `dt` game seconds: the effect's clock moves on, the stream emits what is due.
  /// An idle effect (spent, not played again) or a frame without time does nothing.
  void Step(float dt)
  {
    if (!m_running || dt <= 0.0f) {
      return;
    }
    // A particle's flight is a function of its age (a straight throw under gravity), worked out
    // where it is drawn: a step only moves the effect's clock on and emits.
    const double frame_start = m_clock;
    m_clock += dt;
    if (m_emitting) {
      m_elapsed += dt;
      if (emission_rate > 0.0f) {
        m_emit_carry += emission_rate * dt;
        if (m_emit_carry >= 1.0f) {
          EmitCarried(frame_start);
        }
      }
      if (!loop && m_elapsed >= duration) {
        m_emitting = false;
      }
    }
    if (!m_emitting && m_clock >= m_last_end) {
      Rest();
    }
  }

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
  /// Emits the whole particles the carry holds, born at `born`; the fraction stays.
  void EmitCarried(double born);
  /// Spent: the clock stops and the effect is idle until played again.
  void Rest();

  std::vector<Particle> m_particles;
  double m_clock = 0.0;    // game seconds this effect has been stepped
  double m_last_end = 0.0; // when the last live particle dies, on that clock
  bool m_emitting = false;
  bool m_running = true; // stepped each frame (the clock runs); false once spent
  bool m_driven = false; // stepped by another component instead of the scene
  float m_elapsed = 0.0f;
  float m_emit_carry = 0.0f;
};
