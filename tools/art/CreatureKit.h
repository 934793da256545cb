#pragma once
// The workbench on which one creature is put together: shapes in a 48-unit square scaled to
// the sprite's size, the materials of its palette, its face, and a record of every design
// choice (so that no two creatures of a set share the same build).

#include "art/PixelFace.h"
#include "art/PixelSprite.h"
#include "common/Rng.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

using Field = std::function<float(Vec2)>;

class CreatureKit
{
public:
  /// A kit for a size × size sprite, drawing from `seed`.
  CreatureKit(int size, uint64_t seed);

  Rng rng;
  int plan = -1;        // the creature's place in its family (0, 1, …), or -1 for a free choice
  int plan_columns = 0; // columns of the contact sheet, so that plans differ from the row above
  /// Choices settled before the build (by the creature's name): Pick, PickPlan and PickWeighted
  /// under one of these names take the value given (kept below the count) instead of drawing.
  std::map<std::string, int> forced;
  PixelFaceStyle face;
  float u;    // pixels per design unit (size / 48)
  float axis; // the mirror line, in pixels

  /// Picks one of `count` options and records it under `what` in the build's key.
  int Pick(const std::string& what, int count);
  /// Picks by weight and records it likewise.
  int PickWeighted(const std::string& what, const std::vector<float>& weights);
  /// Picks the body plan among `count`: with `plan` set, the member's place in its family decides
  /// (neighbours on a sheet never share a plan), otherwise the seed does; recorded like Pick.
  int PickPlan(const std::string& what, int count);
  /// Records a choice made otherwise.
  void Note(const std::string& what, int value);
  /// The key of every recorded choice: equal keys mean equal builds apart from colour and size.
  const std::string& Key() const { return key; }

  int Material(const Color& base, bool gloss = false, bool emissive = false, float outline_mix = 1.0f);
  /// Adds a part with the given field; returns it so that flags can be changed.
  PixelPart& Add(const Field& field, int material, int layer, float puff_units = 3.5f);
  /// Adds a decal (recolours what is below) clipped to `clip`.
  PixelPart& Decal(const Field& field, const Field& clip, int material, int layer);

  // Shapes in design units (0 … 48 across); `mirror` repeats the shape on the other side.
  Field Ellipse(float cx, float cy, float rx, float ry, float angle_deg = 0, bool mirror = false) const;
  Field Circle(float cx, float cy, float r, bool mirror = false) const;
  Field Capsule(float ax, float ay, float bx, float by, float ra, float rb, bool mirror = false) const;
  Field Triangle(float ax, float ay, float bx, float by, float cx, float cy, float round = 0,
                 bool mirror = false) const;
  Field Box(float cx, float cy, float hx, float hy, float round, float angle_deg = 0, bool mirror = false) const;
  Field Star(float cx, float cy, int points, float r_out, float r_in, float angle_deg = 0) const;
  /// The part of `f` above (or below) the horizontal line at height y (units).
  Field Above(const Field& f, float y_units) const;
  Field Below(const Field& f, float y_units) const;
  static Field Union(const Field& a, const Field& b);
  static Field Smooth(const Field& a, const Field& b, float k_pixels);
  static Field Minus(const Field& a, const Field& b);
  static Field And(const Field& a, const Field& b);

  /// A length in units as pixels (not stretched).
  float Px(float units) const { return units * u; }
  /// A point in units as a pixel position, with the kit's stretch applied.
  Vec2 Point(float x, float y) const;
  /// A height in units as a pixel row, with the stretch applied.
  float Py(float y) const { return Point(0, y).y; }

  /// Every creature is drawn a little narrower or shorter than the design by these factors
  /// (drawn from the seed), so that no two share an outline; both are 1 for portraits.
  float stretch_x = 1, stretch_y = 1;

  /// The finished picture: parts, then the face, then anything added by `after_face`.
  Canvas Render() const;
  /// Extra painting after the face (sparkles, glows); runs on the finished picture.
  std::vector<std::function<void(Canvas&)>> after_face;
  /// Whether a face is painted.
  bool has_face = true;

  int Size() const { return size; }

private:
  float Mean() const { return (stretch_x + stretch_y) * 0.5f; }

  int size;
  PixelSprite sprite;
  std::string key;
};
