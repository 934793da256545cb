/*
 * Fills two tables at start-up: the layout's component factories, keyed by class name, and the
 * window router's entries, keyed by window type. The layout later runs a factory to put the
 * component on its object; a show request later runs an entry, which fetches that component from
 * the window's root and calls its SetData. Both tables must be filled before the screen is built,
 * since WindowManager binds only the windows it finds registered in its Awake.
 */
#include "windows/WindowComponents.h"

#include "platform/layout/Layout.h"
#include "platform/scene/DisplayObject.h"
#include "platform/ui/WindowKeys.h"
#include "windows/CanvasManager.h"
#include "windows/CanvasScreenAutoFix.h"
#include "windows/SafeArea.h"
#include "windows/ScriptRanking.h"
#include "windows/ScriptRankingDetail.h"
#include "windows/ScriptTutorial.h"
#include "windows/ScriptWindowContinue.h"
#include "windows/ScriptWindowHelp.h"
#include "windows/ScriptWindowInputName.h"
#include "windows/ScriptWindowOption.h"
#include "windows/ScriptWindowRanking.h"
#include "windows/ScriptWindowResult.h"
#include "windows/WindowManager.h"

#include <nlohmann/json.hpp>

namespace {
// Suits components that take nothing from the layout file: the property list is empty and the JSON
// is ignored.
template <class T> void RegisterPlain(const char* name)
{
  Layout::RegisterComponent(name, {},
                            [](DisplayObject* o, const nlohmann::json&) -> Component* { return o->AddComponent<T>(); });
}

// The router hands over the window's root; the window's component sits on it.
template <class T> void Open(DisplayObject* window, bool)
{
  // The result is used unchecked, so the layout must put T on the root object itself, not on a
  // child.
  window->GetComponent<T>()->SetData();
}

// Needed beside Open because this window's SetData takes the flag that Open drops.
void OpenRanking(DisplayObject* window, bool result)
{
  window->GetComponent<ScriptWindowRanking>()->SetData(result);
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
  Layout::RegisterComponent("SafeArea", {"column_width"}, [](DisplayObject* o, const nlohmann::json& j) -> Component* {
    auto* safe = o->AddComponent<SafeArea>();
    // A layout without the key gets 0; a value that is not a number makes the JSON library throw.
    safe->column_width = j.value("column_width", 0.0f);
    return safe;
  });
  RegisterPlain<ScriptRanking>("ScriptRanking");
  RegisterPlain<ScriptWindowResult>("ScriptWindowResult");
  RegisterPlain<ScriptWindowContinue>("ScriptWindowContinue");
  RegisterPlain<ScriptWindowInputName>("ScriptWindowInputName");
  RegisterPlain<ScriptWindowHelp>("ScriptWindowHelp");
  RegisterPlain<ScriptWindowOption>("ScriptWindowOption");
  RegisterPlain<ScriptWindowRanking>("ScriptWindowRanking");
  RegisterPlain<ScriptRankingDetail>("ScriptRankingDetail");
  RegisterPlain<ScriptTutorial>("ScriptTutorial");
  RegisterPlain<WindowKeys>("WindowKeys");
  // An entry also makes the window's root mandatory in the layout, because WindowManager requires
  // it by name.
  WindowManager::RegisterWindow(WindowManager::eWindow::TYPE_OPTION, &Open<ScriptWindowOption>);
  WindowManager::RegisterWindow(WindowManager::eWindow::TYPE_HELP, &Open<ScriptWindowHelp>);
  WindowManager::RegisterWindow(WindowManager::eWindow::TYPE_RANKING, &OpenRanking);
  WindowManager::RegisterWindow(WindowManager::eWindow::TYPE_RESULT, &Open<ScriptWindowResult>);
  WindowManager::RegisterWindow(WindowManager::eWindow::TYPE_CONTINUE, &Open<ScriptWindowContinue>);
  WindowManager::RegisterWindow(WindowManager::eWindow::TYPE_INPUT_NAME, &Open<ScriptWindowInputName>);
}
