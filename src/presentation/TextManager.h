#pragma once
// The numbers and notes that pop up at a point of the screen and fade away: damage dealt and
// taken, healing, EXP, and short error notes. Each is a label taken from the object pool, put on
// the text layer, animated, and given back to the pool by itself; callers fire and forget, and
// any number of them may float at once. Stateless apart from the single instance.

#include "platform/core/Types.h"
#include "platform/scene/Manager.h"

#include <string>

class DisplayObject;

class TextManager : public Manager<TextManager>
{
public:
  SORANO_COMPONENT(TextManager)

  /// The style of a floating number.
  enum class eTextType
  {
    TYPE_ATTACK = 0, ///< damage of a player shot; the value (1 … 10) picks size and colour
    TYPE_DAMAGE = 1, ///< damage to the player, passed negated
    TYPE_HEAL = 2,
    TYPE_EXP = 3,
    TYPE_POWER = 4,
  };

  /// Registers the single instance, binds the text layer, and declares every style's sizes and
  /// characters (Engine::GetTextAhead), so that a number shown in play opens no font size.
  void Awake() override;

  /// Floats `val` at the world point `pos` in the style of `text_type`. Needs the object pool
  /// templates TextBlack and TextWhite and the screen's text layer.
  void SetText(int val, Vec2 pos, eTextType text_type);
  /// Floats the grey note `str` at the world point `pos` (template TextError) on the note layer,
  /// over every window: a note answers a press on a window's button.
  void SetTextError(const std::string& str, Vec2 pos);

  /// The screen's layer for floating texts ("canvas_text"), bound at Awake.
  DisplayObject* text_layer = nullptr;
  /// The screen's layer for notes ("canvas_note"), drawn over the windows, bound at Awake.
  DisplayObject* note_layer = nullptr;

private:
  void DeclareShownTexts() const;
};
