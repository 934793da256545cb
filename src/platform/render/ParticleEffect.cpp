#include "platform/render/ParticleEffect.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/RenderContext.h"
#include "platform/scene/DisplayObject.h"

#include <algorithm>
#include <cmath>

void ParticleEffect::Awake()
{
  m_particles.assign(static_cast<size_t>(std::max(1, max_particles)), Particle{});
  if (play_on_awake) {
    Play();
  }
}

void ParticleEffect::Play()
{
  Clear();
  m_emitting = true;
  m_elapsed = 0.0f;
  m_emit_carry = 0.0f;
  Emit(burst_count);
  SetHook(eHook::TYPE_UPDATE, true);
}

void ParticleEffect::Clear()
{
  for (Particle& p : m_particles) {
    p.life = 0.0f;
  }
  m_live = 0;
}

int ParticleEffect::GetLiveCount() const
{
  return m_live;
}

void ParticleEffect::Emit(int count)
{
  if (count <= 0) {
    return; // most frames of a slow emitter: no need for the world pose
  }
  const Vec3 origin = GetObject()->GetPosition();
  const float base_rotation = GetObject()->GetRotation();
  for (Particle& p : m_particles) {
    if (count <= 0) {
      break;
    }
    if (p.life > 0.0f) {
      continue;
    }
    const float half = spread_degrees * 0.5f;
    const float angle = (90.0f + base_rotation + Random::EffectRange(-half, half)) * 3.14159265f / 180.0f;
    const float speed = Random::EffectRange(start_speed_min, start_speed_max);
    p.position = {origin.x, origin.y};
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.age = 0.0f;
    p.life = lifetime * Random::EffectRange(0.8f, 1.2f);
    p.size = start_size * Random::EffectRange(0.7f, 1.3f);
    p.spin = Random::EffectRange(0.0f, 360.0f);
    m_live += p.life > 0.0f ? 1 : 0; // a zero lifetime leaves the slot free
    --count;
  }
}

void ParticleEffect::Update()
{
  const float dt = Time::GetDeltaTime();
  if (dt <= 0.0f) {
    return;
  }
  if (m_emitting) {
    m_elapsed += dt;
    if (emission_rate > 0.0f) {
      m_emit_carry += emission_rate * dt;
      const int n = static_cast<int>(m_emit_carry);
      m_emit_carry -= static_cast<float>(n);
      Emit(n);
    }
    if (!loop && m_elapsed >= duration) {
      m_emitting = false;
    }
  }
  if (m_live == 0) {
    if (!m_emitting) {
      SetHook(eHook::TYPE_UPDATE, false); // spent: idle until played again
    }
    return;
  }
  // Locals: the stores into the particles must not make the compiler reload the settings.
  const float fall = gravity * dt;
  int left = m_live; // the loop ends at the last live particle
  int live = m_live;
  Particle* const end = m_particles.data() + m_particles.size();
  for (Particle* p = m_particles.data(); left != 0 && p != end; ++p) {
    if (p->life <= 0.0f) {
      continue;
    }
    left--;
    p->age += dt;
    if (p->age >= p->life) {
      p->life = 0.0f;
      live--;
      continue;
    }
    p->velocity.y -= fall;
    p->position += p->velocity * dt;
  }
  m_live = live;
}

void ParticleEffect::Draw(RenderContext& context)
{
  if (sprite.IsNone()) {
    return;
  }
  for (const Particle& p : m_particles) {
    if (p.life <= 0.0f) {
      continue;
    }
    const float t = p.age / p.life;
    const float size = p.size * (1.0f + (end_size_factor - 1.0f) * t) * 0.5f;
    const Color c{color.r + (end_color.r - color.r) * t, color.g + (end_color.g - color.g) * t,
                  color.b + (end_color.b - color.b) * t, color.a + (end_color.a - color.a) * t};
    const Color corners[4] = {c, c, c, c};
    const Affine2 m = Affine2::Make(p.position, p.spin, {1, 1});
    context.DrawQuad(sprite.texture, sprite.source, m, {-size, -size, size * 2, size * 2}, corners, material);
  }
}
