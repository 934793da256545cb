#pragma once
// Asks a new player, at the first game over of a profile without a name, for the name shown on
// the online boards, offering a ready-made default. Confirming stores the name, sends it to the
// backend and lets the game over go on to the result window. There is no cancel.
//
// Layout, below the window's root: "image_window" (the panel), "text_name" (an InputField whose
// character limit the layout sets) and "button_name_ok".

#include "platform/scene/Component.h"

#include <string>

class Button;
class Image;
class InputField;

class ScriptWindowInputName : public Component
{
public:
  SORANO_COMPONENT(ScriptWindowInputName)

  static constexpr int NAME_MIN_LENGTH = 3; ///< in UTF-16 code units, as the boards count

  /// Binds the layout and wires the confirm button and the field's filter.
  void Awake() override;
  void OnDestroy() override;

  /// Opens the window with a new default name, the field ready for typing. Ignored while the
  /// window is shown.
  void SetData();
  /// The confirm button, or Enter in the field: stores and sends the name once, then closes;
  /// further presses during the closing move do nothing.
  void OnNameOk();

  bool IsShown() const;

  /// "住人No." followed by six random digits (100000 … 999999).
  static std::string MakeDefaultName();
  /// `text` without control characters (NUL, tabs, line breaks, DEL, the C1 set) and without the
  /// Unicode line and paragraph separators: what a single-line name may hold.
  static std::string CleanName(const std::string& text);
  /// `name` with spaces put in front until it is at least three UTF-16 code units long.
  static std::string PadName(const std::string& name);
  /// Length of UTF-8 `text` in UTF-16 code units (a character beyond U+FFFF counts two).
  static int CountUtf16(const std::string& text);

  Image* image_window = nullptr;
  InputField* text_name = nullptr;
  Button* button_name_ok = nullptr;

private:
  bool m_sent = false; // the name of this showing went out; the window is closing
};
