#include "platform/scene/DisplayObject.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cassert>
#include <exception>

namespace {
// The object table behind ObjectId: a slot per live object, with a generation that grows every
// time the slot is reused, so an old id never resolves to a newer object.
struct Slot
{
  DisplayObject* object = nullptr;
  uint32_t generation = 1;
};

std::vector<Slot>& Slots()
{
  static std::vector<Slot> slots(1); // slot 0 stays empty: the "none" id
  return slots;
}

std::vector<uint32_t>& FreeSlots()
{
  static std::vector<uint32_t> free_slots;
  return free_slots;
}

std::vector<DisplayObject*>& DestroyQueue()
{
  static std::vector<DisplayObject*> queue;
  return queue;
}

ObjectId AllocateSlot(DisplayObject* object)
{
  auto& slots = Slots();
  auto& free_slots = FreeSlots();
  uint32_t index;
  if (!free_slots.empty()) {
    index = free_slots.back();
    free_slots.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[index].object = object;
  return {index, slots[index].generation};
}

void ReleaseSlot(ObjectId id)
{
  auto& slots = Slots();
  if (id.index == 0 || id.index >= slots.size()) {
    return;
  }
  slots[id.index].object = nullptr;
  slots[id.index].generation++;
  FreeSlots().push_back(id.index);
}
} // namespace

DisplayObject::DisplayObject(std::string name) : m_name(std::move(name))
{
  m_id = AllocateSlot(this);
}

DisplayObject::~DisplayObject()
{
  // A walk's list may still hold a component of this object that left the walk: it is dropped
  // before the next walk.
  s_walk_version++;
  for (auto& c : m_components) {
    if (c->m_awoken) {
      try {
        c->OnDestroy();
      } catch (const std::exception& e) {
        Log::Error(std::string(c->GetTypeName()) + ".OnDestroy: " + e.what());
      }
    }
  }
  // Children first, so their components still see a live parent while they go.
  m_children.clear();
  m_components.clear();
  if (m_destroyed) {
    // Freed along with an ancestor before its own turn came: nothing may touch it later.
    auto& queue = DestroyQueue();
    queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
  }
  ReleaseSlot(m_id);
}

DisplayObject* DisplayObject::Create(std::string name, DisplayObject* parent)
{
  auto object = std::make_unique<DisplayObject>(std::move(name));
  DisplayObject* raw = object.get();
  if (parent != nullptr) {
    raw->m_parent = parent;
    parent->m_children.push_back(std::move(object));
    // A new object has no components yet, so it adds nothing to its parent's counts.
  } else {
    object.release(); // a root: the caller owns it (the scene keeps its root)
  }
  return raw;
}

void DisplayObject::Destroy(DisplayObject* object)
{
  if (object == nullptr || object->m_destroyed) {
    return;
  }
  object->MarkDestroyed();
  DestroyQueue().push_back(object);
}

void DisplayObject::MarkDestroyed()
{
  s_hierarchy_version++;
  m_destroyed = true;
  SetActiveInternal(false);
  for (auto& child : m_children) {
    child->MarkDestroyed();
  }
}

void DisplayObject::FlushDestroyed()
{
  auto& queue = DestroyQueue();
  static std::vector<DisplayObject*> batch; // kept between frames: no allocation per frame
  if (!queue.empty()) {
    s_hierarchy_version++; // ids of the freed objects stop resolving
  }
  while (!queue.empty()) {
    batch.clear();
    batch.swap(queue);
    for (DisplayObject* object : batch) {
      // Skip objects whose ancestor is also queued: destroying the ancestor takes them along.
      bool ancestor_queued = false;
      for (DisplayObject* p = object->m_parent; p != nullptr; p = p->m_parent) {
        if (std::find(batch.begin(), batch.end(), p) != batch.end()) {
          ancestor_queued = true;
          break;
        }
      }
      if (ancestor_queued) {
        continue;
      }
      if (object->m_parent != nullptr) {
        auto& siblings = object->m_parent->m_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == object; });
        if (it != siblings.end()) {
          object->ShareCountsWithParent(-1);
          std::unique_ptr<DisplayObject> holder = std::move(*it);
          siblings.erase(it);
          holder.reset();
        }
      } else {
        delete object;
      }
    }
  }
}

DisplayObject* DisplayObject::Resolve(ObjectId id)
{
  auto& slots = Slots();
  if (id.index == 0 || id.index >= slots.size() || slots[id.index].generation != id.generation) {
    return nullptr;
  }
  DisplayObject* object = slots[id.index].object;
  return (object != nullptr && !object->m_destroyed) ? object : nullptr;
}

bool DisplayObject::IsActiveInHierarchy() const
{
  for (const DisplayObject* o = this; o != nullptr; o = o->m_parent) {
    if (!o->m_active) {
      return false;
    }
  }
  return true;
}

