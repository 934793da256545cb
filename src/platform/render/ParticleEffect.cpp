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
  Emit(burst_count, m_clock);
  m_running = true;
  if (!m_driven) {
    SetHook(eHook::TYPE_UPDATE, true);
  }
}

void ParticleEffect::SetDriven(bool driven)
{
  m_driven = driven;
  SetHook(eHook::TYPE_UPDATE, !driven && m_running);
}

void ParticleEffect::Rest()
{
  m_running = false;
  if (!m_driven) {
    SetHook(eHook::TYPE_UPDATE, false); // idle until played again
  }
}

void ParticleEffect::EmitCarried(double born)
{
  const int n = static_cast<int>(m_emit_carry);
  m_emit_carry -= static_cast<float>(n);
  Emit(n, born); // emitted during this frame: a frame old by its end
}

void ParticleEffect::Clear()
{
  for (Particle& p : m_particles) {
    p.life = 0.0f;
  }
  m_last_end = m_clock;
}

bool ParticleEffect::IsLive(const Particle& p) const
{
  return p.life > 0.0f && m_clock - p.born < p.life;
}

int ParticleEffect::GetLiveCount() const
{
  return static_cast<int>(
      std::count_if(m_particles.begin(), m_particles.end(), [this](const Particle& p) { return IsLive(p); }));
}

void ParticleEffect::Emit(int count, double born)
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
    if (IsLive(p)) {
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
  for (const Particle& p : m_particles) {
    if (!IsLive(p)) {
      continue;
    }
    const float age = static_cast<float>(m_clock - p.born);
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
