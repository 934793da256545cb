/*
 * Plain values with public fields and no heap memory; where == is defined it compares floats
 * exactly. Affine2 is where the geometry meets: Make builds a transform from a position, an angle
 * and a scale, operator* chains a parent's with a child's, and Apply carries a Vec2 through the
 * result, which Inverse undoes. Hex colour text is parsed to bytes first, then turned into
 * factors.
 */
#pragma once
// Small value types shared by the engine layer and the game: points, colours, rectangles.

#include <cmath>
#include <string_view>

struct Vec2
{
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  Vec2& operator+=(Vec2 o)
  {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o)
  {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3
{
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be given where a Vec3 is wanted, with z 0.
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0.0f) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 XY() const { return {x, y}; }
};

/// A colour as red, green, blue and alpha factors from 0 to 1.
struct Color
{
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Bytes(int r, int g, int b, int a = 255)
  {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  /// "RRGGBB" or "RRGGBBAA" (no "#") into `out`; false, leaving `out` alone, for anything else.
  static bool FromHex(std::string_view hex, Color& out)
  {
    if (hex.size() != 6 && hex.size() != 8) {
      return false;
    }
    // Alpha starts at 255, so six digits give an opaque colour: "FF8000" becomes 255, 128, 0, 255.
    int bytes[4] = {255, 255, 255, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
      const int hi = HexDigit(hex[i * 2]);
      const int lo = HexDigit(hex[i * 2 + 1]);
      if (hi < 0 || lo < 0) {
        return false;
      }
      bytes[i] = hi * 16 + lo;
    }
    out = Bytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
  }

private:
  // -1 marks a character that is no hex digit and makes FromHex reject the whole string.
  static constexpr int HexDigit(char c)
  {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
  }
};

/// Axis-aligned rectangle given by its lower-left corner and its size.
struct Rect
{
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;

  // Points on all four edges count as inside, so touching rectangles share their border.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  constexpr Vec2 Min() const { return {x, y}; }
  constexpr Vec2 Max() const { return {x + w, y + h}; }
};

/// 2D affine transform: [a c tx; b d ty]. Maps local points into the parent's (or world) space.
struct Affine2
{
  float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

  static Affine2 Make(Vec2 position, float rotation_degrees, Vec2 scale)
  {
    const float rad = rotation_degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(rad);
    const float sn = std::sin(rad);
    // Scale first, then rotation, then the move: with position (5, 0), 90 degrees and scale (2,
    // 1), the point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
  }
  static constexpr Affine2 Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }

  // The right-hand transform acts first, so a child's goes on the right: parent * child.
  constexpr Affine2 operator*(const Affine2& o) const
  {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out tx and ty, for offsets and directions rather than places.
  constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 Inverse() const
  {
    const float det = a * d - b * c;
    // A scale of 0 flattens the plane and cannot be undone; the identity comes back instead of a
    // division by zero.
    if (std::fabs(det) < 1e-12f) {
      return {};
    }
    const float inv = 1.0f / det;
    Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    // The move is undone in the inverse's own axes: for scale 2 and tx 6, r.a is 0.5 and r.tx is
    // -3, so 1 maps to 8 and back to 1.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
  // The length of the transformed x axis, so the sign of a mirrored scale is lost.
  float ScaleX() const { return std::sqrt(a * a + b * b); }
  float ScaleY() const { return std::sqrt(c * c + d * d); }
  float RotationDegrees() const { return std::atan2(b, a) * 180.0f / 3.14159265358979f; }
};
