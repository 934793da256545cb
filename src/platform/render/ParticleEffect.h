#pragma once
// A small particle system for effects: a burst and/or a steady stream of sprites that fly out,
// fall, shrink and fade, simulated in world space on the game clock (so they slow in the
// game-over slow motion and stop during a video; an effect switched off lets its particles age
// meanwhile). Storage is fixed when the effect wakes, so playing never allocates.

#include "platform/core/Time.h"
#include "platform/render/Graphic.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"

#include <limits>
#include <vector>

class ParticleEffect : public Graphic
{
public:
  SORANO_COMPONENT(ParticleEffect)

  void Awake() override;
  void Update() override { Step(); }
  void Draw(RenderContext& context) override;
  void OnTakenFromPool() override { Play(); }

  /// Restarts the effect: clears live particles, fires the burst, starts the stream. The
  /// settings below are read here and as particles are emitted.
  void Play();
  /// Stops emitting; live particles finish their lives.
  void Stop();
  void Clear();
  int GetLiveCount() const;

  /// Hands this effect's frames to another component of its object, which calls Step once a
  /// frame instead (a ball steps its glow with its sway: one call a frame for both). While
  /// driven the scene never calls Update; the owner honours `enabled`. Any time after Awake;
  /// undone with false.
  void SetDriven(bool driven);
  /// The frame's work: the sparks of the stream that fell due in it, the end of the emission or
  /// of the last life. Between two sparks of a steady stream it is one comparison with the game
  /// clock.
  void Step()
  {
    if (Time::GetTime() >= m_next_due) {
      StepDue();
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
    double born = 0.0; // on the game clock
    float life = 0.0f; // seconds; 0 = free
    float size = 0.0f;
    float spin = 0.0f;
  };

  bool IsLive(const Particle& p, double now) const;
  void Emit(int count, double born);
  /// Step's work when something fell due; works out when the next thing does.
  void StepDue();
  /// Spent: idle until played again.
  void Rest();

  std::vector<Particle> m_particles;
  // Times on the game clock (Time::GetTime), so that the effect's time stands with the game's
  // and a frame need not count it for every effect.
  double m_last_end = 0.0;   // when the last live particle dies
  double m_next_spark = 0.0; // when the stream's next particle is due (infinity: no stream)
  double m_emit_end = 0.0;   // when the emission stops (infinity: looping)
  double m_next_due = -std::numeric_limits<double>::infinity(); // the next that matters: Step works then
  bool m_emitting = false;
  bool m_running = true; // has work (in the scene's walk unless driven); false once spent
  bool m_driven = false; // stepped by another component instead of the scene
};
