#pragma once
// Further body plans of the monster families, each a silhouette of its own: stacked and melting
// jellies, cloud towers, tailed spirits and ghost cats, owls, penguins, birds in flight and on long legs, tops and
// spring boxes, round, standing, lying and woolly beasts, flying, long-necked and coiled drakes. Each builder composes
// the whole creature on a kit, like the family builders that call them.

#include "art/CreatureKit.h"
#include "art/CreaturePalette.h"

class CreaturePlans
{
public:
  static void JellyStack(CreatureKit& k, const CreaturePalette& pal);
  static void JellyArms(CreatureKit& k, const CreaturePalette& pal);
  static void JellyPuddle(CreatureKit& k, const CreaturePalette& pal);
  static void CloudTower(CreatureKit& k, const CreaturePalette& pal);
  static void SpiritTail(CreatureKit& k, const CreaturePalette& pal);
  static void GhostCat(CreatureKit& k, const CreaturePalette& pal);
  static void CloudPuff(CreatureKit& k, const CreaturePalette& pal);
  static void Owl(CreatureKit& k, const CreaturePalette& pal);
  static void Penguin(CreatureKit& k, const CreaturePalette& pal);
  static void BirdInFlight(CreatureKit& k, const CreaturePalette& pal);
  static void Wader(CreatureKit& k, const CreaturePalette& pal);
  static void SpinningTop(CreatureKit& k, const CreaturePalette& pal);
  static void SpringBox(CreatureKit& k, const CreaturePalette& pal);
  static void RoundBeast(CreatureKit& k, const CreaturePalette& pal);
  static void StandingBeast(CreatureKit& k, const CreaturePalette& pal);
  static void LyingBeast(CreatureKit& k, const CreaturePalette& pal);
  static void WoollyBeast(CreatureKit& k, const CreaturePalette& pal);
  static void FlyingDrake(CreatureKit& k, const CreaturePalette& pal);
  static void LongNeckDrake(CreatureKit& k, const CreaturePalette& pal);
  static void CoiledDrake(CreatureKit& k, const CreaturePalette& pal);
};
