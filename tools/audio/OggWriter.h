#pragma once
// Encodes mono or stereo sound to Ogg Vorbis with libvorbisenc. The stream serial number is fixed, so
// the same samples always give the same file.

#include <string>
#include <vector>

class OggWriter
{
public:
  /// Writes `samples` (-1 … 1) at `rate` Hz to `path` at Vorbis quality `quality` (-0.1 … 1).
  /// Throws std::runtime_error when encoding or writing fails.
  static void Write(const std::string& path, const std::vector<float>& samples, int rate, float quality)
  {
    WriteChannels(path, {&samples}, rate, quality);
  }
  /// The same for one or two channels of equal length (left, right).
  static void WriteChannels(const std::string& path, const std::vector<const std::vector<float>*>& channels, int rate,
                            float quality);
};
