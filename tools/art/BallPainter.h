#pragma once
// The ten balls of the field and the ten faces drawn over them. Each ball has its own hue and,
// for players who tell red and green apart poorly, its own pattern and brightness; the faces
// grow livelier with the size of the ball.

#include "common/Canvas.h"
#include "common/Color.h"

class BallPainter
{
public:
  static constexpr int SIZE = 128;

  /// The ball of size n (1 … 10): a glossy sphere filling the square picture edge to edge.
  static Canvas Ball(int n);
  /// The face of size n (1 … 10) on a transparent picture of the ball's size.
  static Canvas Chara(int n);
  /// The main colour of the ball of size n.
  static Color Hue(int n);
};
