/*
 * Routes show requests to windows through a table of plain function pointers indexed by window
 * type. Awake finds the root of each registered window, hides it and keeps it in the matching
 * field; Show then passes that root to the window's entry. A window can be shown only when it has
 * both an entry and a root, so registration has to come before Awake. The result window takes a
 * longer way, through a timed overlay flash.
 */
#include "windows/WindowManager.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TextAhead.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "presentation/ImageExtension.h"
#include "windows/ScriptWindowResult.h"

#include <cassert>

namespace {
constexpr float RESULT_FLASH_TIME = 0.5f;

// Guards the table lookups in debug builds only; TYPE_MAX is a count and is rejected too.
int Index(WindowManager::eWindow type)
{
  const int i = static_cast<int>(type);
  assert(i >= 0 && i < static_cast<int>(WindowManager::eWindow::TYPE_MAX) && "one of the six windows");
  return i;
}
} // namespace

// A second call for the same type replaces the entry. One made after Awake for a window not bound
// there leaves its root null, so CanShow stays false.
void WindowManager::RegisterWindow(eWindow type, SetDataEntry entry)
{
  s_entries[Index(type)] = entry;
}

const char* WindowManager::GetWindowName(eWindow type)
{
  // Must keep the order of eWindow: TYPE_RANKING is 3 and so picks "window_ranking".
  static const char* const NAMES[] = {"window_result",  "window_continue", "window_option",
                                      "window_ranking", "window_help",     "window_input_name"};
  return NAMES[Index(type)];
}

// Returns a reference to the field so that Awake can store the root through it. The order here
// must match eWindow as well.
DisplayObject*& WindowManager::GetWindowRoot(eWindow type)
{
  DisplayObject** roots[] = {&window_result,  &window_continue, &window_option,
                             &window_ranking, &window_help,     &window_input_name};
  return *roots[Index(type)];
}

DisplayObject* WindowManager::GetWindowRoot(eWindow type) const
{
  // The cast only reuses the table above; the pointer is copied out and no field changes.
  return const_cast<WindowManager*>(this)->GetWindowRoot(type);
}

void WindowManager::Awake()
{
  if (!RegisterInstance()) {
    return;
  }
  RunWindows::PlugIn(this);
  DisplayObject* screen = Layout::GetScreenRoot();
  image_alpha = Layout::Require<Image>(screen, "image_alpha");
  for (int i = 0; i < static_cast<int>(eWindow::TYPE_MAX); ++i) {
    const auto type = static_cast<eWindow>(i);
    // The root of a skipped window stays null and its name need not exist in the layout.
    if (s_entries[i] == nullptr) {
      continue;
    }
    DisplayObject*& root = GetWindowRoot(type);
    root = Layout::RequireObject(screen, GetWindowName(type));
    root->SetActive(false);
  }
  if (CanShow(eWindow::TYPE_OPTION)) {
    Layout::Require<Button>(screen, "button_option")->AddOnClick([this] { ShowOption(); });
  }
  DeclareShownTexts();
}

void WindowManager::DeclareShownTexts() const
{
  // The continue and name windows open on a frame that has much else to do (the defeat's
  // screenshot, the save): what they show is prepared on the title. The result window declares
  // its own.
  Engine* engine = Engine::Get();
  if (engine == nullptr) {
    return;
  }
  std::vector<ShownText> texts;
  if (window_continue != nullptr) {
    texts.push_back({.object = window_continue, .under = true});
  }
  if (window_input_name != nullptr) {
    texts.push_back({.object = window_input_name, .under = true});
    if (const DisplayObject* field = window_input_name->FindDeep("text_name")) {
      texts.push_back({.object = field, .under = true, .characters = "住人No."}); // the name offered first
    }
  }
  engine->GetTextAhead().Declare(std::move(texts));
}

bool WindowManager::CanShow(eWindow type) const
{
  return s_entries[Index(type)] != nullptr && GetWindowRoot(type) != nullptr;
}

void WindowManager::Show(eWindow type, bool result)
{
  if (!CanShow(type)) {
    // The request is dropped, not kept for later.
    Log::Warning(std::string("ウィンドウ \"") + GetWindowName(type) + "\" はまだ登録されていません");
    return;
  }
  s_entries[Index(type)](GetWindowRoot(type), result);
}

void WindowManager::ShowResult()
{
  ShowAlpla(RESULT_FLASH_TIME);
  // The delay equals the fade-in, so the window appears under a fully opaque overlay at 0.5 s and
  // is uncovered by 1.0 s. The call is bound to this object because the lambda uses it.
  Tweens::DelayedCall(RESULT_FLASH_TIME, [this] { Show(eWindow::TYPE_RESULT, false); }).BindLife(GetObject());
}

void WindowManager::ShowContine()
{
  Show(eWindow::TYPE_CONTINUE, false);
}

void WindowManager::ShowOption()
{
  Show(eWindow::TYPE_OPTION, false);
}

void WindowManager::ShowRanking(bool result)
{
  Show(eWindow::TYPE_RANKING, result);
}

void WindowManager::ShowHelp()
{
  Show(eWindow::TYPE_HELP, false);
}

void WindowManager::ShowInputName()
{
  Show(eWindow::TYPE_INPUT_NAME, false);
}

void WindowManager::ShowAlpla(float time)
{
  DisplayObject* overlay = image_alpha->GetObject();
  overlay->SetActive(true);
  image_alpha->SetAlpha(0.0f);
  // Two yoyo loops run 0 to 1 and back, so the overlay is hidden after twice `time`.
  Tweens::DOFade(image_alpha, 1.0f, time)
      .SetEase(eEase::TYPE_LINEAR)
      .SetLoops(2, eLoopType::TYPE_YOYO)
      .OnComplete([overlay] { overlay->SetActive(false); });
}
