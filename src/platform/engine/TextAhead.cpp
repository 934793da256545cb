/*
 * Keeps a list of declared label texts and, once a frame, asks the text classes to prepare their
 * font sizes and glyphs at the pixel scale each label has. Declare turns the objects it is given
 * into ids; Step, run by the scene, walks the list, looks up pooled labels through FindPooled and
 * hands each entry that is due to Apply. An entry's applied flag keeps it from being prepared
 * again until the screen size or pixels per unit change. Resolving ids at each use lets a
 * destroyed object show up as null rather than as a dangling pointer.
 */
#include "platform/engine/TextAhead.h"

#include "platform/core/Log.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Camera.h"
#include "platform/render/Text.h"
#include "platform/render/TextWarmUp.h"
#include "platform/scene/Scene.h"

#include <cstddef>
#include <utility>

TextAhead::TextAhead(Scene& scene) : m_scene(scene)
{
  m_scene.AddSystem(this);
}

TextAhead::~TextAhead()
{
  // Uses the scene held by reference, so the scene must outlive this object.
  m_scene.RemoveSystem(this);
}

void TextAhead::Declare(std::vector<ShownText> texts)
{
  m_entries.reserve(m_entries.size() + texts.size());
  for (ShownText& text : texts) {
    Entry entry;
    if (text.pooled.empty()) {
      if (text.object == nullptr) {
        Log::Warning("表示する文字の宣言に対象がありません");
        continue;
      }
      entry.object = text.object->GetId();
    } else if (text.layer != nullptr) {
      entry.layer = text.layer->GetId();
    } else {
      Log::Warning("プールのテンプレート \"" + text.pooled + "\" の文字に描く層がありません");
      continue;
    }
    // Moved last, because the checks and the warning above still read the text.
    entry.text = std::move(text);
    m_entries.push_back(std::move(entry));
  }
}

bool TextAhead::FindPooled(Entry& entry)
{
  const ObjectPool* pool = ObjectPool::Get();
  // A free instance, only read: taking one would change which instance play gets next.
  const DisplayObject* instance = pool != nullptr ? pool->GetRoot()->FindDeep(entry.text.pooled) : nullptr;
  if (instance == nullptr) {
    return false;
  }
  const DisplayObject* label = entry.text.label.empty() ? instance : instance->FindDeep(entry.text.label);
  if (label == nullptr) {
    return false;
  }
  entry.instance = instance->GetId();
  entry.object = label->GetId();
  return true;
}

// Returning true keeps the entry, which may still be waiting with applied false; returning false
// makes Step erase it.
bool TextAhead::Apply(Entry& entry, const Camera& camera)
{
  const ShownText& shown = entry.text;
  const DisplayObject* object = DisplayObject::Resolve(entry.object);
  float scale = 0.0f;
  if (shown.pooled.empty()) {
    if (object == nullptr) {
      return false; // its screen is gone
    }
    scale = camera.GetPixelScale(*object);
  } else {
    const DisplayObject* layer = DisplayObject::Resolve(entry.layer);
    if (layer == nullptr) {
      return false;
    }
    const DisplayObject* instance = DisplayObject::Resolve(entry.instance);
    if (object == nullptr || instance == nullptr) {
      entry.object = {};
      entry.applied = false;
      return true; // waits for the pool's instance again (Step looks as the tree changes)
    }
    // The label's own scales below its instance; the instance's is the declared range's.
    float below = 1.0f;
    // The walk stops before the instance, so its own scale is left out: a label at 0.5 under a
    // parent at 3 gives 1.5, whatever the instance has.
    for (const DisplayObject* o = object; o != nullptr && o != instance; o = o->GetParent()) {
      below *= o->GetLocalScale().y;
    }
    scale = camera.GetPixelScale(*layer) * below;
  }
  entry.applied = true;
  if (shown.under) {
    Text::WarmGlyphsUnder(*object, camera, shown.characters, shown.shrink, shown.swell);
    return true;
  }
  const Text* label = object->GetComponent<Text>();
  if (label == nullptr) {
    Log::Warning("表示する文字の宣言の \"" + std::string(object->GetName()) + "\" はテキストではありません");
    return false;
  }
  // With a scale of 2, shrink 0.5 and swell 1.5, the range is 1 to 3.
  const float low = scale * shown.shrink;
  const float high = scale * shown.swell;
  if (shown.new_sizes) {
    label->PrepareFontSizesOf(shown.sample.empty() ? std::string_view(label->text) : shown.sample, low, high);
  }
  if (shown.sample.empty()) {
    label->WarmGlyphs(low, high, shown.characters);
  } else {
    label->WarmGlyphsOf(shown.sample, low, high, shown.characters);
  }
  return true;
}

void TextAhead::Step()
{
  const Camera* camera = Camera::GetCurrent();
  if (camera != nullptr && !m_entries.empty()) {
    if (camera->GetScreenWidth() != m_screen_width || camera->GetScreenHeight() != m_screen_height ||
        camera->GetPixelsPerUnit() != m_pixels_per_unit) {
      // Every label is drawn at new sizes.
      m_screen_width = camera->GetScreenWidth();
      m_screen_height = camera->GetScreenHeight();
      m_pixels_per_unit = camera->GetPixelsPerUnit();
      for (Entry& entry : m_entries) {
        entry.applied = false;
      }
    }
    // Pooled labels not yet found are looked for only as the tree changes (a pool filled).
    const uint32_t version = DisplayObject::GetHierarchyVersion();
    const bool search = version != m_searched_version;
    m_searched_version = version;
    for (size_t i = 0; i < m_entries.size();) {
      Entry& entry = m_entries[i];
      const bool pooled = !entry.text.pooled.empty();
      // FindPooled runs only when the tree has changed; if it succeeds, waiting is false and the
      // entry is applied in this same pass.
      const bool waiting = pooled && entry.object.IsNone() && !(search && FindPooled(entry));
      const bool gone = !pooled && DisplayObject::Resolve(entry.object) == nullptr;
      if (!gone && (entry.applied || waiting)) {
        ++i;
        continue;
      }
      if (!gone && Apply(entry, *camera)) {
        ++i;
      } else {
        // The index stays put, since the next entry slides into this slot.
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  // Outside the camera check, so glyph work goes on even with no camera or no entries left.
  if (m_spare) {
    TextWarmUp::Step();
  }
}
