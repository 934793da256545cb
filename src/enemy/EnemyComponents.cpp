/*
 * Teaches the layout loader to build the enemy components by name. Each builder adds its component
 * to the object it is given and returns it, filling in fields from the layout's JSON where there
 * are some.
 */
#include "enemy/EnemyComponents.h"

#include "enemy/EnemyManager.h"
#include "enemy/ScriptEnemyLogDetail.h"
#include "platform/layout/Layout.h"
#include "platform/scene/DisplayObject.h"

#include <nlohmann/json.hpp>

namespace {
// A missing key keeps the fallback, but a misspelt name throws, so the mistake shows at load
// instead of as a wrong look in play.
eMaterial ReadMaterial(const nlohmann::json& fields, const char* key, eMaterial fallback)
{
  auto it = fields.find(key);
  if (it == fields.end()) {
    return fallback;
  }
  const std::string name = it->get<std::string>();
  if (name == "normal") {
    return eMaterial::TYPE_NORMAL;
  }
  if (name == "white") {
    return eMaterial::TYPE_WHITE;
  }
  if (name == "additive") {
    return eMaterial::TYPE_ADDITIVE;
  }
  throw LayoutError(std::string(key) + ": unknown material \"" + name + "\"");
}
} // namespace

void EnemyComponents::Register()
{
  Layout::RegisterComponent("EnemyManager", {"material_hit", "material_normal"},
                            [](DisplayObject* o, const nlohmann::json& f) -> Component* {
                              auto* c = o->AddComponent<EnemyManager>();
                              // The current value is passed as the fallback, so a layout without
                              // the key keeps the component's own default.
                              c->material_hit = ReadMaterial(f, "material_hit", c->material_hit);
                              c->material_normal = ReadMaterial(f, "material_normal", c->material_normal);
                              return c;
                            });
  Layout::RegisterComponent("ScriptEnemyLogDetail", {}, [](DisplayObject* o, const nlohmann::json&) -> Component* {
    return o->AddComponent<ScriptEnemyLogDetail>();
  });
}
