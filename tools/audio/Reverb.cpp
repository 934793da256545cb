/*
 * Six parallel combs build the decaying tail and three all-passes in series thicken it. Every
 * delay line keeps its state between calls, so samples must come in order.
 */
#include "audio/Reverb.h"

Reverb::Reverb(float rate, float size, float damping, int spread) : feedback(0.7f + 0.26f * size), damp(damping)
{
  // Delay lengths of the classic design, scaled from 44.1 kHz.
  static const int COMB[] = {1116, 1188, 1277, 1356, 1422, 1491};
  static const int ALLPASS[] = {556, 441, 341};
  const float k = rate / 44100.0f;
  for (int n : COMB) {
    // At 48 kHz without spread, 1116 becomes 1214 + 1 samples; the extra one keeps the modulo in
    // Process off zero.
    combs.push_back({std::vector<float>(static_cast<size_t>((n + spread) * k) + 1, 0.0f)});
  }
  for (int n : ALLPASS) {
    allpasses.push_back({std::vector<float>(static_cast<size_t>((n + spread) * k) + 1, 0.0f)});
  }
}

float Reverb::Process(float x)
{
  float out = 0;
  for (Line& c : combs) {
    const float y = c.buffer[c.pos];
    c.store = y * (1 - damp) + c.store * damp;
    c.buffer[c.pos] = x + c.store * feedback;
    c.pos = (c.pos + 1) % c.buffer.size();
    out += y;
  }
  out *= 0.15f;
  for (Line& a : allpasses) {
    const float y = a.buffer[a.pos];
    a.buffer[a.pos] = out + y * 0.5f;
    a.pos = (a.pos + 1) % a.buffer.size();
    out = y - out;
  }
  return out;
}
