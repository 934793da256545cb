#include "presentation/PresentationComponents.h"

#include "platform/DisplayObject.h"
#include "platform/Layout.h"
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
