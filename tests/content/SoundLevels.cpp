/*
 * Reduces a decoded clip to single figures without changing it or keeping state. Peak, loudness,
 * offset and clipping cover both channel vectors, where an empty second one means mono. The two
 * step measures read the first channel and belong together: a seam's jump means little until set
 * against the jumps inside the same clip.
 */
#include "content/SoundLevels.h"

#include "audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double Db(double amplitude)
{
  // Zero has no logarithm, so silence becomes minus infinity; 0.5 gives about -6.02.
  return amplitude > 0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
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
  std::vector<const std::vector<float>*> channels = {&clip.samples};
  if (!clip.second.empty()) {
    channels.push_back(&clip.second);
  }
  return ::Loudness::Integrated(channels, clip.rate);
}

double SoundLevels::DcOffset(const Clip& clip)
{
  double worst = 0;
  for (const std::vector<float>* channel : {&clip.samples, &clip.second}) {
    if (channel->empty()) {
      continue;
    }
    double sum = 0;
    for (float v : *channel) {
      sum += v;
    }
    const double mean = sum / static_cast<double>(channel->size());
    // Compared by magnitude but stored with its sign: channel means of 0.1 and -0.26 give -0.26.
    if (std::fabs(mean) > std::fabs(worst)) {
      worst = mean;
    }
  }
  return worst;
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
  // The clamp keeps a share of 1 inside the array: with 5 steps, 0.5 picks index 2 and 1.0 picks
  // 4, not 5.
  const size_t k = std::min(steps.size() - 1, static_cast<size_t>(share * static_cast<double>(steps.size())));
  // Only position k has to be right, so a partial ordering of this local copy is enough.
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(k), steps.end());
  return steps[k];
}
