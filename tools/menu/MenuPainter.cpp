/*
 * Paints each menu piece from signed distance shapes and hands it out by name. Paint picks the
 * function for a name, which makes its own canvas and lays shapes on it from back to front, so
 * later fills cover earlier ones. Subtracting from a distance grows a shape by that many pixels
 * and adding shrinks it, which is how rims and highlights are cut from a single outline.
 * Coordinates are pixels with y pointing down, tied to each canvas size, so resizing a canvas
 * means moving its shapes as well.
 */
#include "menu/MenuPainter.h"

#include "common/Painter.h"
#include "common/Sdf.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
constexpr float PI = 3.14159265358979f;
const Color WHITE = Color::Hex(0xFFFFFF);
const Color INK = Color::Hex(0x33406A);
const Color SKY = Color::Hex(0x5FB4F0);
const Color GOLD = Color::Hex(0xF2C14E);

// A chunky arrow pointing right, with a dark rim and a light top.
Canvas PageArrow()
{
  Canvas c(96, 112);
  Painter paint(c);
  const auto shape = [](Vec2 p) { return Sdf::Triangle(p, {18, 10}, {18, 102}, {86, 56}, 8); };
  paint.Fill([&](Vec2 p) { return shape(p) - 3.0f; }, INK.WithAlpha(0.85f));
  paint.FillShaded(shape, [](Vec2 p, float) { return Color::Lerp(WHITE, SKY, std::clamp(p.y / 112.0f, 0.0f, 1.0f)); });
  // The larger of two distances keeps only their overlap: the arrow shrunk by 8 pixels, and only
  // above y = 50.
  paint.Fill([&](Vec2 p) { return std::max(shape(p) + 8.0f, p.y - 50.0f); }, WHITE.WithAlpha(0.55f));
  return c;
}

// The tutorial's pointer: an arrow whose tip is the top-right corner of the picture.
Canvas Pointer()
{
  Canvas c(128, 128);
  Painter paint(c);
  const Vec2 tip{122, 6};
  // Scaled to unit length, so the factors below are pixels along the arrow. From the tip (122, 6),
  // 58 pixels down-left puts the base near (81, 47).
  const Vec2 dir = Vec2{-1, 1} * (1.0f / std::sqrt(2.0f));
  // At right angles to dir; 34 pixels either way from the base gives the head's back corners, near
  // (105, 71) and (57, 23).
  const Vec2 side{dir.y, -dir.x};
  const Vec2 base = tip + dir * 58.0f;
  const auto head = [=](Vec2 p) { return Sdf::Triangle(p, tip, base + side * 34.0f, base - side * 34.0f, 4); };
  // Starts 4 pixels inside the head so that no gap shows where the two parts join.
  const auto shaft = [=](Vec2 p) { return Sdf::Capsule(p, base - dir * 4.0f, tip + dir * 110.0f, 14, 14); };
  const auto arrow = [=](Vec2 p) { return Sdf::Union(head(p), shaft(p)); };
  paint.Fill([&](Vec2 p) { return arrow(p) - 4.0f; }, Color::Hex(0x7A2E10));
  paint.FillShaded(arrow, [](Vec2 p, float) {
    return Color::Lerp(Color::Hex(0xFFE27A), Color::Hex(0xFF8A3D), std::clamp(p.y / 128.0f, 0.0f, 1.0f));
  });
  paint.Fill([&](Vec2 p) { return arrow(p) + 7.0f; }, WHITE.WithAlpha(0.35f));
  return c;
}

// The guide's speech bubble (9-slice): cream, a warm rim.
Canvas Speech()
{
  Canvas c(96, 96);
  Painter paint(c);
  // The curved corners end 2 + 26 = 28 pixels from each edge, so slice borders narrower than that
  // would stretch the curve.
  const auto box = [](Vec2 p) { return Sdf::RoundBox(p, {48, 48}, 46, 46, 26); };
  paint.Fill(box, Color::Hex(0xC9834A));
  paint.FillShaded([&](Vec2 p) { return box(p) + 4.0f; },
                   [](Vec2 p, float) {
                     return Color::Lerp(Color::Hex(0xFFFDF6), Color::Hex(0xFFF1DA),
                                        std::clamp(p.y / 96.0f, 0.0f, 1.0f));
                   });
  return c;
}

