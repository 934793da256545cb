#include "platform/tween/TweenManager.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenValues.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <string>

namespace {
// Until the game reserves its own figures, a scene gets room for this many at once.
constexpr int DEFAULT_TWEENS = 64;
constexpr int DEFAULT_SEQUENCES = 8;
// Timeline entries each reserved sequence can take without allocating.
constexpr size_t SEQUENCE_ITEMS = 16;
// Paths in flight at once, as a share of the tweens (shots and EXP items fly along paths), and
// the waypoints each reserved path holds without allocating.
constexpr int TWEENS_PER_PATH = 5;
constexpr int MIN_PATHS = 16;
constexpr size_t PATH_POINTS = 4;
constexpr int PATH_RESOLUTION = 10;

/// Seconds a tween lasts inside a sequence: its delay and its loops (an endless one plays once).
float ChildLength(const TweenSlot& slot)
{
  return slot.delay + slot.duration * static_cast<float>(std::max(slot.loops, 1));
}

bool IsOddLoop(int loop)
{
  return (loop & 1) != 0;
}
} // namespace

TweenManager::BusyScope::BusyScope(TweenManager& manager_) : manager(manager_)
{
  manager.m_busy++;
}

TweenManager::BusyScope::~BusyScope()
{
  if (--manager.m_busy == 0) {
    // Index loop: recycling destroys captures, whose destructors might release more records.
    for (size_t i = 0; i < manager.m_pending_free.size(); ++i) {
      manager.ReleaseNow(manager.m_pending_free[i]);
    }
    manager.m_pending_free.clear();
  }
}

TweenManager::TweenManager(Scene& scene) : m_scene(&scene)
{
  assert(s_instance == nullptr && "one TweenManager per scene: destroy the previous one first");
  s_instance = this;
  SetCapacity(DEFAULT_TWEENS, DEFAULT_SEQUENCES);
  scene.AddSystem(this);
}

TweenManager::~TweenManager()
{
  // Routines first: their frames may hold handles or capture objects that tweens refer to.
  m_routines.Clear();
  KillAll();
  if (Scene::GetCurrent() == m_scene) {
    m_scene->RemoveSystem(this);
  }
  if (s_instance == this) {
    s_instance = nullptr;
  }
}

void TweenManager::SetCapacity(int tweens, int sequences)
{
  const size_t records = static_cast<size_t>(std::max(tweens, 0) + std::max(sequences, 0));
  m_tween_capacity = std::max(m_tween_capacity, records);
  m_slots.Reserve(m_tween_capacity);
  m_free_slots.reserve(m_tween_capacity);
  m_pending_free.reserve(m_tween_capacity);
  m_waiting.reserve(m_tween_capacity);
  // Dead entries stay in the list until the next step, next to the records that replaced them.
  m_active.reserve(m_tween_capacity * 2);

  m_sequence_capacity = std::max(m_sequence_capacity, static_cast<size_t>(std::max(sequences, 0)));
  m_sequences.Reserve(m_sequence_capacity);
  for (size_t i = 0; i < m_sequences.Capacity(); ++i) {
    m_sequences[i].items.reserve(SEQUENCE_ITEMS);
  }
  m_free_sequences.reserve(m_sequence_capacity);

  const size_t paths = static_cast<size_t>(std::max(MIN_PATHS, std::max(tweens, 0) / TWEENS_PER_PATH));
  if (paths > m_path_capacity) {
    m_paths.reserve(paths);
    m_free_paths.reserve(paths);
    while (m_paths.size() < paths) {
      m_paths.emplace_back().Reserve(PATH_POINTS, PATH_RESOLUTION);
      m_free_paths.push_back(static_cast<uint32_t>(m_paths.size() - 1));
    }
    m_path_capacity = paths;
  }
}

