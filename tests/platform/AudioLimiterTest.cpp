// The output limiter on made-up mixes whose answers are known: silence and quiet sound pass
// unchanged (only later by the look-ahead), a full-scale square and five loud clips started in
// one frame come out under full scale with their shape kept, and the gain recovers after a peak.

#include "platform/audio/AudioLimiter.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/PitchShift.h"
#include "platform/core/Time.h"
#include "support/WavFixture.h"
#include "support/WavReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr int BUFFER = 1024; // frames per call, as the mixer hands them

// Interleaved stereo of `frames` frames, the same in both channels.
std::vector<float> Stereo(int frames, float (*at)(int))
{
  std::vector<float> s(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    s[2 * i] = s[2 * i + 1] = at(i);
  }
  return s;
}

float Tone(int i, float hz, float amplitude)
{
  return amplitude * std::sin(6.2831853f * hz * static_cast<float>(i) / RATE);
}

void Limit(AudioLimiter& limiter, std::vector<float>& s)
{
  const int frames = static_cast<int>(s.size() / 2);
  for (int f = 0; f < frames; f += BUFFER) {
    limiter.Process(s.data() + 2 * f, std::min(BUFFER, frames - f), 2);
  }
}

} // namespace

TEST(AudioLimiter, HoldsEveryMixUnderFullScale)
{
  struct Case
  {
    const char* name;
    float (*at)(int);
    bool limited; // whether the input goes above the threshold
  };
  const Case cases[] = {
      {"silence", [](int) { return 0.0f; }, false},
      {"a quiet tone", [](int i) { return Tone(i, 440, 0.5f); }, false},
      {"a full-scale square", [](int i) { return (i / 50) % 2 == 0 ? 1.0f : -1.0f; }, true},
      {"five clips started in one frame",
       [](int i) {
         // Five effects of 0.9 peak at different pitches, all from the same frame, over music.
         float sum = Tone(i, 110, 0.4f);
         for (int k = 0; k < 5; ++k) {
           const float fade = std::max(0.0f, 1.0f - static_cast<float>(i) / (0.4f * RATE));
           sum += Tone(i, 300.0f + 170.0f * k, 0.9f) * fade;
         }
         return sum;
       },
       true},
  };
  for (const Case& c : cases) {
    const std::vector<float> input = Stereo(RATE, c.at);
    std::vector<float> out = input;
    AudioLimiter limiter(RATE);
    Limit(limiter, out);
    float peak = 0;
    for (float v : out) {
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, AudioLimiter::THRESHOLD + 1e-5f) << c.name;
    // Never louder than what came in, never the other way up: the gain only turns it down.
    const size_t delay = static_cast<size_t>(AudioLimiter::LOOKAHEAD) * 2;
    bool faithful = true, quieter = true;
    for (size_t i = delay; i < out.size(); ++i) {
      const float in = input[i - delay];
      faithful = faithful && std::fabs(out[i] - in) < 1e-6f;
      quieter = quieter && std::fabs(out[i]) <= std::fabs(in) + 1e-6f && out[i] * in >= 0.0f;
    }
    EXPECT_TRUE(quieter) << c.name;
    EXPECT_EQ(faithful, !c.limited) << c.name << ": a mix under the threshold passes unchanged, only later";
  }
}

TEST(AudioLimiter, GainFallsBeforeAPeakAndRecoversAfterIt)
{
  // A quiet tone with one loud click in the middle of it.
  constexpr int CLICK = RATE / 2;
  std::vector<float> s = Stereo(RATE, [](int i) { return i == CLICK ? 4.0f : Tone(i, 440, 0.3f); });
  AudioLimiter limiter(RATE, 0.05f);
  Limit(limiter, s);
  const int out_click = CLICK + AudioLimiter::LOOKAHEAD;
  EXPECT_NEAR(s[2 * out_click], AudioLimiter::THRESHOLD, 1e-4f) << "the click is held at the threshold";
  // The gain has fallen gradually ahead of the click: half-way down the look-ahead it is between.
  const float before = s[2 * (out_click - AudioLimiter::LOOKAHEAD / 2)];
  const float expected = Tone(CLICK - AudioLimiter::LOOKAHEAD / 2, 440, 0.3f);
  EXPECT_LT(std::fabs(before), std::fabs(expected) * 0.9f);
  EXPECT_GT(std::fabs(before), std::fabs(expected) * 0.2f);
  // Half a second later the tone is back at its own level.
  EXPECT_GT(limiter.GetGain(), 0.999f);
}

TEST(PitchShift, ACopyPlaysHigherAndShorter)
{
  // A 441 Hz tone played 3 % faster is a 454 Hz tone 3 % shorter, with no grit added.
  constexpr int FRAMES = RATE / 2;
  std::vector<float> in(FRAMES);
  for (int i = 0; i < FRAMES; ++i) {
    in[static_cast<size_t>(i)] = Tone(i, 441, 0.5f);
  }
  const float ratio = 1.03f;
  const size_t n = PitchShift::OutputFrames(in.size(), ratio);
  EXPECT_EQ(n, static_cast<size_t>((FRAMES - 1) / ratio) + 1);
  std::vector<float> out(n);
  PitchShift::Resample(in.data(), in.size(), 1, ratio, out.data());
  float worst = 0;
  for (size_t i = 2; i + 4 < n; ++i) {
    worst = std::max(worst, std::fabs(out[i] - Tone(static_cast<int>(i), 441 * ratio, 0.5f)));
  }
  EXPECT_LT(worst, 2e-3f);
}

TEST(AudioLimiter, TheMixersOutputStaysUnderFullScale)
{
  // Five loud effects started in one frame on the real mixer, recorded to a file instead of a
  // sound card: their plain sum is near 4.5 times full scale.
  namespace fs = std::filesystem;
  Time::Reset();
  const fs::path dir = fs::temp_directory_path() / ("sorano_limiter_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  test_util::WriteWav(dir / "loud.wav", 0.3f, 44100, 0.9 * 32767);
  const fs::path wav = dir / "mix.wav";
  {
    AudioDeviceOptions options;
    options.source_count = 8;
    options.record_path = wav.string();
    AudioDevice device(options);
    ASSERT_FALSE(device.IsHeadless()) << "the mixer could not record";
    const AudioClip loud = device.LoadClip((dir / "loud.wav").string());
    ASSERT_TRUE(loud);
    for (int i = 0; i < 5; ++i) {
      device.GetSource(i).PlayOneShot(loud);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  bool floating = false;
  const std::vector<float> samples = test_util::ReadWavSamples(wav, &floating);
  fs::remove_all(dir);
  EXPECT_TRUE(floating) << "the mixer sums in float";
  float peak = 0;
  for (float v : samples) {
    peak = std::max(peak, std::fabs(v));
  }
  Time::Reset();
  EXPECT_GT(peak, 0.8f) << "the effects reached the output";
  EXPECT_LE(peak, AudioLimiter::THRESHOLD + 1e-5f);
}
