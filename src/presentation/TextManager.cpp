#include "presentation/TextManager.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TextAhead.h"
#include "platform/layout/Layout.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "presentation/RichTextExtension.h"

#include <cassert>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr float POP_SCALE = 1.3f;
constexpr float HOLD_TIME = 0.5f;
constexpr Color ERROR_COLOR = {0.7f, 0.7f, 0.7f, 1.0f};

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
  const TextStyle style = GetStyle(val, text_type);
  Text* txt = TakeLabel(style.template_name, pos, text_layer);
  if (txt == nullptr) {
    return;
  }
  RichTextExtension::SetText(txt, val, style.font_size, style.before);
  RichTextExtension::MoveUp(txt, style.color, style.font_size, style.rise, POP_SCALE, HOLD_TIME);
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
