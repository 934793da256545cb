#pragma once
// The house ads' pictures: the banner designs the play screen's banner turns through, and the
// backdrop of the rewarded video. All drawn from shapes and the game's font.

#include "common/Canvas.h"

#include <string>


class AdPainter
{
public:
  /// Banner designs, numbered 1 … BANNER_COUNT.
  static constexpr int BANNER_COUNT = 3;
  static constexpr int BANNER_W = 960;
  static constexpr int BANNER_H = 150;

  /// Banner design `n`, without its captions: the game draws them as live text over it.
  static Canvas Banner(int n);
  /// The video's backdrop: a tall evening sky with clouds and a glow (540 × 960).
  static Canvas MovieBack();
};
