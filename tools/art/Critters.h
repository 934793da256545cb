#pragma once
// The animal families of the sky: birds, bat-winged balls, sky fish, bugs, small beasts and
// little drakes. Each builder composes one creature on a kit.

#include "art/CreatureKit.h"
#include "art/CreaturePalette.h"

class Critters
{
public:
  static void Bird(CreatureKit& k, const CreaturePalette& pal);
  static void Bat(CreatureKit& k, const CreaturePalette& pal);
  static void Fish(CreatureKit& k, const CreaturePalette& pal);
  static void Bug(CreatureKit& k, const CreaturePalette& pal);
  static void Beast(CreatureKit& k, const CreaturePalette& pal);
  static void Drake(CreatureKit& k, const CreaturePalette& pal);
};
