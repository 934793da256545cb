#pragma once
// A sound played faster or slower, as a tape would: resampled with cubic (Hermite)
// interpolation, which keeps the few-percent shifts an effect gets at each play free of audible
// grit. Plain C++; used when clips are loaded, never while they play.

#include <cstddef>

class PitchShift
{
public:
  /// Frames `frames` of sound become at `ratio` (> 1: higher and shorter).
  static size_t OutputFrames(size_t frames, float ratio);
  /// Writes OutputFrames(frames, ratio) interleaved frames of `channels` into `out`.
  static void Resample(const float* in, size_t frames, int channels, float ratio, float* out);
};
