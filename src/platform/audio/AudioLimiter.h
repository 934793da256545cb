#pragma once
// The last step of the mix: a look-ahead peak limiter that keeps the summed output of the music
// and every sound inside full scale however many play at once. The mixer sums in floating point
// with no ceiling; this brings each stereo frame under the threshold by a gain that falls ahead
// of a peak (over LOOKAHEAD frames, so the wave is never bent, only turned down) and recovers
// smoothly after it. A hard ceiling behind it catches rounding.
//
// Plain C++ with fixed buffers: no allocation after construction, a few operations per sample.
// Runs wherever the mixer calls it (the sound card's thread on the desktop, the page's audio
// callback in a browser); one limiter per output.

#include <array>
#include <cstddef>

class AudioLimiter
{
public:
  /// Frames the output is delayed by, the time the gain has to fall before a peak (about 1.5 ms
  /// at 44.1 kHz).
  static constexpr int LOOKAHEAD = 64;
  static constexpr int MAX_CHANNELS = 2;
  /// The level peaks are held to (−1 dBFS).
  static constexpr float THRESHOLD = 0.891f;

  /// A limiter for `rate` frames per second; `release_seconds` is how long the gain takes to
  /// come most of the way back after a peak.
  explicit AudioLimiter(int rate = 44100, float release_seconds = 0.08f);

  /// Limits `frames` interleaved frames of `channels` (1 or 2) in place.
  void Process(float* samples, int frames, int channels);
  /// Forgets the signal (a fresh start after the output reopens).
  void Reset();

  /// The gain applied to the frame last written, 0 … 1 (1: nothing limited).
  float GetGain() const { return m_gain; }

private:
  static constexpr int RING = LOOKAHEAD + 1;

  float m_release = 0.0f; // per-frame recovery factor towards 1
  // The delayed frames.
  std::array<float, LOOKAHEAD * MAX_CHANNELS> m_delay{};
  int m_pos = 0;
  // Sliding minimum of the required gain over the look-ahead window: a queue of (frame, gain)
  // whose gains rise from front to back.
  std::array<float, RING> m_min_gain{};
  std::array<long long, RING> m_min_frame{};
  int m_min_head = 0, m_min_size = 0;
  // The held gain after release, then its running mean over the window (the fall's ramp).
  float m_held = 1.0f;
  std::array<float, LOOKAHEAD> m_ramp{};
  int m_ramp_pos = 0;
  double m_ramp_sum = LOOKAHEAD;
  float m_gain = 1.0f;
  long long m_frame = 0;
};
