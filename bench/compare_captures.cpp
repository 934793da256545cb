// Compares two folders of captures (the look programs' pictures or --capture shots of two
// builds): for every PNG found in both, the count of pixels that differ, the largest difference of
// a channel and the PSNR of the colour channels (inf for the same pixels). Prints one line a file
// and the lowest PSNR; exits 1 when a file falls below the floor given (default 40 dB) or a size
// differs, so that a change to drawing can be checked against the pictures of the build before it:
//   build/release/bench/compare_captures BEFORE_DIR AFTER_DIR [MIN_DB]
// (bench/capture_looks.sh BUILD_DIR OUT_DIR makes such a folder.)

#include "platform/render/PictureBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {
std::vector<uint8_t> Read(const std::string& file, int& width, int& height)
{
  std::vector<uint8_t> rgba;
  NativePicture* picture = PictureBackend::Decode(file);
  if (picture == nullptr) {
    return rgba;
  }
  width = PictureBackend::GetWidth(picture);
  height = PictureBackend::GetHeight(picture);
  rgba.resize(static_cast<size_t>(width) * height * 4);
  PictureBackend::CopyPixels(picture, rgba.data());
  PictureBackend::Free(picture);
  return rgba;
}
} // namespace

int main(int argc, char** argv)
{
  if (argc < 3) {
    std::fprintf(stderr, "usage: compare_captures BEFORE_DIR AFTER_DIR [MIN_DB]\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path before = argv[1];
  const fs::path after = argv[2];
  const double floor_db = argc > 3 ? std::atof(argv[3]) : 40.0;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(before)) {
    if (entry.is_regular_file() && entry.path().extension() == ".png") {
      files.push_back(fs::relative(entry.path(), before));
    }
  }
  std::sort(files.begin(), files.end());
  double lowest = std::numeric_limits<double>::infinity();
  bool failed = false;
  for (const fs::path& name : files) {
    if (!fs::exists(after / name)) {
      std::printf("%-40s missing in %s\n", name.c_str(), after.c_str());
      failed = true;
      continue;
    }
    int w0 = 0, h0 = 0, w1 = 0, h1 = 0;
    const std::vector<uint8_t> a = Read((before / name).string(), w0, h0);
    const std::vector<uint8_t> b = Read((after / name).string(), w1, h1);
    if (a.empty() || w0 != w1 || h0 != h1) {
      std::printf("%-40s unreadable or of another size\n", name.c_str());
      failed = true;
      continue;
    }
    int64_t differing = 0;
    int largest = 0;
    int x0 = w0, y0 = h0, x1 = -1, y1 = -1; // the box of the pixels that differ
    double squares = 0.0;
    for (size_t i = 0; i < a.size(); i += 4) {
      bool differs = false;
      for (size_t c = 0; c < 3; ++c) {
        const int d = std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c]));
        squares += static_cast<double>(d) * d;
        largest = std::max(largest, d);
        differs = differs || d != 0;
      }
      differing += differs ? 1 : 0;
      if (differs) {
        const int pixel = static_cast<int>(i / 4);
        x0 = std::min(x0, pixel % w0);
        x1 = std::max(x1, pixel % w0);
        y0 = std::min(y0, pixel / w0);
        y1 = std::max(y1, pixel / w0);
      }
    }
    const double mse = squares / (static_cast<double>(a.size()) / 4.0 * 3.0);
    const double psnr = mse == 0.0 ? std::numeric_limits<double>::infinity() : 10.0 * std::log10(255.0 * 255.0 / mse);
    lowest = std::min(lowest, psnr);
    failed = failed || psnr < floor_db;
    std::printf("%-40s %9lld pixels differ (%.4f %%), largest %3d, PSNR %s\n", name.c_str(),
                static_cast<long long>(differing),
                100.0 * static_cast<double>(differing) / (w0 * static_cast<double>(h0)), largest,
                std::isinf(psnr) ? "inf (the same pixels)" : (std::to_string(psnr) + " dB").c_str());
    if (differing > 0) {
      std::printf("%-40s   within x %d to %d, y %d to %d\n", "", x0, x1, y0, y1);
    }
  }
  std::printf("%zu pictures, lowest PSNR %s\n", files.size(),
              std::isinf(lowest) ? "inf" : (std::to_string(lowest) + " dB").c_str());
  return failed ? 1 : 0;
}
