#pragma once
// Helpers shared by engine tests: a headless engine over the built asset folder and a fixed
// 1/60 s frame step.

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace test_util {
constexpr float FRAME = 1.0f / 60.0f;

/// A fresh, empty data folder under the system temp folder.
inline std::string MakeTempDir(const std::string& name)
{
  const auto dir = std::filesystem::temp_directory_path() / ("sorano_test_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

/// The built asset folder (SORANO_TEST_ASSETS in the environment points elsewhere).
inline std::string AssetDir()
{
  const char* dir = std::getenv("SORANO_TEST_ASSETS");
  return dir != nullptr ? dir : SORANO_TEST_ASSET_DIR;
}

/// A started headless engine on the built assets, with its own data folder.
inline std::unique_ptr<Engine> MakeHeadlessEngine(const std::string& name, int width = 540, int height = 960,
                                                  NetworkSettings network = {})
{
  Time::Reset();
  Paths::SetAssetDir(AssetDir());
  Paths::SetDataDir(MakeTempDir(name));
  EngineOptions options;
  options.headless = true;
  options.width = width;
  options.height = height;
  options.network = std::move(network);
  auto engine = std::make_unique<Engine>(options);
  if (!engine->Start()) {
    return nullptr;
  }
  return engine;
}

inline void StepFrames(Engine& engine, int frames)
{
  for (int i = 0; i < frames; ++i) {
    engine.StepFrame(FRAME);
  }
}

/// `seconds` of game time, rounded to whole frames.
inline void StepSeconds(Engine& engine, float seconds)
{
  StepFrames(engine, static_cast<int>(std::lround(seconds / FRAME)));
}
} // namespace test_util
