#include "enemy/ScriptEnemyLogDetail.h"

#include "platform/CanvasGroup.h"
#include "platform/DisplayObject.h"
#include "platform/Layout.h"
#include "platform/Text.h"
#include "platform/Tweens.h"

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
