/*
 * Filters, pads and hands on the player's name. Typed text is filtered at each change of the field
 * and again at confirmation; padding waits for the confirmation, so that it counts what the filter
 * left. SetData clears m_sent and OnNameOk sets it, so one showing sends one name, and the game
 * over resumes only after the closing move. The options window uses the same static helpers, so a
 * change to the name rules reaches both.
 */
#include "windows/ScriptWindowInputName.h"

#include "game/CommonLib.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "online/ServerManager.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/WindowKeys.h"
#include "presentation/AudioManager.h"
#include "presentation/TransformExtension.h"

namespace {
// Length in bytes of the UTF-8 sequence that starts with `c` (1 for a stray byte).
size_t SequenceLength(unsigned char c)
{
  // The high bits of the lead byte give the length: 0xE4 >> 4 is 0xE, so 3. The result is never 0,
  // which keeps the loops below moving.
  return c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
}

// The caller must make sure that i + len stays within `s`. The bytes E4 BD 8F give 0x4000 | 0xF40
// | 0x0F = U+4F4F.
uint32_t DecodeAt(const std::string& s, size_t i, size_t len)
{
  // Without the step through unsigned char, a signed char of 0xE4 would widen to 0xFFFFFFE4.
  const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i + k])); };
  switch (len) {
  case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  case 4: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  default: return b(0);
  }
}

bool IsBreakOrControl(uint32_t cp)
{
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}
} // namespace

void ScriptWindowInputName::Awake()
{
  DisplayObject* root = GetObject();
  image_window = Layout::Require<Image>(root, "image_window");
  text_name = Layout::Require<InputField>(root, "text_name");
  button_name_ok = Layout::Require<Button>(root, "button_name_ok");
  button_name_ok->AddOnClick([this] { OnNameOk(); });
  text_name->on_value_changed = [this](const std::string& value) {
    // Cleaning a clean text changes nothing, so the comparison ends the chain if SetText raises
    // this event again.
    const std::string clean = CleanName(value);
    if (clean != value) {
      text_name->SetText(clean);
    }
  };
  // Enter in the field confirms the name as the button does.
  text_name->on_submit = [this](const std::string&) { OnNameOk(); };
  WindowKeys::Add(root, [this](eKey key) { return key == eKey::TYPE_ENTER ? button_name_ok : nullptr; });
}

void ScriptWindowInputName::OnDestroy()
{
  WindowKeys::Remove(GetObject());
}

bool ScriptWindowInputName::IsShown() const
{
  return GetObject()->IsActiveSelf();
}

std::string ScriptWindowInputName::MakeDefaultName()
{
  return "住人No." + std::to_string(CommonLib::GetRandomRange(100000, 999999, -1));
}

std::string ScriptWindowInputName::CleanName(const std::string& text)
{
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t len = SequenceLength(static_cast<unsigned char>(text[i]));
    if (i + len > text.size()) {
      break; // a cut-off sequence at the end
    }
    if (!IsBreakOrControl(DecodeAt(text, i, len))) {
      out.append(text, i, len);
    }
    i += len;
  }
  return out;
}

int ScriptWindowInputName::CountUtf16(const std::string& text)
{
  int count = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t len = SequenceLength(static_cast<unsigned char>(text[i]));
    count += len == 4 ? 2 : 1;
    i += len;
  }
  return count;
}

std::string ScriptWindowInputName::PadName(const std::string& name)
{
  std::string padded = name;
  // "AB" counts 2 and gets one space in front; an empty name becomes three spaces.
  for (int n = CountUtf16(name); n < NAME_MIN_LENGTH; ++n) {
    padded.insert(padded.begin(), ' ');
  }
  return padded;
}

void ScriptWindowInputName::SetData()
{
  if (IsShown()) {
    return;
  }
  // Without this reset OnNameOk would return at once in every later showing.
  m_sent = false;
  GetObject()->SetActive(true);
  TransformExtension::DOLocalMoveFromToY(image_window->GetObject(), -1000.0f, 0.0f, 0.3f, 0.0f);
  text_name->SetText(MakeDefaultName());
  // Ready for typing: the caret blinks after the default name.
  text_name->Focus();
}

void ScriptWindowInputName::OnNameOk()
{
  if (m_sent || !IsShown()) {
    return;
  }
  m_sent = true;
  AudioManager::Instance->PlaySE("se_ok", 0.0f);
  const std::string name = PadName(CleanName(text_name->GetText()));
  if (ServerManager::Instance != nullptr) {
    ServerManager::Instance->SetName(name);
  } else {
    // Without the online side the name is still the profile's.
    DataManager::Instance->SetPlayerName(name);
  }
  DisplayObject* root = GetObject();
  Tweens::DOLocalMoveY(image_window->GetObject(), 2000.0f, 0.15f).OnComplete([root] {
    // The window is still active while GameOver runs, so IsShown holds until the next line.
    GameManager::Instance->GameOver(false);
    root->SetActive(false);
  });
}
