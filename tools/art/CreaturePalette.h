#pragma once
// The colours of one creature: a main body colour and the colours that go with it.

#include "common/Color.h"
#include "common/Rng.h"

// The range a palette's main colour is drawn from.
enum class eTone
{
  TYPE_FREE,  // the palette's own cheerful range
  TYPE_PALE,  // whitish: snow, clouds, silver
  TYPE_DARK,  // night, shadow, black
  TYPE_VIVID, // strongly coloured: crimson, gold
  TYPE_EARTH, // browns of fur, wood and stone
  TYPE_GREY,  // mice, koalas, steel
};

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
  /// The same in the tone a creature's name asks for.
  static CreaturePalette Make(Rng& rng, float hue, eTone tone);
  /// A random hue with the sky world's favourites (pinks, blues, mints, lemons) more likely.
  static float RandomHue(Rng& rng);
};