TweenSlot& TweenManager::Create(eTweenKind kind, float duration, Tween* handle)
{
  uint32_t index;
  if (!m_free_slots.empty()) {
    index = m_free_slots.back();
    m_free_slots.pop_back();
  } else {
    if (m_slots.Size() >= m_tween_capacity && !m_warned_tweens) {
      m_warned_tweens = true;
      Log::Warning("TweenManager: more than " + std::to_string(m_tween_capacity) +
                   " tweens at once; raise SetCapacity so that play allocates none");
    }
    index = static_cast<uint32_t>(m_slots.Add());
  }
  if (++s_next_generation == 0) {
    ++s_next_generation;
  }
  TweenSlot& slot = m_slots[index];
  slot = TweenSlot{};
  slot.generation = s_next_generation;
  slot.kind = kind;
  slot.duration = std::max(duration, 0.0f);
  slot.ease = m_default_ease;
  slot.created_frame = Time::GetFrameCount();

  if (kind == eTweenKind::TYPE_PATH) {
    if (m_free_paths.empty()) {
      if (!m_warned_paths) {
        m_warned_paths = true;
        Log::Warning("TweenManager: more than " + std::to_string(m_path_capacity) +
                     " paths at once; raise SetCapacity so that play allocates none");
      }
      m_paths.emplace_back();
      m_free_paths.push_back(static_cast<uint32_t>(m_paths.size() - 1));
    }
    slot.data = static_cast<int>(m_free_paths.back());
    m_free_paths.pop_back();
  } else if (kind == eTweenKind::TYPE_SEQUENCE) {
    if (m_free_sequences.empty()) {
      if (m_sequences.Size() >= m_sequence_capacity && !m_warned_sequences) {
        m_warned_sequences = true;
        Log::Warning("TweenManager: more than " + std::to_string(m_sequence_capacity) +
                     " sequences at once; raise SetCapacity so that play allocates none");
      }
      m_free_sequences.push_back(static_cast<uint32_t>(m_sequences.Add()));
    }
    slot.data = static_cast<int>(m_free_sequences.back());
    m_free_sequences.pop_back();
    SequenceData& data = m_sequences[static_cast<size_t>(slot.data)];
    data.items.clear();
    data.last_start = 0.0f;
    data.playhead = -1.0f;
  }

  *handle = Tween(index, slot.generation);
  m_active.push_back(*handle);
  return slot;
}

TweenSlot* TweenManager::Find(Tween handle)
{
  if (handle.GetGeneration() == 0 || handle.GetIndex() >= m_slots.Size()) {
    return nullptr;
  }
  TweenSlot& slot = m_slots[handle.GetIndex()];
  return slot.generation == handle.GetGeneration() ? &slot : nullptr;
}

const TweenSlot* TweenManager::Find(Tween handle) const
{
  if (handle.GetGeneration() == 0 || handle.GetIndex() >= m_slots.Size()) {
    return nullptr;
  }
  const TweenSlot& slot = m_slots[handle.GetIndex()];
  return slot.generation == handle.GetGeneration() ? &slot : nullptr;
}

void TweenManager::Step()
{
  BusyScope busy(*this);
  const int64_t frame = Time::GetFrameCount();
  const float game_dt = Time::GetDeltaTime();
  const float real_dt = Time::GetUnscaledDeltaTime();
  ParkHiddenLoops();

  // Tweens made by completions during this loop are appended and wait for the next frame.
  const size_t count = m_active.size();
  m_stepped = 0;
  for (size_t i = 0; i < count; ++i) {
    const Tween handle = m_active[i];
    const TweenSlot* slot = Find(handle);
    if (slot == nullptr || slot->sequence >= 0 || slot->created_frame >= frame) {
      continue;
    }
    m_stepped++;
    Advance(handle, slot->real_clock ? real_dt : game_dt);
  }
  std::erase_if(m_active, [this](Tween handle) {
    const TweenSlot* slot = Find(handle);
    return slot == nullptr || slot->sequence >= 0;
  });

  m_routines.Step();
}

bool TweenManager::MayWait(const TweenSlot& slot) const
{
  if (slot.loops >= 0 || slot.sequence >= 0 || slot.target.IsNone()) {
    return false;
  }
  switch (slot.kind) {
  case eTweenKind::TYPE_CALL:
  case eTweenKind::TYPE_SEQUENCE:
  case eTweenKind::TYPE_FLOAT:
  case eTweenKind::TYPE_INT:
  // A shake draws its points from the game's generator: waiting would move every later draw.
  case eTweenKind::TYPE_SHAKE_POSITION:
  case eTweenKind::TYPE_SHAKE_SCALE:
  case eTweenKind::TYPE_SHAKE_ROTATION: return false;
  default: return true;
  }
}

