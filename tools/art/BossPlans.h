#pragma once
// Further body plans of the boss families, each its own silhouette: the three-headed dragon,
// the armoured king, the floating lich, the seer on her cushion, the tornado, the drumming
// thundercloud, the two-headed serpent and the two-headed eagle. Each composes the whole boss on an 80-pixel kit, like
// the family builders that call them.

#include "art/CreatureKit.h"
#include "art/CreaturePalette.h"

class BossPlans
{
public:
  static void Hydra(CreatureKit& k, const CreaturePalette& pal);
  static void ArmouredKing(CreatureKit& k, const CreaturePalette& pal);
  static void Lich(CreatureKit& k, const CreaturePalette& pal);
  static void Tornado(CreatureKit& k, const CreaturePalette& pal);
  static void ThunderDrums(CreatureKit& k, const CreaturePalette& pal);
  static void Seer(CreatureKit& k, const CreaturePalette& pal);
  static void TwinSerpent(CreatureKit& k, const CreaturePalette& pal);
  static void TwinEagle(CreatureKit& k, const CreaturePalette& pal);
};
