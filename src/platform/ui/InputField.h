#pragma once
// A single-line text field. A click focuses it and opens the platform's text input (with IME
// composition shown after the text); typing, pasting and backspace edit it; Enter or a press
// elsewhere ends editing. Line breaks never enter it. The child "text" (a Text) shows the value,
// the child "placeholder" (a Text) shows while the value is empty, and the child "caret" (any
// object, when there is one) blinks at the end of the text while the field is being typed in.

#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

#include <functional>
#include <string>

class Text;

class InputField : public Component, public PointerHandler
{
public:
  SORANO_COMPONENT(InputField)

  void Awake() override;
  void Update() override;

  const std::string& GetText() const { return text; }
  /// Sets the value (line breaks removed, cut to the character limit) without notifying.
  void SetText(const std::string& value);
  bool IsFocused() const;
  void Focus();

  void OnPointerClick(const PointerEventData& data) override;

  std::string text;
  int character_limit = 0; ///< in characters (code points); 0 = no limit
  bool interactable = true;
  std::function<void(const std::string&)> on_value_changed;
  std::function<void(const std::string&)> on_end_edit;
  /// Enter ended the edit (after on_end_edit): the player confirms what was typed.
  std::function<void(const std::string&)> on_submit;

  /// Seconds of real time the caret is shown, then hidden, while typing.
  static constexpr double CARET_BLINK = 0.5;

private:
  void Redraw();
  void PlaceCaret(bool focused);

  Text* m_text = nullptr;
  Text* m_placeholder = nullptr;
  DisplayObject* m_caret = nullptr;
  double m_focused_at = 0.0; // real time the typing began: the caret blinks from there
  bool m_submitted = false;  // Enter ended the edit under way
  bool m_was_focused = false;
  std::string m_shown_composition;
};
