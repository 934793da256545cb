#include "platform/render/ParticleEffect.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/RenderContext.h"
#include "platform/scene/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

void ParticleEffect::Awake()
{
  m_particles.assign(static_cast<size_t>(std::max(1, max_particles)), Particle{});
  if (play_on_awake) {
    Play();
  }
}

namespace {
constexpr double NEVER = std::numeric_limits<double>::infinity();
} // namespace

void ParticleEffect::Play()
{
  const double now = Time::GetTime();
  Clear();
  m_emitting = true;
  m_next_spark = emission_rate > 0.0f ? now + 1.0 / emission_rate : NEVER;
  m_emit_end = loop ? NEVER : now + duration;
  Emit(burst_count, now);
  m_next_due = std::min(m_next_spark, m_emit_end);
  m_running = true;
  if (!m_driven) {
    SetHook(eHook::TYPE_UPDATE, true);
  }
}

void ParticleEffect::Stop()
{
  m_emitting = false;
  m_next_due = std::min(m_next_due, m_last_end);
}

void ParticleEffect::SetDriven(bool driven)
{
  m_driven = driven;
  SetHook(eHook::TYPE_UPDATE, !driven && m_running);
}

void ParticleEffect::Rest()
{
  m_running = false;
  m_next_due = NEVER;
  if (!m_driven) {
    SetHook(eHook::TYPE_UPDATE, false); // idle until played again
  }
}

void ParticleEffect::Clear()
{
  for (Particle& p : m_particles) {
    p.life = 0.0f;
  }
  m_last_end = Time::GetTime();
  if (!m_emitting) {
    m_next_due = std::min(m_next_due, m_last_end);
  }
}

bool ParticleEffect::IsLive(const Particle& p, double now) const
{
  return p.life > 0.0f && now - p.born < p.life;
}

int ParticleEffect::GetLiveCount() const
{
  const double now = Time::GetTime();
  return static_cast<int>(
      std::count_if(m_particles.begin(), m_particles.end(), [this, now](const Particle& p) { return IsLive(p, now); }));
}

void ParticleEffect::StepDue()
{
  // A particle's flight is a function of its age (a straight throw under gravity), worked out
  // where it is drawn: a step only emits and ends.
  const double now = Time::GetTime();
  if (m_emitting) {
    if (m_next_spark <= now && emission_rate <= 0.0f) {
      m_next_spark = NEVER; // the stream was turned off since it played
    } else if (m_next_spark <= now) {
      const double period = 1.0 / emission_rate;
      const double frame_start = now - Time::GetDeltaTime();
      // Switched off for a while (its object was), the stream picks up where the clock is now
      // instead of making up every spark it missed.
      if (m_next_spark + period < frame_start) {
        m_next_spark += std::floor((frame_start - m_next_spark) / period) * period;
      }
      int count = 0;
      while (m_next_spark <= now) {
        if (count == static_cast<int>(m_particles.size())) {
          // More due in one frame than the effect holds: the rest would find no room.
          m_next_spark += (std::floor((now - m_next_spark) / period) + 1.0) * period;
          break;
        }
        ++count;
        m_next_spark += period;
      }
      Emit(count, frame_start); // emitted during this frame: a frame old by its end
    }
    if (now >= m_emit_end) {
      m_emitting = false;
    }
  }
  if (!m_emitting && now >= m_last_end) {
    Rest();
    return;
  }
  m_next_due = m_emitting ? std::min(m_next_spark, m_emit_end) : m_last_end;
}

void ParticleEffect::Emit(int count, double born)
{
  if (count <= 0) {
    return; // most frames of a slow emitter: no need for the world pose
  }
  const double now = Time::GetTime();
  const Vec3 origin = GetObject()->GetPosition();
  // A full circle of directions is the same circle however the object is turned.
  const float base_rotation = spread_degrees >= 360.0f ? 0.0f : GetObject()->GetRotation();
  for (Particle& p : m_particles) {
    if (count <= 0) {
      break;
    }
    if (IsLive(p, now)) {
      continue;
    }
    const float half = spread_degrees * 0.5f;
    const float angle = (90.0f + base_rotation + Random::EffectRange(-half, half)) * 3.14159265f / 180.0f;
    const float speed = Random::EffectRange(start_speed_min, start_speed_max);
    p.origin = {origin.x, origin.y};
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.born = born;
    p.life = lifetime * Random::EffectRange(0.8f, 1.2f);
    p.size = start_size * Random::EffectRange(0.7f, 1.3f);
    p.spin = Random::EffectRange(0.0f, 360.0f);
    m_last_end = std::max(m_last_end, born + static_cast<double>(std::max(p.life, 0.0f)));
    --count;
  }
}

void ParticleEffect::Draw(RenderContext& context)
{
  if (sprite.IsNone()) {
    return;
  }
  const double now = Time::GetTime();
  for (const Particle& p : m_particles) {
    if (!IsLive(p, now)) {
      continue;
    }
    const float age = static_cast<float>(now - p.born);
    const float t = age / p.life;
    const float size = p.size * (1.0f + (end_size_factor - 1.0f) * t) * 0.5f;
    const Vec2 position = {p.origin.x + p.velocity.x * age, p.origin.y + (p.velocity.y - 0.5f * gravity * age) * age};
    const Color c{color.r + (end_color.r - color.r) * t, color.g + (end_color.g - color.g) * t,
                  color.b + (end_color.b - color.b) * t, color.a + (end_color.a - color.a) * t};
    const Color corners[4] = {c, c, c, c};
    const Affine2 m = Affine2::Make(position, p.spin, {1, 1});
    context.DrawQuad(sprite.texture, sprite.source, m, {-size, -size, size * 2, size * 2}, corners, material);
  }
}
