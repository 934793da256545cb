/*
 * Computes signed distances to shapes: negative inside, zero on the outline, positive outside.
 * Shapes are placed by moving the sample point into the shape's own frame, which is why angles are
 * applied negated. The results are plain numbers, so the combining functions at the end can join
 * the distances of any shapes taken at the same point. Some shapes return an estimate that is
 * exact only on the outline.
 */
#include "common/Sdf.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float PI = 3.14159265358979f;
}

float Sdf::Circle(Vec2 p, Vec2 c, float r)
{
  return (p - c).Length() - r;
}

float Sdf::Ellipse(Vec2 p, Vec2 c, float rx, float ry, float angle)
{
  Vec2 q = (p - c).Rotated(-angle);
  rx = std::max(rx, 0.01f);
  ry = std::max(ry, 0.01f);
  const float k0 = Vec2{q.x / rx, q.y / ry}.Length();
  const float k1 = Vec2{q.x / (rx * rx), q.y / (ry * ry)}.Length();
  // Near the centre the division below would break down, so the smaller radius serves as the
  // depth.
  if (k1 < 1e-6f) {
    return -std::min(rx, ry);
  }
  // An estimate, not the true distance everywhere. On the long axis with rx = 4, a point at 6
  // gives 1.5 * 0.5 / 0.375 = 2.
  return k0 * (k0 - 1.0f) / k1;
}

float Sdf::Capsule(Vec2 p, Vec2 a, Vec2 b, float ra, float rb)
{
  const Vec2 pa = p - a, ba = b - a;
  const float len2 = ba.Dot(ba);
  // Position of the nearest point along the segment, 0 at a and 1 at b. When both ends coincide it
  // stays 0, which leaves a circle of radius ra.
  const float h = len2 > 1e-9f ? std::clamp(pa.Dot(ba) / len2, 0.0f, 1.0f) : 0.0f;
  return (pa - ba * h).Length() - (ra + (rb - ra) * h);
}

float Sdf::RoundBox(Vec2 p, Vec2 c, float hx, float hy, float r, float angle)
{
  const Vec2 q0 = (p - c).Rotated(-angle);
  // The half sizes include the rounding: with hx = 10 and r = 3, a point 12 to the side on the
  // axis gives 5 - 3 = 2.
  const Vec2 q{std::fabs(q0.x) - hx + r, std::fabs(q0.y) - hy + r};
  const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return outside.Length() + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Sdf::Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float r)
{
  const Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  const Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  auto seg = [](Vec2 v, Vec2 e) {
    const float h = std::clamp(v.Dot(e) / std::max(e.Dot(e), 1e-9f), 0.0f, 1.0f);
    return v - e * h;
  };
  const Vec2 pq0 = seg(v0, e0), pq1 = seg(v1, e1), pq2 = seg(v2, e2);
  // The winding sign makes the side tests work for corners given in either order.
  const float s = e0.x * e2.y - e0.y * e2.x > 0 ? 1.0f : -1.0f;
  const float d0 = pq0.Dot(pq0), d1 = pq1.Dot(pq1), d2 = pq2.Dot(pq2);
  const float c0 = s * (v0.x * e0.y - v0.y * e0.x);
  const float c1 = s * (v1.x * e1.y - v1.y * e1.x);
  const float c2 = s * (v2.x * e2.y - v2.y * e2.x);
  const float d = std::min({d0, d1, d2});
  const float side = std::min({c0, c1, c2});
  return (side > 0 ? -std::sqrt(d) : std::sqrt(d)) - r;
}

float Sdf::Star(Vec2 p, Vec2 c, int n, float r_out, float r_in, float angle)
{
  // Distance to the star outline built from its 2n corners, signed by an even-odd test.
  Vec2 q = p - c;
  float best = 1e9f;
  bool inside = false;
  const int m = n * 2;
  for (int i = 0; i < m; ++i) {
    // Corners alternate between the outer and inner radius. At angle 0 the first one lies straight
    // up, as y grows downwards.
    const float a0 = angle + PI * i / n - PI / 2, a1 = angle + PI * (i + 1) / n - PI / 2;
    const float ra = (i % 2 == 0) ? r_out : r_in, rb = (i % 2 == 0) ? r_in : r_out;
    const Vec2 va{std::cos(a0) * ra, std::sin(a0) * ra}, vb{std::cos(a1) * rb, std::sin(a1) * rb};
    const Vec2 e = vb - va, w = q - va;
    const float h = std::clamp(w.Dot(e) / e.Dot(e), 0.0f, 1.0f);
    best = std::min(best, (w - e * h).Length());
    // Counts edges crossed to the right of the point. The unequal comparison also rules out level
    // edges, so the division cannot be by zero.
    if ((va.y > q.y) != (vb.y > q.y) && q.x < (vb.x - va.x) * (q.y - va.y) / (vb.y - va.y) + va.x) {
      inside = !inside;
    }
  }
  return inside ? -best : best;
}

float Sdf::Ring(Vec2 p, Vec2 c, float r, float w)
{
  // Here w is half the band's width: r = 10 and w = 2 cover radii 8 to 12.
  return std::fabs((p - c).Length() - r) - w;
}

float Sdf::Heart(Vec2 p, Vec2 c, float r)
{
  // Two circles on a turned square: simple, and reads as a heart at any size.
  const Vec2 q = (p - c) / r;
  const float lobes = std::min(Circle(q, {-0.42f, -0.28f}, 0.5f), Circle(q, {0.42f, -0.28f}, 0.5f));
  const float point = Triangle(q, {-0.88f, -0.12f}, {0.88f, -0.12f}, {0.0f, 0.95f}, 0.0f);
  // The shape is measured at unit size, so the distance is scaled back by r.
  return std::min(lobes, point) * r;
}

float Sdf::Polygon(Vec2 p, Vec2 c, int n, float r, float angle)
{
  const Vec2 q = (p - c).Rotated(-angle);
  const float sector = 2 * PI / n;
  float a = std::atan2(q.y, q.x) + PI / 2;
  // Folds every direction into one sector centred on an edge; the added 100 sectors keep fmod's
  // input positive. At angle 0 an edge faces up.
  a = std::fmod(a + sector * 0.5f + 100 * sector, sector) - sector * 0.5f;
  const float len = q.Length();
  const float apothem = r * std::cos(PI / n);
  return len * std::cos(a) - apothem;
}

float Sdf::Union(float a, float b)
{
  return std::min(a, b);
}

float Sdf::Subtract(float a, float b)
{
  // Negating b swaps its inside and outside, so only the part of a outside b remains.
  return std::max(a, -b);
}

float Sdf::Intersect(float a, float b)
{
  return std::max(a, b);
}

float Sdf::SmoothUnion(float a, float b, float k)
{
  if (k <= 0) {
    return std::min(a, b);
  }
  const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
  // Where the distances differ by k or more this is the plain minimum. Where they are equal it is
  // k / 4 lower, which fills the joint: 0 and 0 with k = 4 give -1.
  return b + (a - b) * h - k * h * (1 - h);
}
