#pragma once
// A small room reverb (parallel combs into all-passes) that gives the synthesised music air.

#include <cstddef>
#include <vector>

class Reverb
{
public:
  /// A reverb for `rate` samples per second; `size` 0 … 1 (room size), `damp` 0 … 1. `spread`
  /// lengthens every delay by that many samples (at 44.1 kHz): the right channel's reverb is the
  /// left one's with a spread, so the two decorrelate into a wide room.
  Reverb(float rate, float size, float damp, int spread = 0);

  /// The wet signal for one input sample.
  float Process(float x);

private:
  struct Line
  {
    std::vector<float> buffer;
    size_t pos = 0;
    float store = 0;
  };
  std::vector<Line> combs, allpasses;
  float feedback, damp;
};
