#pragma once
// A sprite: a named rectangle of a loaded texture. Sprites are plain values; the textures they
// point at belong to Resources and live until the application quits (or until the resource is
// unloaded by Resources::Unload, for large pictures such as the stage backdrops).

#include "platform/core/InternedString.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <string>

struct Sprite
{
  uint32_t texture = 0; ///< texture handle in Resources (slot and generation); 0 = none
  Rect source;          ///< pixel rectangle in the texture (y from the top)
  InternedString name;  ///< the sprite's own name ("3", "minisd_16_4")
  InternedString path;  ///< the resource path it came from ("Image/Enemy/3")

  bool IsNone() const { return texture == 0; }
  Vec2 GetPixelSize() const { return {source.w, source.h}; }
  bool operator==(const Sprite& o) const
  {
    return texture == o.texture && source.x == o.source.x && source.y == o.source.y;
  }
};
