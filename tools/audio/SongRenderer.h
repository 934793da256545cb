#pragma once
// Plays a Song into samples: every note through its instrument, parts mixed with reverb and
// echo, levelled, and folded so that the end runs seamlessly into the beginning.

#include "audio/Song.h"

#include <vector>

class SongRenderer
{
public:
  /// Exactly one loop of `song` at `rate` Hz: notes and echoes that ring past the end are added
  /// to the beginning, so the clip can repeat without a seam.
  static std::vector<float> Render(const Song& song, int rate);

  /// The loudness every track is levelled to before its peaks are rounded off (LUFS).
  static constexpr double TRACK_LUFS = -16.5;
};
