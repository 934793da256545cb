/*
 * Starts several tweens side by side on a label, timed so that the fade ends together with the
 * longest motion. MoveUp, ScaleUpY and MoveJump animate the given label and finish in
 * FadeAndReturn, which gives it back to ObjectPool. Spread leaves its label alone and animates a
 * copy from a separate recycler, which PrepareSpread can stock beforehand.
 */
#include "presentation/RichTextExtension.h"

#include "platform/core/Random.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/ObjectRecycler.h"
#include "platform/tween/Tweens.h"

#include <charconv>
#include <utility>

namespace {
void SetFontSize(Text* txt, int font_size)
{
  if (font_size != 0) {
    txt->SetFontSize(font_size);
  }
}

// The fade that ends every floating text; the label then goes back to the pool.
void FadeAndReturn(Text* txt, float delay, float time)
{
  DisplayObject* object = txt->GetObject();
  // Without BindLife, a late callback could return a label that the pool has already handed out
  // again.
  Tweens::DOFade(txt, 0.0f, time).SetDelay(delay).BindLife(object).OnComplete([object] {
    ObjectPool::Get()->Return(object);
  });
}
} // namespace

void RichTextExtension::SetText(Text* txt, int val, int font_size, std::string_view before)
{
  SetFontSize(txt, font_size);
  // Written in place: a pooled label keeps its string's room, so a new number allocates nothing.
  char digits[16];
  // A 32-bit int needs at most 11 characters, as in -2147483648, so the buffer suffices and the
  // error code needs no check.
  const auto end = std::to_chars(digits, digits + sizeof(digits), val).ptr;
  txt->text.assign(before);
  txt->text.append(digits, end);
}

void RichTextExtension::MoveUp(Text* txt, Color color, int font_size, float move, float scale, float delete_time)
{
  DisplayObject* object = txt->GetObject();
  SetFontSize(txt, font_size);
  // FadeAndReturn took the label to alpha 0 in its previous life.
  txt->SetAlpha(1.0f);
  txt->SetGradient(color, color, color, Color::White());
  // With a delete_time of 0.5 the rise lasts 0.8 s and the fade runs from 0.5 to 0.8 s, so the
  // label is not returned in mid-motion.
  Tweens::DOMoveY(object, move, delete_time + 0.3f).SetRelative().BindLife(object);
  Tweens::DOScale(object, scale, 0.1f).SetLoops(2, eLoopType::TYPE_YOYO).BindLife(object);
  FadeAndReturn(txt, delete_time, 0.3f);
}

void RichTextExtension::ScaleUpY(Text* txt, Color color, int font_size, float move)
{
  DisplayObject* object = txt->GetObject();
  SetFontSize(txt, font_size);
  // A label last used by MoveUp may still carry its gradient, which is dropped for the plain
  // colour.
  txt->ClearGradient();
  txt->SetColor(color);
  Tweens::DOMoveY(object, move, 0.8f).SetRelative().BindLife(object);
  Tweens::DOScaleX(object, 3.0f, 0.2f).SetDelay(0.2f).BindLife(object);
  // The label is flat after 0.4 s, before the fade starts at 0.5 s; the fade still has to run,
  // since its end returns the label.
  Tweens::DOScaleY(object, 0.0f, 0.2f).SetDelay(0.2f).BindLife(object);
  FadeAndReturn(txt, 0.5f, 0.3f);
}

void RichTextExtension::MoveJump(Text* txt, Color color, int font_size, float move)
{
  (void)move;
  DisplayObject* object = txt->GetObject();
  SetFontSize(txt, font_size);
  txt->ClearGradient();
  txt->SetColor(color);
  const float side = Random::Range(-0.5f, 0.5f);
  // The end point is relative: up to 0.5 to either side and back at the starting height.
  Tweens::DOJump(object, {side, 0.0f, 0.0f}, 1.0f, 1, 0.8f).SetRelative().BindLife(object);
  object->SetLocalScale({2.0f, 2.0f, 0.0f});
  Tweens::DOScale(object, 1.0f, 0.7f).BindLife(object);
  FadeAndReturn(txt, 0.5f, 0.3f);
}

namespace {
// A finished echo's object is used again.
ObjectRecycler& Echoes()
{
  static ObjectRecycler echoes;
  return echoes;
}
} // namespace

void RichTextExtension::PrepareSpread(Text* txt)
{
  DisplayObject* copy = DisplayObject::Create("Spread", txt->GetObject()->GetParent());
  // Room is reserved for the present text, so call this once the label holds text of its usual
  // length.
  copy->AddComponent<Text>()->Reserve(txt->text.size());
  Echoes().Keep(copy->GetId());
}

void RichTextExtension::Spread(Text* txt, float scale, float delay_time, float del_time)
{
  DisplayObject* source = txt->GetObject();
  DisplayObject* copy = Echoes().TakeSpare(source->GetParent());
  Text* label = nullptr;
  if (copy == nullptr) {
    copy = DisplayObject::Create("Spread", source->GetParent());
    label = copy->AddComponent<Text>();
  } else {
    label = copy->GetComponent<Text>();
  }
  if (source->HasRect()) {
    copy->SetRect(std::as_const(*source).GetRectLayout());
  }
  // The echo starts from the label's own rotation and scale, while the image ripples start from
  // zero and one.
  copy->SetLocalRotation(source->GetLocalRotation());
  copy->SetLocalScale(source->GetLocalScale());
  copy->SetPosition(source->GetPosition());

  // A reused echo still has the look of its last run, so each of these fields is written again.
  label->color = txt->color;
  label->raycast_target = txt->raycast_target;
  label->text = txt->text;
  label->font = txt->font;
  label->font_size = txt->font_size;
  label->alignment = txt->alignment;
  label->vertical_center = txt->vertical_center;
  label->rich_text = txt->rich_text;
  label->gradient_enabled = txt->gradient_enabled;
  for (int i = 0; i < 4; ++i) {
    label->gradient[i] = txt->gradient[i];
  }
  label->outline_color = txt->outline_color;
  label->line_spacing = txt->line_spacing;

  Tweens::DOScale(copy, scale, del_time);
  // With delay_time 0.2 and del_time 0.5 the fade lasts 0.3 s and ends with the growth; delay_time
  // must stay below del_time for the fade to have any length.
  Tweens::DOFade(label, 0.0f, del_time - delay_time).SetDelay(delay_time).OnComplete([id = copy->GetId()] {
    Echoes().Keep(id);
  });
}
