#pragma once
// Makes the enemy's scene components known to layout files: "EnemyManager" (with the screen's
// other managers; optional fields "material_hit" and "material_normal": "normal", "white" or
// "additive") and "ScriptEnemyLogDetail" (on the EnemyLogDetail template).

class EnemyComponents
{
public:
  /// Call once at start-up, before the screen and the templates are built.
  static void Register();
};
