#pragma once
// One line of the enemy's action log ("攻撃", "照準", "弾幕"): a pooled EnemyLogDetail object whose
// text is drawn in the line's colour and whose group alpha fades it in and out. EnemyManager
// takes it from the pool, places it and returns it.

#include "platform/core/Types.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <string>

class CanvasGroup;
class Text;

class ScriptEnemyLogDetail : public Component
{
public:
  SORANO_COMPONENT(ScriptEnemyLogDetail)

  /// Binds the template's "canvas_group" and "text_log" (once per pooled instance).
  void Awake() override;

  /// Shows `str` in `color` and fades the line in. Call once per life, after taking it.
  void SetData(const std::string& str, Color color);
  /// Opacity to 0 at once, then to 1 over 0.1 s.
  void FadeIn();
  /// Opacity to 0 over 0.2 s. The tween is tied to this life of the line; add a completion
  /// to act when the line has faded.
  Tween FadeOut();

  Text* text_log = nullptr;
  CanvasGroup* canvas_group = nullptr;
};
