/*
 * Edits a line of UTF-8 text with the characters and keys that Input holds for the frame. Input
 * owns the focus; Update compares it with m_was_focused to notice where an edit begins and ends,
 * and runs the end callbacks one time per edit. Changes of the value go through Clean or
 * PopCodePoint, then Redraw shows it with the composition appended, which is not part of the
 * value.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Time.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/ui/Input.h"

#include <algorithm>
#include <cmath>

namespace {
// Removes bytes from the end up to and including the first that is not a continuation byte
// (10xxxxxx). For "é", C3 A9, it drops A9, goes on, drops C3 and stops.
void PopCodePoint(std::string& s)
{
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) {
      break;
    }
  }
}

std::string Clean(const std::string& s, int limit)
{
  std::string out;
  size_t count = 0;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: E2 >> 4 is 0xE, so 3 bytes. A stray continuation byte
    // matches no case and passes as one character.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) {
      break; // a cut-off sequence at the end
    }
    if (c == '\n' || c == '\r') {
      i += 1;
      continue;
    }
    // Tested after line breaks are skipped, so they do not use up the limit.
    if (limit > 0 && count >= static_cast<size_t>(limit)) {
      break;
    }
    out.append(s, i, len);
    ++count;
    i += len;
  }
  return out;
}
} // namespace

void InputField::Awake()
{
  if (DisplayObject* t = GetObject()->Find("text")) {
    m_text = t->GetComponent<Text>();
  }
  if (DisplayObject* p = GetObject()->Find("placeholder")) {
    m_placeholder = p->GetComponent<Text>();
  }
  if (m_text != nullptr) {
    m_text->rich_text = false; // what the player types is shown as typed
  }
  m_caret = GetObject()->Find("caret");
  if (m_caret != nullptr) {
    m_caret->SetActive(false);
  }
  Redraw();
}

void InputField::PlaceCaret(bool focused)
{
  if (m_caret == nullptr) {
    return;
  }
  // The caret starts visible and alternates: 0.7 s after focus it is hidden, at 1.2 s the
  // remainder is 0.2 and it shows again.
  const bool on = focused && std::fmod(Time::GetUnscaledTime() - m_focused_at, 2.0 * CARET_BLINK) < CARET_BLINK;
  if (on != m_caret->IsActiveSelf()) {
    m_caret->SetActive(on);
  }
  if (!on || m_text == nullptr) {
    return;
  }
  // Just after the last character shown, composition included.
  const DisplayObject* label = m_text->GetObject();
  const Rect r = label->GetLocalRect();
  // Text wider than the label keeps the caret at the label's edge.
  const float width = std::min(m_text->GetPreferredSize().x, r.w);
  float x = 0.0f;
  switch (m_text->alignment) {
  case eTextAlign::TYPE_LEFT: x = r.x + width; break;
  case eTextAlign::TYPE_RIGHT: x = r.x + r.w; break;
  default: x = width * 0.5f; break;
  }
  Vec3 p = m_caret->GetLocalPosition();
  p.x = label->GetLocalPosition().x + x + 4.0f;
  m_caret->SetLocalPosition(p);
}

void InputField::SetText(const std::string& value)
{
  text = Clean(value, character_limit);
  Redraw();
}

bool InputField::IsFocused() const
{
  const Input* input = Input::Get();
  return input != nullptr && input->GetFocus() == this;
}

void InputField::Focus()
{
  if (Input* input = Input::Get(); input != nullptr && interactable) {
    input->SetFocus(this);
  }
}

void InputField::OnPointerClick(const PointerEventData&)
{
  Focus();
}

void InputField::Update()
{
  Input* input = Input::Get();
  const bool focused = IsFocused();
  if (!focused) {
    if (m_was_focused) {
      m_was_focused = false;
      m_shown_composition.clear();
      Redraw();
      PlaceCaret(false);
      // The edit's state is reset before the callbacks run. on_submit gets the text as on_end_edit
      // left it.
      const bool submitted = m_submitted;
      m_submitted = false;
      if (on_end_edit) {
        on_end_edit(text);
      }
      if (submitted && on_submit) {
        on_submit(text);
      }
    }
    return;
  }
  if (!m_was_focused) {
    m_focused_at = Time::GetUnscaledTime();
    m_submitted = false;
  }
  m_was_focused = true;
  bool changed = false;
  if (!input->GetTypedText().empty()) {
    const std::string before = text;
    text = Clean(text + input->GetTypedText(), character_limit);
    // Typing at the limit changes nothing and so notifies nobody: with limit 5, "hello" plus "x"
    // is cut back to "hello".
    changed = text != before;
  }
  // While a composition is open, Backspace edits that and must leave the value alone; Enter below
  // is held back likewise.
  if (input->WasKeyPressed(eKey::TYPE_BACKSPACE) && !text.empty() && input->GetComposition().empty()) {
    PopCodePoint(text);
    changed = true;
  }
  if (m_shown_composition != input->GetComposition()) {
    m_shown_composition = input->GetComposition();
    Redraw();
  }
  if (changed) {
    Redraw();
    if (on_value_changed) {
      on_value_changed(text);
    }
  }
  if (input->WasKeyPressed(eKey::TYPE_ENTER) && input->GetComposition().empty()) {
    // The callbacks wait for the next Update, which finds the focus gone and reads this flag.
    m_submitted = true;
    input->SetFocus(nullptr);
  }
  // Asked again, since Enter may just have dropped the focus; the caret then hides in this frame.
  PlaceCaret(IsFocused());
}

void InputField::Redraw()
{
  if (m_text != nullptr) {
    m_text->SetText(text + m_shown_composition);
  }
  if (m_placeholder != nullptr) {
    m_placeholder->GetObject()->SetActive(text.empty() && m_shown_composition.empty());
  }
}
