/*
 * Measures loudness in three steps: each channel is filtered through the two K-weighting stages,
 * the squared result is averaged over overlapping blocks, and the blocks pass two gates before a
 * final mean. Block values stay as linear power until the end; Lufs turns them into decibels for
 * the thresholds and the result.
 */
#include "audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double PI = 3.14159265358979323846;

struct Stage
{
  double b0, b1, b2, a1, a2; // normalised by a0
  double z1 = 0, z2 = 0;

  // Both stages share this step. z1 takes the old z2, so the order of the two updates matters; the
  // state carries over between samples, and every channel therefore needs fresh stages.
  double Step(double x)
  {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The K-weighting's two stages at any sample rate (at 48 kHz they give the published
// coefficients).
Stage Shelf(double rate)
{
  const double gain_db = 3.999843853973347, q = 0.7071752369554196, fc = 1681.974450955533;
  const double k = std::tan(PI * fc / rate), vh = std::pow(10.0, gain_db / 20.0), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0,
          (1 - k / q + k * k) / a0};
}

// The numerator 1, -2, 1 sums to zero, so a constant offset adds nothing to the loudness once the
// filter has settled.
Stage HighPass(double rate)
{
  const double q = 0.5003270373238773, fc = 38.13547087602444;
  const double k = std::tan(PI * fc / rate), a0 = 1 + k / q + k * k;
  return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// Needs a positive mean square; the callers test for zero first. 1.0 gives -0.691 and 0.1 gives
// -10.691.
double Lufs(double mean_square)
{
  return -0.691 + 10.0 * std::log10(mean_square);
}

} // namespace

double Loudness::Integrated(const std::vector<const std::vector<float>*>& channels, int rate)
{
  const double silence = -std::numeric_limits<double>::infinity();
  if (rate <= 0 || channels.empty() || channels.front()->empty()) {
    return silence;
  }
  const size_t n = channels.front()->size();
  std::vector<std::vector<double>> weighted;
  for (const std::vector<float>* channel : channels) {
    Stage shelf = Shelf(rate), pass = HighPass(rate);
    std::vector<double> w(std::min(n, channel->size()));
    for (size_t i = 0; i < w.size(); ++i) {
      w[i] = pass.Step(shelf.Step((*channel)[i]));
    }
    weighted.push_back(std::move(w));
  }
  // At 48 kHz a block is 19200 samples and the hop 4800, so neighbours overlap by three quarters
  // and one second gives 7 blocks. A shorter clip makes block equal n and the loop runs once.
  const size_t block = std::min(n, static_cast<size_t>(rate * 0.4));
  const size_t hop = std::max<size_t>(1, block / 4);
  std::vector<double> blocks; // mean square of each block, summed over the channels
  for (size_t start = 0; start + block <= n; start += hop) {
    double sum = 0;
    for (const auto& w : weighted) {
      for (size_t i = start; i < std::min(start + block, w.size()); ++i) {
        sum += w[i] * w[i];
      }
    }
    // Channel powers add, so the same signal in two channels reads about 3 dB above one.
    blocks.push_back(sum / static_cast<double>(block));
  }
  const auto gated_mean = [&](double threshold) {
    double sum = 0;
    int count = 0;
    for (double b : blocks) {
      if (b > 0 && Lufs(b) > threshold) {
        sum += b, ++count;
      }
    }
    return count > 0 ? sum / count : 0.0;
  };
  const double absolute = gated_mean(-70.0);
  if (absolute <= 0) {
    return silence;
  }
  // The second gate depends on the first mean: 0.01 is -20.691 LUFS, so blocks at or below -30.691
  // drop out and pauses do not pull the result down.
  const double relative = gated_mean(Lufs(absolute) - 10.0);
  return relative > 0 ? Lufs(relative) : Lufs(absolute);
}
