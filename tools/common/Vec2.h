#pragma once
// A 2D point or direction in pixel units, for shape and motion maths in the content tools.

#include <cmath>

struct Vec2
{
  float x = 0, y = 0;

  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float k) const { return {x * k, y * k}; }
  Vec2 operator/(float k) const { return {x / k, y / k}; }
  float Dot(Vec2 o) const { return x * o.x + y * o.y; }
  float Length() const { return std::sqrt(x * x + y * y); }
  Vec2 Normalized() const
  {
    const float l = Length();
    return l > 1e-9f ? Vec2{x / l, y / l} : Vec2{0, 0};
  }
  /// This vector turned by `radians` (counter-clockwise in maths axes, clockwise on screen).
  Vec2 Rotated(float radians) const
  {
    const float c = std::cos(radians), s = std::sin(radians);
    return {x * c - y * s, x * s + y * c};
  }
};
