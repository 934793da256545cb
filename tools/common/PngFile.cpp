/*
 * Converts a canvas to 8-bit rows and streams them through libpng into a file, turning each
 * detected failure into an exception.
 */
#include "common/PngFile.h"

#include "common/Files.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

void PngFile::Write(const std::string& path, const Canvas& canvas, bool alpha, bool dither)
{
  Files::EnsureParent(path);
  const std::vector<uint8_t> bytes = canvas.ToBytes(alpha, dither);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    throw std::runtime_error("cannot write " + path);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // On an error libpng jumps back here, and setjmp then returns non-zero. Until the structs are
  // destroyed below, create no objects with destructors, since the jump would skip them.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    throw std::runtime_error("libpng failed on " + path);
  }
  png_init_io(png, file);
  png_set_compression_level(png, 9);
  const int channels = alpha ? 4 : 3;
  png_set_IHDR(png, info, canvas.Width(), canvas.Height(), 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < canvas.Height(); ++y) {
    // Rows are tightly packed: in an RGB picture 100 pixels wide, row 2 starts at byte 600. The
    // cast makes the multiplication run in size_t.
    png_write_row(png, const_cast<png_bytep>(&bytes[static_cast<size_t>(y) * canvas.Width() * channels]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a full disk may show up only here.
  if (std::fclose(file) != 0) {
    throw std::runtime_error("cannot finish " + path);
  }
}