void DisplayObject::SetActive(bool active)
{
  if (m_destroyed) {
    return;
  }
  SetActiveInternal(active);
}

void DisplayObject::SetActiveInternal(bool active)
{
  if (active == m_active) {
    return;
  }
  s_hierarchy_version++;
  if (HasWalkWork()) {
    s_walk_version++;
  }
  // The subtree's active work joins or leaves the parent's counts (Awake counts either way).
  if (m_parent != nullptr) {
    for (size_t h = static_cast<size_t>(eHook::TYPE_UPDATE); h < static_cast<size_t>(eHook::TYPE_MAX); ++h) {
      if (m_hook_count[h] != 0) {
        m_parent->AddHookCount(static_cast<eHook>(h),
                               active ? static_cast<int>(m_hook_count[h]) : -static_cast<int>(m_hook_count[h]));
      }
    }
  }
  m_active = active;
}

uint32_t DisplayObject::Contribution(eHook hook) const
{
  return hook == eHook::TYPE_AWAKE || m_active ? m_hook_count[static_cast<size_t>(hook)] : 0;
}

void DisplayObject::AddHookCount(eHook hook, int delta)
{
  const size_t h = static_cast<size_t>(hook);
  for (DisplayObject* o = this; o != nullptr; o = o->m_parent) {
    assert((delta >= 0 || o->m_hook_count[h] >= static_cast<uint32_t>(-delta)) && "hook count out of step");
    o->m_hook_count[h] = static_cast<uint32_t>(static_cast<int>(o->m_hook_count[h]) + delta);
    if (hook != eHook::TYPE_AWAKE && !o->m_active) {
      break; // an inactive object's work is not its parent's
    }
  }
}

void DisplayObject::AddOwnHook(eHook hook, int delta)
{
  const size_t h = static_cast<size_t>(hook);
  if (delta > 0 && (hook == eHook::TYPE_UPDATE || hook == eHook::TYPE_LATE_UPDATE)) {
    s_walk_version++;
  }
  m_own_hook_count[h] = static_cast<uint16_t>(m_own_hook_count[h] + delta);
  // The range of components that take part, found again (a component joins or leaves rarely).
  size_t begin = 0;
  size_t end = 0;
  for (size_t i = 0; i < m_components.size(); ++i) {
    if (m_components[i]->HasHook(hook)) {
      begin = end == 0 ? i : begin;
      end = i + 1;
    }
  }
  m_hook_range[h][0] = static_cast<uint16_t>(begin);
  m_hook_range[h][1] = static_cast<uint16_t>(end);
  AddHookCount(hook, delta);
}

void DisplayObject::ShareCountsWithParent(int sign)
{
  if (m_parent == nullptr) {
    return;
  }
  for (size_t h = 0; h < static_cast<size_t>(eHook::TYPE_MAX); ++h) {
    const uint32_t c = Contribution(static_cast<eHook>(h));
    if (c != 0) {
      m_parent->AddHookCount(static_cast<eHook>(h), sign * static_cast<int>(c));
    }
  }
}

void DisplayObject::DetachFromParent(std::unique_ptr<DisplayObject>& holder)
{
  assert(m_parent != nullptr && "DetachFromParent needs a parent");
  ShareCountsWithParent(-1);
  auto& siblings = m_parent->m_children;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
  assert(it != siblings.end() && "object missing from its parent's children");
  holder = std::move(*it);
  siblings.erase(it);
  m_parent = nullptr;
}

void DisplayObject::SetParent(DisplayObject* parent, bool world_position_stays)
{
  if (parent == m_parent) {
    if (parent != nullptr) {
      SetAsLastSibling();
    }
    return;
  }
  assert(parent != this && (parent == nullptr || !parent->IsChildOf(this)) && "cannot parent an object under itself");
  const Affine2 world = GetWorldMatrix();
  s_hierarchy_version++;
  if (HasWalkWork()) {
    s_walk_version++;
  }
  std::unique_ptr<DisplayObject> holder;
  if (m_parent != nullptr) {
    DetachFromParent(holder);
  } else {
    holder.reset(this);
  }
  m_parent = parent;
  if (parent != nullptr) {
    parent->m_children.push_back(std::move(holder));
    ShareCountsWithParent(+1);
  } else {
    holder.release(); // becomes a root owned by the caller
  }
  MarkRectChanged(); // the new parent's rectangle places it and sizes its stretched children
  if (world_position_stays) {
    SetPosition(Vec3(world.tx, world.ty, m_local_position.z));
    SetRotation(world.RotationDegrees());
    const Vec2 parent_scale = parent != nullptr ? parent->GetLossyScale() : Vec2{1, 1};
    SetLocalScale({world.ScaleX() / (parent_scale.x != 0 ? parent_scale.x : 1.0f),
                   world.ScaleY() / (parent_scale.y != 0 ? parent_scale.y : 1.0f), m_local_scale.z});
  }
}

