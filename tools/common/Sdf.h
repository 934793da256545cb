#pragma once
// Signed distances to simple shapes, in pixels: negative inside, positive outside. Pictures are
// composed from these so that edges can be anti-aliased (smooth art) or cut on pixel centres
// (pixel art) from the same description.

#include "common/Vec2.h"

class Sdf
{
public:
  static float Circle(Vec2 p, Vec2 c, float r);
  /// An ellipse with radii (rx, ry) turned by `angle` radians; a close approximation.
  static float Ellipse(Vec2 p, Vec2 c, float rx, float ry, float angle = 0);
  /// A segment from a to b with round ends, radius ra at a and rb at b.
  static float Capsule(Vec2 p, Vec2 a, Vec2 b, float ra, float rb);
  /// A box of half size (hx, hy) with corner radius r, turned by `angle` radians.
  static float RoundBox(Vec2 p, Vec2 c, float hx, float hy, float r, float angle = 0);
  /// A triangle with corners a, b, c, rounded by r (the shape grows by r).
  static float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float r = 0);
  /// A star with n points between radii r_in and r_out, first point at `angle` radians.
  static float Star(Vec2 p, Vec2 c, int n, float r_out, float r_in, float angle = 0);
  /// A ring of radius r and half thickness w.
  static float Ring(Vec2 p, Vec2 c, float r, float w);
  /// A heart of about radius r centred at c.
  static float Heart(Vec2 p, Vec2 c, float r);
  /// A regular polygon with n sides and circumradius r.
  static float Polygon(Vec2 p, Vec2 c, int n, float r, float angle = 0);

  static float Union(float a, float b);
  static float Subtract(float a, float b); // a without b
  static float Intersect(float a, float b);
  /// Union with a rounded blend of width k, so joined parts melt together.
  static float SmoothUnion(float a, float b, float k);
};
