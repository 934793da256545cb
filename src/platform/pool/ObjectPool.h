#pragma once
// The object pool of named templates (templates come from the layout's template file). An
// instance is free exactly while it is inactive. Take hands out a free instance (or makes a new
// one), active, optionally at a world position and optionally returned by itself after some
// seconds of game time; Return deactivates it at once or after a delay and gives it back the
// rotation and scale it had when it was taken. The template "None" yields nothing.
//
// Every hand-out starts a new life of the instance (DisplayObject::GetLife). A delayed return
// remembers the life it was meant for, so a return scheduled in an earlier life never touches
// the instance after it was handed out again. PoolHandle does the same for any code that keeps a
// pooled object across frames.
//
// Ownership: the pool owns every instance (they hang below its root while free); callers may
// re-parent a taken instance for its life, and get it back below the pool root on return.

#include "platform/scene/DisplayObject.h"
#include "platform/scene/FrameSystem.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Scene;

/// A pooled object in one particular life.
struct PoolHandle
{
  ObjectId id;
  uint32_t life = 0;

  bool IsNone() const { return id.IsNone(); }
  bool operator==(const PoolHandle&) const = default;
};

class ObjectPool : public FrameSystem
{
public:
  /// Creates the pool's root below the scene root and registers the delayed returns.
  explicit ObjectPool(Scene& scene);
  ~ObjectPool() override;

  /// The pool of the running game, or null.
  static ObjectPool* Get() { return s_instance; }

  eFramePhase GetPhase() const override { return eFramePhase::TYPE_TIMERS; }
  void Step() override;

  /// Makes sure `count` instances of the template exist (made inactive, components awake).
  void Prefill(const std::string& template_name, int count);

  /// A free instance, active; null for "None" or an unknown template (with a warning).
  DisplayObject* Take(std::string_view template_name);
  DisplayObject* Take(std::string_view template_name, Vec3 world_position);
  /// As above, returned by itself `lifetime` seconds of game time later.
  DisplayObject* Take(std::string_view template_name, Vec3 world_position, float lifetime);

  /// Back to the pool at once. Harmless on an instance that is already free or not pooled.
  void Return(DisplayObject* object);
  /// Back to the pool `delay` seconds of game time from now, unless it was returned (and maybe
  /// handed out again) before then.
  void Return(DisplayObject* object, float delay);

  /// The handle of an instance's current life.
  static PoolHandle GetHandle(const DisplayObject* object);
  /// The instance if it is still in the life the handle names, else null.
  static DisplayObject* Resolve(PoolHandle handle);

  int GetInstanceCount(const std::string& template_name) const;
  int GetActiveCount(const std::string& template_name) const;
  /// How many times an instance of the template was handed out since the pool was made.
  int64_t GetTakenCount(std::string_view template_name) const;
  DisplayObject* GetRoot() const { return m_root; }
  /// Moves the pool's root (and every free instance) below `parent`: instances taken without
  /// being re-parented draw there, so the screen layout decides where effects sit.
  void AttachTo(DisplayObject* parent);
  /// Reserves room for this many delayed returns at once (play then adds none).
  void ReserveDelayedReturns(size_t count) { m_delayed.reserve(count); }

private:
  struct Bucket
  {
    // Ids, not pointers: an instance destroyed by other code (its object, or an ancestor it was
    // re-parented under) drops out instead of being handed out again.
    std::vector<ObjectId> instances;
    size_t next = 0;   // where the search for a free instance starts
    int64_t taken = 0; // hand-outs so far (GetTakenCount)
  };
  struct DelayedReturn
  {
    PoolHandle handle;
    float time_left;
  };

  DisplayObject* MakeInstance(const std::string& template_name, Bucket& bucket);
  Bucket* FindBucket(std::string_view template_name);
  /// Forgets the bucket's destroyed instances.
  static void Prune(Bucket& bucket);

  inline static ObjectPool* s_instance = nullptr;
  Scene& m_scene;
  DisplayObject* m_root = nullptr;
  struct NameHash
  {
    using is_transparent = void; // found by string_view: taking by name makes no string
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Bucket, NameHash, std::equal_to<>> m_buckets;
  std::vector<DelayedReturn> m_delayed;
};
