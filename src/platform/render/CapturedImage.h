#pragma once
// A captured screen (or any picture read back from the renderer): RGBA bytes, rows from the top.

#include "platform/core/Types.h"

#include <cstdint>
#include <vector>

/// A captured screen: RGBA bytes, rows from the top.
struct CapturedImage
{
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  /// The pixel at (x, y) from the top-left, as a colour.
  Color GetPixel(int x, int y) const;
};
