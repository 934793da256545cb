#include "art/WindowPainter.h"

#include "art/PortraitPainter.h"
#include "common/Painter.h"
#include "common/Sdf.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr float PI = 3.14159265358979f;
const Color WHITE = Color::Hex(0xFFFFFF);
const Color NAVY = Color::Hex(0x1E2A5A);
const Color GOLD = Color::Hex(0xFFC94A);
const Color SKY = Color::Hex(0x5FB4F0);

float Clamp01(float v)
{
  return std::clamp(v, 0.0f, 1.0f);
}

// The floor reached: a sky ribbon with folded tails and a gold rim, 9-sliced at the centre.
Canvas Ribbon()
{
  Canvas c(256, 96);
  Painter paint(c);
  const auto tail = [](Vec2 p, float side) {
    const float x0 = side < 0 ? 4.0f : 252.0f, x1 = side < 0 ? 44.0f : 212.0f;
    return Sdf::Intersect(Sdf::RoundBox(p, {(x0 + x1) / 2, 54}, 20, 26, 3),
                          -Sdf::Triangle(p, {x0, 30}, {x0, 78}, {x0 + (x1 - x0) * 0.45f, 54}));
  };
  for (float side : {-1.0f, 1.0f}) {
    paint.Fill([&](Vec2 p) { return tail(p, side); }, SKY.Shade(-1.2f));
  }
  const auto band = [](Vec2 p) { return Sdf::RoundBox(p, {128, 44}, 100, 34, 10); };
  paint.Fill(band, GOLD.Shade(-0.8f));
  paint.FillShaded(
      [&](Vec2 p) { return band(p) + 3; },
      [](Vec2 p, float) { return Color::Lerp(SKY.Shade(0.6f), SKY.Shade(-0.5f), Clamp01((p.y - 14) / 60)); });
  paint.Fill([&](Vec2 p) { return std::max(std::fabs(band(p) + 7) - 1.2f, 0.0f - 1); }, GOLD.WithAlpha(0.9f));
  paint.Fill([&](Vec2 p) { return std::max(band(p) + 10, p.y - 30); }, WHITE.WithAlpha(0.25f));
  return c;
}

// A best list's frame: deep night blue, translucent, with a thin gold line inside its edge.
Canvas ListFrame()
{
  Canvas c(96, 96);
  Painter paint(c);
  const auto box = [](Vec2 p) { return Sdf::RoundBox(p, {48, 48}, 47, 47, 20); };
  paint.Fill(box, NAVY.WithAlpha(0.92f));
  paint.FillShaded(
      [&](Vec2 p) { return box(p) + 3; },
      [](Vec2 p, float) { return Color::Lerp(Color::Hex(0x34468A), NAVY, Clamp01(p.y / 96)).WithAlpha(0.82f); });
  paint.Fill([&](Vec2 p) { return std::fabs(box(p) + 8) - 1.0f; }, GOLD.WithAlpha(0.75f));
  return c;
}

// One place of a best list, in greys so that the layout tints it: a rounded plate with a darker
// tab at the left where the place number sits, no medal.
Canvas RowPlate()
{
  Canvas c(128, 48);
  Painter paint(c);
  const auto plate = [](Vec2 p) { return Sdf::RoundBox(p, {64, 24}, 62, 21, 12); };
  paint.Fill(plate, Color::Hex(0x8A94A8).WithAlpha(0.9f));
  paint.FillShaded([&](Vec2 p) { return plate(p) + 2; },
                   [](Vec2 p, float) { return Color::Lerp(WHITE, Color::Hex(0xC8D0DE), Clamp01((p.y - 6) / 36)); });
  paint.Fill([&](Vec2 p) { return Sdf::Intersect(plate(p) + 2, p.x - 40); }, Color::Hex(0x6E7890).WithAlpha(0.8f));
  paint.Fill([&](Vec2 p) { return std::max(plate(p) + 5, p.y - 14); }, WHITE.WithAlpha(0.45f));
  return c;
}

