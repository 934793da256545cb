#pragma once
// Writes a looping piece from a track style: two themes of eight bars over their chord
// progressions in a song form (A B A, A A B A …) long enough for forty seconds, a melody built
// from a repeated motif, and the chords, bass line and drums of the style. Deterministic.

#include "audio/Song.h"
#include "audio/TrackStyle.h"

class Composer
{
public:
  /// The piece for `style`; its loop lasts at least `min_seconds`.
  static Song Compose(const TrackStyle& style, float min_seconds);
};
