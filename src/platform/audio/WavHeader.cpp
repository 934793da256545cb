/*
 * Writes a WAV header front to back in one pass, deriving its size fields from the arguments, so
 * the data size must be known beforehand and the file never needs seeking.
 */
#include "platform/audio/WavHeader.h"

void WavHeader::Write(FILE* out, int channels, int rate, int bytes_per_sample, bool floating, uint32_t data_bytes)
{
  // Shifting the bytes out lowest first gives the little-endian order RIFF needs on a host of
  // either byte order.
  const auto u32 = [out](uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, out);
  };
  const auto u16 = [out](uint32_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, out);
  };
  // Bytes of one frame across the channels: stereo float is 2 × 4 = 8.
  const uint32_t block = static_cast<uint32_t>(channels * bytes_per_sample);
  // Float samples take the format chunk's extended form (with its empty extension).
  const uint32_t format_size = floating ? 18 : 16;
  std::fwrite("RIFF", 1, 4, out);
  // Counts what follows this field: "WAVE" (4), two chunk headers (2 × 8), the format body and the
  // samples; integer PCM gives 36 + data_bytes.
  u32(20 + format_size + data_bytes);
  std::fwrite("WAVEfmt ", 1, 8, out);
  u32(format_size);
  // The format tag: 3 is IEEE float, 1 integer PCM.
  u16(floating ? 3 : 1);
  u16(static_cast<uint32_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * block);
  u16(block);
  u16(static_cast<uint32_t>(bytes_per_sample * 8));
  if (floating) {
    // The extension's length, the two bytes that make the format chunk 18 long.
    u16(0);
  }
  std::fwrite("data", 1, 4, out);
  u32(data_bytes);
}
