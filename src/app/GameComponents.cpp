#include "app/GameComponents.h"

#include "app/DeveloperKeys.h"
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

namespace {
template <class T> void RegisterPlain(const char* name)
{
  Layout::RegisterComponent(name, {},
                            [](DisplayObject* o, const nlohmann::json&) -> Component* { return o->AddComponent<T>(); });
}
} // namespace

void GameComponents::RegisterAll()
{
  RegisterPlain<SaveManager>("SaveManager");
  RegisterPlain<DataManager>("DataManager");
  RegisterPlain<ServerManager>("ServerManager");
  RegisterPlain<BackendLogin>("BackendLogin");
  RegisterPlain<GameManager>("GameManager");
  RegisterPlain<BallManager>("BallManager");
  RegisterPlain<ItemManager>("ItemManager");
  RegisterPlain<ScriptBall>("ScriptBall");
  RegisterPlain<ScriptShot>("ScriptShot");
  RegisterPlain<ScriptEnemyShot>("ScriptEnemyShot");
  RegisterPlain<DeveloperKeys>("DeveloperKeys");
  RegisterPlain<SaveNotice>("SaveNotice");
  RegisterPlain<AdmobManager>("AdmobManager");
  RegisterPlain<SocialManager>("SocialManager");
  PresentationComponents::Register();
  WindowComponents::Register();
  EnemyComponents::Register();
}
