/*
 * Keeps a bucket of instance ids per template and moves instances between free and taken by
 * switching their active flag, so no separate free list has to be kept in step. Take scans the
 * bucket for an inactive instance, builds one only when the scan finds none, then starts a new
 * life and tells the components. Return runs the same path backwards. Delayed returns wait in one
 * shared list that Step counts down, and each is resolved through its handle before it is acted
 * on.
 */
#include "platform/pool/ObjectPool.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/layout/Layout.h"
#include "platform/pool/PooledObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace {
// Depth first, an object's components before its children's. The child count is read again on each
// pass, as a hook may change it.
void NotifyTaken(DisplayObject* object)
{
  for (const auto& c : object->GetComponents()) {
    Scene::Guard(c.get(), "OnTakenFromPool", [&] { c->OnTakenFromPool(); });
  }
  for (size_t i = 0; i < object->GetChildCount(); ++i) {
    NotifyTaken(object->GetChild(i));
  }
}

void NotifyReturned(DisplayObject* object)
{
  for (const auto& c : object->GetComponents()) {
    Scene::Guard(c.get(), "OnReturnedToPool", [&] { c->OnReturnedToPool(); });
  }
  for (size_t i = 0; i < object->GetChildCount(); ++i) {
    NotifyReturned(object->GetChild(i));
  }
}
} // namespace

ObjectPool::ObjectPool(Scene& scene) : m_scene(scene)
{
  s_instance = this;
  m_root = DisplayObject::Create("Pool", scene.GetRoot());
  m_delayed.reserve(256);
  scene.AddSystem(this);
}

ObjectPool::~ObjectPool()
{
  m_scene.RemoveSystem(this);
  // A pool made later has already replaced the pointer, and destroying the older one must not
  // clear it.
  if (s_instance == this) {
    s_instance = nullptr;
  }
}

void ObjectPool::AttachTo(DisplayObject* parent)
{
  if (parent != nullptr) {
    m_root->SetParent(parent, false);
  }
}

ObjectPool::Bucket* ObjectPool::FindBucket(std::string_view template_name)
{
  auto it = m_buckets.find(template_name);
  if (it != m_buckets.end()) {
    return &it->second;
  }
  // Only a miss pays for building a string. An unknown template gets no bucket, so asking for it
  // again checks the layout again.
  std::string name(template_name);
  if (!Layout::HasTemplate(name)) {
    return nullptr;
  }
  return &m_buckets[std::move(name)];
}

DisplayObject* ObjectPool::MakeInstance(const std::string& template_name, Bucket& bucket)
{
  DisplayObject* object = Layout::Instantiate(template_name, m_root);
  if (object == nullptr) {
    return nullptr;
  }
  auto* record = object->AddComponent<PooledObject>();
  record->template_name = template_name;
  // Switched off before the components awake, so they awake on an inactive object and the new
  // instance counts as free.
  object->SetActive(false);
  object->AwakeComponents();
  bucket.instances.push_back(object->GetId());
  return object;
}

void ObjectPool::Prefill(const std::string& template_name, int count)
{
  Bucket* bucket = FindBucket(template_name);
  if (bucket == nullptr) {
    Log::Warning("プールのテンプレートがありません: " + template_name);
    return;
  }
  // Destroyed instances must not count towards the total: with count 10 and 7 still alive, 3 are
  // made.
  Prune(*bucket);
  bucket->instances.reserve(static_cast<size_t>(count));
  while (static_cast<int>(bucket->instances.size()) < count) {
    if (MakeInstance(template_name, *bucket) == nullptr) {
      return;
    }
  }
}

DisplayObject* ObjectPool::Take(std::string_view template_name)
{
  if (template_name == "None") {
    return nullptr;
  }
  Bucket* bucket = FindBucket(template_name);
  if (bucket == nullptr) {
    Log::Warning("プールのテンプレートがありません: " + std::string(template_name));
    return nullptr;
  }
  DisplayObject* found = nullptr;
  bool pruned = false;
  size_t n = bucket->instances.size();
  for (size_t k = 0; k < n; ++k) {
    // Searches as a ring from where the last hit left off. With 4 ids and next at 2 the order is
    // 2, 3, 0, 1; a hit at 0 leaves next at 1. An empty bucket never enters the loop, so there is
    // no modulo by zero.
    const size_t i = (bucket->next + k) % n;
    DisplayObject* candidate = DisplayObject::Resolve(bucket->instances[i]);
    if (candidate == nullptr) {
      pruned = true;
      continue;
    }
    if (!candidate->IsActiveSelf()) {
      found = candidate;
      bucket->next = (i + 1) % n;
      break;
    }
  }
  if (pruned) {
    // Pruning waits until the scan is over because it shifts the indices; next is then wrapped
    // into the shorter list.
    Prune(*bucket);
    n = bucket->instances.size();
    bucket->next = n == 0 ? 0 : bucket->next % n;
  }
  if (found == nullptr) {
    found = MakeInstance(std::string(template_name), *bucket);
    if (found == nullptr) {
      return nullptr;
    }
  }
  auto* record = found->GetComponent<PooledObject>();
  // Recorded before activation and the hooks, so whatever they change is undone on return.
  record->taken_rotation = found->GetLocalRotation();
  record->taken_scale = found->GetLocalScale();
  // From here on, handles from earlier lives no longer match, even though the instance becomes
  // active again.
  found->StartNewLife();
  found->SetActive(true);
  bucket->taken += 1;
  NotifyTaken(found);
  return found;
}