// The defeat screenshot's frame: a white instant-photo border with a soft shadow, a strip of tape
// at the top. The middle is left clear (9-sliced around it).
Canvas PhotoFrame()
{
  Canvas c(128, 160);
  Painter paint(c);
  const auto outer = [](Vec2 p) { return Sdf::RoundBox(p, {64, 82}, 58, 74, 6); };
  const auto inner = [](Vec2 p) { return Sdf::RoundBox(p, {64, 76}, 48, 62, 2); };
  paint.Fill([&](Vec2 p) { return outer(p) - 3; }, Color::Hex(0x10183A).WithAlpha(0.35f), eBlend::TYPE_OVER, 4.0f);
  paint.Fill([&](Vec2 p) { return Sdf::Subtract(outer(p), inner(p)); }, Color::Hex(0xFBFCFF));
  paint.Fill([&](Vec2 p) { return Sdf::Subtract(outer(p), inner(p) - 2); }, Color::Hex(0xD9E2F0).WithAlpha(0.6f));
  paint.Fill([&](Vec2 p) { return Sdf::Subtract(outer(p) + 1.5f, inner(p) - 1.5f); }, Color::Hex(0xFBFCFF));
  paint.Fill([](Vec2 p) { return Sdf::RoundBox(p, {64, 9}, 22, 7, 2, -0.06f); }, GOLD.WithAlpha(0.7f));
  return c;
}

// The EXP gauge: a dark trough and a bright fill (white, tinted by the layout) with gloss.
Canvas GaugeBack()
{
  Canvas c(128, 32);
  Painter paint(c);
  const auto bar = [](Vec2 p) { return Sdf::RoundBox(p, {64, 16}, 63, 15, 15); };
  paint.Fill(bar, GOLD.Shade(-1.0f));
  paint.Fill([&](Vec2 p) { return bar(p) + 3; }, Color::Hex(0x161C38));
  return c;
}

Canvas GaugeFill()
{
  Canvas c(128, 24);
  Painter paint(c);
  const auto bar = [](Vec2 p) { return Sdf::RoundBox(p, {64, 12}, 63, 11, 6); };
  paint.FillShaded(bar,
                   [](Vec2 p, float) { return Color::Lerp(WHITE, Color::Hex(0xD0D6E2), Clamp01((p.y - 4) / 18)); });
  paint.Fill([&](Vec2 p) { return std::max(bar(p) + 3, p.y - 9); }, WHITE.WithAlpha(0.8f));
  return c;
}

// A film clapper with a play mark: the rewarded video.
Canvas IconMovie()
{
  Canvas c(96, 96);
  Painter paint(c);
  const auto body = [](Vec2 p) { return Sdf::RoundBox(p, {48, 58}, 38, 26, 7); };
  const auto lid = [](Vec2 p) { return Sdf::RoundBox(p, {46, 24}, 38, 8, 3, -0.18f); };
  paint.Fill([&](Vec2 p) { return std::min(body(p), lid(p)) - 3; }, NAVY);
  paint.Fill(body, WHITE);
  paint.Fill(lid, WHITE);
  for (int i = 0; i < 4; ++i) {
    const float x = 22 + i * 18.0f;
    paint.Fill([&, x](Vec2 p) { return Sdf::Intersect(lid(p) + 1, Sdf::RoundBox(p, {x, 22}, 4, 12, 1, 0.6f)); }, NAVY);
  }
  paint.Fill([](Vec2 p) { return Sdf::Triangle(p, {40, 44}, {40, 72}, {62, 58}, 2); }, Color::Hex(0xFF6A88));
  return c;
}