// Both variants use the same canvas and bar outline, so the filled bar lines up exactly over the
// empty one. The corner radius equals the half height of 12, which makes the ends full half
// circles.
Canvas SliderBar(bool fill)
{
  Canvas c(128, 32);
  Painter paint(c);
  const auto bar = [](Vec2 p) { return Sdf::RoundBox(p, {64, 16}, 62, 12, 12); };
  if (fill) {
    paint.FillShaded(bar, [](Vec2 p, float) {
      return Color::Lerp(Color::Hex(0x8FD3FF), Color::Hex(0x3C8FD8), std::clamp(p.y / 32.0f, 0.0f, 1.0f));
    });
    paint.Fill([&](Vec2 p) { return std::max(bar(p) + 4.0f, p.y - 14.0f); }, WHITE.WithAlpha(0.5f));
  } else {
    paint.Fill(bar, INK.WithAlpha(0.35f));
    // Shrinking by 3 leaves the darker fill showing as a 3 pixel rim.
    paint.Fill([&](Vec2 p) { return bar(p) + 3.0f; }, Color::Hex(0xDDE6F2));
  }
  return c;
}

Canvas SliderHandle()
{
  Canvas c(72, 72);
  Painter paint(c);
  const Vec2 m{36, 36};
  // Painted first and centred 4 pixels below the knob, so it shows as a soft shadow under it.
  paint.Glow({36, 40}, 34, INK.WithAlpha(0.35f), 2.0f, eBlend::TYPE_OVER);
  paint.Fill([=](Vec2 p) { return Sdf::Circle(p, m, 30); }, SKY.Shade(-0.5f));
  // Radius 27 over the 30 of the disc beneath leaves a 3 pixel rim.
  paint.FillShaded(
      [=](Vec2 p) { return Sdf::Circle(p, m, 27); },
      [](Vec2 p, float) { return Color::Lerp(WHITE, Color::Hex(0xD7E6F6), std::clamp(p.y / 72.0f, 0.0f, 1.0f)); });
  paint.Fill([=](Vec2 p) { return Sdf::Circle(p, m, 9); }, SKY);
  return c;
}

// Box and tick are separate pictures of equal size, so the tick can be laid over the box without
// an offset. The tick's picture contains no box.
Canvas CheckBox(bool mark)
{
  Canvas c(80, 80);
  Painter paint(c);
  if (!mark) {
    const auto box = [](Vec2 p) { return Sdf::RoundBox(p, {40, 40}, 36, 36, 12); };
    paint.Fill(box, INK);
    paint.Fill([&](Vec2 p) { return box(p) + 5.0f; }, WHITE);
    return c;
  }
  const auto tick = [](Vec2 p) {
    // Both strokes share the point (34, 58) and the radius 7, which gives a smooth elbow.
    return Sdf::Union(Sdf::Capsule(p, {18, 40}, {34, 58}, 7, 7), Sdf::Capsule(p, {34, 58}, {64, 18}, 7, 7));
  };
  paint.Fill([&](Vec2 p) { return tick(p) - 2.0f; }, Color::Hex(0x1E6B3A));
  paint.Fill(tick, Color::Hex(0x3DCB6A));
  return c;
}

// A tab plate (9-slice), grey so that the game can dim the unselected ones.
Canvas Tab()
{
  Canvas c(96, 64);
  Painter paint(c);
  // Corners end 18 pixels from the sides and 19 from top and bottom; slice borders have to lie
  // beyond them.
  const auto box = [](Vec2 p) { return Sdf::RoundBox(p, {48, 32}, 46, 29, 16); };
  paint.Fill(box, Color::Hex(0x7C8AA6));
  paint.FillShaded(
      [&](Vec2 p) { return box(p) + 3.0f; },
      [](Vec2 p, float) { return Color::Lerp(WHITE, Color::Hex(0xD9E2F0), std::clamp(p.y / 64.0f, 0.0f, 1.0f)); });
  return c;
}

// A ring of dots fading round, turned by the game while a board loads.
Canvas Loading()
{
  Canvas c(96, 96);
  Painter paint(c);
  for (int i = 0; i < 10; ++i) {
    // Dividing by 10 spaces the dots evenly without putting the last one on the first; dot 0 sits
    // at the right and the rest follow clockwise on screen.
    const float a = i * 2.0f * PI / 10.0f;
    const Vec2 p0 = Vec2{48, 48} + Vec2{std::cos(a), std::sin(a)} * 34.0f;
    // Dividing by 9 lets the last dot reach full strength. Dot 0 has alpha 0.2 and radius 5, dot 3
    // about 0.47 and 6, dot 9 has 1.0 and 8.
    const float alpha = 0.2f + 0.8f * static_cast<float>(i) / 9.0f;
    paint.Fill([=](Vec2 p) { return Sdf::Circle(p, p0, 5.0f + 3.0f * i / 9.0f); }, WHITE.WithAlpha(alpha));
  }
  return c;
}

