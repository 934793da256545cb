/*
 * Rasterises layered distance fields into a small shaded picture. Materials and parts are gathered
 * first; Render then finds the top part of each pixel and its tone, adds contact shadows, smooths
 * lone tones, and only then turns tones into colours and draws the inner and outer outlines. The
 * passes share a grid of cells and depend on that order, since smoothing and shadows work on tone
 * numbers and the outlines on the finished coverage.
 */
#include "art/PixelSprite.h"

#include <algorithm>
#include <cmath>

namespace {

// What one pixel shows before it becomes a colour; `tone` runs from −2 to 2, as in Tone.
struct Cell
{
  int part = -1;     // the covering part, -1 = empty
  int material = -1; // after decals
  int tone = 0;
};

// Unit vector towards the light; y grows downwards, so the negative y means from above.
const Vec2 LIGHT = [] {
  const float x = -0.55f, y = -0.75f, z = 0.85f;
  const float l = std::sqrt(x * x + y * y + z * z);
  return Vec2{x / l, y / l};
}();
// The z of the same vector, kept apart because Vec2 has no room for it. Its three numbers must
// match those in LIGHT.
const float LIGHT_Z = 0.85f / std::sqrt(0.55f * 0.55f + 0.75f * 0.75f + 0.85f * 0.85f);

// A surface facing the viewer gets LIGHT_Z, about 0.67, and so lands on the plain middle tone 0.
int ToneFromLight(float lambert)
{
  if (lambert < 0.18f) {
    return -2;
  }
  if (lambert < 0.47f) {
    return -1;
  }
  if (lambert < 0.86f) {
    return 0;
  }
  return 1;
}

} // namespace

PixelSprite::PixelSprite(int w, int h) : width(w), height(h)
{
}

int PixelSprite::AddMaterial(const PixelMaterial& material)
{
  materials.push_back(material);
  return static_cast<int>(materials.size()) - 1;
}

PixelPart& PixelSprite::AddPart(const PixelPart& part)
{
  parts.push_back(part);
  return parts.back();
}

Color PixelSprite::Tone(const PixelMaterial& m, int tone)
{
  switch (tone) {
  case -2: return m.base.Shade(-2.1f);
  case -1: return m.base.Shade(-1.0f);
  case 1: return m.base.Shade(0.85f);
  case 2: return m.base.Shade(2.0f);
  default: return m.base;
  }
}