void TweenManager::ParkHiddenLoops()
{
  const uint32_t hierarchy = DisplayObject::GetHierarchyVersion();
  if (hierarchy == m_seen_hierarchy && !m_loops_changed) {
    return; // nothing was shown, hidden, moved or destroyed: every answer below stands
  }
  m_seen_hierarchy = hierarchy;
  m_loops_changed = false;

  // Shown again: back into the frame's list at the place of their making, so that tweens on one
  // value keep the order in which they were started (generations grow with every new tween).
  size_t kept = 0;
  for (const Tween handle : m_waiting) {
    const TweenSlot* slot = FindLive(handle);
    if (slot == nullptr) {
      continue;
    }
    const DisplayObject* object = DisplayObject::Resolve(slot->target);
    if (object == nullptr) {
      Release(handle); // its object is gone: ends silently, as a running tween would
      continue;
    }
    if (!object->IsActiveInHierarchy()) {
      m_waiting[kept++] = handle;
      continue;
    }
    const auto place = std::lower_bound(m_active.begin(), m_active.end(), handle,
                                        [](Tween a, Tween b) { return a.GetGeneration() < b.GetGeneration(); });
    m_active.insert(place, handle);
  }
  m_waiting.resize(kept);

  // Hidden now: out of the list until shown.
  std::erase_if(m_active, [this](Tween handle) {
    const TweenSlot* slot = Find(handle);
    if (slot == nullptr || !MayWait(*slot)) {
      return false;
    }
    const DisplayObject* object = DisplayObject::Resolve(slot->target);
    if (object == nullptr || object->IsActiveInHierarchy()) {
      return false; // a lost target is handled by its next step
    }
    m_waiting.push_back(handle);
    return true;
  });
}

TweenSlot* TweenManager::FindLive(Tween handle)
{
  TweenSlot* slot = Find(handle);
  if (slot != nullptr && IsLifeOver(*slot)) {
    Release(handle);
    return nullptr;
  }
  return slot;
}

void TweenManager::Advance(Tween handle, float dt)
{
  TweenSlot* slot = FindLive(handle);
  if (slot == nullptr) {
    return;
  }
  if (slot->delay_left > 0.0f) {
    slot->delay_left -= dt;
    if (slot->delay_left > 0.0f) {
      return;
    }
    dt = -slot->delay_left;
    slot->delay_left = 0.0f;
  }
  if (!slot->started && !Begin(handle)) {
    return;
  }
  if ((slot = Find(handle)) == nullptr) {
    return;
  }

  slot->position += dt;
  if (slot->duration <= 0.0f) {
    // A zero-length tween ends on its first step; an endless one stays at its end.
    if (slot->loops >= 0) {
      Finish(handle);
    } else {
      slot->position = 0.0f;
      Render(handle, slot->loop_index, 0.0f);
    }
    return;
  }
  while (slot->position >= slot->duration) {
    if (slot->loops >= 0 && slot->loop_index + 1 >= slot->loops) {
      Finish(handle);
      return;
    }
    const bool sequence = slot->kind == eTweenKind::TYPE_SEQUENCE;
    if (sequence) {
      // Play the loop out first, so callbacks at its end run before the next loop begins.
      if (!Render(handle, slot->loop_index, slot->duration) || (slot = Find(handle)) == nullptr) {
        return;
      }
    }
    slot->position -= slot->duration;
    slot->loop_index++;
    if (sequence) {
      const bool forward = slot->loop_type == eLoopType::TYPE_RESTART || !IsOddLoop(slot->loop_index);
      if (slot->loop_type == eLoopType::TYPE_RESTART) {
        // Rewind every tween of the timeline, latest first, so chained moves of one object
        // return to the first one's start.
        MoveSequenceTo(handle, 0.0f);
        if ((slot = Find(handle)) == nullptr) {
          return;
        }
      }
      if (forward) {
        GetSequence(*slot).playhead = -1.0f;
      }
    }
  }
  Render(handle, slot->loop_index, slot->position);
}

bool TweenManager::Begin(Tween handle)
{
  TweenSlot* slot = Find(handle);
  slot->started = true;
  if (slot->kind == eTweenKind::TYPE_SEQUENCE) {
    GetSequence(*slot).playhead = -1.0f;
    return true;
  }
  bool captured = false;
  try {
    captured = TweenValues::Capture(*slot, slot->kind == eTweenKind::TYPE_PATH ? &GetPath(*slot) : nullptr);
  } catch (const std::exception& e) {
    Log::Error(std::string("tween getter threw: ") + e.what());
  } catch (...) {
    Log::Error("tween getter threw an unknown exception");
  }
  if (!captured) {
    Release(handle);
  }
  return captured;
}

