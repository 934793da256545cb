/*
 * Gives Layout a factory for the name of each component, so that a layout file can ask for a
 * component by that name. RegisterAll makes no component itself: a factory adds one to the object
 * it is handed when it is called. Plain components share one template, while those that need
 * settings or layout values have a lambda of their own. The registrations have to be in place
 * before a layout that uses the names is built.
 */
#include "app/GameComponents.h"

#include "app/DesktopControls.h"
#include "app/DeveloperKeys.h"
#include "app/GameSettings.h"
#include "app/PauseOverlay.h"
#include "app/ReplayWatch.h"
#include "app/SaveNotice.h"
#include "enemy/EnemyComponents.h"
#include "game/BallManager.h"
#include "game/DataManager.h"
#include "game/GameManager.h"
#include "game/ItemManager.h"
#include "game/ScriptBall.h"
#include "game/ScriptEnemyShot.h"
#include "game/ScriptShot.h"
#include "online/BackendLogin.h"
#include "online/ServerManager.h"
#include "platform/layout/Layout.h"
#include "platform/scene/DisplayObject.h"

#include "presentation/PresentationComponents.h"
#include "save/SaveManager.h"
#include "services/AdmobManager.h"
#include "services/SocialManager.h"
#include "windows/WindowComponents.h"
#include <nlohmann/json.hpp>

namespace {
// For a component that is built without arguments and takes nothing from the layout: the factory
// ignores its JSON. The name is passed separately from T, so the two must be kept in step by hand,
// and renaming one here also means changing the layout files.
template <class T> void RegisterPlain(const char* name)
{
  Layout::RegisterComponent(name, {},
                            [](DisplayObject* o, const nlohmann::json&) -> Component* { return o->AddComponent<T>(); });
}
} // namespace

void GameComponents::RegisterAll(const GameSettings& settings)
{
  RegisterPlain<SaveManager>("SaveManager");
  RegisterPlain<DataManager>("DataManager");
  // The captures copy the two parts of the settings, so the factory keeps no reference to
  // `settings` and can still be called after the caller's value is gone.
  Layout::RegisterComponent("ServerManager", {},
                            [online = settings.online,
                             transport = settings.transport](DisplayObject* o, const nlohmann::json&) -> Component* {
                              return o->AddComponent<ServerManager>(online, transport);
                            });
  RegisterPlain<BackendLogin>("BackendLogin");
  RegisterPlain<GameManager>("GameManager");
  RegisterPlain<BallManager>("BallManager");
  RegisterPlain<ItemManager>("ItemManager");
  RegisterPlain<ScriptBall>("ScriptBall");
  RegisterPlain<ScriptShot>("ScriptShot");
  RegisterPlain<ScriptEnemyShot>("ScriptEnemyShot");
  RegisterPlain<DeveloperKeys>("DeveloperKeys");
  RegisterPlain<SaveNotice>("SaveNotice");
  Layout::RegisterComponent(
      "AdmobManager", {},
      [ads = settings.ads, provider = settings.ad_provider](DisplayObject* o, const nlohmann::json&) -> Component* {
        return o->AddComponent<AdmobManager>(ads, provider);
      });
  Layout::RegisterComponent(
      "SocialManager", {},
      [links = settings.links, sheet = settings.share_sheet](DisplayObject* o, const nlohmann::json&) -> Component* {
        return o->AddComponent<SocialManager>(links, sheet);
      });
  RegisterPlain<DesktopControls>("DesktopControls");
  RegisterPlain<PauseOverlay>("PauseOverlay");
  Layout::RegisterComponent("ReplayWatch", {},
                            [program = settings.replay_program](DisplayObject* o, const nlohmann::json&) -> Component* {
                              return o->AddComponent<ReplayWatch>(program);
                            });
  // A layout that leaves the key out gets false, and the button then answers Escape outside a run
  // as well; a value that is not a boolean makes the JSON library throw.
  Layout::RegisterComponent("EscapeButton", {"only_in_play"},
                            [](DisplayObject* o, const nlohmann::json& j) -> Component* {
                              auto* mark = o->AddComponent<EscapeButton>();
                              mark->only_in_play = j.value("only_in_play", false);
                              return mark;
                            });
  PresentationComponents::Register();
  WindowComponents::Register();
  EnemyComponents::Register();
}
