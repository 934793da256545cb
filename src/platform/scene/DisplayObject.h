#pragma once
// A node of the scene graph: a named object with an active flag, a parent, children in sibling
// order (the draw order), a local 2D transform, an optional layout rectangle, a tag, and the
// components attached to it.
//
// Ownership: a parent owns its children; the scene owns the root. Objects are destroyed at the end
// of a frame (Destroy schedules). Anything that must outlive a frame refers to an object by its
// ObjectId, which resolves to null once the object is gone instead of to a stranger.
//
// The world matrix is cached: a change of a local value (position, rotation, scale, rectangle,
// parent) marks the object and its subtree, and the next read recomputes it once. Each object also
// counts the component hooks in its subtree (see eHook), so that the frame's walks skip subtrees
// without work.

#include "platform/core/Types.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Generation-checked reference to a display object.
struct ObjectId
{
  uint32_t index = 0;      // slot in the object table; 0 is never used
  uint32_t generation = 0; // slot generation when the id was taken

  constexpr bool IsNone() const { return index == 0; }
  constexpr bool operator==(const ObjectId&) const = default;
};

/// Layout rectangle of a UI element, as offsets from anchors in the parent's rectangle.
/// When the parent has a rectangle too, the local position is measured from the anchor point
/// (the point between anchor_min and anchor_max at the pivot), and a stretched anchor
/// (min != max along an axis) makes the size follow the parent's size plus size_delta.
struct RectLayout
{
  Vec2 size_delta = {100.0f, 100.0f};
  Vec2 pivot = {0.5f, 0.5f};
  Vec2 anchor_min = {0.5f, 0.5f};
  Vec2 anchor_max = {0.5f, 0.5f};
};

class DisplayObject
{
public:
  explicit DisplayObject(std::string name);
  ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  /// Makes a new object as the last child of `parent` (or a root, kept alive by the caller).
  static DisplayObject* Create(std::string name, DisplayObject* parent);
  /// Schedules the object and its children for destruction at the end of the frame; it is
  /// deactivated at once. Safe on null and on an object already scheduled.
  static void Destroy(DisplayObject* object);
  /// Destroys everything scheduled so far. The scene calls this once per frame.
  static void FlushDestroyed();
  /// The object behind an id, or null when it has been destroyed.
  static DisplayObject* Resolve(ObjectId id);

  ObjectId GetId() const { return m_id; }
  /// The object's life number: the object pool starts a new life each time it hands the object
  /// out, so a delayed call bound to (id, life) finds its life over instead of a stranger's.
  uint32_t GetLife() const { return m_life; }
  void StartNewLife()
  {
    m_life++;
    s_watched_moves++;
  }
  const std::string& GetName() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& GetTag() const { return m_tag; }
  void SetTag(std::string tag) { m_tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return m_tag == tag; }

  // Activity. An object is drawn and updated only while it and all its ancestors are active.
  bool IsActiveSelf() const { return m_active; }
  bool IsActiveInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroyed() const { return m_destroyed; }

