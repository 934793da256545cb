#include "platform/tween/Routines.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenManager.h"

#include <cassert>
#include <exception>
#include <string>

namespace {
// Routines alive at once in a busy scene; the order list keeps this much room so that starting
// and ending them in play does not grow it.
constexpr size_t ORDER_RESERVE = 64;
} // namespace

Routines::Routines()
{
  m_entries.reserve(ORDER_RESERVE);
  m_free.reserve(ORDER_RESERVE);
  m_order.reserve(ORDER_RESERVE);
}

RoutineId Routines::Start(DisplayObject* owner, Routine routine)
{
  TweenManager* manager = TweenManager::Get();
  assert(manager != nullptr && "make the scene's TweenManager before starting routines");
  if (manager == nullptr) {
    return {};
  }
  return manager->GetRoutines().Add(owner, std::move(routine));
}

void Routines::Stop(RoutineId id)
{
  if (TweenManager* manager = TweenManager::Get()) {
    manager->GetRoutines().Remove(id);
  }
}

int Routines::StopAll(const DisplayObject* owner)
{
  TweenManager* manager = TweenManager::Get();
  return manager != nullptr ? manager->GetRoutines().RemoveAll(owner) : 0;
}

bool Routines::IsRunning(RoutineId id)
{
  TweenManager* manager = TweenManager::Get();
  return manager != nullptr && manager->GetRoutines().Contains(id);
}

RoutineId Routines::Add(DisplayObject* owner, Routine routine)
{
  const auto handle = routine.Release();
  if (!handle) {
    return {};
  }
  uint32_t index;
  if (!m_free.empty()) {
    index = m_free.back();
    m_free.pop_back();
  } else {
    index = static_cast<uint32_t>(m_entries.size());
    m_entries.emplace_back();
  }
  if (++s_next_generation == 0) {
    ++s_next_generation;
  }
  Entry& entry = m_entries[index];
  entry = Entry{};
  entry.handle = handle;
  entry.generation = s_next_generation;
  if (owner != nullptr) {
    entry.has_owner = true;
    entry.owner = owner->GetId();
    entry.life = owner->GetLife();
  }
  const RoutineId id{index, entry.generation};
  if (m_order.size() == m_order.capacity()) {
    CompactOrder(); // routines started and stopped between frames leave stale turns
  }
  m_order.push_back({index, entry.generation});
  Resume(index);
  return id;
}

void Routines::Remove(RoutineId id)
{
  if (!Contains(id)) {
    return;
  }
  Entry& entry = m_entries[id.index];
  if (entry.running) {
    // It is on the stack (it stopped itself): its frame goes once it suspends.
    entry.generation = 0;
    return;
  }
  Destroy(id.index);
}

int Routines::RemoveAll(const DisplayObject* owner)
{
  if (owner == nullptr) {
    return 0;
  }
  int count = 0;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& entry = m_entries[i];
    if (entry.generation != 0 && entry.has_owner && entry.owner == owner->GetId()) {
      Remove({static_cast<uint32_t>(i), entry.generation});
      count++;
    }
  }
  return count;
}

bool Routines::Contains(RoutineId id) const
{
  return id.generation != 0 && id.index < m_entries.size() && m_entries[id.index].generation == id.generation;
}

void Routines::Step()
{
  const float game_dt = Time::GetDeltaTime();
  const float real_dt = Time::GetUnscaledDeltaTime();
  // In start order. Routines started during the loop are appended behind `count` and first
  // resumed in the next frame; a slot freed and reused during the loop carries a new
  // generation, so its old turn is skipped.
  const size_t count = m_order.size();
  m_stepping = true;
  for (size_t k = 0; k < count; ++k) {
    const Turn turn = m_order[k];
    const Entry& entry = m_entries[turn.index];
    if (entry.generation == 0 || entry.generation != turn.generation || entry.running) {
      continue;
    }
    const uint32_t index = turn.index;
    if (entry.has_owner) {
      const DisplayObject* owner = DisplayObject::Resolve(entry.owner);
      if (owner == nullptr || owner->GetLife() != entry.life) {
        Destroy(index);
        continue;
      }
    }
    Routine::Wait* wait = entry.handle.promise().wait;
    bool over = true;
    if (wait != nullptr) {
      try {
        over = wait->Tick(game_dt, real_dt);
      } catch (const std::exception& e) {
        Log::Error(std::string("routine wait threw: ") + e.what());
        Destroy(index);
        continue;
      } catch (...) {
        Log::Error("routine wait threw an unknown exception");
        Destroy(index);
        continue;
      }
    }
    if (over) {
      Resume(index);
    }
  }
  m_stepping = false;
  CompactOrder();
}

void Routines::CompactOrder()
{
  if (m_stepping) {
    return; // the step's loop walks the list by position; it compacts once it is done
  }
  std::erase_if(m_order, [this](const Turn& turn) {
    const Entry& entry = m_entries[turn.index];
    return entry.generation == 0 || entry.generation != turn.generation;
  });
}

void Routines::Resume(uint32_t index)
{
  auto handle = m_entries[index].handle; // a copy: resume may move the entries
  handle.promise().wait = nullptr;
  m_entries[index].running = true;
  // Exceptions end in promise_type::unhandled_exception, so resume itself does not throw.
  handle.resume();
  // The routine may have started others: look the entry up again.
  Entry& entry = m_entries[index];
  entry.running = false;
  if (entry.generation == 0 || handle.done()) {
    Destroy(index);
  }
}

void Routines::Destroy(uint32_t index)
{
  Entry& entry = m_entries[index];
  auto handle = entry.handle;
  entry.handle = {};
  entry.generation = 0;
  entry.has_owner = false;
  m_free.push_back(index);
  if (handle) {
    // Locals of the routine are destroyed here; they might stop other routines, so the entry is
    // already free.
    handle.destroy();
  }
}

void Routines::Clear()
{
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].handle && !m_entries[i].running) {
      Destroy(static_cast<uint32_t>(i));
    }
  }
  CompactOrder();
}

int Routines::GetCount() const
{
  int count = 0;
  for (const Entry& entry : m_entries) {
    if (entry.generation != 0) {
      count++;
    }
  }
  return count;
}
