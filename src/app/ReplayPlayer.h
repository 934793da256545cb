#pragma once
// Plays a replay back (`--replay FILE`): a fresh data folder holding the file's starting profile,
// the recorded date and seed, then the recorded frames fed through the input tape, headless as
// fast as the machine allows or in the window at the recorded pace. Every run's report is printed
// as self-play prints it, and at the end the runs are compared with the ones the file recorded.
//
// In the window the runs before the last one are skipped through without drawing, so that the
// run the file was kept for shows at once.

#include "app/GameSettings.h"
#include "platform/tape/InputTape.h"
#include "replay/ReplayFile.h"
#include "replay/RunTracker.h"

#include <string>

class Engine;
struct CommandLine;

class ReplayPlayer
{
public:
  /// Exit codes of Main besides 0 (played and matched) and 1 (the game could not start).
  static constexpr int EXIT_REFUSED = 4;  ///< the file cannot be played (damaged, another build)
  static constexpr int EXIT_MISMATCH = 5; ///< the runs came out differently, or the window was closed first

  /// The whole `--replay` program; returns the process exit code.
  static int Main(const CommandLine& options);

  /// Makes `data_dir` a fresh data folder holding the file's starting profile and points the game
  /// at it; sets the recorded date and seeds the generator. Call before the engine is made.
  static bool PrepareSession(const ReplayFile& file, const std::string& data_dir, std::string& error);
  /// The settings the scene of `file` is built with: the recorded ad mode, offline (a replay
  /// never signs in, posts or backs up), the publisher's links. The asset folder must be set.
  static GameSettings MakeSettings(const ReplayFile& file);
  /// The screen size of the recording's first frame (the window or offscreen target to open).
  static void GetScreenSize(const ReplayFile& file, int& width, int& height);

  /// `file` must have been loaded and checked. The player attaches to `engine` in Start.
  ReplayPlayer(Engine& engine, ReplayFile file);
  ~ReplayPlayer();
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  /// Attaches the tape. Call once the engine has started, before the scene is built (the scene's
  /// creation steps already ask for the network).
  void Start();
  /// Call after every frame; asks the engine to quit once the last recorded frame has played.
  void AfterFrame();
  /// True once every recorded frame has played.
  bool IsFinished() const { return m_tape.IsFinished(); }
  /// After the frames: ends an open run as the recording did, and compares. Empty when every run
  /// matches, otherwise what differs.
  std::string Check();

  const RunTracker& GetTracker() const { return m_tracker; }
  const ReplayFile& GetFile() const { return m_file; }
  /// In a window, skip without drawing through the runs before the last (on by default).
  bool fast_forward_earlier_runs = true;

private:
  Engine& m_engine;
  ReplayFile m_file;
  InputTape m_tape;
  RunTracker m_tracker;
  bool m_checked = false;
};