namespace {

// Bodies lighter than this (luma, 0 … 1) count as pale; their outer rim is kept at or below
// this relative luminance, over 4.5 : 1 against white.
constexpr float PALE_LUMA = 0.78f;
// At 0.13 the contrast with white is 1.05 / 0.18, about 5.8 : 1.
constexpr float PALE_RIM = 0.13f;

float RelativeLuminance(const Color& c)
{
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

} // namespace

// With outline_mix at 0 this is just a darker shade of the base; at 1 it is a still darker shade
// mixed with 45 % of a common ink, which ties the outlines of different materials together.
Color PixelSprite::OutlineColor(const PixelMaterial& m)
{
  const Color deep = m.base.Shade(-3.6f);
  const Color ink = Color::Hex(0x241634);
  return Color::Lerp(m.base.Shade(-2.4f), Color::Lerp(deep, ink, 0.45f), m.outline_mix);
}

// Every part needs a field that is set and a material number from AddMaterial; neither is checked
// here.
Canvas PixelSprite::Render() const
{
  // Parts sorted so that the first match at a pixel is the one on top.
  std::vector<int> order(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    order[i] = static_cast<int>(i);
  }
  // Within a layer the higher index comes first, so a part added later covers an earlier one.
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    if (parts[a].layer != parts[b].layer) {
      return parts[a].layer > parts[b].layer;
    }
    return a > b;
  });

  std::vector<Cell> cells(static_cast<size_t>(width) * height);
  auto at = [&](int x, int y) -> Cell* {
    if (x < 0 || y < 0 || x >= width || y >= height) {
      return nullptr;
    }
    return &cells[static_cast<size_t>(y) * width + x];
  };

  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Vec2 p{x + 0.5f, y + 0.5f};
      Cell& cell = *at(x, y);
      // Decals are met before the solid part they lie on, and the topmost one wins. Where no solid
      // part follows, the pixel stays empty.
      int decal_material = -1;
      for (int idx : order) {
        const PixelPart& part = parts[idx];
        const float d = part.field(p);
        if (d >= 0) {
          continue;
        }
        if (part.decal) {
          if (decal_material < 0) {
            decal_material = part.material;
          }
          continue;
        }
        cell.part = idx;
        cell.material = decal_material >= 0 ? decal_material : part.material;
        // Gloss and glow come from the covering part even under a decal, which changes only the
        // colour.
        const PixelMaterial& mat = materials[part.material];
        if (mat.emissive) {
          cell.tone = -d > part.puff * 0.5f ? 1 : 0;
        } else if (part.puff <= 0) {
          cell.tone = 0;
        } else {
          // A rounded rim: the normal leans outwards near the edge and faces the viewer inside.
          const float e = 0.5f;
          // Slope of the field across one pixel, which points out of the shape.
          const float gx = (part.field({p.x + e, p.y}) - part.field({p.x - e, p.y})) / (2 * e);
          const float gy = (part.field({p.x, p.y + e}) - part.field({p.x, p.y - e})) / (2 * e);
          const float t = std::clamp(-d / part.puff, 0.0f, 1.0f);
          const float lean = 1 - t;
          float nx = gx * lean, ny = gy * lean;
          // The added 0.2 keeps the normal's length above zero, so the division below holds even
          // where the field is flat. At a right-hand edge (gx = 1, lean = 1) the light comes to
          // about −0.3, the deepest tone.
          float nz = std::sqrt(std::max(0.0f, 1 - lean * lean)) + 0.2f;
          const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
          nx /= nl, ny /= nl, nz /= nl;
          const float lambert = nx * LIGHT.x + ny * LIGHT.y + nz * LIGHT_Z;
          cell.tone = ToneFromLight(lambert);
          // The limit on t keeps glints off the outer quarter of the rim: with puff 4, at least
          // one pixel inside.
          if (mat.gloss && lambert > 0.97f && t > 0.25f) {
            cell.tone = 2;
          }
        }
        break;
      }
    }
  }

  // One-pixel shadows under parts that lie on top of others.
  std::vector<Cell> shaded = cells;
  for (int y = 1; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Cell& c = shaded[static_cast<size_t>(y) * width + x];
      // Read from the unshaded cells; starting at y = 1 means there is always a pixel above.
      const Cell* up = at(x, y - 1);
      if (c.part < 0 || up->part < 0 || up->part == c.part) {
        continue;
      }
      const PixelPart& top = parts[up->part];
      if (top.shadow && top.layer > parts[c.part].layer && !materials[c.material].emissive) {
        // Lit and middle tones, glints too, fall to −1, and −1 falls to −2.
        c.tone = std::max(-2, std::min(c.tone, 0) - 1);
      }
    }
  }

  // Lone pixels of a tone make noise at this size: give them their neighbours' tone.
  for (int y = 1; y < height - 1; ++y) {
    for (int x = 1; x < width - 1; ++x) {
      Cell& c = shaded[static_cast<size_t>(y) * width + x];
      if (c.part < 0 || c.tone == 2) {
        continue;
      }
      int same = 0, counts[5] = {0, 0, 0, 0, 0}, n = 0;
      const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
      for (int k = 0; k < 4; ++k) {
        const Cell& o = shaded[static_cast<size_t>(y + dy[k]) * width + x + dx[k]];
        if (o.part == c.part && o.material == c.material) {
          ++n;
          same += o.tone == c.tone ? 1 : 0;
          counts[o.tone + 2]++;
        }
      }
      // Needs three neighbours of the same part and material, so thin details keep their tone. On
      // a tie the darker tone wins: 0, 0, 1, 1 gives 0.
      if (n >= 3 && same == 0) {
        c.tone = static_cast<int>(std::max_element(counts, counts + 5) - counts) - 2;
      }
    }
  }

  Canvas out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Cell& c = shaded[static_cast<size_t>(y) * width + x];
      if (c.part < 0) {
        continue;
      }
      Color col = Tone(materials[c.material], c.tone);
      // Inner outline: where a higher outlined part of another material borders this one.
      const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
      for (int k = 0; k < 4; ++k) {
        const Cell* o = at(x + dx[k], y + dy[k]);
        if (o == nullptr || o->part < 0 || o->part == c.part) {
          continue;
        }
        const PixelPart& other = parts[o->part];
        // Only the lower part's pixel is recoloured, so the covering part keeps its full shape.
        if (other.outline && other.layer > parts[c.part].layer && o->material != c.material) {
          col = Color::Lerp(Tone(materials[c.material], -2), OutlineColor(materials[o->material]), 0.6f);
          break;
        }
      }
      out.Set(x, y, col);
    }
  }

  // Outer outline around the whole figure, lighter on the lit side.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The rim is drawn on empty pixels and widens the figure by one; a shape touching the
      // picture's border has no rim there.
      if (shaded[static_cast<size_t>(y) * width + x].part >= 0) {
        continue;
      }
      const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
      int best = -1, best_layer = -1000000;
      bool lit_side = false;
      for (int k = 0; k < 4; ++k) {
        const Cell* o = at(x + dx[k], y + dy[k]);
        if (o != nullptr && o->part >= 0 && parts[o->part].layer > best_layer) {
          best = o->material;
          best_layer = parts[o->part].layer;
          lit_side = dx[k] > 0 || dy[k] > 0; // the figure lies right of or below this pixel
        }
      }
      if (best >= 0) {
        Color ink = OutlineColor(materials[best]);
        // A pale body keeps a dark rim, so that it holds over the brightest sky.
        const bool pale = materials[best].base.Luma() > PALE_LUMA;
        if (lit_side && !pale) {
          ink = Color::Lerp(ink, Tone(materials[best], -2), 0.35f);
        }
        // Mixes in a quarter of ink at a time and stops as soon as the rim is dark enough, which
        // keeps some of the body's hue.
        for (int step = 0; pale && step < 8 && RelativeLuminance(ink) > PALE_RIM; ++step) {
          ink = Color::Lerp(ink, Color::Hex(0x241634), 0.25f);
        }
        if (materials[best].emissive) {
          ink = Tone(materials[best], -1);
        }
        out.Set(x, y, ink);
      }
    }
  }
  return out;
}