// Small white icons drawn on the option window's buttons.
Canvas IconBook()
{
  Canvas c(72, 72);
  Painter paint(c);
  // The pages have opposite tilts and overlap around x = 36, where the spine line is drawn over
  // them.
  const auto left = [](Vec2 p) { return Sdf::RoundBox(p, {22, 38}, 15, 22, 4, -0.12f); };
  const auto right = [](Vec2 p) { return Sdf::RoundBox(p, {50, 38}, 15, 22, 4, 0.12f); };
  paint.Fill([&](Vec2 p) { return Sdf::Union(left(p), right(p)); }, WHITE);
  paint.Fill([](Vec2 p) { return Sdf::Capsule(p, {36, 20}, {36, 60}, 2, 2); }, INK.WithAlpha(0.6f));
  return c;
}

Canvas IconTrophy()
{
  Canvas c(72, 72);
  Painter paint(c);
  const auto cup = [](Vec2 p) {
    return Sdf::Union(Sdf::RoundBox(p, {36, 24}, 18, 14, 8),
                      Sdf::Union(Sdf::Capsule(p, {36, 36}, {36, 52}, 5, 5), Sdf::RoundBox(p, {36, 58}, 14, 5, 3)));
  };
  paint.Fill(
      [&](Vec2 p) {
        // The handles are a ring behind the cup. Adding 50 below y = 30 lifts even its deepest
        // distance, -3.5, to 46.5, so that part vanishes from the union.
        return Sdf::Union(cup(p), Sdf::Ring(p, {36, 22}, 22, 3.5f) + (p.y > 30 ? 50.0f : 0.0f));
      },
      GOLD);
  paint.Fill([](Vec2 p) { return Sdf::RoundBox(p, {30, 20}, 4, 8, 3); }, WHITE.WithAlpha(0.6f));
  return c;
}

Canvas IconSwap()
{
  Canvas c(72, 72);
  Painter paint(c);
  const auto arrows = [](Vec2 p) {
    const float top =
        Sdf::Union(Sdf::Capsule(p, {14, 26}, {50, 26}, 4, 4), Sdf::Triangle(p, {48, 14}, {48, 38}, {62, 26}, 1));
    // The top arrow turned half round about (36, 37): its point (62, 26) becomes (10, 48).
    const float bottom =
        Sdf::Union(Sdf::Capsule(p, {22, 48}, {58, 48}, 4, 4), Sdf::Triangle(p, {24, 36}, {24, 60}, {10, 48}, 1));
    return Sdf::Union(top, bottom);
  };
  paint.Fill(arrows, WHITE);
  return c;
}
} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Each entry needs a branch with the same spelling in Paint, which throws otherwise;
// a new piece has to be added in both places.
const std::vector<std::string>& MenuPainter::Names()
{
  static const std::vector<std::string> NAMES = {
      "arrow",      "pointer", "speech",  "slider_back", "slider_fill", "slider_handle", "check_box",
      "check_mark", "tab",     "loading", "icon_book",   "icon_trophy", "icon_swap"};
  return NAMES;
}

Canvas MenuPainter::Paint(const std::string& name)
{
  if (name == "arrow")
    return PageArrow();
  if (name == "pointer")
    return Pointer();
  if (name == "speech")
    return Speech();
  if (name == "slider_back")
    return SliderBar(false);
  if (name == "slider_fill")
    return SliderBar(true);
  if (name == "slider_handle")
    return SliderHandle();
  if (name == "check_box")
    return CheckBox(false);
  if (name == "check_mark")
    return CheckBox(true);
  if (name == "tab")
    return Tab();
  if (name == "loading")
    return Loading();
  if (name == "icon_book")
    return IconBook();
  if (name == "icon_trophy")
    return IconTrophy();
  if (name == "icon_swap")
    return IconSwap();
  throw std::invalid_argument("no menu piece called \"" + name + "\"");
}
