/*
 * Resamples interleaved float sound by stepping through the input `ratio` frames per output frame
 * and blending the four frames around each position. Resample takes its count from OutputFrames,
 * so a buffer sized by that function fits exactly.
 */
#include "platform/audio/PitchShift.h"

#include <cassert>
#include <cmath>

size_t PitchShift::OutputFrames(size_t frames, float ratio)
{
  assert(ratio > 0.0f && "a pitch ratio is above 0");
  // The last position read stays within the input: 5 frames at ratio 2 give floor(4 / 2) + 1 = 3,
  // read at 0, 2 and 4. Zero is handled first because frames - 1 would wrap around.
  return frames == 0 ? 0 : static_cast<size_t>(std::floor(static_cast<double>(frames - 1) / ratio)) + 1;
}

void PitchShift::Resample(const float* in, size_t frames, int channels, float ratio, float* out)
{
  const size_t count = OutputFrames(frames, ratio);
  const auto at = [&](long long i, int c) {
    // Silence beyond the ends.
    return i < 0 || i >= static_cast<long long>(frames) ? 0.0f : in[static_cast<size_t>(i) * channels + c];
  };
  for (size_t n = 0; n < count; ++n) {
    // Multiplied afresh for each frame, so rounding does not pile up over a long clip.
    const double pos = static_cast<double>(n) * ratio;
    const long long i = static_cast<long long>(pos);
    const float t = static_cast<float>(pos - static_cast<double>(i));
    for (int c = 0; c < channels; ++c) {
      const float y0 = at(i - 1, c), y1 = at(i, c), y2 = at(i + 1, c), y3 = at(i + 2, c);
      const float a = -0.5f * y0 + 1.5f * y1 - 1.5f * y2 + 0.5f * y3;
      const float b = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
      const float d = -0.5f * y0 + 0.5f * y2;
      out[n * channels + c] = ((a * t + b) * t + d) * t + y1;
    }
  }
}
