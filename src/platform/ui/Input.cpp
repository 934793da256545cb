/*
 * Collects pushed pointer, key, text and window focus input in queues and works them off once per
 * Step. The filter runs first, then the key and text queues become this frame's state, and then
 * the pointer events are routed in the order they were pushed. A press raycasts the scene and
 * picks a handler, which also gets the drags and the release of that gesture, wherever the pointer
 * goes, until the release or CancelPress. Handlers therefore run inside Step and already see this
 * frame's keys and text.
 */
#include "platform/ui/Input.h"

#include "platform/render/Camera.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Graphic.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>

Input::Input(Scene& scene, const Camera& camera) : m_scene(scene), m_camera(camera)
{
  s_instance = this;
  m_queue.reserve(64);
  scene.AddSystem(this);
}

Input::~Input()
{
  m_scene.RemoveSystem(this);
  // An Input created later has taken over the pointer, and its registration must survive this
  // one's end.
  if (s_instance == this) {
    s_instance = nullptr;
  }
}

void Input::PushPointerDown(Vec2 screen)
{
  m_queue.push_back({eEventType::TYPE_DOWN, screen, 0});
}
void Input::PushPointerMove(Vec2 screen)
{
  m_queue.push_back({eEventType::TYPE_MOVE, screen, 0});
}
void Input::PushPointerUp(Vec2 screen)
{
  m_queue.push_back({eEventType::TYPE_UP, screen, 0});
}
void Input::PushPointerDownWorld(Vec2 world)
{
  // The point is converted with the camera as it is now, and Route converts it back with the
  // camera as it is then, so a camera moved in between shifts the world point.
  PushPointerDown(m_camera.WorldToScreen(world));
}
void Input::PushPointerMoveWorld(Vec2 world)
{
  PushPointerMove(m_camera.WorldToScreen(world));
}
void Input::PushPointerUpWorld(Vec2 world)
{
  PushPointerUp(m_camera.WorldToScreen(world));
}
void Input::PushScroll(Vec2 screen, float amount)
{
  m_queue.push_back({eEventType::TYPE_SCROLL, screen, amount});
}
void Input::PushKey(eKey key)
{
  m_keys_queue.push_back(key);
}
void Input::PushWindowFocus(bool focused)
{
  m_window_focus_queue.push_back(focused);
}
void Input::PushText(const std::string& utf8)
{
  // A single-line world: line breaks typed or pasted never reach a field.
  for (char c : utf8) {
    if (c != '\n' && c != '\r') {
      m_text_queue.push_back(c);
    }
  }
}

Vec2 Input::GetPointerWorld() const
{
  return m_camera.ScreenToWorld(m_pointer_screen);
}

void Input::CancelPress()
{
  // With this false, later moves of the same touch count as hovering and its release is ignored.
  m_pressed = false;
  m_press_component = nullptr;
  m_press_hit = nullptr;
}

void Input::SetFocus(Component* focus)
{
  m_focus = focus;
}

void Input::Step()
{
  // Must come before the queues are emptied below, since the filter records or refills them.
  if (m_filter != nullptr) {
    m_filter->StepInput(*this);
  }
  const bool had_focus = m_window_focus;
  // The last queued change wins. Focus lost and regained between two Steps ends where it began, so
  // it is not reported as a change.
  for (bool focused : m_window_focus_queue) {
    m_window_focus = focused;
  }
  m_window_focus_queue.clear();
  m_window_focus_changed = m_window_focus != had_focus;
  // The swap hands over the queued keys without copying. Last frame's keys land in the queue and
  // are cleared there, so a key is seen for exactly one Step.
  m_keys.swap(m_keys_queue);
  m_keys_queue.clear();
  m_typed_text.swap(m_text_queue);
  m_text_queue.clear();
  if (m_focus != nullptr && (m_focus->GetObject() == nullptr || m_focus->GetObject()->IsDestroyed())) {
    m_focus = nullptr;
  }
  // Routing may queue nothing new (handlers do not push input), so a plain loop is safe.
  for (size_t i = 0; i < m_queue.size(); ++i) {
    Route(m_queue[i]);
  }
  m_queue.clear();
}

// Walks the tree in draw order, parent before children, and lets a later hit overwrite an earlier
// one. An inactive object hides its whole subtree, but children are tested even where their parent
// was missed.
void Input::RaycastInto(DisplayObject* object, Vec2 world, DisplayObject*& hit) const
{
  if (!object->IsActiveSelf()) {
    return;
  }
  for (const auto& c : object->GetComponents()) {
    if (auto* g = dynamic_cast<const Graphic*>(c.get()); g != nullptr && g->enabled && g->raycast_target) {
      if (g->HitTest(world)) {
        hit = object; // later in draw order = on top
      }
    }
  }
  for (size_t i = 0; i < object->GetChildCount(); ++i) {
    RaycastInto(object->GetChild(i), world, hit);
  }
}

