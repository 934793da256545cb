#pragma once
// Reads back the WAV files the mixer records (16-bit integer or 32-bit float PCM), for audio
// tests and benchmarks.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace test_util {
/// Every sample of every channel, interleaved, as −1 … 1; `floating` tells the file's format.
/// Empty when the file is missing or not a PCM WAV.
inline std::vector<float> ReadWavSamples(const std::filesystem::path& path, bool* floating = nullptr)
{
  std::vector<float> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    return out;
  }
  char riff[12];
  uint16_t tag = 0;
  if (std::fread(riff, 1, 12, f) == 12 && std::memcmp(riff, "RIFF", 4) == 0 && std::memcmp(riff + 8, "WAVE", 4) == 0) {
    // Walk the chunks to the samples.
    unsigned char head[8];
    while (std::fread(head, 1, 8, f) == 8) {
      const uint32_t size = head[4] | head[5] << 8 | head[6] << 16 | static_cast<uint32_t>(head[7]) << 24;
      if (std::memcmp(head, "fmt ", 4) == 0) {
        unsigned char fmt[2];
        if (std::fread(fmt, 1, 2, f) != 2) {
          break;
        }
        tag = static_cast<uint16_t>(fmt[0] | fmt[1] << 8);
        std::fseek(f, static_cast<long>(size) - 2 + (size & 1), SEEK_CUR);
      } else if (std::memcmp(head, "data", 4) == 0) {
        if (tag == 3) {
          float v[4096];
          size_t n = 0;
          while ((n = std::fread(v, sizeof v[0], 4096, f)) > 0) {
            out.insert(out.end(), v, v + n);
          }
        } else if (tag == 1) {
          int16_t v[4096];
          size_t n = 0;
          while ((n = std::fread(v, sizeof v[0], 4096, f)) > 0) {
            for (size_t i = 0; i < n; ++i) {
              out.push_back(static_cast<float>(v[i]) / 32768.0f);
            }
          }
        }
        break;
      } else {
        std::fseek(f, static_cast<long>(size + (size & 1)), SEEK_CUR);
      }
    }
  }
  std::fclose(f);
  if (floating != nullptr) {
    *floating = tag == 3;
  }
  return out;
}
} // namespace test_util
