#pragma once
// The round, soft families of the sky: jellies, cloud puffs, ghosts and wisps, star and crystal
// folk, floating plants, and balloons and toys. Each builder composes one creature on a kit.

#include "art/CreatureKit.h"
#include "art/CreaturePalette.h"

class SoftCreatures
{
public:
  static void Jelly(CreatureKit& k, const CreaturePalette& pal);
  static void Cloud(CreatureKit& k, const CreaturePalette& pal);
  static void Ghost(CreatureKit& k, const CreaturePalette& pal);
  static void Star(CreatureKit& k, const CreaturePalette& pal);
  static void Plant(CreatureKit& k, const CreaturePalette& pal);
  static void Toy(CreatureKit& k, const CreaturePalette& pal);
};
