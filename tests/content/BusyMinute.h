#pragma once
// A minute of a busy field as the mixer sums it, made from the generated clips: the loudest
// track looping at the music volume, and the effects of constant dropping, merging and hitting
// at the effect volume, with a burst of five different effects in one
// frame every five seconds and the boss alarms over it. The sound manager's rules shape it as
// they shape play (per-name frame limits, the cap on stacked copies, pitch and gain varied at
// each play), and the sum goes through the output's limiter as the mixer's does.
//
// Deterministic: the same clips give the same minute.

#include "content/ContentFiles.h"

#include <filesystem>
#include <string>
#include <vector>

struct BusyMinute
{
  int rate = 44100;
  std::vector<float> music, effects; // interleaved stereo, each part alone at its volume
  std::vector<float> mix;            // their sum after the limiter
  int sounds = 0;                    // effects started
  int clipped_unlimited = 0;         // samples of the plain sum at or beyond full scale
  std::string track;                 // the music used

  /// Mixes `seconds` from the clips in `audio_dir` (its SE and BGM folders), at the volume
  /// steps (0 … 10) the game starts with unless others are given.
  static BusyMinute Render(const std::filesystem::path& audio_dir, double seconds = 60.0, int volume_bgm = -1,
                           int volume_se = -1);
  /// Writes interleaved stereo float samples as a WAV file (for listening and spectrograms).
  static bool WriteWav(const std::filesystem::path& path, const std::vector<float>& interleaved, int rate);
  /// One channel of interleaved stereo as a Clip, for the report's measures.
  static Clip AsClip(const std::vector<float>& interleaved, int rate);
};