  // Hierarchy.
  DisplayObject* GetParent() const { return m_parent; }
  /// Moves the object under `parent` as its last child. With `world_position_stays` the world
  /// position, rotation and scale are kept; otherwise the local values are kept.
  void SetParent(DisplayObject* parent, bool world_position_stays);
  size_t GetChildCount() const { return m_children.size(); }
  /// Room for `count` children, so that a layer that pooled objects move onto during play
  /// never grows its list then.
  void ReserveChildren(size_t count) { m_children.reserve(count); }
  DisplayObject* GetChild(size_t index) const { return m_children[index].get(); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  /// A descendant by slash-separated path of names ("panel/button_ok"), or null.
  DisplayObject* Find(std::string_view path) const;
  /// The first descendant (depth first) with that name, or null.
  DisplayObject* FindDeep(std::string_view name) const;
  bool IsChildOf(const DisplayObject* ancestor) const;

  // Local transform (relative to the parent, or to the anchor point, see RectLayout).
  Vec3 GetLocalPosition() const { return m_local_position; }
  void SetLocalPosition(Vec3 p)
  {
    if (!(p == m_local_position)) {
      m_local_position = p;
      MarkTransformChanged();
    }
  }
  float GetLocalRotation() const { return m_local_rotation; } ///< degrees about the depth axis
  void SetLocalRotation(float degrees)
  {
    if (degrees != m_local_rotation) {
      m_local_rotation = degrees;
      MarkTransformChanged();
    }
  }
  Vec3 GetLocalScale() const { return m_local_scale; }
  void SetLocalScale(Vec3 s)
  {
    if (!(s == m_local_scale)) {
      m_local_scale = s;
      MarkTransformChanged();
    }
  }

  // World transform.
  Affine2 GetLocalMatrix() const;
  /// The cached world matrix, recomputed once after a change of this object or an ancestor.
  Affine2 GetWorldMatrix() const
  {
    if (m_world_dirty) {
      UpdateWorldMatrix();
    }
    return m_world;
  }
  Vec3 GetPosition() const;
  void SetPosition(Vec3 world);
  /// World rotation in degrees; like the lossy scale and the inverse below, taken from the
  /// cached world matrix once after each change and cached with it.
  float GetRotation() const;
  void SetRotation(float world_degrees);
  Vec2 GetLossyScale() const;
  /// The inverse of the world matrix.
  Affine2 GetWorldInverse() const;
  /// A number that changes whenever the world matrix may have changed (this object, an ancestor,
  /// a rectangle or the parent): an answer taken from the world matrix holds while it stays.
  uint32_t GetWorldVersion() const { return m_world_version; }
  /// Marks the object as watched (physics bodies and colliders watch theirs): a change of its
  /// world matrix, or a new life, then counts in GetWatchedMoves. It stays watched.
  void Watch() { m_watched = true; }
  /// Changes of watched objects' world matrices and lives so far (any object's new life counts).
  static uint32_t GetWatchedMoves() { return s_watched_moves; }
  Vec2 TransformPoint(Vec2 local) const { return GetWorldMatrix().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return GetWorldInverse().Apply(world); }

  /// A number that changes whenever any object anywhere changes its active flag, its parent or
  /// is destroyed: a cached answer to "is this object active under that root" holds while the
  /// number stays the same.
  static uint32_t GetHierarchyVersion() { return s_hierarchy_version; }
  /// A number that changes whenever the frame's walk may have to take another course: a
  /// component joins Update or LateUpdate, an object whose subtree has such work is switched,
  /// moved to another parent or among its siblings, or destroyed, or any object is freed. (A
  /// component leaving the walk does not count: the walk checks each component's hooks as it
  /// reaches it.)
  static uint32_t GetWalkVersion() { return s_walk_version; }

  // Layout rectangle.
  bool HasRect() const { return m_has_rect; }
  void SetRect(const RectLayout& rect);
  /// The rectangle for changing in place. Counts as a change (the cached matrices below are
  /// marked), so keep no reference past the statement: change it through SetRect later.
  RectLayout& GetRectLayout()
  {
    MarkRectChanged();
    return m_rect;
  }
  const RectLayout& GetRectLayout() const { return m_rect; }
  /// Size of the rectangle in local units (follows a stretched parent).
  Vec2 GetRectSize() const;
  /// The rectangle in the object's local space (pivot at the origin).
  Rect GetLocalRect() const;
  /// Stretches the object over its parent (anchors 0..1, no offsets).
  void StretchToParent();

  // Components. The object owns them; they are created with their Awake deferred to the scene
  // (or run at once when `AwakeComponents` is called by the instantiating code).
  template <class T, class... Args> T* AddComponent(Args&&... args);
  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = false) const;
  const std::vector<std::unique_ptr<Component>>& GetComponents() const { return m_components; }
  /// Runs Awake on every component of this object and its children that has not woken yet.
  void AwakeComponents();

