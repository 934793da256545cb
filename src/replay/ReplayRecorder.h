#pragma once
// Records the session for replays: the tape runs from the first frame, and every time a run ends
// (see RunTracker) the session so far goes to the kept replays (ReplayLibrary), when the run
// reached the result, and with --record to that file. At quit the --record file is written once
// more with the run under way, if any, and that run is kept when its result was on screen.

#include "platform/tape/InputTape.h"
#include "replay/ReplayFile.h"
#include "replay/RunTracker.h"

#include <cstdint>
#include <string>

class Engine;

class ReplayRecorder
{
public:
  /// `record_path` may be empty (no --record); `keep_folder` empty keeps nothing by itself.
  ReplayRecorder(Engine& engine, uint64_t seed, std::string record_path, std::string keep_folder);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  /// Attaches the tape. Call once the engine has started, before the scene is built (the scene's
  /// creation steps already ask for the network).
  void Attach();
  /// Takes the starting profile. Call after the scene is built, before the first frame.
  void Start();
  /// Call after every frame.
  void AfterFrame();
  /// Ends the open run and writes the --record file. Call once when the frames have stopped.
  void Finish();

  /// The session so far as a replay.
  ReplayFile MakeFile() const;
  /// The session so far with the run under way ended here, as it would be if the session
  /// stopped now: what a post of that run's floor sends. Call between frames.
  ReplayFile MakeFileNow() const;
  const RunTracker& GetTracker() const { return m_tracker; }

private:
  void Write(const ReplayFile& file);
  void Keep(const ReplayFile& file);

  Engine& m_engine;
  InputTape m_tape;
  RunTracker m_tracker;
  ReplayFile m_header; // build, seed, date and profile; runs and tape are added when written
  std::string m_record_path;
  std::string m_keep_folder;
  size_t m_runs_written = 0;
  bool m_attached = false;
  bool m_started = false;
};
