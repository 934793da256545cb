#pragma once
// A replay played on request for the game's own window (`--replay FILE --replay-frames OUT`): the
// game downloads a run, starts this program beside itself and shows what it draws over the
// player's screen, so that the run plays on a fresh save of its own (the file's starting profile,
// date and seed, as `--replay` plays it) and the player's session, save and profile are never
// touched. Headless and offline: nothing is sent, nothing of the player's is read.
//
// Standard input carries the requests, one a line; standard output the answers, one a line:
//   (start)          -> "ready <frames> <width> <height>"  or  "refused <reason>"
//   "step N D"       -> plays up to N more frames (never past the last), then with D = 1 draws and
//                       writes the screen to OUT (RGBA, rows from the top) before answering
//                       "at <played> <frames> <drawn> <width> <height>", and after the last frame
//                       " matched" or " differs" (whether the runs came out as recorded)
//   "end", or the end of the input -> stops.

struct CommandLine;

class ReplayServer
{
public:
  /// The largest step one request may ask for (a request never takes long).
  static constexpr int MAX_STEP = 3600;

  /// The whole program; returns the process exit code (ReplayPlayer's codes).
  static int Main(const CommandLine& options);
};
