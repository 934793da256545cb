/*
 * Reads one pixel out of the row-by-row bytes; outside the picture it is transparent black.
 */
#include "platform/render/CapturedImage.h"

Color CapturedImage::GetPixel(int x, int y) const
{
  if (x < 0 || y < 0 || x >= width || y >= height) {
    return {0, 0, 0, 0};
  }
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return Color::Bytes(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}
