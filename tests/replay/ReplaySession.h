#pragma once
// Whole sessions for the replay tests: one recorded with the bot playing through the pointer,
// then played back from its file in a fresh engine, as `--record` and `--replay` do.

#include "app/ReplayPlayer.h"
#include "app/SelfPlay.h"
#include "platform/io/SystemServices.h"
#include "replay/ReplayRecorder.h"
#include "save/SaveManager.h"
#include "support/GameTestUtil.h"

#include <functional>
#include <memory>
#include <string>

namespace test_util {
/// A headless engine with the game's scene, made with `settings`, on the data folder Paths points
/// at now; `before_scene` runs once the engine has started, before the scene is built.
inline std::unique_ptr<Engine> StartGame(const std::function<void(Engine&)>& before_scene,
                                         const GameSettings& settings = {})
{
  Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
  Time::Reset();
  Paths::SetAssetDir(AssetDir());
  EngineOptions options;
  options.headless = true;
  options.network = settings.network;
  auto engine = std::make_unique<Engine>(options);
  if (!engine->Start()) {
    return nullptr;
  }
  before_scene(*engine);
  if (!Application::BuildScene(*engine, settings)) {
    return nullptr;
  }
  return engine;
}

struct RecordedSession
{
  ReplayFile file;
  std::string end_state; ///< FieldSnapshot() after the last frame
  double game_time = 0.0;
};

/// Records a session from start-up: the bot plays until `runs` runs have ended, then
/// `extra_frames` more. Frame f lasts `delta(f)` seconds of real time. The profile has seen the
/// first-run tutorial unless `with_tutorial`. The scene is made with `settings`.
inline RecordedSession RecordBotSession(const std::string& name, uint64_t seed, size_t runs, int extra_frames,
                                        const std::function<float(int64_t)>& delta, const std::string& keep_folder = "",
                                        bool with_tutorial = false, const GameSettings& settings = {})
{
  RecordedSession out;
  Random::Seed(seed);
  Paths::SetDataDir(MakeTempDir(name));
  if (!with_tutorial) {
    Paths::SetAssetDir(AssetDir());
    SaveManager store;
    EXPECT_TRUE(store.Open(Paths::Data("sorano.db"), Paths::Asset("sorano.db")));
    store.SetData(SaveManager::eMainField::TUTORIAL, 1);
  }
  std::unique_ptr<ReplayRecorder> recorder;
  std::unique_ptr<Engine> engine = StartGame(
      [&](Engine& e) {
        recorder = std::make_unique<ReplayRecorder>(e, seed, "", keep_folder);
        recorder->Attach();
      },
      settings);
  EXPECT_NE(engine, nullptr);
  if (engine == nullptr) {
    return out;
  }
  recorder->Start();
  SelfPlay bot(*engine, seed);
  bot.measure_wall_time = false;
  int64_t f = 0;
  int extra = 0;
  for (; f < 200000 && !bot.IsFailed() && extra < extra_frames; ++f) {
    engine->StepFrame(delta(f));
    recorder->AfterFrame();
    bot.AfterFrame();
    if (bot.GetRuns().size() >= runs) {
      ++extra;
    }
  }
  EXPECT_FALSE(bot.IsFailed()) << bot.GetFailure();
  recorder->Finish();
  out.file = recorder->MakeFile();
  recorder.reset();
  out.end_state = FieldSnapshot();
  out.game_time = Time::GetTime();
  return out;
}

struct PlayedSession
{
  std::string differences; ///< ReplayPlayer::Check()
  std::string end_state;
  double game_time = 0.0;
  std::vector<RunReport> runs;
};

/// Plays `file` back in a fresh engine made with the replay's settings and `network`, stepping
/// every frame at 1/60 s (the tape overrides it).
inline PlayedSession PlayBack(const std::string& name, const ReplayFile& file, const NetworkSettings& network = {})
{
  PlayedSession out;
  std::string error;
  EXPECT_TRUE(ReplayPlayer::PrepareSession(file, MakeTempDir(name), error)) << error;
  std::unique_ptr<ReplayPlayer> started;
  Paths::SetAssetDir(AssetDir());
  GameSettings settings = ReplayPlayer::MakeSettings(file);
  settings.network = network;
  std::unique_ptr<Engine> engine = StartGame(
      [&](Engine& e) {
        started = std::make_unique<ReplayPlayer>(e, file);
        started->Start();
      },
      settings);
  EXPECT_NE(engine, nullptr);
  if (engine != nullptr) {
    ReplayPlayer& player = *started;
    for (int64_t f = 0; f < file.frame_count + 10 && !player.IsFinished(); ++f) {
      engine->StepFrame(FRAME);
      player.AfterFrame();
    }
    out.differences = player.Check();
    out.end_state = FieldSnapshot();
    out.game_time = Time::GetTime();
    out.runs = player.GetTracker().GetRuns();
  }
  started.reset();
  SystemServices::ClearDateOverride();
  return out;
}
} // namespace test_util
