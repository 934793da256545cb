/*
 * Keeps a short history of an object's positions and draws it as a tapering, fading strip of
 * quads. Update ages the samples, drops the expired ones and puts the current position at index 0;
 * Draw joins neighbours from newest to oldest. SetEmitting starts the update hook, and Update
 * stops it once emitting is off and the last sample has expired.
 */
#include "platform/render/Trail.h"

#include "platform/core/Time.h"
#include "platform/render/RenderContext.h"
#include "platform/scene/DisplayObject.h"

#include <cmath>

void Trail::SetEmitting(bool on)
{
  // Only a change from off to on empties the ribbon; a repeated call with true keeps it.
  if (on && !m_emitting) {
    m_count = 0;
  }
  m_emitting = on;
  if (on) {
    SetHook(eHook::TYPE_UPDATE, true);
  }
}

void Trail::Update()
{
  const float dt = Time::GetDeltaTime();
  for (int i = 0; i < m_count; ++i) {
    m_samples[i].age += dt;
  }
  // Ages grow with the index, so the expired samples are all at the end.
  while (m_count > 0 && m_samples[m_count - 1].age >= time) {
    --m_count;
  }
  if (!m_emitting) {
    if (m_count == 0) {
      SetHook(eHook::TYPE_UPDATE, false); // nothing left to fade: idle until it emits again
    }
    return;
  }
  if (dt <= 0.0f) {
    return;
  }
  const Vec3 p = GetObject()->GetPosition();
  if (m_count > 0 && (m_samples[0].position - p.XY()).Length() < 0.01f) {
    return;
  }
  // When full, the oldest sample gives way: 47 of the 48 are kept and the new one makes 48 again.
  const int keep = m_count < CAPACITY ? m_count : CAPACITY - 1;
  for (int i = keep; i > 0; --i) {
    m_samples[i] = m_samples[i - 1];
  }
  m_samples[0] = {p.XY(), 0.0f};
  m_count = keep + 1;
}

void Trail::Draw(RenderContext& context)
{
  if (sprite.IsNone() || m_count < 2) {
    return;
  }
  for (int i = 0; i + 1 < m_count; ++i) {
    const Sample& a = m_samples[i];
    const Sample& b = m_samples[i + 1];
    const Vec2 d = b.position - a.position;
    const float len = d.Length();
    if (len <= 0.0001f) {
      continue;
    }
    const Vec2 n = {-d.y / len, d.x / len};
    const float ta = a.age / time;
    const float tb = b.age / time;
    // With the default widths, a sample halfway through its life is 0.15 wide, 0.075 to each side,
    // at half alpha.
    const float wa = (start_width + (end_width - start_width) * ta) * 0.5f;
    const float wb = (start_width + (end_width - start_width) * tb) * 0.5f;
    const Vec2 corners[4] = {a.position + n * wa, a.position - n * wa, b.position + n * wb, b.position - n * wb};
    const Color ca = color.WithAlpha(color.a * (1.0f - ta));
    const Color cb = color.WithAlpha(color.a * (1.0f - tb));
    const Color colors[4] = {ca, ca, cb, cb};
    context.DrawQuadCorners(sprite.texture, sprite.source, corners, colors, eMaterial::TYPE_ADDITIVE);
  }
}
