/*
 * Builds odds, inclusive ranges and a low-leaning pick on integer draws whose upper bound is
 * exclusive.
 */
#include "game/CommonLib.h"

#include "platform/core/Random.h"
#include "platform/render/Resources.h"

#include <algorithm>

bool CommonLib::GetRandom(int num, int all)
{
  const int r = Random::Range(0, all);
  return r <= num - 1;
}

int CommonLib::GetRandomRange(int start, int end, int not_value)
{
  if (not_value < start || not_value > end) {
    return Random::Range(start, end + 1);
  }
  // Draws from one number fewer and shifts results past the gap: for 1 to 5 without 3, a draw of 3
  // becomes 4 and 4 becomes 5.
  const int r = Random::Range(start, end);
  return r >= not_value ? r + 1 : r;
}

int CommonLib::GetRandomMin(int min, int max)
{
  const int a = Random::Range(min, max + 1);
  const int b = Random::Range(min, max + 1);
  return std::min(a, b);
}

Sprite CommonLib::GetSprite(const std::string& file_name, const std::string& sprite_name)
{
  return Resources::LoadFromSheet(file_name, sprite_name);
}
