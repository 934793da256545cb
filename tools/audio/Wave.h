#pragma once
// Basic waveforms by phase (0 … 1), band-limited enough for the short bright sounds of a game.

enum class eWave
{
  TYPE_SINE,
  TYPE_TRIANGLE,
  TYPE_SQUARE,
  TYPE_SAW,
  TYPE_NOISE,
};

class Wave
{
public:
  /// The value of a periodic wave at `phase`; `duty` is the pulse width of the square.
  static float At(eWave wave, float phase, float duty = 0.5f);
  /// A deterministic white-noise sample from a running state.
  static float Noise(unsigned int& state);
};
