#pragma once
// The scene's running routines (see Routine.h). The TweenManager owns the scene's Routines and
// resumes them in the timers phase, after the tweens. A routine belongs to an owner object: it is
// stopped, without running further, once that object is destroyed or the object pool has handed
// it out for a new life. Main thread only.
//
// Order: within a frame, routines are resumed in the order they were started, whatever slots
// they sit in and however long the others live. A routine started during the step (by another
// routine) has already run up to its first wait and is next resumed in the next frame, after
// every routine started before it. So a routine that waits for one it started itself sees that
// one's end in the frame after it ended.

#include "platform/scene/DisplayObject.h"
#include "platform/tween/Routine.h"

#include <cstdint>
#include <vector>

/// Names one started routine; stays safe after the routine ended.
struct RoutineId
{
  uint32_t index = 0;
  uint32_t generation = 0; ///< 0 never names a running routine

  constexpr bool IsNone() const { return generation == 0; }
  constexpr bool operator==(const RoutineId&) const = default;
};

class Routines
{
public:
  Routines();
  ~Routines() { Clear(); }
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;

  /// Starts `routine` for `owner` (null: owned by nobody, runs until it ends or is stopped) on
  /// the scene's TweenManager: it runs at once up to its first wait. The returned id is already
  /// finished if the routine never waited.
  static RoutineId Start(DisplayObject* owner, Routine routine);
  /// Stops the routine where it waits; its locals are destroyed. Safe on a finished id, and from
  /// inside the routine itself (it then ends at its next wait).
  static void Stop(RoutineId id);
  /// Stops every routine of `owner`; returns how many.
  static int StopAll(const DisplayObject* owner);
  /// True while the routine has not finished or been stopped.
  static bool IsRunning(RoutineId id);

  /// The instance behind the static calls above.
  RoutineId Add(DisplayObject* owner, Routine routine);
  void Remove(RoutineId id);
  int RemoveAll(const DisplayObject* owner);
  bool Contains(RoutineId id) const;
  /// Resumes every routine whose wait is over. Called by the TweenManager once per frame.
  void Step();
  /// Destroys every routine without resuming it.
  void Clear();
  int GetCount() const;

private:
  struct Entry
  {
    coro::coroutine_handle<Routine::promise_type> handle;
    ObjectId owner;
    uint32_t life = 0;
    bool has_owner = false;
    bool running = false; ///< on the stack right now: destroyed once it returns
    uint32_t generation = 0;
  };

  /// One routine in start order; stale once its slot's generation moved on (ended, stopped or
  /// the slot reused by a later start).
  struct Turn
  {
    uint32_t index = 0;
    uint32_t generation = 0;
  };

  void Resume(uint32_t index);
  void Destroy(uint32_t index);
  /// Drops the stale turns, keeping the order of the others; not during Step's loop.
  void CompactOrder();

  inline static uint32_t s_next_generation = 0;
  std::vector<Entry> m_entries;
  std::vector<uint32_t> m_free;
  std::vector<Turn> m_order; // every routine started and not yet dropped, oldest first
  bool m_stepping = false;   // inside Step's loop: m_order is only appended to
};
