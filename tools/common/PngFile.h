#pragma once
// Writes pictures as PNG files with libpng. The files hold no time stamp or text chunk, so the
// same picture always gives the same bytes.

#include "common/Canvas.h"

#include <string>

class PngFile
{
public:
  /// Writes `canvas` to `path` (folders are created). RGBA, or RGB when `alpha` is false;
  /// `dither` for smooth gradients. Throws std::runtime_error when the file cannot be written.
  static void Write(const std::string& path, const Canvas& canvas, bool alpha = true, bool dither = false);
};
