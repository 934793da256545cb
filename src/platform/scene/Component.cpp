/*
 * Keeps a component's hook bits in step with its object's counts, which steer the frame's walk.
 */
#include "platform/scene/Component.h"

#include "platform/scene/DisplayObject.h"

#include <cassert>

void Component::Update()
{
  DropHook(eHook::TYPE_UPDATE);
}

void Component::LateUpdate()
{
  DropHook(eHook::TYPE_LATE_UPDATE);
}

void Component::DropHook(eHook hook)
{
  // A repeated drop must not lower the counts twice.
  if (HasHook(hook)) {
    m_hooks = static_cast<uint8_t>(m_hooks & ~(1u << static_cast<unsigned>(hook)));
    if (m_object != nullptr) {
      m_object->AddOwnHook(hook, -1);
    }
  }
}

void Component::SetHook(eHook hook, bool on)
{
  assert((hook == eHook::TYPE_UPDATE || hook == eHook::TYPE_LATE_UPDATE) && "only Update and LateUpdate are joined");
  if (!on) {
    DropHook(hook);
    return;
  }
  if (!HasHook(hook)) {
    // The bit is set before AddOwnHook, which rescans the components' bits to rebuild the hook's
    // range.
    m_hooks = static_cast<uint8_t>(m_hooks | (1u << static_cast<unsigned>(hook)));
    if (m_object != nullptr) {
      m_object->AddOwnHook(hook, +1);
    }
  }
}