DisplayObject* ObjectPool::Take(std::string_view template_name, Vec3 world_position)
{
  DisplayObject* object = Take(template_name);
  if (object != nullptr) {
    // The OnTakenFromPool hooks have already run inside Take, so they do not see this position.
    object->SetPosition(world_position);
  }
  return object;
}

DisplayObject* ObjectPool::Take(std::string_view template_name, Vec3 world_position, float lifetime)
{
  DisplayObject* object = Take(template_name, world_position);
  if (object != nullptr) {
    Return(object, lifetime);
  }
  return object;
}

void ObjectPool::Return(DisplayObject* object)
{
  if (object == nullptr || object->IsDestroyed()) {
    return;
  }
  auto* record = object->GetComponent<PooledObject>();
  if (record == nullptr) {
    Log::Warning("プールの外のオブジェクトは戻せません: " + object->GetName());
    return;
  }
  // The hooks run while the object is still active and has its current parent, rotation and scale.
  NotifyReturned(object);
  object->SetActive(false);
  object->SetLocalRotation(record->taken_rotation);
  object->SetLocalScale(record->taken_scale);
  if (object->GetParent() != m_root) {
    object->SetParent(m_root, false);
  }
}

void ObjectPool::Return(DisplayObject* object, float delay)
{
  if (object == nullptr) {
    return;
  }
  if (delay <= 0.0f) {
    Return(object);
    return;
  }
  m_delayed.push_back({GetHandle(object), delay});
}

PoolHandle ObjectPool::GetHandle(const DisplayObject* object)
{
  if (object == nullptr) {
    return {};
  }
  return {object->GetId(), object->GetLife()};
}

DisplayObject* ObjectPool::Resolve(PoolHandle handle)
{
  DisplayObject* object = DisplayObject::Resolve(handle.id);
  // The life alone is not enough: it changes on the next take, not on return, so a returned
  // instance still carries the old number and only its inactive state tells.
  if (object == nullptr || object->GetLife() != handle.life || !object->IsActiveSelf()) {
    return nullptr;
  }
  return object;
}

void ObjectPool::Step()
{
  const float dt = Time::GetDeltaTime();
  if (dt <= 0.0f || m_delayed.empty()) {
    return;
  }
  // Due returns are swapped to the back and popped; a return may not schedule another here.
  size_t i = 0;
  while (i < m_delayed.size()) {
    DelayedReturn& d = m_delayed[i];
    d.time_left -= dt;
    if (d.time_left > 0.0f) {
      ++i;
      continue;
    }
    // Copied out first, because d refers to the slot that the next line overwrites.
    const PoolHandle handle = d.handle;
    // The index stays put, since the entry moved in from the back has not been counted down yet.
    // With A due in slot 0 of A, B, C, C lands in slot 0 and is handled next, losing dt once.
    m_delayed[i] = m_delayed.back();
    m_delayed.pop_back();
    if (DisplayObject* object = Resolve(handle)) {
      Return(object);
    }
  }
}

void ObjectPool::Prune(Bucket& bucket)
{
  auto& ids = bucket.instances;
  ids.erase(std::remove_if(ids.begin(), ids.end(), [](ObjectId id) { return DisplayObject::Resolve(id) == nullptr; }),
            ids.end());
}

int ObjectPool::GetInstanceCount(const std::string& template_name) const
{
  auto it = m_buckets.find(template_name);
  if (it == m_buckets.end()) {
    return 0;
  }
  // Counts the living ids rather than taking the list's size, which may still hold destroyed ones
  // until the next prune.
  return static_cast<int>(std::count_if(it->second.instances.begin(), it->second.instances.end(),
                                        [](ObjectId id) { return DisplayObject::Resolve(id) != nullptr; }));
}

int64_t ObjectPool::GetTakenCount(std::string_view template_name) const
{
  auto it = m_buckets.find(template_name);
  return it != m_buckets.end() ? it->second.taken : 0;
}

int ObjectPool::GetActiveCount(const std::string& template_name) const
{
  auto it = m_buckets.find(template_name);
  if (it == m_buckets.end()) {
    return 0;
  }
  return static_cast<int>(std::count_if(it->second.instances.begin(), it->second.instances.end(), [](ObjectId id) {
    const DisplayObject* o = DisplayObject::Resolve(id);
    return o != nullptr && o->IsActiveSelf();
  }));
}