DisplayObject* Input::Raycast(Vec2 world) const
{
  DisplayObject* hit = nullptr;
  RaycastInto(m_scene.GetRoot(), world, hit);
  return hit;
}

PointerHandler* Input::FindHandler(DisplayObject* object, Component** owner) const
{
  // A hit that is not interactable ends the search at once; its ancestors are not tried. `owner`
  // is written just on success, so callers set it to null first.
  if (object == nullptr || !CanvasGroup::IsInteractable(object)) {
    return nullptr;
  }
  for (DisplayObject* o = object; o != nullptr; o = o->GetParent()) {
    for (const auto& c : o->GetComponents()) {
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h != nullptr && c->enabled) {
        *owner = c.get();
        return h;
      }
    }
  }
  return nullptr;
}

PointerHandler* Input::ResolvePressHandler() const
{
  if (m_press_component == nullptr) {
    return nullptr;
  }
  // The object's id is checked before the stored component pointer is used, because a handler may
  // have been destroyed or hidden since the press.
  DisplayObject* object = DisplayObject::Resolve({m_press_object_index, m_press_object_generation});
  if (object == nullptr || !object->IsActiveInHierarchy()) {
    return nullptr;
  }
  return dynamic_cast<PointerHandler*>(m_press_component);
}

void Input::Route(const PointerEvent& e)
{
  m_pointer_screen = e.screen;
  const Vec2 world = m_camera.ScreenToWorld(e.screen);
  PointerEventData data;
  data.screen_position = e.screen;
  data.world_position = world;
  data.press_world_position = m_press_world;
  data.world_delta = world - m_last_world;

  switch (e.type) {
  case eEventType::TYPE_DOWN: {
    if (m_pressed) {
      return; // one touch at a time: a second finger is ignored
    }
    m_pressed = true;
    m_press_world = world;
    m_last_world = world;
    data.press_world_position = world;
    data.world_delta = {0, 0};
    m_press_hit = Raycast(world);
    Component* owner = nullptr;
    PointerHandler* handler = FindHandler(m_press_hit, &owner);
    m_press_component = owner;
    if (owner != nullptr) {
      const ObjectId id = owner->GetObject()->GetId();
      m_press_object_index = id.index;
      m_press_object_generation = id.generation;
    }
    // Pressing the focused component itself keeps its focus; a press on empty space has a null
    // owner and ends it too.
    if (m_focus != nullptr && m_focus != owner) {
      m_focus = nullptr; // a press elsewhere ends typing
    }
    if (handler != nullptr) {
      Scene::Guard(owner, "OnPointerDown", [&] { handler->OnPointerDown(data); });
    }
    break;
  }
  case eEventType::TYPE_MOVE: {
    if (!m_pressed) {
      m_last_world = world;
      return;
    }
    if (PointerHandler* handler = ResolvePressHandler()) {
      Scene::Guard(m_press_component, "OnDrag", [&] { handler->OnDrag(data); });
    }
    m_last_world = world;
    break;
  }
  case eEventType::TYPE_UP: {
    if (!m_pressed) {
      return;
    }
    // Cleared before the handlers run, so IsPressed is already false in OnPointerUp and
    // OnPointerClick.
    m_pressed = false;
    if (PointerHandler* handler = ResolvePressHandler()) {
      Component* owner = m_press_component;
      Scene::Guard(owner, "OnPointerUp", [&] { handler->OnPointerUp(data); });
      // A click needs the release over the same handler the press began on.
      Component* up_owner = nullptr;
      FindHandler(Raycast(world), &up_owner);
      // Resolved a second time because OnPointerUp may have destroyed or hidden the object, or
      // called CancelPress; then no click follows.
      if (up_owner == owner && ResolvePressHandler() != nullptr) {
        Scene::Guard(owner, "OnPointerClick", [&] { handler->OnPointerClick(data); });
      }
    }
    m_press_component = nullptr;
    m_press_hit = nullptr;
    m_last_world = world;
    break;
  }
  case eEventType::TYPE_SCROLL: {
    Component* owner = nullptr;
    for (DisplayObject* o = Raycast(world); o != nullptr; o = o->GetParent()) {
      PointerHandler* h = FindHandler(o, &owner);
      if (h == nullptr) {
        break;
      }
      // Scroll goes to the nearest handler that is a scroll view; others pass it upwards.
      h->OnScroll(e.amount);
      break;
    }
    break;
  }
  }
}
