/*
 * Registers one factory for each manager; when a layout names it, the factory adds a new component
 * to the given object and ignores the JSON passed along.
 */
#include "presentation/PresentationComponents.h"

#include "platform/layout/Layout.h"
#include "platform/scene/DisplayObject.h"
#include "presentation/AudioManager.h"
#include "presentation/TextManager.h"

#include <nlohmann/json.hpp>

void PresentationComponents::Register()
{
  Layout::RegisterComponent("AudioManager", {}, [](DisplayObject* o, const nlohmann::json&) -> Component* {
    return o->AddComponent<AudioManager>();
  });
  Layout::RegisterComponent("TextManager", {}, [](DisplayObject* o, const nlohmann::json&) -> Component* {
    return o->AddComponent<TextManager>();
  });
}
