/*
 * Draws the pick-up icons and the place medals. The three pick-ups describe their outline as one
 * distance field and pass it to Sticker for border and shading, then add highlights and details on
 * top. The medal builds its own layers, from ribbons to disc to an optional number. All of them
 * return a new square canvas, and the coordinates are fixed pixels, so changing SIZE would not
 * scale the drawings.
 */
#include "art/ItemPainter.h"

#include "common/Painter.h"
#include "common/Sdf.h"
#include "common/TextPainter.h"

#include <cmath>

namespace {

const Color WHITE = Color::Hex(0xFFFFFF);
const Color INK = Color::Hex(0x3A2340);

// Paints `shape` with a white border, a dark outline outside it and glossy shading inside.
void Sticker(Painter& paint, const Painter::Field& shape, const Color& base)
{
  // The layers go from largest to smallest: dark out to 5, white out to 3.2, then the shape
  // itself. That leaves 1.8 pixels of dark line outside the white border.
  paint.Fill([&](Vec2 p) { return shape(p) - 5.0f; }, INK.WithAlpha(0.9f));
  paint.Fill([&](Vec2 p) { return shape(p) - 3.2f; }, WHITE);
  paint.FillShaded(shape, [&](Vec2 p, float d) {
    // The light comes from the upper left: t is 0 where x + y is 5, 0.5 at 40 and 1 at 75.
    const float t = std::clamp((p.x + p.y - 40.0f) / 70.0f + 0.5f, 0.0f, 1.0f);
    Color c = Color::Lerp(base.Shade(0.6f), base.Shade(-1.0f), t);
    // The rim is mixed halfway to a darker tone at the edge, where d is 0, and this fades out 2.5
    // pixels inside.
    return Color::Lerp(c, base.Shade(-1.6f), std::clamp(1 + d / 2.5f, 0.0f, 1.0f) * 0.5f);
  });
}

} // namespace

Canvas ItemPainter::Heal()
{
  Canvas c(SIZE, SIZE);
  Painter paint(c);
  const auto heart = [](Vec2 p) { return Sdf::Heart(p, {32, 33}, 22); };
  Sticker(paint, heart, Color::Hex(0xFF4F7A));
  paint.Fill(
      [](Vec2 p) {
        return Sdf::Ellipse(p, {22, 22}, 6, 4, -0.6f);
      },
      WHITE.WithAlpha(0.85f), eBlend::TYPE_OVER, 2);
  paint.Fill(
      [](Vec2 p) {
        return std::min(Sdf::RoundBox(p, {33, 34}, 8, 2.6f, 1), Sdf::RoundBox(p, {33, 34}, 2.6f, 8, 1));
      },
      WHITE);
  return c;
}

Canvas ItemPainter::Bomb()
{
  Canvas c(SIZE, SIZE);
  Painter paint(c);
  const auto body = [](Vec2 p) {
    // Ball and neck are joined before Sticker sees them, so one border runs round both and no line
    // divides them.
    return std::min(Sdf::Circle(p, {30, 37}, 20), Sdf::RoundBox(p, {41, 19}, 6, 5, 1.5f, 0.75f));
  };
  Sticker(paint, body, Color::Hex(0x4A4A6A));
  paint.Fill(
      [](Vec2 p) {
        return Sdf::Ellipse(p, {22, 29}, 6, 4, -0.7f);
      },
      WHITE.WithAlpha(0.75f), eBlend::TYPE_OVER, 2);
  // The fuse and its spark.
  paint.Fill([](Vec2 p) { return Sdf::Capsule(p, {44, 15}, {51, 8}, 1.6f, 1.4f); }, Color::Hex(0xC9A06A));
  paint.Glow({53, 7}, 9, Color::Hex(0xFFB03A, 0.9f), 1.5f);
  paint.Fill([](Vec2 p) { return Sdf::Star(p, {53, 7}, 6, 6, 2.2f, 0.2f); }, Color::Hex(0xFFF1A0));
  return c;
}

