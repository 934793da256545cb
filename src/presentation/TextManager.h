#pragma once
// The numbers and notes that pop up at a point of the screen and fade away: damage dealt and
// taken, healing, EXP, and short error notes. Each is a label taken from the object pool, put on
// the text layer, animated, and given back to the pool by itself; callers fire and forget.
// Numbers are placed so that a player can read them: each keeps to a place of its own (two never
// overlap, so "4" and "4" never read as "44"), none covers a readout marked KeepOut in the layout,
// the EXP gained in one moment shows as one sum, and when the numbers crowd out all room the
// oldest in the way makes room for the newest.

#include "platform/core/Types.h"
#include "platform/pool/ObjectPool.h"
#include "platform/scene/Manager.h"

#include <string>
#include <vector>

class DisplayObject;
class KeepOut;
class Text;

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

  /// EXP numbers shown within this many seconds of one another are one number, their sum.
  static constexpr float EXP_MERGE_TIME = 0.15f;

private:
  // A floating number and the world rectangle it holds for its whole life, pop and rise included.
  struct Floating
  {
    PoolHandle handle;
    Rect room;
    eTextType type = eTextType::TYPE_ATTACK;
    int value = 0;
    Vec2 asked; // the point it was asked for
    double born = 0.0;
  };

  // Puts the label, whose text is set, at the free place nearest `pos` and returns the room it
  // holds; labels in the way go when there is no free place.
  Rect Place(DisplayObject* object, Text* txt, Vec2 pos, float rise);
  void ForgetReturned();

  std::vector<Floating> m_floating;
  std::vector<KeepOut*> m_keep_out;
  bool m_keep_out_found = false;
  void DeclareShownTexts() const;
};
