#pragma once
// Writes small sound files for audio tests and benchmarks, so they need no generated content.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace test_util {
/// A mono 16-bit PCM WAV of a quiet tone (or one of peak `amplitude` in sample units, up to
/// 32767), `seconds` long.
inline void WriteWav(const std::filesystem::path& path, float seconds, int rate = 22050, double amplitude = 3000.0)
{
  const uint32_t samples = static_cast<uint32_t>(std::lround(seconds * static_cast<float>(rate)));
  const uint32_t data_bytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + data_bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1); // PCM
  u16(1); // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data_bytes);
  for (uint32_t i = 0; i < samples; ++i) {
    u16(static_cast<uint16_t>(static_cast<int16_t>(amplitude * std::sin(i * 0.05))));
  }
}
} // namespace test_util