Canvas ItemPainter::Score()
{
  Canvas c(SIZE, SIZE);
  Painter paint(c);
  // A cut gem: a crown of facets above a pointed pavilion.
  const Vec2 tl{14, 24}, tr{50, 24}, bl{20, 15}, br{44, 15}, bottom{32, 56};
  const auto gem = [=](Vec2 p) {
    // The lower triangle is the point of the gem; the other two split the four-sided crown along
    // the line from bl to tr.
    return std::min(Sdf::Triangle(p, tl, tr, bottom),
                    std::min(Sdf::Triangle(p, tl, bl, tr), Sdf::Triangle(p, bl, br, tr)));
  };
  Sticker(paint, gem, Color::Hex(0x3FD8E8));
  // The facets meet the girdle at x = 26 and 38, which divides its run from 14 to 50 into equal
  // thirds.
  paint.Fill([=](Vec2 p) { return Sdf::Triangle(p, tl, {26, 24}, bottom); }, Color::Hex(0xA8F6FF, 0.7f));
  paint.Fill([=](Vec2 p) { return Sdf::Triangle(p, {38, 24}, tr, bottom); }, Color::Hex(0x1A8FB8, 0.55f));
  paint.Fill([=](Vec2 p) { return Sdf::Triangle(p, bl, {32, 15}, {26, 24}); }, WHITE.WithAlpha(0.6f));
  paint.Fill([](Vec2 p) { return Sdf::Star(p, {47, 12}, 4, 7, 1.6f, 0); }, WHITE);
  return c;
}

// The place indexes both colour tables, so it has to be 1, 2 or 3. With a null digits the medal is
// left blank.
Canvas ItemPainter::Medal(int place, const TextPainter* digits)
{
  Canvas c(SIZE, SIZE);
  Painter paint(c);
  static const uint32_t METALS[] = {0xFFC83D, 0xC8D2E0, 0xE09A5A};
  static const uint32_t RIBBONS[] = {0xE8455A, 0x4A7BE8, 0x3FB86A};
  const Color metal = Color::Hex(METALS[place - 1]), ribbon = Color::Hex(RIBBONS[place - 1]);
  // Two ribbon tails behind the disc.
  for (const float side : {-1.0f, 1.0f}) {
    // The sign mirrors the tail about x = 32: its top runs from 28 to 14 on the left and from 36
    // to 50 on the right. The lower tips at y = 34 vanish under the disc painted later.
    paint.Fill(
        [=](Vec2 p) {
          return Sdf::Triangle(p, {32 + side * 4, 6}, {32 + side * 18, 6}, {32 + side * 12, 34}, 0.5f) - 1.5f;
        },
        INK);
    paint.Fill(
        [=](Vec2 p) {
          return Sdf::Triangle(p, {32 + side * 4, 6}, {32 + side * 18, 6}, {32 + side * 12, 34}, 0.5f);
        },
        side < 0 ? ribbon : ribbon.Shade(-0.6f));
  }
  const Vec2 m{32, 38};
  paint.Fill([=](Vec2 p) { return Sdf::Circle(p, m, 23); }, INK);
  paint.FillShaded([=](Vec2 p) { return Sdf::Circle(p, m, 21.5f); },
                   [=](Vec2 p, float) {
                     const float t = std::clamp(((p.x - m.x) + (p.y - m.y)) / 40.0f + 0.5f, 0.0f, 1.0f);
                     return Color::Lerp(metal.Shade(0.8f), metal.Shade(-1.2f), t);
                   });
  paint.Fill([=](Vec2 p) { return Sdf::Ring(p, m, 16, 1.2f); }, metal.Shade(-1.4f).WithAlpha(0.8f));
  paint.Fill(
      [=](Vec2 p) {
        return Sdf::Ellipse(p, {24, 29}, 6, 3.5f, -0.7f);
      },
      WHITE.WithAlpha(0.7f), eBlend::TYPE_OVER, 2);
  if (digits != nullptr) {
    const Canvas shadow = digits->Render(std::to_string(place), metal.Shade(-2.0f));
    const Canvas number = digits->Render(std::to_string(place), WHITE);
    // Shadow and number render the same text, so one size centres both. The shadow is drawn first,
    // shifted by 1 and 2 pixels, to show from beneath the digit.
    const int x = static_cast<int>(m.x) - number.Width() / 2, y = static_cast<int>(m.y) - number.Height() / 2;
    c.Draw(shadow, x + 1, y + 2);
    c.Draw(number, x, y);
  }
  return c;
}
