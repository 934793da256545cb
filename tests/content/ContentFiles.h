#pragma once
// Reading back what the content generators wrote: folders, pictures, clips and text files, for
// the content tests.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

struct Picture
{
  int width = 0, height = 0;
  std::vector<uint8_t> rgba; // straight alpha, rows from the top

  uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

struct Clip
{
  int rate = 0, channels = 0;
  std::vector<float> samples; // first channel
  std::vector<float> second;  // second channel of a stereo clip, else empty

  double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
  /// Root mean square of samples [from, to).
  double Rms(size_t from, size_t to) const;
};

class ContentFiles
{
public:
  /// The built asset folder (SORANO_TEST_ASSETS in the environment points elsewhere), and the
  /// repository.
  static std::filesystem::path AssetDir();
  static std::filesystem::path SourceDir();
  /// The folder holding the generator programs (next to the asset folder in the build).
  static std::filesystem::path ToolDir();

  /// Names (without extension) of the files in `dir` ending in `extension`.
  static std::set<std::string> Stems(const std::filesystem::path& dir, const std::string& extension);
  /// "1" … "n".
  static std::set<std::string> Numbers(int n);
  /// Decodes a PNG; a picture of size 0 when it cannot be read.
  static Picture ReadPng(const std::filesystem::path& path);
  /// Decodes an Ogg Vorbis file; a clip of rate 0 when it cannot be read.
  static Clip ReadOgg(const std::filesystem::path& path);
  /// The whole file; empty when it cannot be read.
  static std::string ReadBytes(const std::filesystem::path& path);
  /// The lines of a text file (a final line end does not start another line).
  static std::vector<std::string> ReadLines(const std::filesystem::path& path);
  /// Unicode code points of a UTF-8 text; an empty list when the text is not valid UTF-8.
  static std::vector<char32_t> CodePoints(const std::string& utf8);
};
