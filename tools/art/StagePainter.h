#pragma once
// The 24 stage backdrops, one per ten floors: a journey upwards from the morning meadow through
// the clouds, sunset, storms and aurora to the stars and the summit of the sky.

#include "common/Canvas.h"

class StagePainter
{
public:
  static constexpr int COUNT = 24;
  static constexpr int WIDTH = 270;
  static constexpr int HEIGHT = 480;

  /// The backdrop of stage n (1 … 24).
  static Canvas Paint(int n);
};
