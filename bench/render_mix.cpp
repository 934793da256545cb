// Renders what a player hears during a busy stretch of play into one WAV file: the self-play bot
// plays a seeded run, the music and every sound effect its play triggers go through the game's
// real mixer, and the mixer's output is written to the file instead of a sound card. The frames
// are paced to the wall clock, as the mixer's output is, so the render takes as long as the
// stretch it renders. No window and no sound card are needed. A cue list next to the file
// (OUT.wav.txt) names every sound with the second it starts at, to find what one hears.
//
//   build/release/bench/render_mix [OUT.wav] [SECONDS] [SEED]     (default sorano_mix.wav 60 1)

#include "app/Application.h"
#include "app/SelfPlay.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "support/EngineTestUtil.h"
#include "support/WavReader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
  const std::string out = argc > 1 ? argv[1] : "sorano_mix.wav";
  const double seconds = argc > 2 ? std::atof(argv[2]) : 60.0;
  const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;

  Log::SetConsoleLevel(eLogLevel::TYPE_WARNING);
  const char* assets = std::getenv("SORANO_TEST_ASSETS");
  Paths::SetAssetDir(assets != nullptr ? assets : SORANO_TEST_ASSET_DIR);
  Paths::SetDataDir(test_util::MakeTempDir("render_mix"));
  Random::Seed(seed);

  EngineOptions options;
  options.headless = true;
  options.rasterize = false;
  options.audio_record_path = out;
  int plays = 0;
  {
    Engine engine(options);
    if (!engine.Start() || !Application::BuildScene(engine)) {
      std::fprintf(stderr, "render_mix: the game did not start\n");
      return 1;
    }
    if (AudioDevice::Get() == nullptr || AudioDevice::Get()->IsHeadless()) {
      std::fprintf(stderr, "render_mix: the mixer could not record\n");
      return 1;
    }
    SelfPlay bot(engine);
    bot.measure_wall_time = false;
    const int frames = static_cast<int>(seconds * 60);
    const auto start = std::chrono::steady_clock::now();
    double last_clock = -1.0;
    FILE* cues = std::fopen((out + ".txt").c_str(), "w");
    for (int f = 0; f < frames && !bot.IsFailed(); ++f) {
      engine.StepFrame(1.0f / 60);
      bot.AfterFrame();
      // The history keeps only the latest plays: count those newer than the last frame's.
      const auto& history = AudioDevice::Get()->GetHistory();
      auto it = history.end();
      while (it != history.begin() && std::prev(it)->clock > last_clock) {
        --it;
      }
      for (; it != history.end(); ++it, ++plays) {
        if (cues != nullptr) {
          std::fprintf(cues, "%7.2f  %-16s volume %.2f  pitch %.3f%s\n", it->clock, it->clip_name.c_str(), it->volume,
                       it->pitch, it->loop ? "  (loops)" : "");
        }
      }
      if (!history.empty()) {
        last_clock = std::max(last_clock, history.back().clock);
      }
      std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>((f + 1) * 1e6 / 60)));
    }
    if (cues != nullptr) {
      std::fclose(cues);
    }
    if (bot.IsFailed() && bot.GetRuns().empty()) {
      std::fprintf(stderr, "render_mix: self-play stopped: %s\n", bot.GetFailure().c_str());
    }
  }
  // How the mix itself sits: its peak, and how often the mixer hit full scale (heard as crackle).
  const std::vector<float> samples = test_util::ReadWavSamples(out);
  if (samples.empty()) {
    std::fprintf(stderr, "render_mix: %s was not written\n", out.c_str());
    return 1;
  }
  size_t clipped = 0;
  const size_t total = samples.size();
  double peak = 0, sum = 0;
  for (float s : samples) {
    const double v = std::fabs(s);
    peak = std::max(peak, v);
    clipped += v >= 0.999 ? 1 : 0;
    sum += v * v;
  }
  const double rms = total > 0 ? std::sqrt(sum / static_cast<double>(total)) : 0.0;
  std::printf("%s: %.0f s of play, %d sounds started; peak %.1f dBFS, rms %.1f dBFS, %zu of %zu samples at full "
              "scale\n",
              out.c_str(), seconds, plays, 20 * std::log10(std::max(peak, 1e-9)), 20 * std::log10(std::max(rms, 1e-9)),
              clipped, total);
  return 0;
}
