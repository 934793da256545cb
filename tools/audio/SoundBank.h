#pragma once
// Every sound effect of the game, by clip name, each designed for its moment: hits, merges,
// bursts, alarms, lock-ons, jingles and the clicks of the menus.

#include <string>
#include <vector>

class SoundBank
{
public:
  static constexpr int RATE = 44100;
  /// The window every effect's loudness is brought into (LUFS), before the trim below.
  static constexpr double QUIETEST_LUFS = -18.0, LOUDEST_LUFS = -12.0;
  /// Every effect then comes down by this much (dB), under the music's level
  /// (SongRenderer::TRACK_LUFS): the game starts the music at 3 of 10 and the effects at 5 of
  /// 10, and many effects sound at once on a busy field, so this keeps the two within a few dB
  /// of each other there.
  static constexpr double TRIM_DB = -7.0;

  /// Every clip name, in a fixed order.
  static const std::vector<std::string>& Names();
  /// The samples of clip `name` at RATE Hz; throws std::invalid_argument for an unknown name.
  static std::vector<float> Make(const std::string& name);
};
