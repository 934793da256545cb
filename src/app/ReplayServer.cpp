/*
 * Plays one recorded replay in lockstep with whoever writes to standard input: no frame passes
 * unless a request asks for it. Main checks the file, prepares the session and builds the scene
 * before it says it is ready, then stays in the request loop until the input ends. A picture goes
 * to disk before the answer that announces it, so the reader can open it once the line arrives.
 */
#include "app/ReplayServer.h"

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/ReplayPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/engine/Engine.h"
#include "platform/io/SystemServices.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {
// Flushed on each line because output to a pipe is normally held back in a block, and the asking
// side would wait for an answer still sitting in the buffer.
void Answer(const std::string& line)
{
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Raw pixels without a header; the reader learns the width and height from the answer line.
// Truncating leaves no tail of an earlier, larger picture.
bool WriteScreen(const CapturedImage& image, const std::string& path)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.rgba.data()), static_cast<std::streamsize>(image.rgba.size()));
  return static_cast<bool>(out);
}
} // namespace

int ReplayServer::Main(const CommandLine& options)
{
  Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
  ReplayFile file;
  std::string error;
  if (!file.Load(options.replay_path, error) || !file.CheckBuild(error)) {
    Answer("refused " + error);
    return ReplayPlayer::EXIT_REFUSED;
  }
  if (!options.asset_dir.empty()) {
    Paths::SetAssetDir(options.asset_dir);
  }
  // The save of its own: the folder given (the game's throwaway folder), or one of this process.
  const std::string data_dir = !options.data_dir.empty()
                                   ? options.data_dir
                                   : (std::filesystem::temp_directory_path() / "sorano-replay-frames").string();
  if (!ReplayPlayer::PrepareSession(file, data_dir, error)) {
    Answer("refused " + error);
    return 1;
  }
  const GameSettings settings = ReplayPlayer::MakeSettings(file);
  EngineOptions engine_options;
  engine_options.headless = true;
  ReplayPlayer::GetScreenSize(file, engine_options.width, engine_options.height);
  // Read now because the file is moved into the player below.
  const int64_t total = file.frame_count;
  int exit_code = 0;
  {
    Engine engine(engine_options);
    if (!engine.Start()) {
      Answer("refused the game could not start");
      return 1;
    }
    ReplayPlayer player(engine, std::move(file));
    player.Start();
    if (!Application::BuildScene(engine, settings)) {
      Answer("refused the screen layout is incomplete");
      return 1;
    }
    Answer("ready " + std::to_string(total) + " " + std::to_string(engine.GetScreenWidth()) + " " +
           std::to_string(engine.GetScreenHeight()));
    CapturedImage screen;
    int64_t played = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
      std::istringstream request(line);
      std::string verb;
      int steps = 0;
      int draw = 0;
      request >> verb >> steps >> draw;
      // Tested before the stream state: "end" carries no numbers, so reading steps and draw has
      // already failed.
      if (verb == "end") {
        break;
      }
      if (verb != "step" || !request) {
        Answer("refused unknown request");
        exit_code = 2;
        break;
      }
      // A negative count becomes 0, so "step 0 1" redraws without advancing; "step 5000 0" plays
      // at most 3600 frames.
      steps = std::clamp(steps, 0, MAX_STEP);
      for (int i = 0; i < steps && played < total; ++i) {
        engine.StepFrame(1.0f / 60.0f); // the tape gives each frame its recorded length
        player.AfterFrame();
        ++played;
      }
      bool drawn = false;
      if (draw != 0 && engine.Capture(screen)) {
        drawn = WriteScreen(screen, options.replay_frames_path);
      }
      std::string answer = "at " + std::to_string(played) + " " + std::to_string(total) + " " + (drawn ? "1" : "0") +
                           " " + std::to_string(screen.width) + " " + std::to_string(screen.height);
      // An empty result from Check means the runs match the record.
      if (played >= total) {
        answer += player.Check().empty() ? " matched" : " differs";
      }
      Answer(answer);
    }
  }
  SystemServices::ClearDateOverride();
  return exit_code;
}
