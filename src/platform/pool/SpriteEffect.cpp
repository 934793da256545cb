/*
 * Awake stores the object's scale and rotation as a base, each take restarts the clock, and Update
 * turns elapsed time into a progress of 0 to 1 that Apply maps onto the object.
 */
#include "platform/pool/SpriteEffect.h"

#include "platform/core/Time.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Graphic.h"
#include "platform/scene/DisplayObject.h"

#include <algorithm>

void SpriteEffect::Awake()
{
  m_graphic = GetObject()->GetComponent<Graphic>();
  m_base_scale = GetObject()->GetLocalScale().x;
  m_base_rotation = GetObject()->GetLocalRotation();
}

void SpriteEffect::OnTakenFromPool()
{
  m_elapsed = 0.0f;
  m_playing = true;
  Apply(0.0f);
}

void SpriteEffect::Apply(float t)
{
  // With ease_out, t = 0.5 gives k = 0.75, so the default scale factor is 1.25 while alpha, which
  // follows t directly, is 0.5.
  const float k = ease_out ? 1.0f - (1.0f - t) * (1.0f - t) : t;
  const float s = m_base_scale * (start_scale + (end_scale - start_scale) * k);
  DisplayObject* object = GetObject();
  object->SetLocalScale({s, s, 1.0f});
  object->SetLocalRotation(m_base_rotation + spin * k);
  if (m_graphic != nullptr) {
    m_graphic->SetAlpha(start_alpha + (end_alpha - start_alpha) * t);
  }
}

void SpriteEffect::Update()
{
  if (!m_playing) {
    return;
  }
  m_elapsed += Time::GetDeltaTime();
  // Progress stays 0 during the delay, holding the start look; the minimum keeps a zero duration
  // from dividing by zero.
  const float t = std::clamp((m_elapsed - delay) / std::max(duration, 1e-4f), 0.0f, 1.0f);
  Apply(t);
  if (m_elapsed >= delay + duration) {
    m_playing = false;
    if (return_to_pool) {
      ObjectPool::Get()->Return(GetObject());
    }
  }
}
