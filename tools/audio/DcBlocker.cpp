#include "audio/DcBlocker.h"

#include <algorithm>
#include <cmath>

namespace {

struct Pole
{
  float r;
  float x1 = 0, y1 = 0;

  explicit Pole(int rate) : r(1.0f - 6.2831853f * DcBlocker::CORNER_HZ / static_cast<float>(rate)) {}

  float Step(float x)
  {
    const float y = x - x1 + r * y1;
    x1 = x;
    y1 = y;
    return y;
  }
};

double Mean(const std::vector<float>& samples)
{
  double sum = 0;
  for (float v : samples) {
    sum += v;
  }
  return samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
}

} // namespace

void DcBlocker::Clip(std::vector<float>& samples, int rate)
{
  if (samples.empty() || rate <= 0) {
    return;
  }
  Pole pole(rate);
  for (float& v : samples) {
    v = pole.Step(v);
  }
  // Where the sound stops, the filter's answer to the offset going away rings on for a few
  // tens of milliseconds: the ends are faded again so the clip still starts and stops at rest.
  const size_t head = std::min(samples.size(), static_cast<size_t>(0.005 * rate));
  const size_t tail = std::min(samples.size(), static_cast<size_t>(0.012 * rate));
  for (size_t i = 0; i < head; ++i) {
    samples[i] *= static_cast<float>(i) / static_cast<float>(head);
  }
  for (size_t i = 0; i < tail; ++i) {
    samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(tail);
  }
  // What the filter has not yet followed in a short clip: taken out in proportion to how loud
  // the clip is at each moment, which keeps the faded ends at zero.
  double sum = 0, weight = 0;
  for (float v : samples) {
    sum += v;
    weight += std::fabs(v);
  }
  if (weight <= 0) {
    return;
  }
  const double k = sum / weight;
  for (float& v : samples) {
    v -= static_cast<float>(k * std::fabs(v));
  }
}

void DcBlocker::Loop(std::vector<float>& samples, int rate)
{
  if (samples.empty() || rate <= 0) {
    return;
  }
  Pole pole(rate);
  // Warm the filter up on the loop's last seconds: the first sample then follows the last.
  const size_t warm = std::min(samples.size(), static_cast<size_t>(4 * rate));
  for (size_t i = samples.size() - warm; i < samples.size(); ++i) {
    pole.Step(samples[i]);
  }
  for (float& v : samples) {
    v = pole.Step(v);
  }
  const float mean = static_cast<float>(Mean(samples));
  for (float& v : samples) {
    v -= mean;
  }
}