bool TweenManager::Render(Tween handle, int loop, float position)
{
  TweenSlot* slot = Find(handle);
  if (slot == nullptr) {
    return false;
  }
  const bool backwards = slot->loop_type == eLoopType::TYPE_YOYO && IsOddLoop(loop);
  if (slot->kind == eTweenKind::TYPE_CALL) {
    return true;
  }
  if (slot->kind == eTweenKind::TYPE_SEQUENCE) {
    MoveSequenceTo(handle, backwards ? slot->duration - position : position);
    return Find(handle) != nullptr;
  }
  float t = slot->duration > 0.0f ? position / slot->duration : 1.0f;
  if (backwards) {
    t = 1.0f - t;
  }
  const float eased = Ease::Evaluate(slot->ease, t);
  bool applied = false;
  try {
    applied = TweenValues::Apply(*slot, eased, slot->kind == eTweenKind::TYPE_PATH ? &GetPath(*slot) : nullptr);
  } catch (const std::exception& e) {
    Log::Error(std::string("tween setter threw: ") + e.what());
  } catch (...) {
    Log::Error("tween setter threw an unknown exception");
  }
  if (!applied) {
    // The target is gone (or its setter failed): end without the completion.
    Release(handle);
    return false;
  }
  return Find(handle) != nullptr;
}

void TweenManager::Finish(Tween handle)
{
  TweenSlot* slot = FindLive(handle);
  if (slot == nullptr) {
    return;
  }
  if (!slot->started && !Begin(handle)) {
    return;
  }
  if ((slot = Find(handle)) == nullptr) {
    return;
  }
  // The last loop; an endless tween stops after a forward loop, or back at its start for a yoyo.
  const int last = slot->loops >= 1 ? slot->loops - 1 : (slot->loop_type == eLoopType::TYPE_YOYO ? 1 : 0);
  slot->delay_left = 0.0f;
  slot->loop_index = last;
  slot->position = slot->duration;
  if (!Render(handle, last, slot->duration)) {
    return;
  }
  FireCompletion(handle, true);
}

void TweenManager::FireCompletion(Tween handle, bool release)
{
  TweenSlot* slot = FindLive(handle);
  if (slot == nullptr) {
    return;
  }
  // A tween inside a sequence completes again on every loop of the sequence, so it keeps its
  // completion; a finished tween hands it over before its record is released.
  InlineFunction<void()> call = release ? std::move(slot->on_complete) : slot->on_complete;
  if (release) {
    Release(handle);
  }
  if (call) {
    CallGuarded(call, "tween completion");
  }
}

void TweenManager::MoveSequenceTo(Tween handle, float local_time)
{
  TweenSlot* slot = Find(handle);
  if (slot == nullptr) {
    return;
  }
  // The record stays put while the sequence lives; after any call into the game the handle is
  // checked again before the timeline is read.
  SequenceData& data = GetSequence(*slot);
  const float previous = data.playhead;
  data.playhead = local_time;
  if (local_time >= previous) {
    for (size_t i = 0; i < data.items.size(); ++i) {
      const SequenceItem& item = data.items[i];
      const float start = item.start;
      if (item.tween == Tween{}) {
        if (previous < start && start <= local_time) {
          const InlineFunction<void()> call = item.callback;
          CallGuarded(call, "sequence callback");
        }
      } else if (local_time >= start) {
        MoveChildTo(item.tween, std::min(local_time - start, item.length));
      }
      if (Find(handle) == nullptr) {
        return;
      }
    }
  } else {
    // Backwards (a yoyo loop or a rewind): latest first, callbacks stay quiet.
    for (size_t i = data.items.size(); i-- > 0;) {
      const SequenceItem& item = data.items[i];
      const TweenSlot* child = Find(item.tween);
      if (child == nullptr || !child->started) {
        continue;
      }
      MoveChildTo(item.tween, std::clamp(local_time - item.start, 0.0f, item.length));
      if (Find(handle) == nullptr) {
        return;
      }
    }
  }
}

void TweenManager::MoveChildTo(Tween handle, float time)
{
  TweenSlot* slot = Find(handle);
  if (slot == nullptr || time == slot->child_time) {
    return;
  }
  const float before = slot->child_time;
  slot->child_time = time;
  if (IsLifeOver(*slot)) {
    Release(handle);
    return;
  }
  if (time < slot->delay) {
    if (slot->started) {
      Render(handle, 0, 0.0f);
    }
    return;
  }
  if (!slot->started && !Begin(handle)) {
    return;
  }
  if ((slot = Find(handle)) == nullptr) {
    return;
  }
  const int loops = std::max(slot->loops, 1);
  const float length = ChildLength(*slot);
  if (time >= length) {
    slot->loop_index = loops - 1;
    slot->position = slot->duration;
    if (Render(handle, loops - 1, slot->duration) && before < length) {
      FireCompletion(handle, false);
    }
    return;
  }
  const float played = time - slot->delay;
  const int loop = slot->duration > 0.0f ? std::min(static_cast<int>(played / slot->duration), loops - 1) : 0;
  slot->loop_index = loop;
  slot->position = played - static_cast<float>(loop) * slot->duration;
  Render(handle, loop, slot->position);
}

