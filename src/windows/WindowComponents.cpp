#include "windows/WindowComponents.h"

#include "platform/layout/Layout.h"
#include "platform/scene/DisplayObject.h"
#include "windows/CanvasManager.h"
#include "windows/CanvasScreenAutoFix.h"
#include "windows/SafeArea.h"
#include "windows/ScriptRanking.h"
#include "windows/ScriptWindowContinue.h"
#include "windows/ScriptWindowInputName.h"
#include "windows/ScriptWindowResult.h"
#include "windows/WindowManager.h"

#include <nlohmann/json.hpp>

namespace {
template <class T> void RegisterPlain(const char* name)
{
  Layout::RegisterComponent(name, {},
                            [](DisplayObject* o, const nlohmann::json&) -> Component* { return o->AddComponent<T>(); });
}

// The router hands over the window's root; the window's component sits on it.
template <class T> void Open(DisplayObject* window, bool)
{
  window->GetComponent<T>()->SetData();
}
} // namespace

void WindowComponents::Register()
{
  Layout::RegisterComponent("WindowManager", {}, [](DisplayObject* o, const nlohmann::json&) -> Component* {
    return o->AddComponent<WindowManager>();
  });
  Layout::RegisterComponent("CanvasManager", {}, [](DisplayObject* o, const nlohmann::json&) -> Component* {
    return o->AddComponent<CanvasManager>();
  });
  Layout::RegisterComponent("CanvasScreenAutoFix", {}, [](DisplayObject* o, const nlohmann::json&) -> Component* {
    return o->AddComponent<CanvasScreenAutoFix>();
  });
  Layout::RegisterComponent("SafeArea", {}, [](DisplayObject* o, const nlohmann::json&) -> Component* {
    return o->AddComponent<SafeArea>();
  });
  RegisterPlain<ScriptRanking>("ScriptRanking");
  RegisterPlain<ScriptWindowResult>("ScriptWindowResult");
  RegisterPlain<ScriptWindowContinue>("ScriptWindowContinue");
  RegisterPlain<ScriptWindowInputName>("ScriptWindowInputName");
  WindowManager::RegisterWindow(WindowManager::eWindow::TYPE_RESULT, &Open<ScriptWindowResult>);
  WindowManager::RegisterWindow(WindowManager::eWindow::TYPE_CONTINUE, &Open<ScriptWindowContinue>);
  WindowManager::RegisterWindow(WindowManager::eWindow::TYPE_INPUT_NAME, &Open<ScriptWindowInputName>);
}
