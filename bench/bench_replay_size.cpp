// The size of a replay: 20 minutes of a player's input at a window's uneven pace, recorded
// through the input tape of a headless engine, then written as a replay file. The player is a
// seeded model of a mouse: the frame length jitters around 1/60 s with a dropped frame now and
// then; the pointer hovers (a move on many frames) and every second or two presses, drags for
// up to a second with one or two moves a frame, and lets go. Figures to watch, not pass/fail.
//
//   build/release/bench/bench_replay_size [minutes] [seed]

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/engine/Engine.h"
#include "platform/tape/InputTape.h"
#include "platform/ui/Input.h"
#include "replay/ReplayFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char** argv)
{
  const double minutes = argc > 1 ? std::atof(argv[1]) : 20.0;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
  Paths::SetAssetDir(SORANO_TEST_ASSET_DIR);
  EngineOptions options;
  options.headless = true;
  Engine engine(options);
  if (!engine.Start()) {
    return 1;
  }
  InputTape tape;
  tape.StartRecording();
  Input& input = engine.GetInput();
  engine.SetTape(&tape);

  std::mt19937 random(seed);
  std::normal_distribution<float> jitter(0.0f, 0.0004f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const int64_t frames = static_cast<int64_t>(minutes * 60.0 * 60.0);
  float x = 270.0f;
  float y = 300.0f;
  int drag_left = 0;
  int until_press = 60;
  int64_t events = 0;
  for (int64_t f = 0; f < frames; ++f) {
    auto move = [&](float step) {
      x = std::clamp(x + std::round((unit(random) - 0.5f) * step), 0.0f, 539.0f);
      y = std::clamp(y + std::round((unit(random) - 0.5f) * step * 0.3f), 0.0f, 959.0f);
      input.PushPointerMove({x, y});
      ++events;
    };
    if (drag_left > 0) {
      move(24.0f);
      if (unit(random) < 0.4f) {
        move(12.0f);
      }
      if (--drag_left == 0) {
        input.PushPointerUp({x, y});
        ++events;
        until_press = 40 + static_cast<int>(unit(random) * 80.0f);
      }
    } else if (--until_press <= 0) {
      input.PushPointerDown({x, y});
      ++events;
      drag_left = 10 + static_cast<int>(unit(random) * 50.0f);
    } else if (unit(random) < 0.35f) {
      move(8.0f);
    }
    float dt = 1.0f / 60.0f + jitter(random);
    if (unit(random) < 0.01f) {
      dt += 1.0f / 60.0f;
    }
    // Rounded to 0.1 ms as the window's frame loop does.
    engine.StepFrame(std::round(dt * 10000.0f) / 10000.0f);
  }
  tape.Stop();
  engine.SetTape(nullptr);

  ReplayFile file;
  file.build_id = InputTape::GetBuildId();
  file.frame_count = tape.GetFrameCount();
  file.tape = tape.GetStream();
  std::vector<uint8_t> bytes;
  std::string error;
  if (!file.Encode(bytes, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("replay of %.1f min: %lld frames, %lld pointer events, tape %zu bytes, file %zu bytes (%.1f KB a "
              "minute)\n",
              minutes, static_cast<long long>(file.frame_count), static_cast<long long>(events), file.tape.size(),
              bytes.size(), static_cast<double>(bytes.size()) / 1024.0 / minutes);
  return 0;
}
