#pragma once
// Plays a Song into stereo samples: every note through its instrument, each part placed across
// the stereo field, mixed with a wide reverb and echo, levelled, and folded so that the end runs
// seamlessly into the beginning.

#include "audio/Song.h"

#include <vector>

struct StereoSamples
{
  std::vector<float> left, right;
};

class SongRenderer
{
public:
  /// Exactly one loop of `song` at `rate` Hz: notes and echoes that ring past the end are added
  /// to the beginning, so the clip can repeat without a seam. No constant offset in either
  /// channel.
  static StereoSamples Render(const Song& song, int rate);

  /// The loudness every track is levelled to before its peaks are rounded off (LUFS).
  static constexpr double TRACK_LUFS = -11.0;
};
