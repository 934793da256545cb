#pragma once
// The bosses that guard every fifth floor: larger sprites with more detail, crowns, auras and
// grand wings. Each builder composes one boss on an 80-pixel kit (in the same 48-unit design
// space as the monsters).

#include "art/CreatureKit.h"
#include "art/CreaturePalette.h"

class BossCreatures
{
public:
  static void Dragon(CreatureKit& k, const CreaturePalette& pal);
  static void Storm(CreatureKit& k, const CreaturePalette& pal);
  static void Golem(CreatureKit& k, const CreaturePalette& pal);
  static void King(CreatureKit& k, const CreaturePalette& pal);
  static void GreatBird(CreatureKit& k, const CreaturePalette& pal);
  static void Serpent(CreatureKit& k, const CreaturePalette& pal);
  static void Mage(CreatureKit& k, const CreaturePalette& pal);
  static void Celestial(CreatureKit& k, const CreaturePalette& pal);
  static void Mecha(CreatureKit& k, const CreaturePalette& pal);
};
