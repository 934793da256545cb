#include "presentation/TextManager.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TextAhead.h"
#include "platform/layout/Layout.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Camera.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "presentation/KeepOut.h"
#include "presentation/RichTextExtension.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr float POP_SCALE = 1.3f;
constexpr float HOLD_TIME = 0.5f;
constexpr Color ERROR_COLOR = {0.7f, 0.7f, 0.7f, 1.0f};
constexpr float OUTLINE_PIXELS = 4.0f; // the templates' outline, on each side

// The places tried for a floating number, nearest first: steps of a quarter of its size each way
// (fine enough to find the gap between two readouts), no further than this many, so that a number
// stays by what it counts.
constexpr int REACH = 10;
constexpr float STEP = 0.25f;
struct Step
{
  int x;
  int y;
};
const std::array<Step, (2 * REACH + 1) * (2 * REACH + 1)>& PlaceSteps()
{
  static const auto steps = [] {
    std::array<Step, (2 * REACH + 1) * (2 * REACH + 1)> out{};
    size_t n = 0;
    for (int y = -REACH; y <= REACH; ++y) {
      for (int x = -REACH; x <= REACH; ++x) {
        out[n++] = {x, y};
      }
    }
    // Nearest first; of two as near, the one above (a number rises), then the one to the right.
    std::stable_sort(out.begin(), out.end(), [](Step a, Step b) {
      const int da = a.x * a.x + a.y * a.y;
      const int db = b.x * b.x + b.y * b.y;
      return da != db ? da < db : (a.y != b.y ? a.y > b.y : a.x > b.x);
    });
    return out;
  }();
  return steps;
}

// The tint of a player's hit by the size of the ball that fired it; other values are white.
constexpr Color ATTACK_COLORS[10] = {
    {1.0f, 0.9f, 0.8f}, {0.8f, 0.9f, 1.0f}, {1.0f, 1.0f, 0.6f}, {1.0f, 0.8f, 1.0f}, {0.9f, 0.9f, 0.9f},
    {0.5f, 0.8f, 0.8f}, {1.0f, 0.4f, 0.4f}, {0.6f, 1.0f, 0.6f}, {1.0f, 0.6f, 0.6f}, {1.0f, 0.8f, 0.6f},
};

struct TextStyle
{
  const char* template_name;
  const char* before;
  int font_size;
  Color color;
  float rise; // world units
};

TextStyle GetStyle(int val, TextManager::eTextType text_type)
{
  switch (text_type) {
  case TextManager::eTextType::TYPE_ATTACK:
    return {"TextBlack", "", 10 * val + 80, val >= 1 && val <= 10 ? ATTACK_COLORS[val - 1] : Color::White(), 0.3f};
  case TextManager::eTextType::TYPE_DAMAGE: return {"TextWhite", "", 80, {1.0f, 0.0f, 0.0f}, 0.3f};
  case TextManager::eTextType::TYPE_HEAL: return {"TextBlack", "+", 80, {0.0f, 1.0f, 0.0f}, 0.3f};
  case TextManager::eTextType::TYPE_EXP: return {"TextBlack", "+", 60, {0.0f, 0.8f, 1.0f}, 0.1f};
  case TextManager::eTextType::TYPE_POWER: return {"TextBlack", "+", 60, {1.0f, 0.5f, 0.5f}, 0.1f};
  }
  assert(false && "SetText takes one of the five eTextType members");
  return {"TextBlack", "", 80, Color::White(), 0.3f};
}

// A label from the pool, on the text layer at the world point; null (with the pool's warning)
// when the template is missing.
Text* TakeLabel(const char* template_name, Vec2 pos, DisplayObject* layer)
{
  DisplayObject* object = ObjectPool::Get()->Take(template_name);
  if (object == nullptr) {
    return nullptr;
  }
  auto* txt = object->GetComponent<Text>();
  if (txt == nullptr) {
    Log::Error(std::string("テンプレート \"") + template_name + "\" にテキストがありません");
    ObjectPool::Get()->Return(object);
    return nullptr;
  }
  assert(layer != nullptr && "floating texts need the screen's canvas_text and canvas_note layers");
  // Re-parenting onto the same parent would still move it to the top of its siblings.
  if (object->GetParent() != layer) {
    object->SetParent(layer, false);
  }
  object->SetPosition({pos.x, pos.y, 0.0f});
  return txt;
}
// What a floating label of `style` shows of `val` (at the style's size) while it pops from its
// size on the layer to `scale` times that, with `characters` besides (any number the style shows).
ShownText ShownStyle(const DisplayObject* layer, int val, const TextStyle& style, float scale, const char* characters)
{
  ShownText shown{.pooled = style.template_name, .layer = layer, .swell = scale, .new_sizes = true};
  if (style.font_size != 0) {
    shown.sample = "<size=" + std::to_string(style.font_size) + ">" + style.before + std::to_string(val) + "</size>";
    shown.characters = characters;
  }
  return shown;
}
} // namespace

