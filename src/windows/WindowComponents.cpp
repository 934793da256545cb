#include "windows/WindowComponents.h"

#include "platform/layout/Layout.h"
#include "platform/scene/DisplayObject.h"
#include "windows/CanvasManager.h"
#include "windows/CanvasScreenAutoFix.h"
#include "windows/SafeArea.h"
#include "windows/WindowManager.h"

#include <nlohmann/json.hpp>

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
}
