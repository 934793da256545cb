/*
 * Builds one creature picture from distance fields, which are negative inside a shape. The shape
 * methods turn design units into pixels and return closures, which min and max combine into larger
 * shapes; Add hands them to the sprite with a material and a layer. Choices go through the Pick
 * methods, which obey settled values first and append the outcome to the key. The stretch has to
 * be set before a shape is made, because the closures hold copies of the scaled numbers.
 */
#include "art/CreatureKit.h"

#include "common/Sdf.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr float DEG = 3.14159265358979f / 180.0f;
}

// At 80 pixels u is 1.67 and the axis lies at 40, which is 24 design units. The face starts in the
// middle until a build moves it.
CreatureKit::CreatureKit(int sprite_size, uint64_t seed)
    : rng(seed), u(sprite_size / 48.0f), axis(sprite_size / 2.0f), size(sprite_size), sprite(sprite_size, sprite_size)
{
  face.center = {axis, axis};
}

namespace {

// The settled value of a choice, or -1 when it is free.
int Settled(const std::map<std::string, int>& forced, const std::string& what, int count)
{
  const auto it = forced.find(what);
  // A settled 7 among 4 options becomes 3. Clamped values start at 0, which leaves -1 free to mean
  // "not settled".
  return it == forced.end() ? -1 : std::clamp(it->second, 0, count - 1);
}

} // namespace

int CreatureKit::Pick(const std::string& what, int count)
{
  const int settled = Settled(forced, what, count);
  // A settled choice makes no draw, so settling one also shifts whatever is drawn from rng after
  // it.
  const int v = settled >= 0 ? settled : rng.Int(0, count - 1);
  Note(what, v);
  return v;
}

int CreatureKit::PickPlan(const std::string& what, int count)
{
  if (plan < 0 || forced.count(what) != 0) {
    return Pick(what, count);
  }
  // Members take the plans in turn, but each skips ahead past the plan of the member before it
  // and of the one a sheet row above (from three plans on, one of them is always free).
  std::vector<int> plans(static_cast<size_t>(plan) + 1);
  // The sequence is replayed from member 0, because each plan depends on earlier ones; no random
  // number is used. With 7 plans and 14 columns, member 14 starts at 0, finds member 0 above it
  // with the same plan and takes 1; member 15 starts at 1, clashes with member 14 and takes 2.
  for (int m = 0; m <= plan; ++m) {
    int v = m % count;
    for (int step = 0; step < count; ++step, v = (v + 1) % count) {
      const bool after = m >= 1 && plans[m - 1] == v;
      const bool below = count >= 3 && plan_columns > 0 && m >= plan_columns && plans[m - plan_columns] == v;
      if (!after && !below) {
        break;
      }
    }
    plans[m] = v;
  }
  Note(what, plans[plan]);
  return plans[plan];
}

int CreatureKit::PickWeighted(const std::string& what, const std::vector<float>& weights)
{
  const int settled = Settled(forced, what, static_cast<int>(weights.size()));
  const int v = settled >= 0 ? settled : rng.Weighted(weights);
  Note(what, v);
  return v;
}

void CreatureKit::Note(const std::string& what, int value)
{
  // Yields text such as "ears=2;tail=0;", so the order of the picks is part of the key too.
  key += what + "=" + std::to_string(value) + ";";
}

int CreatureKit::Material(const Color& base, bool gloss, bool emissive, float outline_mix)
{
  PixelMaterial m;
  m.base = base;
  m.gloss = gloss;
  m.emissive = emissive;
  m.outline_mix = outline_mix;
  return sprite.AddMaterial(m);
}

PixelPart& CreatureKit::Add(const Field& field, int material, int layer, float puff_units)
{
  PixelPart p;
  p.field = field;
  p.material = material;
  p.layer = layer;
  p.puff = puff_units * u;
  return sprite.AddPart(p);
}

PixelPart& CreatureKit::Decal(const Field& field, const Field& clip, int material, int layer)
{
  // The intersection keeps the paint inside the clip shape, however far the decal's own field
  // reaches.
  PixelPart& p = Add(And(field, clip), material, layer, 0);
  p.decal = true;
  p.outline = false;
  p.shadow = false;
  return p;
}

namespace {

Vec2 MirrorPoint(Vec2 p, float axis)
{
  // Folds the left half onto the right: with the axis at 40, x = 30 is looked up at 50. A mirrored
  // shape is therefore described on the right half.
  return {axis + std::fabs(p.x - axis), p.y};
}

} // namespace

