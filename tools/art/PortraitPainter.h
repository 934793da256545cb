#pragma once
// The people of the sky in pixel art: the tutorial's guide, a sky girl with feather wings, and
// the eleven small portraits of her friends that cheer the player on in the continue window.

#include "common/Canvas.h"

class PortraitPainter
{
public:
  static constexpr int MINI_COUNT = 11;
  static constexpr int MINI_SIZE = 64;

  /// The guide, full figure, enlarged by whole pixels (transparent background).
  static Canvas Guide();
  /// Small portrait i (0 … 10), MINI_SIZE square.
  static Canvas Mini(int i);
};