bool TweenManager::IsLifeOver(const TweenSlot& slot) const
{
  if (!slot.life_bound) {
    return false;
  }
  const DisplayObject* object = DisplayObject::Resolve(slot.life_object);
  return object == nullptr || object->GetLife() != slot.life;
}

float TweenManager::Adopt(Tween sequence, Tween child)
{
  TweenSlot* parent = Find(sequence);
  TweenSlot* slot = Find(child);
  if (parent == nullptr || slot == nullptr) {
    return 0.0f;
  }
  assert(!parent->started && "add to a sequence in the frame it was made, before it starts");
  assert(slot != parent && slot->kind != eTweenKind::TYPE_SEQUENCE &&
         "a sequence cannot hold a sequence: append its tweens instead");
  assert(!slot->started && slot->sequence < 0 && "add a fresh tween (made this frame) to one sequence only");
  slot->sequence = static_cast<int>(sequence.GetIndex());
  slot->delay_left = 0.0f;
  return ChildLength(*slot);
}

void TweenManager::Kill(Tween handle, bool complete)
{
  if (complete) {
    Complete(handle);
    return;
  }
  Release(handle);
}

void TweenManager::Complete(Tween handle)
{
  BusyScope busy(*this);
  Finish(handle);
}

void TweenManager::Release(Tween handle)
{
  TweenSlot* slot = Find(handle);
  if (slot == nullptr) {
    return;
  }
  // Dead at once for every handle; a sequence takes its tweens along.
  slot->generation = 0;
  if (slot->kind == eTweenKind::TYPE_SEQUENCE) {
    const SequenceData& data = GetSequence(*slot);
    for (size_t i = 0; i < data.items.size(); ++i) {
      Release(data.items[i].tween);
    }
  }
  if (m_busy > 0) {
    m_pending_free.push_back(handle.GetIndex());
  } else {
    ReleaseNow(handle.GetIndex());
  }
}

void TweenManager::ReleaseNow(uint32_t index)
{
  TweenSlot& slot = m_slots[index];
  if (slot.kind == eTweenKind::TYPE_PATH) {
    m_free_paths.push_back(static_cast<uint32_t>(slot.data));
  } else if (slot.kind == eTweenKind::TYPE_SEQUENCE) {
    m_sequences[static_cast<size_t>(slot.data)].items.clear();
    m_free_sequences.push_back(static_cast<uint32_t>(slot.data));
  }
  slot.kind = eTweenKind::TYPE_NONE;
  slot.data = -1;
  slot.on_complete = nullptr;
  slot.get_float = nullptr;
  slot.set_float = nullptr;
  slot.get_int = nullptr;
  slot.set_int = nullptr;
  m_free_slots.push_back(index);
}

void TweenManager::KillAll()
{
  for (size_t i = 0; i < m_slots.Size(); ++i) {
    const TweenSlot& slot = m_slots[i];
    if (slot.generation != 0) {
      Release(Tween(static_cast<uint32_t>(i), slot.generation));
    }
  }
}

int TweenManager::KillTweensOf(const DisplayObject* object, bool complete)
{
  if (object == nullptr) {
    return 0;
  }
  const ObjectId id = object->GetId();
  return KillWhere([id](const TweenSlot& slot) { return slot.target == id; }, complete);
}

int TweenManager::KillTweensOf(const Component* component, bool complete)
{
  if (component == nullptr) {
    return 0;
  }
  return KillWhere([component](const TweenSlot& slot) { return slot.component == component; }, complete);
}

template <class Match> int TweenManager::KillWhere(Match match, bool complete)
{
  BusyScope busy(*this);
  int count = 0;
  // Completions may start tweens; those are left alone.
  const size_t size = m_slots.Size();
  for (size_t i = 0; i < size; ++i) {
    const TweenSlot& slot = m_slots[i];
    if (slot.generation != 0 && match(slot)) {
      Kill(Tween(static_cast<uint32_t>(i), slot.generation), complete);
      count++;
    }
  }
  return count;
}

int TweenManager::GetActiveCount() const
{
  int count = 0;
  for (size_t i = 0; i < m_slots.Size(); ++i) {
    if (m_slots[i].generation != 0) {
      count++;
    }
  }
  return count;
}

void TweenManager::CallGuarded(const InlineFunction<void()>& call, const char* what)
{
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error(std::string(what) + " threw: " + e.what());
  } catch (...) {
    Log::Error(std::string(what) + " threw an unknown exception");
  }
}