int DisplayObject::GetSiblingIndex() const
{
  if (m_parent == nullptr) {
    return 0;
  }
  const auto& siblings = m_parent->m_children;
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

void DisplayObject::SetSiblingIndex(int index)
{
  if (m_parent == nullptr) {
    return;
  }
  auto& siblings = m_parent->m_children;
  const int current = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  if (index == current) {
    return;
  }
  if (HasWalkWork()) {
    s_walk_version++;
  }
  std::unique_ptr<DisplayObject> holder = std::move(siblings[current]);
  siblings.erase(siblings.begin() + current);
  siblings.insert(siblings.begin() + index, std::move(holder));
}

void DisplayObject::SetAsLastSibling()
{
  if (m_parent != nullptr) {
    SetSiblingIndex(static_cast<int>(m_parent->m_children.size()) - 1);
  }
}

void DisplayObject::SetAsFirstSibling()
{
  SetSiblingIndex(0);
}

DisplayObject* DisplayObject::Find(std::string_view path) const
{
  const DisplayObject* current = this;
  while (!path.empty() && current != nullptr) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const DisplayObject* next = nullptr;
    for (const auto& child : current->m_children) {
      if (child->m_name == part) {
        next = child.get();
        break;
      }
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<DisplayObject*>(current);
}

DisplayObject* DisplayObject::FindDeep(std::string_view name) const
{
  for (const auto& child : m_children) {
    if (child->m_name == name) {
      return child.get();
    }
    if (DisplayObject* found = child->FindDeep(name)) {
      return found;
    }
  }
  return nullptr;
}

bool DisplayObject::IsChildOf(const DisplayObject* ancestor) const
{
  for (const DisplayObject* p = m_parent; p != nullptr; p = p->m_parent) {
    if (p == ancestor) {
      return true;
    }
  }
  return false;
}

Vec2 DisplayObject::GetRectSize() const
{
  Vec2 size = m_rect.size_delta;
  if (m_has_rect && m_parent != nullptr && m_parent->m_has_rect) {
    const Vec2 parent_size = m_parent->GetRectSize();
    size.x += parent_size.x * (m_rect.anchor_max.x - m_rect.anchor_min.x);
    size.y += parent_size.y * (m_rect.anchor_max.y - m_rect.anchor_min.y);
  }
  return size;
}

Rect DisplayObject::GetLocalRect() const
{
  const Vec2 size = GetRectSize();
  return {-m_rect.pivot.x * size.x, -m_rect.pivot.y * size.y, size.x, size.y};
}

void DisplayObject::SetRect(const RectLayout& rect)
{
  if (m_has_rect && rect.size_delta == m_rect.size_delta && rect.pivot == m_rect.pivot &&
      rect.anchor_min == m_rect.anchor_min && rect.anchor_max == m_rect.anchor_max) {
    return;
  }
  m_rect = rect;
  m_has_rect = true;
  MarkRectChanged();
}

void DisplayObject::StretchToParent()
{
  m_has_rect = true;
  m_rect.anchor_min = {0, 0};
  m_rect.anchor_max = {1, 1};
  m_rect.size_delta = {0, 0};
  m_rect.pivot = {0.5f, 0.5f};
  m_local_position = {0, 0, m_local_position.z};
  MarkRectChanged();
}

void DisplayObject::MarkWorldChanged()
{
  if (m_world_dirty) {
    return; // its subtree is marked already
  }
  m_world_dirty = true;
  m_world_version++;
  s_watched_moves += m_watched ? 1 : 0;
  for (auto& child : m_children) {
    child->MarkWorldChanged();
  }
}

void DisplayObject::MarkRectChanged()
{
  // The children's local matrices hang on this rectangle (their anchors), and stretched ones'
  // sizes on down the tree: every local matrix below is marked, not only the world ones.
  m_local_dirty = true;
  m_world_dirty = true;
  m_world_version++;
  s_watched_moves += m_watched ? 1 : 0;
  for (auto& child : m_children) {
    child->MarkRectChanged();
  }
}

void DisplayObject::UpdateWorldMatrix() const
{
  // The parent's world matrix times the local one: one product per object, the parent's brought
  // up to date first. (A clean object must never sit below a dirty one, or a later move of that
  // ancestor would stop marking at it and miss this one.)
  if (m_parent != nullptr) {
    m_world = m_parent->GetWorldMatrixRef() * GetLocalMatrix();
  } else {
    m_world = GetLocalMatrix();
  }
  m_world_dirty = false;
  m_derived = 0;
}

Affine2 DisplayObject::GetLocalMatrix() const
{
  if (m_local_dirty) {
    m_local = ComputeLocalMatrix();
    m_local_dirty = false;
  }
  return m_local;
}

Affine2 DisplayObject::ComputeLocalMatrix() const
{
  Vec2 origin = {m_local_position.x, m_local_position.y};
  if (m_has_rect && m_parent != nullptr && m_parent->m_has_rect) {
    // The local position is an offset from the anchor reference point in the parent's rectangle.
    const Rect pr = m_parent->GetLocalRect();
    const float ax = m_rect.anchor_min.x + (m_rect.anchor_max.x - m_rect.anchor_min.x) * m_rect.pivot.x;
    const float ay = m_rect.anchor_min.y + (m_rect.anchor_max.y - m_rect.anchor_min.y) * m_rect.pivot.y;
    origin.x += pr.x + pr.w * ax;
    origin.y += pr.y + pr.h * ay;
  }
  return Affine2::Make(origin, m_local_rotation, {m_local_scale.x, m_local_scale.y});
}

Vec3 DisplayObject::GetPosition() const
{
  const Affine2 m = GetWorldMatrix();
  return {m.tx, m.ty, m_local_position.z};
}

void DisplayObject::SetPosition(Vec3 world)
{
  // Solve for the local position that puts the pivot at `world`: remove the parent's transform
  // and the anchor offset, which does not depend on the local position.
  Affine2 parent_world;
  if (m_parent != nullptr) {
    parent_world = m_parent->GetWorldInverse();
  }
  const Vec2 in_parent = parent_world.Apply({world.x, world.y});
  const Affine2 local = GetLocalMatrix();
  const Vec2 anchor_offset = {local.tx - m_local_position.x, local.ty - m_local_position.y};
  SetLocalPosition({in_parent.x - anchor_offset.x, in_parent.y - anchor_offset.y, world.z});
}

namespace {
enum eDerived : uint8_t
{
  TYPE_ROTATION = 1,
  TYPE_LOSSY_SCALE = 2,
  TYPE_INVERSE = 4,
};

/// `slot`, computed first when its bit in `flags` is clear.
template <class T, class F> T Derived(uint8_t& flags, eDerived bit, T& slot, F&& compute)
{
  if ((flags & bit) == 0) {
    slot = compute();
    flags |= bit;
  }
  return slot;
}
} // namespace

float DisplayObject::GetRotation() const
{
  const Affine2& m = GetWorldMatrixRef();
  return Derived(m_derived, TYPE_ROTATION, m_world_rotation, [&m] { return m.RotationDegrees(); });
}

Affine2 DisplayObject::GetWorldInverse() const
{
  const Affine2& m = GetWorldMatrixRef();
  return Derived(m_derived, TYPE_INVERSE, m_world_inverse, [&m] { return m.Inverse(); });
}

void DisplayObject::SetRotation(float world_degrees)
{
  const float parent_rotation = m_parent != nullptr ? m_parent->GetRotation() : 0.0f;
  SetLocalRotation(world_degrees - parent_rotation);
}

Vec2 DisplayObject::GetLossyScale() const
{
  const Affine2& m = GetWorldMatrixRef();
  return Derived(m_derived, TYPE_LOSSY_SCALE, m_lossy_scale, [&m] { return Vec2{m.ScaleX(), m.ScaleY()}; });
}

Component* DisplayObject::AttachComponent(std::unique_ptr<Component> component)
{
  Component* c = component.get();
  c->m_object = this;
  // The kind was set by the component's constructor: neither the frame nor the renderer asks a
  // component its type.
  m_components.push_back(std::move(component));
  for (eHook hook : {eHook::TYPE_AWAKE, eHook::TYPE_UPDATE, eHook::TYPE_LATE_UPDATE, eHook::TYPE_DRAW}) {
    if (hook == eHook::TYPE_DRAW && c->m_kind != eComponentKind::TYPE_GRAPHIC) {
      continue;
    }
    c->m_hooks = static_cast<uint8_t>(c->m_hooks | (1u << static_cast<unsigned>(hook)));
    AddOwnHook(hook, +1);
  }
  return c;
}

void DisplayObject::AwakeComponents()
{
  if (GetHookCount(eHook::TYPE_AWAKE) == 0) {
    return;
  }
  // Index loops: an Awake may add components or children.
  for (size_t i = 0; i < m_components.size(); ++i) {
    Component* c = m_components[i].get();
    if (c->m_awoken) {
      continue;
    }
    c->m_awoken = true;
    c->DropHook(eHook::TYPE_AWAKE);
    try {
      c->Awake();
    } catch (const std::exception& e) {
      Log::Error(std::string(c->GetTypeName()) + ".Awake: " + e.what());
    }
    if (m_destroyed) {
      return;
    }
  }
  for (size_t i = 0; i < m_children.size(); ++i) {
    m_children[i]->AwakeComponents();
  }
}
