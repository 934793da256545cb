#pragma once
// A second-order filter (RBJ cookbook) for shaping synthesised sounds.

enum class eFilter
{
  TYPE_LOWPASS,
  TYPE_HIGHPASS,
  TYPE_BANDPASS,
};

class Biquad
{
public:
  Biquad() = default;
  /// A filter of the given kind at `cutoff` Hz with resonance q, for `rate` samples per second.
  Biquad(eFilter type, float cutoff, float q, float rate);

  /// Changes the cutoff (for sweeps); keeps the filter's memory so there is no click.
  void Set(eFilter type, float cutoff, float q, float rate);
  /// Filters one sample.
  float Process(float x);

private:
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};