void TextManager::Awake()
{
  if (!RegisterInstance()) {
    return;
  }
  text_layer = Layout::RequireObject(Layout::GetScreenRoot(), "canvas_text");
  note_layer = Layout::RequireObject(Layout::GetScreenRoot(), "canvas_note");
  DeclareShownTexts();
  m_floating.reserve(128); // more than the pool's labels, so that play adds no room
}

void TextManager::DeclareShownTexts() const
{
  Engine* engine = Engine::Get();
  if (engine == nullptr) {
    return;
  }
  // Every style pops through sizes no label on the title has. An attack shows its own value,
  // which picks its size; the others any number.
  std::vector<ShownText> texts;
  for (int type = 0; type <= static_cast<int>(eTextType::TYPE_POWER); ++type) {
    const auto text_type = static_cast<eTextType>(type);
    const bool attack = text_type == eTextType::TYPE_ATTACK;
    const int last = attack ? static_cast<int>(std::size(ATTACK_COLORS)) : 0;
    for (int val = attack ? 1 : 0; val <= last; ++val) {
      texts.push_back(ShownStyle(text_layer, val, GetStyle(val, text_type), POP_SCALE, attack ? "" : "0123456789-"));
    }
  }
  texts.push_back(ShownStyle(note_layer, 0, {"TextError", "", 0, ERROR_COLOR, 0.0f}, 1.0f, ""));
  engine->GetTextAhead().Declare(std::move(texts));
}

void TextManager::SetText(int val, Vec2 pos, eTextType text_type)
{
  ForgetReturned();
  const double now = Time::GetTime();
  if (text_type == eTextType::TYPE_EXP) {
    // The items of a burst land together: one "+15" instead of fifteen "+1" over the enemy.
    for (auto it = m_floating.begin(); it != m_floating.end(); ++it) {
      if (it->type == eTextType::TYPE_EXP && now - it->born <= EXP_MERGE_TIME) {
        val += it->value;
        pos = it->asked;
        ObjectPool::Get()->Return(ObjectPool::Resolve(it->handle));
        m_floating.erase(it);
        break;
      }
    }
  }
  const TextStyle style = GetStyle(val, text_type);
  Text* txt = TakeLabel(style.template_name, pos, text_layer);
  if (txt == nullptr) {
    return;
  }
  RichTextExtension::SetText(txt, val, style.font_size, style.before);
  DisplayObject* object = txt->GetObject();
  const Rect room = Place(object, txt, pos, style.rise);
  RichTextExtension::MoveUp(txt, style.color, style.font_size, style.rise, POP_SCALE, HOLD_TIME);
  m_floating.push_back({ObjectPool::GetHandle(object), room, text_type, val, pos, now});
}

void TextManager::ForgetReturned()
{
  std::erase_if(m_floating, [](const Floating& f) { return ObjectPool::Resolve(f.handle) == nullptr; });
}

