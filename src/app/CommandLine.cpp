/*
 * Turns the program's arguments into the option fields that start-up reads, or into one error line
 * for the player. A single pass from left to right matches each argument by its exact text, checks
 * its value on the spot and stops at the first bad one; options that exclude or need each other
 * are compared only after the pass, so their order does not matter. When an option is repeated,
 * the last value stays. After a failure the fields set so far keep their values, so the caller
 * must give up on the object, as Application::Main does by printing the error with the usage text
 * and returning 2.
 */
#include "app/CommandLine.h"

#include "services/AdmobManager.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {
// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" converts 12 but fails the end check. Empty text, a leading space or plus sign, and a
// number too large for T fail too, as does a minus sign when T is unsigned.
template <class T> bool ParseNumber(std::string_view text, T& out)
{
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}
} // namespace

// Printed as it is, both for --help and below a parse error, so it ends with its own newline. The
// defaults it names are plain text and must be kept in step by hand.
const char* CommandLine::Usage()
{
  return "usage: sorano [options]\n"
         "  --headless          run without a window or audio device, at a fixed 1/60 s step\n"
         "  --frames N          stop after N frames\n"
         "  --seed N            seed the random generator (replays a run exactly)\n"
         "  --data-dir DIR      keep the save and the log in DIR (a second device for tests)\n"
         "  --assets DIR        load the packaged assets from DIR\n"
         "  --size WxH          window (or offscreen) size in pixels, default 540x960\n"
         "  --capture FILE.png  write a screenshot when the run stops\n"
         "  --draw              headless: draw every frame too\n"
         "  --quiet             print only warnings and errors\n"
         "  --selfplay          the bot plays; one report line per run, non-zero exit on a broken rule\n"
         "  --runs N            self-play: play N runs (default 1)\n"
         "  --record FILE       write the session's replay to FILE after every run and at quit\n"
         "  --replay FILE       play a replay back (as fast as possible with --headless) and check its runs\n"
         "  --replay-frames FILE  with --replay: play on request from standard input and draw into FILE\n"
         "                      (the game plays a downloaded run this way, beside itself)\n"
         "  --build-id          print the build a replay recorded here names, and stop\n"
         "  --verify FILE       play a replay headless and print one line of JSON: the build, the start\n"
         "                      profile, the floor the last run reached and whether the runs match\n"
         "  --server URL        the online backend (default $SORANO_SERVER, else http://127.0.0.1:8787);\n"
         "                      https, or http for a server on this machine only\n"
         "  --ca-file FILE      trust the certificate authorities in FILE (PEM) for an https server,\n"
         "                      instead of the system's (a test server's own authority)\n"
         "  --offline           play without the online features; nothing is sent\n"
         "  --ads MODE          rewarded videos: normal, ready (always at once), never (none in stock),\n"
         "                      fail (fail as they show), slow (take several seconds to load)\n"
         "  --version           print the version\n"
         "  --help              this text\n";
}

bool CommandLine::Parse(int argc, char** argv, std::string& error)
{
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument whatever it looks like, even one starting with dashes, and moves i
    // onto it so that the loop does not read it again as an option. The view points into argv, so
    // nothing is copied until a field stores it.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--build-id") {
      build_id = true;
    } else if (arg == "--headless") {
      headless = true;
    } else if (arg == "--draw") {
      draw = true;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--selfplay") {
      selfplay = true;
    } else if (arg == "--runs") {
      if (!value(v) || !ParseNumber(v, runs) || runs < 1) {
        // Replaces the "needs a value" text, so a missing and a malformed value read the same; the
        // options that only return false keep that text.
        error = "--runs takes a whole number of runs, at least 1";
        return false;
      }
    } else if (arg == "--offline") {
      offline = true;
    } else if (arg == "--server") {
      if (!value(v) || v.empty()) {
        error = "--server takes an address, for example http://127.0.0.1:8787";
        return false;
      }
      server_url = v;
    } else if (arg == "--ca-file") {
      if (!value(v) || v.empty()) {
        error = "--ca-file takes a file of certificate authorities (PEM)";
        return false;
      }
      ca_file = v;
    } else if (arg == "--ads") {
      // The mode is parsed only to refuse a wrong word early; what is kept is the text itself.
      eAdMode mode = eAdMode::TYPE_NORMAL;
      if (!value(v) || !AdSettings::ParseMode(std::string(v), mode)) {
        error = "--ads takes normal, ready, never, fail or slow";
        return false;
      }
      ads = v;
    } else if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--frames") {
      if (!value(v) || !ParseNumber(v, frames) || frames < 0) {
        error = "--frames takes a whole number of frames";
        return false;
      }
    } else if (arg == "--seed") {
      // Parsed into a local first, so the seed counts as given only once it is valid. Zero is a
      // seed like the others, distinct from none.
      uint64_t s = 0;
      if (!value(v) || !ParseNumber(v, s)) {
        error = "--seed takes a whole number";
        return false;
      }
      seed = s;
    } else if (arg == "--data-dir") {
      if (!value(v)) {
        return false;
      }
      data_dir = v;
    } else if (arg == "--assets") {
      if (!value(v)) {
        return false;
      }
      asset_dir = v;
    } else if (arg == "--replay-frames") {
      if (!value(v) || v.empty()) {
        error = "--replay-frames takes a file name";
        return false;
      }
      replay_frames_path = v;
    } else if (arg == "--record" || arg == "--replay" || arg == "--verify") {
      if (!value(v) || v.empty()) {
        error = std::string(arg) + " takes a file name";
        return false;
      }
      (arg == "--record" ? record_path : replay_path) = v;
      // --verify shares the replay path with --replay, so the checks after the loop hold for it as
      // well. It also turns on quiet, which keeps log lines below warnings off the console beside
      // its line of JSON.
      if (arg == "--verify") {
        verify = true;
        headless = true;
        quiet = true;
      }
    } else if (arg == "--capture") {
      if (!value(v)) {
        return false;
      }
      capture_path = v;
    } else if (arg == "--size") {
      if (!value(v)) {
        return false;
      }
      // Splits at the first x: "540x960" gives x = 3, width 540 and height 960. In "540x960x2" the
      // second part is "960x2", which ParseNumber refuses.
      const size_t x = v.find('x');
      if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), width) || !ParseNumber(v.substr(x + 1), height) ||
          width < 90 || height < 160) {
        error = "--size takes WxH, for example 540x960";
        return false;
      }
      // Tells a size that was asked for from the default one, even when the numbers are equal; a
      // windowed session then leaves the kept window placement unused.
      size_given = true;
    } else {
      error = "unknown option " + std::string(arg);
      return false;
    }
  }
  // A frame limit counts as given from 0 upwards, so a negative value has to go on meaning no
  // limit; --frames itself refuses negative numbers for the same reason.
  if (!replay_path.empty() && (selfplay || seed || !record_path.empty() || frames >= 0)) {
    error = "--replay plays a recorded session as it was: it takes no --selfplay, --seed, --record or --frames";
    return false;
  }
  // Start-up looks at this path before the replay path, so without this check the frame mode would
  // begin with no replay to play. A file named by --verify satisfies it too.
  if (!replay_frames_path.empty() && replay_path.empty()) {
    error = "--replay-frames plays the file of --replay, which is missing";
    return false;
  }
  return true;
}