// A circular arrow: play again.
Canvas IconRetry()
{
  Canvas c(96, 96);
  Painter paint(c);
  const Vec2 m{48, 50};
  const auto arc = [=](Vec2 p) {
    const float a = std::atan2(p.y - m.y, p.x - m.x);
    const float ring = Sdf::Ring(p, m, 28, 7);
    // Leave a gap at the upper right, where the arrow head sits.
    return a > -PI * 0.55f && a < -PI * 0.1f ? std::max(ring, 8.0f) : ring;
  };
  const Vec2 tip{m.x + 28 * std::cos(-PI * 0.55f), m.y + 28 * std::sin(-PI * 0.55f)};
  const auto head = [=](Vec2 p) {
    return Sdf::Triangle(p, tip + Vec2{-2, -16}, tip + Vec2{-2, 16}, tip + Vec2{18, 0}, 2);
  };
  paint.Fill([&](Vec2 p) { return std::min(arc(p), head(p)) - 3; }, NAVY);
  paint.Fill([&](Vec2 p) { return std::min(arc(p), head(p)); }, WHITE);
  return c;
}

// A crown over three steps: the boards.
Canvas IconCrown()
{
  Canvas c(96, 96);
  Painter paint(c);
  const auto crown = [](Vec2 p) {
    float d = Sdf::RoundBox(p, {48, 50}, 30, 12, 3);
    d = std::min(d, Sdf::Triangle(p, {18, 52}, {34, 52}, {20, 22}, 1.5f));
    d = std::min(d, Sdf::Triangle(p, {38, 52}, {58, 52}, {48, 16}, 1.5f));
    d = std::min(d, Sdf::Triangle(p, {62, 52}, {78, 52}, {76, 22}, 1.5f));
    return d;
  };
  const auto steps = [](Vec2 p) {
    return std::min({Sdf::RoundBox(p, {48, 74}, 12, 12, 2), Sdf::RoundBox(p, {24, 79}, 12, 7, 2),
                     Sdf::RoundBox(p, {72, 81}, 12, 5, 2)});
  };
  paint.Fill([&](Vec2 p) { return std::min(crown(p), steps(p)) - 3; }, NAVY);
  paint.Fill(crown, GOLD);
  paint.Fill(steps, WHITE);
  for (Vec2 gem : {Vec2{20, 21}, Vec2{48, 15}, Vec2{76, 21}}) {
    paint.Fill([=](Vec2 p) { return Sdf::Circle(p, gem, 4.5f); }, Color::Hex(0xFF6A88));
  }
  return c;
}

// The name field: a white box with a sky frame and a pencil mark at the right.
Canvas NameField()
{
  Canvas c(96, 64);
  Painter paint(c);
  const auto box = [](Vec2 p) { return Sdf::RoundBox(p, {48, 32}, 46, 30, 12); };
  paint.Fill(box, SKY.Shade(-0.4f));
  paint.Fill([&](Vec2 p) { return box(p) + 3; }, Color::Hex(0xF6FAFF));
  paint.Fill([&](Vec2 p) { return std::max(box(p) + 5, 20 - p.y); }, Color::Hex(0xE2ECF8).WithAlpha(0.8f));
  return c;
}

// A small friend of the sky, enlarged by whole pixels so the pixel art stays crisp.
Canvas Chara(int portrait)
{
  return PortraitPainter::Mini(portrait).ScaledNearest(4);
}

} // namespace

const std::vector<std::string>& WindowPainter::Names()
{
  static const std::vector<std::string> NAMES = {"ribbon",     "list_frame", "row_plate",  "photo_frame",
                                                 "gauge_back", "gauge_fill", "icon_movie", "icon_retry",
                                                 "icon_crown", "name_field", "chara_1",    "chara_2"};
  return NAMES;
}

Canvas WindowPainter::Paint(const std::string& name)
{
  if (name == "ribbon")
    return Ribbon();
  if (name == "list_frame")
    return ListFrame();
  if (name == "row_plate")
    return RowPlate();
  if (name == "photo_frame")
    return PhotoFrame();
  if (name == "gauge_back")
    return GaugeBack();
  if (name == "gauge_fill")
    return GaugeFill();
  if (name == "icon_movie")
    return IconMovie();
  if (name == "icon_retry")
    return IconRetry();
  if (name == "icon_crown")
    return IconCrown();
  if (name == "name_field")
    return NameField();
  if (name == "chara_1")
    return Chara(1);
  if (name == "chara_2")
    return Chara(9);
  throw std::invalid_argument("no window piece called \"" + name + "\"");
}
