/*
 * Filters a sound one sample at a time: the constructor and Set turn cutoff, q and rate into
 * coefficients, which Process applies to the last two inputs and outputs.
 */
#include "audio/Biquad.h"

#include <algorithm>
#include <cmath>

Biquad::Biquad(eFilter type, float cutoff, float q, float rate)
{
  Set(type, cutoff, q, rate);
}

void Biquad::Set(eFilter type, float cutoff, float q, float rate)
{
  // Staying below half the rate keeps w under pi, so alpha stays positive.
  cutoff = std::clamp(cutoff, 10.0f, rate * 0.45f);
  const float w = 2.0f * 3.14159265f * cutoff / rate;
  const float cw = std::cos(w), sw = std::sin(w);
  const float alpha = sw / (2.0f * std::max(q, 0.05f));
  float n0, n1, n2;
  switch (type) {
  case eFilter::TYPE_HIGHPASS: n0 = (1 + cw) / 2, n1 = -(1 + cw), n2 = (1 + cw) / 2; break;
  case eFilter::TYPE_BANDPASS: n0 = alpha, n1 = 0, n2 = -alpha; break;
  default: n0 = (1 - cw) / 2, n1 = 1 - cw, n2 = (1 - cw) / 2; break;
  }
  const float d0 = 1 + alpha;
  b0 = n0 / d0, b1 = n1 / d0, b2 = n2 / d0;
  a1 = -2 * cw / d0, a2 = (1 - alpha) / d0;
}

float Biquad::Process(float x)
{
  const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
  x2 = x1, x1 = x;
  y2 = y1, y1 = y;
  return y;
}
