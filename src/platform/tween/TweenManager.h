#pragma once
// Runs every tween, sequence and delayed call of the scene, and the scene's routines, once per
// frame in the timers phase (after Update, before LateUpdate), on the main thread.
//
// Tweens live in a pool of records addressed by Tween handles (index + generation), so a handle
// kept past the tween's end is harmless. SetCapacity reserves the records up front: starting and
// finishing tweens within that capacity allocates nothing (completion callbacks with small
// captures included). Going past it still works and logs one warning.
//
// Time: each tween advances by the game clock's frame time (Time::GetDeltaTime, so time scale
// 0.3 slows it and 0 stops it) or, when made with SetRealClock, by the real frame time. A tween
// made during a frame takes its first step in the next frame. Time left over when a loop ends
// within a frame carries into the next loop.
//
// Hidden loops: an endless tween whose target object is not shown (it or an ancestor is inactive)
// waits where it is: it takes no steps, costs the frame nothing, and goes on from the same point
// of its loop in the frame its object is shown again, so the object looks as it did when it was
// hidden. Only endless loops wait: a tween that ends still ends on time, hidden or not (its
// completion may drive the game), and shakes, whose points are random, always run.
//
// Ending: a tween ends when its last loop finishes (then its completion runs), when it is killed,
// or silently when its target object is destroyed or its bound life is over. A completion or a
// routine that throws is logged as an error and the frame goes on.

#include "platform/core/SlotPages.h"
#include "platform/scene/FrameSystem.h"
#include "platform/tween/CatmullRomPath.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Routines.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenData.h"

#include <cstdint>
#include <vector>

class Component;
class DisplayObject;
class Scene;

class TweenManager : public FrameSystem
{
public:
  /// Registers with `scene` and becomes the single instance (TweenManager::Get). Make it before
  /// any tween is started; it must be destroyed before the scene.
  explicit TweenManager(Scene& scene);
  /// Ends every tween without completions and destroys every routine.
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// The running instance, or null when none was made.
  static TweenManager* Get() { return s_instance; }

  eFramePhase GetPhase() const override { return eFramePhase::TYPE_TIMERS; }
  void Step() override;

  /// Reserves records for `tweens` tweens and delayed calls and `sequences` sequences at once
  /// (a sequence's own tweens count as tweens), and paths for a fifth of the tweens. Call at
  /// start-up; never shrinks.
  void SetCapacity(int tweens, int sequences);
  /// The ease of tweens made from now on that name none. OutQuad until set.
  void SetDefaultEase(eEase ease) { m_default_ease = ease; }
  eEase GetDefaultEase() const { return m_default_ease; }

  /// Ends every tween and sequence (no completions). Routines keep running.
  void KillAll();
  /// Ends the tweens driving `object` or one of its components (with `complete`, each jumps to
  /// its end and fires its completion first). Returns how many ended.
  int KillTweensOf(const DisplayObject* object, bool complete);
  /// Ends the tweens driving `component`.
  int KillTweensOf(const Component* component, bool complete);

  /// Tweens, delayed calls and sequences running now (a sequence's own tweens included; an
  /// endless loop waiting for its hidden object counts too).
  int GetActiveCount() const;
  /// Top-level tweens the last Step advanced.
  int GetSteppedCount() const { return m_stepped; }
  /// Endless loops waiting now because their object is hidden.
  int GetWaitingCount() const { return static_cast<int>(m_waiting.size()); }
  /// Engine-internal (Tween::SetLoops): a tween became endless, so the next Step looks at
  /// whether its object is shown.
  void NoteEndlessLoop() { m_loops_changed = true; }
  Routines& GetRoutines() { return m_routines; }

  // For the handles, the factories and sequences (Tween, Tweens, Sequence):

  /// A fresh record of `kind`, playing for `duration` seconds from the next frame, with the
  /// default ease. The reference stays valid until the tween ends.
  TweenSlot& Create(eTweenKind kind, float duration, Tween* handle);
  /// The record behind a live handle, or null.
  TweenSlot* Find(Tween handle);
  const TweenSlot* Find(Tween handle) const;
  /// The path entry of a path tween's record.
  CatmullRomPath& GetPath(const TweenSlot& slot) { return m_paths[static_cast<size_t>(slot.data)]; }
  /// The timeline of a sequence's record.
  SequenceData& GetSequence(const TweenSlot& slot) { return m_sequences[static_cast<size_t>(slot.data)]; }
  /// See Tween::Kill and Tween::Complete.
  void Kill(Tween handle, bool complete);
  void Complete(Tween handle);
  /// Makes the tween `child` part of `sequence`: it is driven by the sequence from now on.
  /// Returns the seconds it lasts (delay and all loops).
  float Adopt(Tween sequence, Tween child);

private:
  void Advance(Tween handle, float dt);
  bool Begin(Tween handle);
  bool Render(Tween handle, int loop, float position);
  void Finish(Tween handle);
  void FireCompletion(Tween handle, bool release);
  void MoveSequenceTo(Tween handle, float local_time);
  void MoveChildTo(Tween handle, float time);
  bool IsLifeOver(const TweenSlot& slot) const;
  /// Moves endless loops whose object was hidden out of the frame's list and those whose object
  /// is shown again back in; looks only after a change of the hierarchy or a new endless loop.
  void ParkHiddenLoops();
  bool MayWait(const TweenSlot& slot) const;
  /// The record behind a live handle whose target and bound life still stand; a tween whose
  /// target or life is gone is released here and null is returned.
  TweenSlot* FindLive(Tween handle);
  void Release(Tween handle);
  void ReleaseNow(uint32_t index);
  void CallGuarded(const InlineFunction<void()>& call, const char* what);
  /// Kills every live tween whose record `match` accepts; returns how many.
  template <class Match> int KillWhere(Match match, bool complete);

  // Code that may call back into the game (completions, setters, routines) runs inside one of
  // these: records released meanwhile are recycled when the outermost scope ends, so a callable
  // is never destroyed while it runs.
  struct BusyScope
  {
    explicit BusyScope(TweenManager& manager);
    ~BusyScope();
    TweenManager& manager;
  };

  inline static TweenManager* s_instance = nullptr;
  inline static uint32_t s_next_generation = 0; // across managers, so an old handle never matches

  Scene* m_scene = nullptr;
  SlotPages<TweenSlot> m_slots;
  std::vector<uint32_t> m_free_slots;
  std::vector<uint32_t> m_pending_free; ///< released during Step; recycled once the step is over
  std::vector<Tween> m_active;          ///< top-level tweens in the order they were made
  std::vector<Tween> m_waiting;         ///< endless loops whose object is hidden (may hold dead handles)
  uint32_t m_seen_hierarchy = 0;        ///< DisplayObject::GetHierarchyVersion at the last look
  bool m_loops_changed = false;
  int m_stepped = 0;
  SlotPages<SequenceData> m_sequences;
  std::vector<uint32_t> m_free_sequences;
  std::vector<CatmullRomPath> m_paths;
  std::vector<uint32_t> m_free_paths;
  size_t m_tween_capacity = 0;
  size_t m_sequence_capacity = 0;
  size_t m_path_capacity = 0;
  bool m_warned_tweens = false;
  bool m_warned_sequences = false;
  bool m_warned_paths = false;
  int m_busy = 0; ///< depth of BusyScopes
  eEase m_default_ease = eEase::TYPE_OUT_QUAD;
  Routines m_routines;
};
