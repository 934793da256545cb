#pragma once
// The colours of one creature: a main body colour and the colours that go with it.

#include "common/Color.h"
#include "common/Rng.h"

struct CreaturePalette
{
  Color body;   // main colour
  Color belly;  // a lighter patch colour of the same family
  Color accent; // a contrasting colour for crests, wings, spots
  Color horn;   // horns, claws, beaks
  Color iris;
  Color blush;

  /// A cheerful palette around hue `hue` (degrees); `pale` for cloud-like, whitish bodies.
  static CreaturePalette Make(Rng& rng, float hue, bool pale = false);
  /// A random hue with the sky world's favourites (pinks, blues, mints, lemons) more likely.
  static float RandomHue(Rng& rng);
};
