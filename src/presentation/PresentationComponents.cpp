/*
 * Gives the layout system one factory per presentation component, each adding its component to the
 * object being built and returning it.
 */
#include "presentation/PresentationComponents.h"

#include "platform/layout/Layout.h"
#include "platform/scene/DisplayObject.h"
#include "presentation/AudioManager.h"
#include "presentation/KeepOut.h"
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
  Layout::RegisterComponent("KeepOut", {"hold_inside"}, [](DisplayObject* o, const nlohmann::json& j) -> Component* {
    auto* mark = o->AddComponent<KeepOut>();
    // A layout entry without the key gets false, which makes the object a readout that numbers
    // always leave.
    mark->hold_inside = j.value("hold_inside", false);
    return mark;
  });
}
