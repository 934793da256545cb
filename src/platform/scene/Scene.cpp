#include "platform/scene/Scene.h"

#include "platform/scene/DisplayObject.h"

#include <algorithm>
#include <cassert>
#include <chrono>

Scene::Scene()
{
  assert(s_current == nullptr && "only one scene at a time: destroy the old one first");
  s_current = this;
  m_root = DisplayObject::Create("Scene", nullptr);
  m_walk.reserve(1024);
  for (WalkList& list : m_lists) {
    list.components.reserve(1024);
  }
}

Scene::~Scene()
{
  // Objects already scheduled go first, while their parents still stand.
  DisplayObject::FlushDestroyed();
  delete m_root;
  DisplayObject::FlushDestroyed();
  if (s_current == this) {
    s_current = nullptr;
  }
}

void Scene::AddSystem(FrameSystem* system)
{
  const auto same = [system](const Registered& r) { return r.system == system; };
  if (std::find_if(m_systems.begin(), m_systems.end(), same) == m_systems.end()) {
    m_systems.push_back({system, system->GetPhase()});
  }
}

void Scene::RemoveSystem(FrameSystem* system)
{
  std::erase_if(m_systems, [system](const Registered& r) { return r.system == system; });
}

void Scene::StepPhase(eFramePhase phase)
{
  // Index loop: a system may register or leave others as it steps.
  for (size_t i = 0; i < m_systems.size(); ++i) {
    if (m_systems[i].phase == phase) {
      m_systems[i].system->Step();
    }
  }
}

namespace {
constexpr size_t ListOf(eHook hook)
{
  return hook == eHook::TYPE_UPDATE ? 0 : 1;
}
} // namespace

void Scene::LogThrow(Component* c, eHook hook, const char* what)
{
  Log::Error(std::string(c->GetTypeName()) + (hook == eHook::TYPE_LATE_UPDATE ? ".LateUpdate: " : ".Update: ") + what);
}

template <eHook HOOK> void Scene::Call(Component* c)
{
  c->m_walk_mark = m_walk_serial;
  if constexpr (HOOK == eHook::TYPE_LATE_UPDATE) {
    Guard(c, "LateUpdate", [c] { c->LateUpdate(); });
  } else {
    Guard(c, "Update", [c] { c->Update(); });
  }
}

template <eHook HOOK> void Scene::RunWalk()
{
  WalkList& list = m_lists[ListOf(HOOK)];
  const uint32_t version = DisplayObject::GetWalkVersion();
  ++m_walk_serial;
  if (!list.built || list.version != version) {
    if (list.built && version != list.seen) {
      // The tree changes from frame to frame (play is busy): walk it, no list is worth making.
      m_resume_passed = true;
      Descend<HOOK>(m_root);
      list.seen = DisplayObject::GetWalkVersion();
      return;
    }
    // Unchanged since the last walk: the tree looks settled, and a list pays from the next frame.
    list.components.clear();
    Collect<HOOK>(m_root, list);
    list.version = version;
    list.built = true;
  }
  // The list stays put during the walk; a hook may change the tree, and then the walk goes on
  // down the tree itself, past what the list has called. One guard for the whole list: a hook
  // that throws is logged and the walk goes on with the next component.
  Component* const* entries = list.components.data();
  const size_t count = list.components.size();
  bool handed_over = false;
  size_t i = 0;
  while (i < count && !handed_over) {
    try {
      for (; i < count; ++i) {
        Component* c = entries[i];
        if (!c->enabled || !c->HasHook(HOOK)) {
          continue;
        }
        c->m_walk_mark = m_walk_serial;
        if constexpr (HOOK == eHook::TYPE_LATE_UPDATE) {
          c->LateUpdate();
        } else {
          c->Update();
        }
        if (DisplayObject::GetWalkVersion() != version) {
          handed_over = true;
          break;
        }
      }
    } catch (const std::exception& e) {
      LogThrow(entries[i], HOOK, e.what());
      handed_over = DisplayObject::GetWalkVersion() != version;
      if (!handed_over) {
        ++i;
      }
    } catch (...) {
      LogThrow(entries[i], HOOK, "unknown exception");
      handed_over = DisplayObject::GetWalkVersion() != version;
      if (!handed_over) {
        ++i;
      }
    }
  }
  if (handed_over) {
    // A component joined, an object moved, was switched or destroyed: the list may be wrong
    // from here on.
    m_resume_list = &list;
    m_resume_at = i;
    m_resume_passed = false;
    Descend<HOOK>(m_root);
    m_resume_list = nullptr;
    m_resume_passed = true;
  }
  list.seen = DisplayObject::GetWalkVersion();
}

