#pragma once
// A replay: one session of the game from start-up, kept small enough to mail with a bug report.
// It holds the build that recorded it, the generator's seed, the date the session played on, the
// profile it started from, the report of every run it played (what a replay must reproduce), and
// the input tape: every frame's length and input (see InputTape). The layout is written down in
// docs/replay-format.md; the tape is zlib-compressed. A file posted to the online boards ends in
// a signature of the session that posted it (made by the online side, checked by the server);
// playing a file never needs it.
//
// Reading checks everything before anything plays: a short, foreign, damaged or oversized file
// gives false with a message that says what is wrong, never a crash or a hang.

#include "replay/ReplayProfile.h"
#include "replay/RunTracker.h"

#include <cstdint>
#include <string>
#include <vector>

class ReplayFile
{
public:
  /// The layout this build writes and reads.
  static constexpr uint32_t FORMAT_VERSION = 2;
  /// The oldest layout still read (version 1: the same fields, never signed).
  static constexpr uint32_t OLDEST_FORMAT_VERSION = 1;
  /// The signature block after the file's checksum: "SIGN", a key id and an HMAC-SHA-256 of
  /// every byte before the block.
  static constexpr size_t SIGNATURE_KEY_BYTES = 16;
  static constexpr size_t SIGNATURE_MAC_BYTES = 32;
  static constexpr size_t SIGNATURE_BYTES = 4 + SIGNATURE_KEY_BYTES + SIGNATURE_MAC_BYTES;
  /// The largest file, tape and frame count a replay may have (a day of play at 240 frames a
  /// second fits), so that a damaged count can never make a reader allocate or loop without end.
  static constexpr size_t MAX_FILE_BYTES = 64u << 20;
  static constexpr size_t MAX_TAPE_BYTES = 256u << 20;
  static constexpr int64_t MAX_FRAMES = 240ll * 60 * 60 * 24;
  static constexpr uint32_t MAX_RUNS = 100000;
  static constexpr uint32_t MAX_TEXT_BYTES = 1024;
  static constexpr uint32_t MAX_ANSWERS = 1u << 24;

  std::string build_id; ///< InputTape::GetBuildId() of the recording build
  uint64_t seed = 0;
  int date_number = 0; ///< the local date the session started on (yyyyMMdd)
  int ad_mode = 0;     ///< how the house ads answered (eAdMode)
  ReplayProfile profile;
  std::vector<RunReport> runs;
  int64_t frame_count = 0;
  std::vector<uint8_t> tape;    ///< the input tape, uncompressed
  std::vector<uint8_t> answers; ///< the tape's reachability answers, 0 or 1 each (InputTape)
  /// The signature block as read (key id and MAC, SIGNATURE_BYTES - 4 bytes), empty when the
  /// file is not signed. Encode writes it back as it is: a file changed after signing no longer
  /// matches its signature.
  std::vector<uint8_t> signature;

  /// The file's bytes. False (with a message) only when the tape cannot be compressed.
  bool Encode(std::vector<uint8_t>& out, std::string& error) const;
  /// Reads and checks bytes as written by Encode; false with a message on any fault. The build
  /// is not compared here (see CheckBuild). With `reports_only` the tape is left packed and
  /// unchecked (the file's checksum is still checked): enough to compare kept runs.
  bool Decode(const std::vector<uint8_t>& bytes, std::string& error, bool reports_only = false);
  /// False with a message when the file was recorded by another build than this one.
  bool CheckBuild(std::string& error) const;

  /// Writes the file whole or not at all (a temporary file renamed into place).
  bool Save(const std::string& path, std::string& error) const;
  /// Reads `path` and decodes it; the message names the file.
  bool Load(const std::string& path, std::string& error, bool reports_only = false);

  /// The last run's report, or null when the file holds none.
  const RunReport* GetLastRun() const { return runs.empty() ? nullptr : &runs.back(); }
};
