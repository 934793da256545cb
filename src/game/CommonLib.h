#pragma once
// Shared draws and a sprite lookup used all over the game. No state: every draw comes from the
// engine's single random generator (never seeded by the game).

#include "platform/render/Sprite.h"

#include <string>

class CommonLib
{
public:
  /// True with probability num / all (a fair coin for (1, 2); never for (0, n); always for (n, n)).
  static bool GetRandom(int num, int all);
  /// Uniform over start … end, both included, leaving out `not_value` when it lies in that range
  /// (pass -1 to leave out nothing). Needs at least two numbers when one is left out.
  static int GetRandomRange(int start, int end, int not_value);
  /// The smaller of two independent uniform draws over min … max: small results are likelier.
  static int GetRandomMin(int min, int max);
  /// The sprite called `sprite_name` (exact, case-sensitive) in the sprite sheet `file_name`, or
  /// none when there is no such sheet or sprite.
  static Sprite GetSprite(const std::string& file_name, const std::string& sprite_name);
};