  /// Components in this subtree that take part in `hook`; for every hook but Awake only the
  /// active part of the subtree counts (an inactive child adds nothing).
  uint32_t GetHookCount(eHook hook) const { return m_hook_count[static_cast<size_t>(hook)]; }
  /// Engine-internal: a component of this object joined (+1) or left (-1) `hook`.
  void AddOwnHook(eHook hook, int delta);
  /// Components of this object itself (not its children) that take part in `hook`.
  uint32_t GetOwnHookCount(eHook hook) const { return m_own_hook_count[static_cast<size_t>(hook)]; }
  /// The indices [begin, end) of GetComponents() that hold every component taking part in
  /// `hook` (empty when none does): a walk need not look outside them.
  size_t GetHookBegin(eHook hook) const { return m_hook_range[static_cast<size_t>(hook)][0]; }
  size_t GetHookEnd(eHook hook) const { return m_hook_range[static_cast<size_t>(hook)][1]; }

private:
  Component* AttachComponent(std::unique_ptr<Component> component);
  void DetachFromParent(std::unique_ptr<DisplayObject>& holder);
  void MarkDestroyed();
  void SetActiveInternal(bool active);
  /// Adds `delta` to the counts of `hook` of this object and of its ancestors that see it.
  void AddHookCount(eHook hook, int delta);
  /// What this subtree adds to its parent's count of `hook`.
  uint32_t Contribution(eHook hook) const;
  /// Adds this subtree's counts to (sign +1) or takes them from (-1) the parent's chain.
  void ShareCountsWithParent(int sign);
  /// A local value changed: this object's matrices and its subtree's world matrices (a subtree
  /// marked already, as a moving object's is between two draws, is left as it is).
  void MarkTransformChanged()
  {
    m_local_dirty = true;
    if (!m_world_dirty) {
      MarkWorldChanged();
    }
  }
  void MarkWorldChanged();
  /// The rectangle (or parent) changed: every matrix of the subtree.
  void MarkRectChanged();
  Affine2 ComputeLocalMatrix() const;
  void UpdateWorldMatrix() const;
  const Affine2& GetWorldMatrixRef() const
  {
    if (m_world_dirty) {
      UpdateWorldMatrix();
    }
    return m_world;
  }

  std::string m_name;
  std::string m_tag;
  ObjectId m_id;
  uint32_t m_life = 0;
  bool m_active = true;
  bool m_destroyed = false;
  bool m_has_rect = false;
  DisplayObject* m_parent = nullptr;
  std::vector<std::unique_ptr<DisplayObject>> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
  Vec3 m_local_position = {0, 0, 0};
  float m_local_rotation = 0.0f;
  Vec3 m_local_scale = {1, 1, 1};
  RectLayout m_rect;
  mutable Affine2 m_local;
  mutable Affine2 m_world;
  mutable bool m_local_dirty = true;
  mutable bool m_world_dirty = true; // a dirty object's descendants are all dirty too
  // What is derived from m_world on demand (eDerived bits), cleared with each recomputation.
  mutable uint8_t m_derived = 0;
  uint32_t m_world_version = 0;
  mutable float m_world_rotation = 0.0f;
  mutable Vec2 m_lossy_scale = {1, 1};
  mutable Affine2 m_world_inverse;
  bool m_watched = false;
  /// The subtree has Update or LateUpdate work (its own active part).
  bool HasWalkWork() const
  {
    return m_hook_count[static_cast<size_t>(eHook::TYPE_UPDATE)] +
               m_hook_count[static_cast<size_t>(eHook::TYPE_LATE_UPDATE)] !=
           0;
  }

  inline static uint32_t s_hierarchy_version = 0;
  inline static uint32_t s_walk_version = 0;
  inline static uint32_t s_watched_moves = 0;
  uint32_t m_hook_count[static_cast<size_t>(eHook::TYPE_MAX)] = {};
  uint16_t m_own_hook_count[static_cast<size_t>(eHook::TYPE_MAX)] = {};
  uint16_t m_hook_range[static_cast<size_t>(eHook::TYPE_MAX)][2] = {};
};

template <class T, class... Args> T* DisplayObject::AddComponent(Args&&... args)
{
  return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T> T* DisplayObject::GetComponent() const
{
  for (const auto& c : m_components) {
    if (T* t = dynamic_cast<T*>(c.get())) {
      return t;
    }
  }
  return nullptr;
}

template <class T> T* DisplayObject::GetComponentInChildren(bool include_inactive) const
{
  if (!include_inactive && !m_active) {
    return nullptr;
  }
  if (T* t = GetComponent<T>()) {
    return t;
  }
  for (const auto& child : m_children) {
    if (T* t = child->GetComponentInChildren<T>(include_inactive)) {
      return t;
    }
  }
  return nullptr;
}

template <class T> void DisplayObject::GetComponentsInChildren(std::vector<T*>& out, bool include_inactive) const
{
  if (!include_inactive && !m_active) {
    return;
  }
  for (const auto& c : m_components) {
    if (T* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
    }
  }
  for (const auto& child : m_children) {
    child->GetComponentsInChildren<T>(out, include_inactive);
  }
}