Rect TextManager::Place(DisplayObject* object, Text* txt, Vec2 pos, float rise)
{
  Engine* engine = Engine::Get();
  if (engine == nullptr) {
    return {pos.x, pos.y, 0.0f, 0.0f};
  }
  if (!m_keep_out_found) {
    m_keep_out_found = true;
    Layout::GetScreenRoot()->GetComponentsInChildren<KeepOut>(m_keep_out, true);
  }
  const Camera& camera = engine->GetCamera();
  // The room a number holds: its text at its pop's largest, from where it starts to where it has
  // risen, with its outline. Its height is the font's size (the digits and signs stand within it;
  // the line's height adds the room of letters the numbers never have).
  const float pixel_scale = camera.GetPixelScale(*object);
  const Vec2 block{txt->GetPreferredSize(pixel_scale).x, static_cast<float>(txt->GetFontSize())};
  const Vec2 world_scale = object->GetLossyScale();
  const float outline = pixel_scale > 0.0f ? 2.0f * OUTLINE_PIXELS / camera.GetPixelsPerUnit() : 0.0f;
  // It pops at its start and has risen at its end, at its own size again.
  // Popping, it is laid out at other raster scales, whose sizes round differently: some room to spare.
  const float spare = 1.08f;
  const float w = (block.x * world_scale.x * POP_SCALE + outline) * spare;
  const float h = (block.y * world_scale.y * POP_SCALE + outline) * spare;
  const float top = std::max(h * 0.5f, (block.y * world_scale.y + outline) * spare * 0.5f + rise);
  const auto room_at = [&](Vec2 c) { return Rect{c.x - w * 0.5f, c.y - h * 0.5f, w, h * 0.5f + top}; };

  const Vec2 view = camera.GetViewSize();
  const Rect screen{camera.position.x - view.x * 0.5f, camera.position.y - view.y * 0.5f, view.x, view.y};
  const auto on_screen = [&](const Rect& r) {
    return r.x >= screen.x && r.y >= screen.y && r.x + r.w <= screen.x + screen.w && r.y + r.h <= screen.y + screen.h;
  };
  // Every place tried lies within this box.
  const float reach_x = static_cast<float>(REACH) * STEP * w;
  const float reach_y = static_cast<float>(REACH) * STEP * h;
  const Rect reach_from = room_at(pos);
  const Rect reach{reach_from.x - reach_x, reach_from.y - reach_y, reach_from.w + 2.0f * reach_x,
                   reach_from.h + 2.0f * reach_y};
  // The rectangles to keep clear, but those the number was asked for inside and may stay in.
  static thread_local std::vector<Rect> readouts;
  readouts.clear();
  for (const KeepOut* keep : m_keep_out) {
    const DisplayObject* readout = keep->GetObject();
    if (!readout->IsActiveInHierarchy()) {
      continue;
    }
    const Rect r = KeepOut::GetWorldRect(*readout);
    if (!(keep->hold_inside && r.Contains(pos)) && KeepOut::Overlaps(r, reach)) {
      readouts.push_back(r);
    }
  }
  // Only the numbers within reach can be in the way.
  static thread_local std::vector<Rect> near;
  near.clear();
  for (const Floating& f : m_floating) {
    if (KeepOut::Overlaps(f.room, reach)) {
      near.push_back(f.room);
    }
  }
  const auto clear_of_readouts = [&](const Rect& r) {
    return std::none_of(readouts.begin(), readouts.end(), [&r](const Rect& k) { return KeepOut::Overlaps(r, k); });
  };
  const auto clear_of_numbers = [&](const Rect& r) {
    return std::none_of(near.begin(), near.end(), [&r](const Rect& k) { return KeepOut::Overlaps(r, k); });
  };

  // The nearest place clear of the readouts and of the other numbers; failing that, the nearest
  // clear of the readouts, whose numbers then make way; failing that (nothing near is clear), the
  // point asked for.
  const Rect* chosen = nullptr;
  Rect found;
  Rect crowded;
  bool has_crowded = false;
  for (const Step& step : PlaceSteps()) {
    const Rect r =
        room_at({pos.x + static_cast<float>(step.x) * w * STEP, pos.y + static_cast<float>(step.y) * h * STEP});
    if (!on_screen(r) || !clear_of_readouts(r)) {
      continue;
    }
    if (clear_of_numbers(r)) {
      found = r;
      chosen = &found;
      break;
    }
    if (!has_crowded) {
      crowded = r;
      has_crowded = true;
    }
  }
  if (chosen == nullptr) {
    if (has_crowded) {
      chosen = &crowded;
    } else {
      found = room_at(pos);
      chosen = &found;
    }
  }
  // The numbers in the way make room.
  bool made_room = false;
  for (const Floating& f : m_floating) {
    if (KeepOut::Overlaps(*chosen, f.room)) {
      ObjectPool::Get()->Return(ObjectPool::Resolve(f.handle));
      made_room = true;
    }
  }
  if (made_room) {
    ForgetReturned();
  }
  const Rect room = *chosen;
  object->SetPosition({room.x + w * 0.5f, room.y + h * 0.5f, 0.0f});
  return room;
}

void TextManager::SetTextError(const std::string& str, Vec2 pos)
{
  Text* txt = TakeLabel("TextError", pos, note_layer);
  if (txt == nullptr) {
    return;
  }
  txt->SetText(str);
  txt->SetColor(ERROR_COLOR);
  DisplayObject* object = txt->GetObject();
  Tweens::DOMoveY(object, 0.2f, 1.0f).SetRelative().BindLife(object);
  Tweens::DOFade(txt, 0.0f, 0.2f).SetDelay(0.8f).BindLife(object).OnComplete([object] {
    ObjectPool::Get()->Return(object);
  });
}