Field CreatureKit::Ellipse(float cx, float cy, float rx, float ry, float angle_deg, bool mirror) const
{
  const Vec2 c = Point(cx, cy);
  // The radii are stretched along the ellipse's own axes, before the rotation is applied.
  const float a = angle_deg * DEG, sx = rx * u * stretch_x, sy = ry * u * stretch_y, ax = axis;
  if (mirror) {
    return [=](Vec2 p) { return Sdf::Ellipse(MirrorPoint(p, ax), c, sx, sy, a); };
  }
  return [=](Vec2 p) { return Sdf::Ellipse(p, c, sx, sy, a); };
}

Field CreatureKit::Circle(float cx, float cy, float r, bool mirror) const
{
  const Vec2 c = Point(cx, cy);
  // The mean of both stretches scales the radius, so a circle stays round while its centre follows
  // the stretched design.
  const float rr = r * u * Mean(), ax = axis;
  if (mirror) {
    return [=](Vec2 p) { return Sdf::Circle(MirrorPoint(p, ax), c, rr); };
  }
  return [=](Vec2 p) { return Sdf::Circle(p, c, rr); };
}

Field CreatureKit::Capsule(float ax_, float ay, float bx, float by, float ra, float rb, bool mirror) const
{
  const Vec2 a = Point(ax_, ay), b = Point(bx, by);
  const float r0 = ra * u * Mean(), r1 = rb * u * Mean(), ax = axis;
  if (mirror) {
    return [=](Vec2 p) { return Sdf::Capsule(MirrorPoint(p, ax), a, b, r0, r1); };
  }
  return [=](Vec2 p) { return Sdf::Capsule(p, a, b, r0, r1); };
}

Field CreatureKit::Triangle(float ax_, float ay, float bx, float by, float cx, float cy, float round, bool mirror) const
{
  const Vec2 a = Point(ax_, ay), b = Point(bx, by), c = Point(cx, cy);
  const float r = round * u * Mean(), ax = axis;
  if (mirror) {
    return [=](Vec2 p) { return Sdf::Triangle(MirrorPoint(p, ax), a, b, c, r); };
  }
  return [=](Vec2 p) { return Sdf::Triangle(p, a, b, c, r); };
}

Field CreatureKit::Box(float cx, float cy, float hx, float hy, float round, float angle_deg, bool mirror) const
{
  const Vec2 c = Point(cx, cy);
  const float sx = hx * u * stretch_x, sy = hy * u * stretch_y, r = round * u * Mean(), a = angle_deg * DEG, ax = axis;
  if (mirror) {
    return [=](Vec2 p) { return Sdf::RoundBox(MirrorPoint(p, ax), c, sx, sy, r, a); };
  }
  return [=](Vec2 p) { return Sdf::RoundBox(p, c, sx, sy, r, a); };
}

Field CreatureKit::Star(float cx, float cy, int points, float r_out, float r_in, float angle_deg) const
{
  const Vec2 c = Point(cx, cy);
  const float ro = r_out * u * Mean(), ri = r_in * u * Mean(), a = angle_deg * DEG;
  return [=](Vec2 p) { return Sdf::Star(p, c, points, ro, ri, a); };
}

Field CreatureKit::Above(const Field& f, float y_units) const
{
  const float y = Py(y_units);
  // Rows grow downwards, so "above" keeps the points whose y is smaller than the line.
  return [=](Vec2 p) { return std::max(f(p), p.y - y); };
}

Field CreatureKit::Below(const Field& f, float y_units) const
{
  const float y = Py(y_units);
  return [=](Vec2 p) { return std::max(f(p), y - p.y); };
}

Vec2 CreatureKit::Point(float x, float y) const
{
  // Narrower about the middle, shorter towards the ground line, so feet stay on the ground.
  const float ground = static_cast<float>(size) - u * 2;
  // The ground line is at 46 units. At size 80 with both stretches 0.8, unit x = 34 moves from
  // pixel 56.7 to 53.3, and the top edge y = 0 moves down to 15.3.
  return {axis + (x * u - axis) * stretch_x, ground + (y * u - ground) * stretch_y};
}

Field CreatureKit::Union(const Field& a, const Field& b)
{
  return [=](Vec2 p) { return std::min(a(p), b(p)); };
}

Field CreatureKit::Smooth(const Field& a, const Field& b, float k)
{
  // Here k is in pixels, unlike the shape arguments; callers convert units with Px so the blend
  // grows with the sprite.
  return [=](Vec2 p) { return Sdf::SmoothUnion(a(p), b(p), k); };
}

Field CreatureKit::Minus(const Field& a, const Field& b)
{
  return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}

Field CreatureKit::And(const Field& a, const Field& b)
{
  return [=](Vec2 p) { return std::max(a(p), b(p)); };
}

Canvas CreatureKit::Render() const
{
  // The face is painted only here, so a build may still change its style after placing it.
  Canvas c = sprite.Render();
  if (has_face) {
    PixelFace::Paint(c, face);
  }
  for (const auto& step : after_face) {
    step(c);
  }
  return c;
}
