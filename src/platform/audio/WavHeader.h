#pragma once
// The header of a WAV file of bare samples (integer or float PCM), for the mixer's recordings
// and the tools that write mixes to listen to.

#include <cstdint>
#include <cstdio>

class WavHeader
{
public:
  /// Writes the header for `data_bytes` of interleaved samples that follow it: `channels` of
  /// `bytes_per_sample` each at `rate`, IEEE float when `floating` (else integer PCM).
  static void Write(FILE* out, int channels, int rate, int bytes_per_sample, bool floating, uint32_t data_bytes);
};
