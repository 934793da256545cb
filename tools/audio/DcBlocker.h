#pragma once
// Takes the constant offset out of a rendered sound: a one-pole high pass at a few hertz (far
// below anything a speaker plays) that follows the signal's slow drift, then whatever mean is
// left. An offset wastes headroom and thumps every time a clip starts or stops.

#include <vector>

class DcBlocker
{
public:
  /// The corner of the high pass, in Hz.
  static constexpr float CORNER_HZ = 5.0f;

  /// A clip heard once: filtered from silence, its ends faded to rest again, then its remaining
  /// mean taken out under its own envelope, so that the silent ends stay silent.
  static void Clip(std::vector<float>& samples, int rate);
  /// A loop: filtered with the state its own end leaves (so the seam stays whole), then its mean
  /// taken out, which a loop repeats exactly.
  static void Loop(std::vector<float>& samples, int rate);
};
