#pragma once
// Textures of the pooled effects (hits, slashes, shields, sparkles, fireworks ...), the
// particle dot and the shot orbs. Light, mostly white-hot colours on transparency, so the game
// can tint and fade them.

#include "common/Canvas.h"

#include <string>
#include <vector>

class EffectPainter
{
public:
  /// Names of every effect texture, in the order of Paint.
  static const std::vector<std::string>& Names();
  /// The texture called `name` (one of Names()); throws std::invalid_argument for others.
  static Canvas Paint(const std::string& name);
};
