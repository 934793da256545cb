#pragma once
// The game's command-line options (see the README for the list).

#include <cstdint>
#include <optional>
#include <string>

struct CommandLine
{
  bool headless = false;
  bool help = false;
  bool version = false;
  bool build_id = false; ///< --build-id: print the build a replay names (what a server accepts) and stop
  int width = 540;
  int height = 960;
  bool size_given = false;        ///< --size was given (the window's kept size is then not used)
  int64_t frames = -1;            ///< stop after this many frames (-1 = run until quit)
  std::optional<uint64_t> seed;   ///< seeds the engine's generator to replay a run exactly
  std::string data_dir;           ///< the persistent data folder (default: SDL's per-user folder)
  std::string asset_dir;          ///< the packaged assets (default: the build's asset folder)
  std::string capture_path;       ///< write a screenshot here when the run stops
  bool draw = false;              ///< headless: draw every frame (benchmarks)
  bool quiet = false;             ///< only warnings and errors on stderr
  bool selfplay = false;          ///< the bot plays (headless or in the window)
  int runs = 1;                   ///< self-play: how many runs to play
  std::string record_path;        ///< also write the session's replay here (after every run and at quit)
  std::string replay_path;        ///< play this replay back instead of a session
  std::string replay_frames_path; ///< with replay_path: play on request, drawing into this file (ReplayServer)
  bool verify = false;            ///< --verify: play headless, quiet, and print one line of JSON (the server's check)
  std::string server_url;         ///< the online backend (empty: SORANO_SERVER or the default)
  std::string ca_file;            ///< the certificate authorities to trust for https (empty: the system's)
  bool offline = false;           ///< no online features; nothing is sent
  std::string ads = "normal";     ///< how the house ads answer (normal, ready, never, fail, slow)

  /// Parses argv; on a bad option returns false with a message in `error`.
  bool Parse(int argc, char** argv, std::string& error);
  static const char* Usage();
};
