#pragma once
// The first seven stages (floors 1 to 70) as seven places at seven times of the day, each with
// a landmark of its own: the windmill on the dawn meadow, the lighthouse on the morning lake,
// the castle afloat over the noon cloud sea, the rock arch of the afternoon canyon, the clock
// tower of the harbour at sunset, the observatory on the dusk mountains and the spire of the
// starlit forest. Each is painted in three layers at the size it is shown at: the sky and the
// landmark far off (opaque), the middle distance and the foreground (both see-through, the
// bottom MID_SHARE and NEAR_SHARE of the screen), which the game moves apart as the floors rise.

#include "common/Canvas.h"

enum class eStageLayer
{
  TYPE_FAR,
  TYPE_MID,
  TYPE_NEAR,
};

class StageScenes
{
public:
  static constexpr int COUNT = 7;
  /// The portrait picture (sharp on a 1080 × 1920 screen) and the landscape one for wide windows.
  static constexpr int TALL_W = 1080, TALL_H = 1920;
  /// The tall picture at half size, for screens up to its height: drawing a picture four times
  /// the screen's size costs the software renderer far more than it shows.
  static constexpr int SMALL_W = 540, SMALL_H = 960;
  static constexpr int WIDE_W = 1280, WIDE_H = 720;
  /// The shares of the screen's height the middle distance and the foreground cover, from the
  /// bottom; nothing of them is painted higher.
  static constexpr float MID_SHARE = 0.4f, NEAR_SHARE = 0.3f;

  /// Layer `layer` of stage n (1 … COUNT) for a w × h screen. The far layer is w × h; the
  /// others are w wide and their share of h tall, from the bottom of the screen.
  static Canvas Paint(int n, eStageLayer layer, int w, int h);
  /// All three layers over one another, as the game shows them before any floor is climbed.
  static Canvas Composite(int n, int w, int h);
};
