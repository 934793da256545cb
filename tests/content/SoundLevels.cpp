#include "content/SoundLevels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double PI = 3.14159265358979323846;

double Db(double amplitude)
{
  return amplitude > 0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

struct Biquad
{
  double b0, b1, b2, a1, a2; // normalised by a0
  double z1 = 0, z2 = 0;

  double Step(double x)
  {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two stages of the K-weighting at any sample rate: a high shelf of about +4 dB above
// 1.7 kHz (the head's effect) and a high pass at 38 Hz.
Biquad Shelf(double rate)
{
  const double gain_db = 3.999843853973347, q = 0.7071752369554196, fc = 1681.974450955533;
  const double k = std::tan(PI * fc / rate), vh = std::pow(10.0, gain_db / 20.0), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0,
          (1 - k / q + k * k) / a0};
}

Biquad HighPass(double rate)
{
  const double q = 0.5003270373238773, fc = 38.13547087602444;
  const double k = std::tan(PI * fc / rate), a0 = 1 + k / q + k * k;
  return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

std::vector<double> Weighted(const std::vector<float>& samples, double rate)
{
  Biquad shelf = Shelf(rate), pass = HighPass(rate);
  std::vector<double> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    out[i] = pass.Step(shelf.Step(samples[i]));
  }
  return out;
}

double Lufs(double mean_square)
{
  return -0.691 + 10.0 * std::log10(mean_square);
}

} // namespace

double SoundLevels::PeakDb(const Clip& clip)
{
  float peak = 0;
  for (const std::vector<float>* channel : {&clip.samples, &clip.second}) {
    for (float v : *channel) {
      peak = std::max(peak, std::fabs(v));
    }
  }
  return Db(peak);
}

double SoundLevels::RmsDb(const Clip& clip)
{
  return Db(clip.Rms(0, clip.samples.size()));
}

double SoundLevels::Loudness(const Clip& clip)
{
  if (clip.rate <= 0 || clip.samples.empty()) {
    return -std::numeric_limits<double>::infinity();
  }
  std::vector<std::vector<double>> channels = {Weighted(clip.samples, clip.rate)};
  if (!clip.second.empty()) {
    channels.push_back(Weighted(clip.second, clip.rate));
  }
  const size_t n = clip.samples.size();
  const size_t block = std::min(n, static_cast<size_t>(clip.rate * 0.4));
  const size_t hop = std::max<size_t>(1, block / 4);
  std::vector<double> blocks; // mean square of each block, summed over the channels
  for (size_t start = 0; start + block <= n; start += hop) {
    double sum = 0;
    for (const auto& ch : channels) {
      for (size_t i = start; i < start + block; ++i) {
        sum += ch[i] * ch[i];
      }
    }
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
    return -std::numeric_limits<double>::infinity();
  }
  const double relative = gated_mean(Lufs(absolute) - 10.0);
  return relative > 0 ? Lufs(relative) : Lufs(absolute);
}

int SoundLevels::ClippedSamples(const Clip& clip)
{
  int n = 0;
  for (const std::vector<float>* channel : {&clip.samples, &clip.second}) {
    n += static_cast<int>(
        std::count_if(channel->begin(), channel->end(), [](float v) { return std::fabs(v) >= 0.999f; }));
  }
  return n;
}

double SoundLevels::SeamStep(const Clip& clip)
{
  return clip.samples.empty() ? 0.0 : std::fabs(clip.samples.back() - clip.samples.front());
}

double SoundLevels::StepQuantile(const Clip& clip, double share)
{
  if (clip.samples.size() < 2) {
    return 0.0;
  }
  std::vector<float> steps(clip.samples.size() - 1);
  for (size_t i = 0; i + 1 < clip.samples.size(); ++i) {
    steps[i] = std::fabs(clip.samples[i + 1] - clip.samples[i]);
  }
  const size_t k = std::min(steps.size() - 1, static_cast<size_t>(share * static_cast<double>(steps.size())));
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(k), steps.end());
  return steps[k];
}
