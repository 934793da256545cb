#pragma once
// Parts that many creatures share: ears, horns, wings, feet and small ornaments. Positions are
// in design units (see CreatureKit); each adds its parts to the kit and records its choices.

#include "art/CreatureKit.h"
#include "art/CreaturePalette.h"

enum class eEars
{
  TYPE_NONE,
  TYPE_CAT,
  TYPE_BUNNY,
  TYPE_ROUND,
  TYPE_FOX,
  TYPE_FLOPPY,
  TYPE_FIN,
  TYPE_MAX,
};

enum class eWings
{
  TYPE_NONE,
  TYPE_FEATHER,
  TYPE_BAT,
  TYPE_BUG,
  TYPE_TINY,
  TYPE_MAX,
};

class Accessories
{
public:
  /// Ears on a head of half width `hw` whose top is at (axis, top).
  static void Ears(CreatureKit& k, eEars type, float top, float hw, int material, int inner_material);
  /// Two horns rising from the head top; `style` 0 … 3 (nubs, curved, straight, antlers).
  static void Horns(CreatureKit& k, int style, float top, float spread, float length, int material);
  /// A pair of wings centred at height y, their roots at ±root from the middle.
  static void Wings(CreatureKit& k, eWings type, float y, float root, float span, int material, int layer = -5);
  /// Two feet at the bottom line `ground`, ±dx from the middle.
  static void Feet(CreatureKit& k, float ground, float dx, float r, int material);
  /// Something on top of the head at (axis, top); `kind` 0 … 7. Returns the kind placed (0 = none).
  static int Topper(CreatureKit& k, int kind, float top, const CreaturePalette& pal);
  /// Number of topper kinds for Topper.
  static constexpr int TOPPER_COUNT = 8;
  /// Picks a topper kind, most often none; crowns are rare (they belong to kings).
  static int RandomTopper(CreatureKit& k);
  /// A glossy window glint on the upper left of a round part (units), painted after the face.
  static void Glint(CreatureKit& k, float x, float y, float size);
  /// A gold crown of half width hw standing on `top`; `points` 3 or 5, with gems.
  static void Crown(CreatureKit& k, float top, float hw, float h, int points);
  /// Chooses and places a face: eyes around (cx, cy) (units), `spread` from the middle to each eye.
  /// `cyclops` allows the one-eyed look; `mouth` false leaves the mouth out (beaks).
  static void Face(CreatureKit& k, float cx, float cy, float spread, const CreaturePalette& pal, bool cyclops,
                   bool mouth = true);
  /// A soft glow of colour c behind the whole figure (bosses).
  static void Aura(CreatureKit& k, const Color& c, float cy, float r);
  /// A small sparkle painted after the face.
  static void Sparkle(CreatureKit& k, float x, float y, const Color& c);
  /// A sprinkle of up to seven sparkles around a boss, off the figure.
  static void Sparkles(CreatureKit& k, int count);
};
