#pragma once
// Every sound effect of the game, by clip name, each designed for its moment: hits, merges,
// bursts, alarms, lock-ons, jingles and the clicks of the menus.

#include <string>
#include <vector>

class SoundBank
{
public:
  static constexpr int RATE = 44100;
  /// The window every effect's loudness is brought into (LUFS); the music sits at about −17.
  static constexpr double QUIETEST_LUFS = -18.0, LOUDEST_LUFS = -12.0;

  /// Every clip name, in a fixed order.
  static const std::vector<std::string>& Names();
  /// The samples of clip `name` at RATE Hz; throws std::invalid_argument for an unknown name.
  static std::vector<float> Make(const std::string& name);
};
