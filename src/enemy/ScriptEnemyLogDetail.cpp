/*
 * Binds the label and its alpha group once, then sets text and colour before starting the fade in;
 * both fades drive the same group alpha, and each tween is bound to the object's life.
 */
#include "enemy/ScriptEnemyLogDetail.h"

#include "platform/layout/Layout.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"

void ScriptEnemyLogDetail::Awake()
{
  canvas_group = Layout::Require<CanvasGroup>(GetObject(), "canvas_group");
  text_log = Layout::Require<Text>(GetObject(), "text_log");
}

void ScriptEnemyLogDetail::SetData(const std::string& str, Color color)
{
  text_log->SetText(str);
  text_log->SetColor(color);
  FadeIn();
}

void ScriptEnemyLogDetail::FadeIn()
{
  canvas_group->SetAlpha(0.0f);
  Tweens::DOFade(canvas_group, 1.0f, 0.1f).BindLife(GetObject());
}

Tween ScriptEnemyLogDetail::FadeOut()
{
  return Tweens::DOFade(canvas_group, 0.0f, 0.2f).BindLife(GetObject());
}
