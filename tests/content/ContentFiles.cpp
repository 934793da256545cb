/*
 * Finds and decodes generated content so that tests can inspect it as plain values. The path
 * helpers locate the folders, and the readers turn a file into a picture, a clip, bytes or lines.
 * Failure is reported through an empty or zero result and not an exception, so a test must check
 * the width, rate or size before it trusts the contents.
 */
#include "content/ContentFiles.h"

#include <png.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

double Clip::Rms(size_t from, size_t to) const
{
  // `to` may lie past the end, and an empty range gives 0 instead of dividing by zero. For samples
  // 0.6 and 0.8 the sum is 1.0, the mean 0.5 and the result about 0.707.
  to = std::min(to, samples.size());
  double sum = 0;
  for (size_t i = from; i < to; ++i) {
    sum += static_cast<double>(samples[i]) * samples[i];
  }
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

fs::path ContentFiles::AssetDir()
{
  const char* dir = std::getenv("SORANO_TEST_ASSETS");
  // A variable that is set but empty counts as unset.
  return dir != nullptr && *dir != '\0' ? fs::path(dir) : fs::path(SORANO_TEST_ASSET_DIR);
}

fs::path ContentFiles::SourceDir()
{
  return SORANO_SOURCE_DIR;
}

fs::path ContentFiles::ToolDir()
{
  // Follows the environment override too, as it is derived from AssetDir.
  return AssetDir().parent_path() / "tools";
}

std::set<std::string> ContentFiles::Stems(const fs::path& dir, const std::string& extension)
{
  std::set<std::string> names;
  std::error_code ec;
  // With the error code overload, a missing folder yields an empty set instead of throwing. The
  // extension is compared with its dot, as in ".png".
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) {
      names.insert(entry.path().stem().string());
    }
  }
  return names;
}

std::set<std::string> ContentFiles::Numbers(int n)
{
  // Sorted as text, so "10" comes before "2", the same order Stems gives.
  std::set<std::string> names;
  for (int i = 1; i <= n; ++i) {
    names.insert(std::to_string(i));
  }
  return names;
}

Picture ContentFiles::ReadPng(const fs::path& path)
{
  Picture pic;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    return pic;
  }
  // Set between the two read calls: it makes libpng convert any PNG to four bytes per pixel, and
  // the buffer size depends on it. A 2 by 3 picture takes 24 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return pic;
  }
  // Filled only after a full decode, so a failed read keeps size 0.
  pic.width = static_cast<int>(image.width);
  pic.height = static_cast<int>(image.height);
  pic.rgba = std::move(buffer);
  return pic;
}

Clip ContentFiles::ReadOgg(const fs::path& path)
{
  Clip clip;
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) {
    return clip;
  }
  const vorbis_info* info = ov_info(&vf, -1);
  clip.rate = static_cast<int>(info->rate);
  clip.channels = info->channels;
  float** pcm = nullptr;
  int section = 0;
  for (;;) {
    const long n = ov_read_float(&vf, &pcm, 4096, &section);
    // 0 means the end and a negative value an error; both stop reading and keep the samples
    // gathered so far.
    if (n <= 0) {
      break;
    }
    // pcm points into the decoder's own buffers, one per channel, so the samples are copied before
    // the next read.
    clip.samples.insert(clip.samples.end(), pcm[0], pcm[0] + n);
    if (clip.channels > 1) {
      clip.second.insert(clip.second.end(), pcm[1], pcm[1] + n);
    }
  }
  ov_clear(&vf);
  return clip;
}

std::string ContentFiles::ReadBytes(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> ContentFiles::ReadLines(const fs::path& path)
{
  std::vector<std::string> lines;
  std::stringstream s(ReadBytes(path));
  std::string line;
  while (std::getline(s, line)) {
    lines.push_back(line);
  }
  return lines;
}

std::vector<char32_t> ContentFiles::CodePoints(const std::string& utf8)
{
  std::vector<char32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // Rejects a sequence cut off by the end of the text: three bytes starting at 0 need a size of
    // at least 3.
    if (extra < 0 || i + extra >= utf8.size() + (extra == 0 ? 1 : 0)) {
      return {};
    }
    // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1, C3 & 1F gives 3, and (3
    // << 6) | 29 gives E9.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc >> 6) != 0x2) {
        return {};
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}