template <eHook HOOK> void Scene::Collect(DisplayObject* object, WalkList& list)
{
  constexpr eHook hook = HOOK;
  if (!object->IsActiveSelf() || object->GetHookCount(hook) == 0) {
    return;
  }
  const auto& components = object->GetComponents();
  for (size_t i = object->GetHookBegin(hook); i < object->GetHookEnd(hook); ++i) {
    Component* c = components[i].get();
    if (c->HasHook(hook)) {
      c->m_walk_place[ListOf(HOOK)] = static_cast<uint32_t>(list.components.size());
      list.components.push_back(c);
    }
  }
  const uint32_t total = object->GetHookCount(hook);
  const uint32_t own = object->GetOwnHookCount(hook);
  uint32_t rest = total > own ? total - own : 0;
  for (size_t i = 0; rest != 0 && i < object->GetChildCount(); ++i) {
    DisplayObject* child = object->GetChild(i);
    const uint32_t work = child->IsActiveSelf() ? child->GetHookCount(hook) : 0;
    if (work != 0) {
      Collect<HOOK>(child, list);
      rest -= work < rest ? work : rest;
    }
  }
}

template <eHook HOOK> void Scene::Descend(DisplayObject* object)
{
  constexpr eHook hook = HOOK;
  if (!object->IsActiveSelf() || object->GetHookCount(hook) == 0) {
    return;
  }
  // Index loops throughout: hooks may add components and children, or destroy objects.
  const auto& components = object->GetComponents();
  // Within the range of components that take part: a hook that makes a later one join or the
  // last one leave moves the range's end, read again on every turn.
  for (size_t i = object->GetHookBegin(hook); i < object->GetHookEnd(hook) && i < components.size(); ++i) {
    Component* c = components[i].get();
    if (!m_resume_passed) {
      // Still before the place where the list left off: its own entries there and after it are
      // the first that may have work left.
      const uint32_t place = c->m_walk_place[ListOf(HOOK)];
      const auto& entries = m_resume_list->components;
      if (place < m_resume_at || place >= entries.size() || entries[place] != c) {
        continue;
      }
      m_resume_passed = true;
    }
    if (!c->enabled || !c->HasHook(hook) || c->m_walk_mark == m_walk_serial) {
      continue;
    }
    Call<HOOK>(c);
    if (!object->IsActiveSelf()) {
      return;
    }
  }
  // The children with work as they stand now: a hook that moves its own object elsewhere (back
  // to the pool, to the front) must not make its next sibling miss its turn. Objects are freed
  // only at the end of the frame, so the list stays valid; a child that left meanwhile is skipped.
  // The children's work is the object's count less its own components': the scan stops once it
  // has found all of it (a ball's one busy part comes first, a leaf has none).
  const uint32_t total = object->GetHookCount(hook);
  const uint32_t own = object->GetOwnHookCount(hook);
  uint32_t rest = total > own ? total - own : 0;
  const size_t begin = m_walk.size();
  for (size_t i = 0; rest != 0 && i < object->GetChildCount(); ++i) {
    DisplayObject* child = object->GetChild(i);
    const uint32_t work = child->IsActiveSelf() ? child->GetHookCount(hook) : 0;
    if (work != 0) {
      m_walk.push_back(child);
      rest -= work < rest ? work : rest;
    }
  }
  const size_t end = m_walk.size();
  for (size_t i = begin; i < end; ++i) {
    DisplayObject* child = m_walk[i];
    if (child->GetParent() == object) {
      Descend<HOOK>(child);
    }
  }
  m_walk.resize(begin);
}

void Scene::Tick()
{
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  m_root->AwakeComponents();
  const auto physics_start = Clock::now();
  StepPhase(eFramePhase::TYPE_PHYSICS);
  m_physics_ms = std::chrono::duration<double, std::milli>(Clock::now() - physics_start).count();
  StepPhase(eFramePhase::TYPE_INPUT);
  RunWalk<eHook::TYPE_UPDATE>();
  StepPhase(eFramePhase::TYPE_UPDATE);
  StepPhase(eFramePhase::TYPE_TIMERS);
  RunWalk<eHook::TYPE_LATE_UPDATE>();
  StepPhase(eFramePhase::TYPE_LATE);
  DisplayObject::FlushDestroyed();
  m_tick_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
