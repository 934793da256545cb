#pragma once
// What the screens will show in their labels later, declared by each screen as it wakes, and
// prepared ahead by the engine: the font sizes a label passes through are opened, and the glyphs
// of its texts queued and drawn into the glyph atlas in frames the game has to spare
// (TextWarmUp), so that no frame of play opens a font size or draws a glyph. A declaration is
// applied in the late phase of the frame it was made in, at the scales its labels have then, and
// again for a new screen size (a resized window). Owned by the Engine; main thread only.

#include "platform/scene/DisplayObject.h"
#include "platform/scene/FrameSystem.h"

#include <string>
#include <vector>

class Camera;
class Scene;
class Text;

/// One label, or every label under an object, as a screen will show it later. Written with
/// designated initializers, in this order: {.object = text_hp->GetObject(), .characters = "0123456789"}.
struct ShownText
{
  /// The label's object, or the root of the labels (`under`). Unused when `pooled` is set.
  const DisplayObject* object = nullptr;
  /// Every label under `object`, itself included, shown or not (a window that opens later), at
  /// each one's scale; a label whose text is a number, empty or "-" (written later) shows the
  /// digits too.
  bool under = false;
  /// In place of `object`: a template of the object pool. Its label is the one named `label`
  /// below a free instance (the instance's own when empty), drawn on `layer` at the label's own
  /// scales below the instance, the instance's scale left to `shrink` and `swell`. Found once the
  /// pool holds an instance.
  std::string pooled;
  std::string label;
  const DisplayObject* layer = nullptr;
  /// Shown besides its text, at each size its text has: the digits of a number, names set later.
  std::string characters;
  /// Shown in place of its text, markup included: a text made in play from a format
  /// ("0123456789<size=30>F</size>"), or at a size of its own ("<size=120>4</size>").
  std::string sample;
  /// Drawn from `shrink` to `swell` times the pixel scale it has now: a label that pops, grows
  /// in or falls from large.
  float shrink = 1.0f;
  float swell = 1.0f;
  /// Passes through font sizes no label on the screen has: they are opened ahead too (on the
  /// frame the declaration is applied, which pays for them; a resized window opens them again).
  bool new_sizes = false;
};

class TextAhead : public FrameSystem
{
public:
  /// Registers with `scene` for its late phase (after every LateUpdate); not owned.
  explicit TextAhead(Scene& scene);
  ~TextAhead() override;
  TextAhead(const TextAhead&) = delete;
  TextAhead& operator=(const TextAhead&) = delete;

  /// Adds what one screen (a manager's panel, a window) will show. Its objects are held by id:
  /// an entry whose object is gone is dropped. Copies and allocates: call as the screen wakes or
  /// binds, not in play. A label that is no Text is reported once and dropped.
  void Declare(std::vector<ShownText> texts);
  /// While on, the frames have time to spare (a title, a menu, not play): the glyphs declared are
  /// drawn in them, a bounded share a frame once they are otherwise quiet (TextWarmUp::Step). Off
  /// until set; callable any time, every frame if need be.
  void SetSpareFrames(bool on) { m_spare = on; }
  bool IsSpareFrames() const { return m_spare; }
  /// Entries declared and still held (a pooled one waiting for its instance included).
  size_t GetDeclaredCount() const { return m_entries.size(); }

  eFramePhase GetPhase() const override { return eFramePhase::TYPE_LATE; }
  /// Applies what is new (everything, for a new screen size), then draws ahead when the frame is
  /// spare.
  void Step() override;

private:
  struct Entry
  {
    ShownText text;
    ObjectId object; // the label or root; for a pooled entry, its label once found
    ObjectId layer;
    ObjectId instance; // a pooled entry's free instance
    bool applied = false;
  };

  // False when the entry is to be dropped.
  bool Apply(Entry& entry, const Camera& camera);
  // Finds a pooled entry's label below a free instance; false while the pool has none.
  bool FindPooled(Entry& entry);

  Scene& m_scene;
  std::vector<Entry> m_entries;
  uint32_t m_searched_version = 0; // the hierarchy version pooled labels were last looked for at
  int m_screen_width = 0;          // the screen the entries were applied for
  int m_screen_height = 0;
  float m_pixels_per_unit = 0.0f;
  bool m_spare = false;
};
