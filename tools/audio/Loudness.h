#pragma once
// Loudness as the ear weighs it (LUFS, the broadcast measure): the signal is K-weighted (a high
// shelf of about +4 dB above 1.7 kHz, a high pass at 38 Hz) and its mean square taken in 400 ms
// blocks, gated at −70 LUFS and at 10 LU below the mean. The generators level clips with it;
// the content report measures them with it.

#include <vector>

class Loudness
{
public:
  /// Integrated loudness of one clip (one or two channels of equal length) at `rate` Hz; a clip
  /// shorter than a block is measured as one block. −infinity for silence.
  static double Integrated(const std::vector<const std::vector<float>*>& channels, int rate);
  /// The same for one channel.
  static double Integrated(const std::vector<float>& samples, int rate) { return Integrated({&samples}, rate); }
};
