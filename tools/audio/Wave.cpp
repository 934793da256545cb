/*
 * Computes single samples and keeps no state: the caller advances the phase or holds the noise
 * state.
 */
#include "audio/Wave.h"

#include <cmath>

float Wave::At(eWave wave, float phase, float duty)
{
  phase -= std::floor(phase);
  switch (wave) {
  case eWave::TYPE_SINE: return std::sin(phase * 6.2831853f);
  case eWave::TYPE_TRIANGLE: return phase < 0.5f ? phase * 4 - 1 : 3 - phase * 4;
  case eWave::TYPE_SQUARE: return phase < duty ? 0.8f : -0.8f;
  case eWave::TYPE_SAW: return phase * 2 - 1;
  default: return 0;
  }
}

float Wave::Noise(unsigned int& state)
{
  state = state * 1664525u + 1013904223u;
  // The upper 24 bits map to −1 … just under 1.
  return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
}
