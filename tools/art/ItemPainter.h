#pragma once
// The item icons carried by balls (heal heart, bomb, EXP gem) and the three ranking medals.

#include "common/Canvas.h"

class TextPainter;

class ItemPainter
{
public:
  static constexpr int SIZE = 64;

  static Canvas Heal();
  static Canvas Bomb();
  static Canvas Score();
  /// Medal for place 1, 2 or 3; `digits` (may be null) writes the number on it.
  static Canvas Medal(int place, const TextPainter* digits);
};
