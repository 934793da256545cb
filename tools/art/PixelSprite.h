#pragma once
// A small pixel-art picture composed of shapes ("parts"), each cut on pixel centres, shaded in
// a few flat tones of its material as if lit from the upper left, and outlined. Creatures, the
// guide and the small portraits are all built with it, which gives them one look.

#include "common/Canvas.h"
#include "common/Color.h"
#include "common/Vec2.h"

#include <functional>
#include <vector>

struct PixelMaterial
{
  Color base;            // the middle tone
  bool gloss = false;    // a bright glint where the light hits square on
  bool emissive = false; // glows: brighter towards the middle, no shadow side
  float outline_mix = 1; // 1 = dark outline, lower values = a softer coloured outline
};

struct PixelPart
{
  std::function<float(Vec2)> field; // signed distance in pixels, negative inside
  int material = 0;
  int layer = 0;       // higher layers cover lower ones; equal layers: the later part covers
  float puff = 4;      // how rounded the part looks: width of its shaded rim in pixels; 0 = flat
  bool outline = true; // draws a dark edge where it covers a lower part of another material
  bool decal = false;  // only recolours the parts below (spots, stripes, belly patches)
  bool shadow = true;  // casts a one-pixel shadow on what lies just below it
};

class PixelSprite
{
public:
  /// An empty w × h sprite.
  PixelSprite(int w, int h);

  /// Registers a material and returns its number for PixelPart::material.
  int AddMaterial(const PixelMaterial& material);
  /// Adds a part; parts may be added in any order (see PixelPart::layer). The returned reference
  /// is valid until the next part is added.
  PixelPart& AddPart(const PixelPart& part);

  /// Cuts, shades and outlines every part; the result is an RGBA picture with a transparent
  /// background. Can be called once the parts are complete; further parts are not expected.
  Canvas Render() const;

  int Width() const { return width; }
  int Height() const { return height; }

  /// The colour of tone `tone` (-2 deepest shadow … +2 glint) of a material.
  static Color Tone(const PixelMaterial& m, int tone);
  /// The outline colour used next to a material.
  static Color OutlineColor(const PixelMaterial& m);

private:
  int width, height;
  std::vector<PixelMaterial> materials;
  std::vector<PixelPart> parts;
};
