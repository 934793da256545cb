/*
 * Composes whole bosses by queueing parts on a kit, whose Render later turns them into pixels. A
 * plan first makes its materials, then adds shape fields with a material and a layer, where higher
 * layers lie in front, and clips decals to the shape they recolour. Coordinates are design units
 * with y growing downward, and the kit applies its scale and stretch as each shape is made. Random
 * choices come from the kit's one generator, so adding, removing or reordering a draw changes what
 * follows for the same seed. Changes to k.face come after the Accessories::Face call, so that they
 * have the last word.
 */
#include "art/BossPlans.h"

#include "art/Accessories.h"

#include <cmath>

namespace {

// The middle of the 48-unit square. It falls on the kit's mirror line, so the horizontal stretch
// never moves it.
constexpr float A = 24;
constexpr float DEG = 3.14159265f / 180.0f;

// The little face of a side head (bosses with several heads): two eyes and a fang, painted over
// the finished picture at (x, y) in units, since a kit has one face of its own.
void SideFace(CreatureKit& k, float x, float y, const Color& iris)
{
  // The position is turned into pixels now, and it and the iris colour are captured by value,
  // because the painting runs during Render, long after this call has returned.
  const Vec2 at = k.Point(x, y);
  k.after_face.push_back([at, iris](Canvas& c) {
    const int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y);
    const Color ink = Color::Hex(0x241634);
    for (int side : {-1, 1}) {
      // Each eye is two pixels wide, so the left one starts a pixel further out to keep the pair
      // even about cx. With cx = 20 the eyes cover 16-17 and 23-24, leaving five pixels between
      // them.
      const int ex = cx + side * 3 - (side < 0 ? 1 : 0);
      c.Set(ex, cy - 1, ink), c.Set(ex + 1, cy - 1, ink);
      c.Set(ex, cy, iris), c.Set(ex + 1, cy, ink);
      c.Set(ex, cy + 1, ink), c.Set(ex + 1, cy + 1, ink);
    }
    // The mouth covers four pixels, cx - 2 to cx + 1, and the fang hangs under its right end.
    for (int dx = -2; dx <= 1; ++dx) {
      c.Set(cx + dx, cy + 4, ink);
    }
    c.Set(cx + 1, cy + 5, Color::Hex(0xFFFFFF));
  });
}

} // namespace

// Stacks three necks by layer: the side necks at 1 with their heads at 3, then the middle neck at
// 2 and its head at 5, which therefore covers whatever it overlaps. The side heads get their faces
// from SideFace, the middle one uses the kit's own face.
void BossPlans::Hydra(CreatureKit& k, const CreaturePalette& pal)
{
  const int mbody = k.Material(pal.body);
  const int belly = k.Material(pal.belly);
  const int hornm = k.Material(pal.horn, true);
  const int wingm = k.Material(pal.accent);
  Accessories::Aura(k, pal.accent.WithAlpha(0.45f), 26, 25);
  if (k.Pick("wings", 2) == 1) {
    Accessories::Wings(k, eWings::TYPE_BAT, 30, 9, 14, wingm, -8);
  }
  // A heavy body, and three necks: the middle one tallest.
  const Field body = k.Above(k.Ellipse(A, 38, 15, 9.5f), 46);
  k.Add(body, mbody, 0, 3.5f);
  k.Decal(k.Box(A, 40, 8, 7, 3), body, belly, 1);
  Accessories::Feet(k, 46, 8, 3.2f, mbody);
  // A plain draw, not a Pick, so the spread varies the outline without entering the build's key.
  const float spread = k.rng.Range(13, 15);
  for (int side : {-1, 1}) {
    const float hx = A + side * spread, hy = 20;
    k.Add(k.Capsule(A + side * 6, 34, hx, hy + 3, 3.6f, 2.8f), mbody, 1, 2.5f);
    k.Add(k.Ellipse(hx, hy, 6, 5), mbody, 3, 3.0f);
    // Multiplying the offsets by side turns each horn outward. Layer 2 puts its root behind the
    // head at layer 3.
    k.Add(k.Triangle(hx - 2 * side, hy - 3, hx, hy - 4, hx + 2.5f * side, hy - 10, 0.3f), hornm, 2, 1.0f);
    SideFace(k, hx, hy - 0.5f, pal.iris);
  }
  k.Add(k.Capsule(A, 34, A, 14, 4.0f, 3.2f), mbody, 2, 2.5f);
  // The clip repeats the neck's capsule exactly, so change both together or the belly stripe will
  // no longer follow the neck.
  k.Decal(k.Box(A, 24, 1.8f, 10, 1), k.Capsule(A, 34, A, 14, 4.0f, 3.2f), belly, 3);
  const float hw = 8.5f, hy = 11;
  Accessories::Horns(k, 1 + k.Pick("horns", 3), hy - 4, hw * 0.45f, 7, hornm);
  k.Add(k.Ellipse(A, hy, hw, 6.5f), mbody, 5, 3.5f);
  if (k.Pick("crown", 2) == 1) {
    Accessories::Crown(k, hy - 5, 4, 3.5f, 3);
  }
  Accessories::Face(k, A, hy - 0.5f, 3.6f, pal, false);
  k.face.mouth = eMouth::TYPE_FANG;
  k.face.blush = false;
  Accessories::Sparkles(k, 2 + k.Pick("sparkles", 3));
}

void BossPlans::ArmouredKing(CreatureKit& k, const CreaturePalette& pal)
{
  // A knight king: a helmet with a plume, pauldrons, a breastplate, a great sword and a shield.
  const int steel = k.Material(Color::Hsv(215, 0.1f, 0.86f), true);
  const int dark = k.Material(Color::Hsv(230, 0.25f, 0.35f));
  const int gold = k.Material(Color::Hex(0xFFC83D), true);
  const int cloth = k.Material(pal.body);
  const int plume = k.Material(pal.accent);
  Accessories::Aura(k, Color::Hex(0xFFE58A, 0.45f), 28, 24);
  // Only the part from 20 downward is kept, so the triangle's tip at 8 is cut off and the cloak
  // does not rise behind the helmet.
  k.Add(k.Below(k.Triangle(A - 19, 47, A + 19, 47, A, 8, 3.0f), 20), cloth, -4, 2.0f);
  // The sword, point down, on one side; the shield on the other.
  k.Add(k.Box(A - 17, 30, 1.4f, 14, 0.4f), steel, 5, 0.8f);
  k.Add(k.Box(A - 17, 15, 4, 1.0f, 0.4f), gold, 6, 0.5f);
  k.Add(k.Capsule(A - 17, 14, A - 17, 10, 0.9f, 0.9f), dark, 6, 0);
  // The box spans 24 to 36 and the triangle starts at 34, so the two overlap by two units and join
  // without a gap before tapering to the point at 43.
  const Field shield =
      CreatureKit::Union(k.Box(A + 16, 30, 6, 6, 1.5f), k.Triangle(A + 10, 34, A + 22, 34, A + 16, 43, 1));
  k.Add(shield, cloth, 6, 2.0f);
  k.Decal(k.Box(A + 16, 32, 6, 1.2f, 0), shield, gold, 7);
  // This bar is longer than the shield, from 20 to 44, and relies on the clip to end at the
  // shield's edge.
  k.Decal(k.Box(A + 16, 32, 1.2f, 12, 0), shield, gold, 7);
  const Field torso = k.Box(A, 35, 11, 10, 4);
  k.Add(torso, steel, 0, 3.0f);
  k.Decal(k.Box(A, 38, 11, 1.0f, 0), torso, gold, 1);
  k.Decal(k.Star(A, 32, 5, 2.6f, 1.1f), torso, gold, 1);
  Accessories::Feet(k, 47, 6, 3.0f, dark);
  k.Add(k.Ellipse(A + 11, 25, 5.5f, 4, 0, true), steel, 3, 2.5f);
  // The circle is cut at its own centre line, leaving a dome as wide as the box below it, so the
  // sides run on without a step.
  const Field helm = CreatureKit::Union(k.Box(A, 17, 9, 8, 3), k.Above(k.Circle(A, 15, 9), 15));
  k.Add(helm, steel, 2, 3.0f);
  k.Decal(k.Box(A, 18, 6.5f, 2.8f, 1), helm, dark, 3);
  // Two or three feathers, each leaning 12 degrees more than the last: 20, 32 and then 44. Layer
  // -1 tucks their lower ends behind the helmet.
  const int plumes = 2 + k.Pick("plume", 2);
  for (int i = 0; i < plumes; ++i) {
    k.Add(k.Ellipse(A + 2 + i * 1.5f, 3 + i * 0.8f, 2, 5, 20 + i * 12.0f), plume, -1, 1.0f);
  }
  // The pick is recorded as 0 or 1 and becomes 3 or 5 here, so the count stays odd.
  Accessories::Crown(k, 8, 6.5f, 4.5f, 3 + 2 * k.Pick("points", 2));
  Accessories::Face(k, A, 18, 3.3f, pal, false, false);
  k.face.eye = eEye::TYPE_ANGRY;
  k.face.iris = Color::Hex(0xFFE27A);
  k.face.blush = false;
  Accessories::Sparkles(k, 2 + k.Pick("sparkles", 3));
}

void BossPlans::Lich(CreatureKit& k, const CreaturePalette& pal)
{
  // A floating sorcerer: a tall collar, a tattered cloak that ends in the air, wide hands and a
  // ring of runes behind.
  float h, s, v;
  // Only the hue is carried over into the cloth colours. Saturation and brightness are fixed
  // below, which keeps the cloak dark and the hollow of the hood darker still, even for a bright
  // body colour.
  pal.body.ToHsv(h, s, v);
  const int cloak = k.Material(Color::Hsv(h, 0.5f, 0.45f));
  const int collar = k.Material(Color::Hsv(h + 30, 0.55f, 0.7f));
  const int bone = k.Material(Color::Hsv(45, 0.12f, 0.95f));
  const int shadow = k.Material(Color::Hsv(h + 20, 0.5f, 0.15f));
  const int glow = k.Material(pal.accent.Shade(1.0f), false, true);
  Accessories::Aura(k, pal.accent.WithAlpha(0.45f), 22, 24);
  if (k.Pick("ring", 2) == 1) {
    // Radii 19 and 16.5 leave a band 2.5 units wide.
    const Field ring = CreatureKit::Minus(k.Circle(A, 20, 19), k.Circle(A, 20, 16.5f));
    k.Add(ring, glow, -6, 1.0f).shadow = false;
  } else {
    // Eight points stand 45 degrees apart, so 22.5 turns the star by half a step.
    k.Add(k.Star(A, 20, 8, 21, 15, 22.5f), k.Material(pal.accent.Shade(-0.5f)), -6, 2.0f);
  }
  Field body = k.Triangle(A - 15, 40, A + 15, 40, A, 10, 2.0f);
  for (int i = 0; i < 4; ++i) {
    // Cuts four notches into the hem, 7.5 units apart, with tips at x = 13, 20.5, 28 and 35.5.
    // Each pass wraps the field of the pass before, so the final body holds all the cuts.
    body = CreatureKit::Minus(body, k.Triangle(A - 13 + i * 7.5f, 41, A - 9 + i * 7.5f, 41, A - 11 + i * 7.5f, 35, 0));
  }
  k.Add(body, cloak, 0, 3.0f);
  k.Add(k.Triangle(A - 12, 24, A + 12, 24, A, 5, 0.8f), collar, 1, 2.0f);
  k.Add(k.Ellipse(A, 18, 6.5f, 6.5f), shadow, 2, 1.0f);
  k.Add(k.Ellipse(A + 17, 30, 3, 3.5f, 0, true), bone, 3, 1.5f);
  k.Add(k.Capsule(A + 9, 27, A + 16, 30, 2.5f, 2.0f, true), cloak, 2, 1.5f);
  const int book = k.Pick("book", 2);
  if (book == 1) {
    const int pages = k.Material(Color::Hsv(45, 0.15f, 1.0f));
    k.Add(k.Box(A, 33, 7, 3.5f, 0.8f, 0), pages, 4, 1.0f);
    k.Add(k.Box(A, 33, 0.4f, 3.5f, 0), k.Material(Color::Hsv(h, 0.6f, 0.4f)), 5, 0).outline = false;
  }
  const int orbs = 2 + 2 * k.Pick("orbs", 2);
  for (int i = 0; i < orbs; ++i) {
    // Two orbs land at 45 and 225 degrees, opposite each other, and four at 45, 135, 225 and 315.
    // As y grows downward, 45 degrees is the lower right, about (36.7, 32.7).
    const float an = (i * 360.0f / orbs + 45) * DEG;
    k.Add(k.Circle(A + std::cos(an) * 18, 20 + std::sin(an) * 18, 1.8f), glow, 6, 1.0f).shadow = false;
  }
  k.Add(k.Star(A, 4.5f, 4, 3, 1, 0), glow, 3, 1.0f);
  // This face is set up field by field without Accessories::Face. The floor puts its centre on a
  // whole pixel row.
  k.face.center = {k.Point(A, 18).x, std::floor(k.Py(18))};
  k.face.eye = eEye::TYPE_IRIS;
  k.face.iris = pal.accent.Shade(0.9f);
  k.face.eye_w = 2.4f, k.face.eye_h = 3.0f;
  // Px leaves out the stretch, so it is multiplied in here, and the result is rounded to half a
  // pixel. On an 80-pixel kit with a stretch of 0.9, 2.8 units give 4.2 pixels, which becomes 4.0.
  k.face.eye_dx = std::round(k.Px(2.8f) * k.stretch_x * 2) / 2;
  k.face.mouth = eMouth::TYPE_NONE;
  k.face.blush = false;
  Accessories::Sparkles(k, 2 + k.Pick("sparkles", 3));
}

void BossPlans::Tornado(CreatureKit& k, const CreaturePalette& pal)
{
  // A whirlwind: rings stacked narrowing to the ground, debris caught in it.
  float h, s, v;
  pal.body.ToHsv(h, s, v);
  const int ma = k.Material(Color::Hsv(h, 0.15f + s * 0.2f, 0.8f), false, false, 0.9f);
  const int mb = k.Material(Color::Hsv(h, 0.1f + s * 0.15f, 0.92f), false, false, 0.9f);
  const int bolt = k.Material(Color::Hex(0xFFE24A), false, true);
  Accessories::Aura(k, Color::Hex(0x9FB4FF, 0.45f), 24, 24);
  const int rings = 5 + k.Pick("rings", 2);
  const float twist = k.rng.Range(-3, 3);
  for (int i = 0; i < rings; ++i) {
    // t runs from 0 at the top ring to 1 at the lowest, narrowing the half-width from 21 to 5
    // while y goes from 8 to 43. There are at least five rings, so the divisor is never zero.
    const float t = static_cast<float>(i) / (rings - 1);
    // The sine is 0 at the top, largest near the middle and small again at t = 1, so the twist
    // bends the funnel while its two ends stay near the centre line.
    const float w = 21 - t * 16, y = 8 + t * 35, x = A + std::sin(t * 3.0f) * twist;
    // The layer falls as i grows, so each ring overlaps the one below it.
    k.Add(k.Ellipse(x, y, w, 4.8f - t * 1.5f), i % 2 ? ma : mb, rings - i, 2.5f);
  }
  for (int i = 0; i < 2 + k.Pick("debris", 3); ++i) {
    const float x = A + (i % 2 ? 14.0f : -15.0f) - i, y = 20 + i * 7.0f;
    k.Add(k.Box(x, y, 1.6f, 1.2f, 0.3f, 25.0f * i), k.Material(Color::Hsv(30, 0.4f, 0.6f)), 10, 0.5f);
  }
  k.Add(k.Triangle(A + 17, 4, A + 21, 4, A + 16, 13, 0.2f), bolt, 9, 0.8f).shadow = false;
  Accessories::Face(k, A, 16, 5.5f, pal, false);
  k.face.eye = eEye::TYPE_ANGRY;
  k.face.iris = Color::Hex(0xFFD84A);
  k.face.blush = false;
  Accessories::Sparkles(k, 2 + k.Pick("sparkles", 3));
}

void BossPlans::ThunderDrums(CreatureKit& k, const CreaturePalette& pal)
{
  // A thundercloud with a ring of drums arched over its back and two drumsticks raised.
  float h, s, v;
  pal.body.ToHsv(h, s, v);
  // Only a fifth of the body's saturation and a tenth of its brightness come through, so the cloud
  // stays greyish. With s = 0.6 and v = 0.9 it gets 0.30 and 0.75.
  const Color dusk = Color::Hsv(h, 0.18f + s * 0.2f, 0.66f + v * 0.1f);
  const int ma = k.Material(dusk, false, false, 0.9f), mb = k.Material(dusk.Shade(0.4f), false, false, 0.9f);
  const int drum = k.Material(pal.accent, true);
  const int rim = k.Material(Color::Hex(0xFFC83D), true);
  const int wood = k.Material(Color::Hsv(28, 0.55f, 0.6f));
  Accessories::Aura(k, Color::Hex(0x9FB4FF, 0.45f), 24, 24);
  const int drums = 5 + 2 * k.Pick("drums", 2);
  const Field arc = CreatureKit::Minus(k.Circle(A, 27, 22), k.Circle(A, 27, 19.5f));
  k.Add(k.Above(arc, 30), wood, -4, 1.0f);
  for (int i = 0; i < drums; ++i) {
    // The half step centres the drums on the upper half circle. Five of them stand at 198, 234,
    // 270, 306 and 342 degrees, and 270 is the top because y grows downward.
    const float an = (180.0f + 180.0f * (i + 0.5f) / drums) * DEG;
    const float x = A + std::cos(an) * 21, y = 27 + std::sin(an) * 21;
    k.Add(k.Circle(x, y, 4.2f), drum, -3, 2.0f);
    k.Add(CreatureKit::Minus(k.Circle(x, y, 4.2f), k.Circle(x, y, 3.2f)), rim, -2, 0.5f);
    // Star takes degrees, so the angle is converted back. The clip is the rim's inner circle,
    // which keeps the mark off the rim.
    k.Decal(k.Star(x, y, 3, 2.6f, 1.0f, an / DEG), k.Circle(x, y, 3.2f), k.Material(pal.accent.Shade(-1.0f)), -2);
  }
  const float w = k.rng.Range(14, 16), base = 36;
  k.Add(k.Box(A, base + 1, w, 5, 5), ma, 0, 3.0f);
  for (int i = 0; i < 4; ++i) {
    const float t = i / 3.0f;
    // The puffs spread from -0.6w to +0.6w. The outer two have a radius of 6, while the middle two
    // sit about 4.3 units higher with a radius near 8.6, which rounds the cloud's top.
    k.Add(k.Circle(A - w * 0.6f + t * w * 1.2f, base - 4 - 5 * std::sin(t * 3.14159f), 6 + 3 * std::sin(t * 3.14159f)),
          i % 2 ? ma : mb, 1 + i % 2, 3.0f);
  }
  k.Add(k.Capsule(A + w - 2, base - 4, A + w + 6, base - 16, 1.0f, 0.9f, true), wood, 4, 0.5f);
  k.Add(k.Circle(A + w + 6.3f, base - 16.5f, 1.8f, true), rim, 5, 0.8f);
  k.Add(k.Circle(A + w - 1, base - 3, 3.5f, true), mb, 5, 2.0f);
  const int bolt = k.Material(Color::Hex(0xFFE24A), false, true);
  k.Add(k.Triangle(A - 2, base + 5, A + 2, base + 5, A - 1, base + 12, 0.2f), bolt, -1, 0.8f).shadow = false;
  Accessories::Horns(k, 2, base - 14, 4, 5, k.Material(pal.horn, true));
  Accessories::Face(k, A, base - 4, 5, pal, false);
  k.face.eye = eEye::TYPE_ANGRY;
  k.face.iris = Color::Hex(0xFFD84A);
  k.face.blush = false;
  // Only the two mild mouths are replaced to suit the angry eyes. Another mouth stays as it was.
  if (k.face.mouth == eMouth::TYPE_SMILE || k.face.mouth == eMouth::TYPE_TINY) {
    k.face.mouth = eMouth::TYPE_GRIN;
  }
  Accessories::Sparkles(k, 2 + k.Pick("sparkles", 3));
}

void BossPlans::Seer(CreatureKit& k, const CreaturePalette& pal)
{
  // A seer floating cross-legged on a tasselled cushion, a great crystal ball before her and a
  // veil over her hair.
  float h, s, v;
  pal.body.ToHsv(h, s, v);
  const int robe = k.Material(Color::Hsv(h, 0.45f + s * 0.2f, 0.6f));
  const int veil = k.Material(Color::Hsv(h + 40, 0.35f, 0.85f));
  const int skin = k.Material(Color::Hsv(28, 0.25f, 1.0f));
  const int cushion = k.Material(pal.accent);
  const int gold = k.Material(Color::Hex(0xFFC83D), true);
  const int orb = k.Material(Color::Hsv(h + 180, 0.3f, 1.0f), true, true);
  Accessories::Aura(k, pal.accent.WithAlpha(0.45f), 26, 24);
  const Field pad = k.Box(A, 41, 19, 3.5f, 3);
  k.Add(pad, cushion, 0, 2.0f);
  k.Decal(k.Box(A, 41, 19, 0.6f, 0), pad, gold, 1);
  k.Add(k.Capsule(A + 19, 43, A + 20, 47, 0.8f, 1.4f, true), gold, -1, 0.5f);
  k.Add(k.Ellipse(A, 35, 16, 5.5f), robe, 1, 3.0f);
  k.Add(k.Triangle(A - 10, 35, A + 10, 35, A, 14, 2.0f), robe, 2, 3.0f);
  // The veil lies over the robe at layer 2 and under the face at layer 4. Its circle is three
  // units wider than the face on each side, and that rim is what shows as the hood.
  k.Add(CreatureKit::Union(k.Circle(A, 14, 9.5f), k.Triangle(A - 12, 28, A + 12, 28, A, 6, 2)), veil, 3, 2.5f);
  k.Add(k.Ellipse(A, 15, 6.5f, 7), skin, 4, 2.5f);
  k.Add(k.Circle(A, 31, 6.5f), orb, 6, 2.0f).shadow = false;
  k.Add(k.Box(A, 37.5f, 4.5f, 1.4f, 0.6f), gold, 5, 0.8f);
  // Layer 7 lays the hands over the ball at 6, which itself hides the top of its stand at 5.
  k.Add(k.Ellipse(A + 8, 30, 2.6f, 2.0f, 0, true), skin, 7, 1.0f);
  Accessories::Crown(k, 7.5f, 3.5f, 3, 3);
  if (k.Pick("stars", 2) == 1) {
    for (int i = 0; i < 3; ++i) {
      k.Add(k.Star(A + (i - 1) * 17.0f, 8 + (i == 1 ? -4.0f : 2.0f), 4, 2.6f, 0.9f), orb, 8, 0.5f).shadow = false;
    }
  }
  Accessories::Face(k, A, 14.5f, 3.3f, pal, false);
  // The seer keeps her calm look: angry eyes become sleepy ones, and the brows are switched off
  // below in any case.
  if (k.face.eye == eEye::TYPE_ANGRY) {
    k.face.eye = eEye::TYPE_SLEEPY;
  }
  k.face.brows = false;
  Accessories::Sparkles(k, 2 + k.Pick("sparkles", 3));
}

void BossPlans::TwinSerpent(CreatureKit& k, const CreaturePalette& pal)
{
  // Two serpents rising from one coil, their heads facing out.
  const int mbody = k.Material(pal.body);
  const int belly = k.Material(pal.belly);
  const int fin = k.Material(pal.accent);
  Accessories::Aura(k, pal.accent.WithAlpha(0.45f), 26, 24);
  const Field coil = k.Above(k.Ellipse(A, 40, 18, 7), 46);
  k.Add(coil, mbody, 0, 3.5f);
  k.Decal(k.Box(A, 43, 18, 1.3f, 0), coil, belly, 1);
  const bool horned = k.Pick("horns", 2) == 1;
  const float sway = k.rng.Range(7, 10);
  // Records the sway in whole units, so 8.2 and 8.9 both count as 8 and do not make two builds
  // different.
  k.Note("sway", static_cast<int>(sway));
  for (int side : {-1, 1}) {
    // Six discs form each neck. They rise 4.4 units at a time with radii from 4.6 down to 3.8, so
    // neighbours overlap and read as one body. Larger steps would break it into beads.
    for (int i = 0; i < 6; ++i) {
      const float t = i / 5.0f;
      const float x = A + side * (4 + std::sin(t * 3.2f) * sway + t * 4), y = 38 - t * 22;
      k.Add(k.Circle(x, y, 4.6f - t * 0.8f), mbody, 1 + i, 2.5f);
      // Each fin lies one layer under its own disc, which hides the root.
      k.Add(k.Triangle(x - 1.2f, y - 4, x + 1.2f, y - 4, x + side * 2.5f, y - 6.5f, 0.2f), fin, i, 0.5f);
    }
    const float hx = A + side * 12, hy = 12;
    k.Add(k.Ellipse(hx, hy, 6.5f, 5.5f), mbody, 10, 3.0f);
    if (horned) {
      k.Add(k.Capsule(hx + side * 3, hy - 4, hx + side * 6, hy - 9, 1.2f, 0.6f), k.Material(pal.horn, true), 9, 0.8f);
    } else {
      k.Add(k.Triangle(hx - 3, hy - 3, hx + 3, hy - 3, hx + side * 1.5f, hy - 10, 0.3f), fin, 9, 1.0f);
    }
    SideFace(k, hx, hy - 0.5f, pal.iris);
  }
  // Both heads already have faces from SideFace. Left on, the kit's own face would be painted
  // between them.
  k.has_face = false;
  Accessories::Sparkles(k, 2 + k.Pick("sparkles", 3));
}

void BossPlans::TwinEagle(CreatureKit& k, const CreaturePalette& pal)
{
  // A two-headed eagle, wings spread as on a banner.
  const int feather_a = k.Material(pal.accent);
  const int feather_b = k.Material(pal.accent.Shade(0.7f));
  const int mbody = k.Material(pal.body);
  Accessories::Aura(k, pal.accent.WithAlpha(0.45f), 24, 24);
  for (int i = 0; i < 5; ++i) {
    // Five feathers fan from -40 to 40 degrees and shorten from 13 to 9. Each is centred at 0.8 of
    // its half-length from the shoulder, so its inner end reaches back past the joint and leaves
    // no gap. The mirror flag makes the other wing.
    const float an = -40.0f + i * 20.0f, rad = an * DEG, len = 13.0f - i * 1.0f;
    k.Add(k.Ellipse(A + 9 + std::cos(rad) * len * 0.8f, 22 + std::sin(rad) * len * 0.8f, len, 2.6f, an, true),
          i % 2 ? feather_a : feather_b, -5 + i, 1.5f);
  }
  const int tail = 1 + k.Pick("tail", 3);
  // Gives 3, 5 or 7 feathers, 12 degrees apart. In C++ -1 % 2 is -1, which still counts as true,
  // so the colours match on both sides.
  for (int i = -tail; i <= tail; ++i) {
    k.Add(k.Ellipse(A + i * 2.8f, 39, 2.0f, 6.5f, i * 12.0f), i % 2 ? feather_a : feather_b, -6, 1.0f);
  }
  const Field body = k.Ellipse(A, 27, 9, 11);
  k.Add(body, mbody, 0, 4.0f);
  k.Decal(k.Ellipse(A, 30, 5.5f, 6), body, k.Material(pal.belly), 1);
  const int beak = k.Material(Color::Hex(0xFFB23F), true);
  for (int side : {-1, 1}) {
    const float hx = A + side * 6.5f, hy = 12;
    k.Add(k.Capsule(A + side * 2, 20, hx, hy + 2, 3.0f, 2.6f), mbody, 1, 2.0f);
    k.Add(k.Circle(hx, hy, 4.8f), mbody, 2, 3.0f);
    k.Add(k.Triangle(hx + side * 3, hy - 1, hx + side * 3, hy + 2, hx + side * 7, hy + 1.5f, 0.3f), beak, 3, 0.6f);
    SideFace(k, hx - side * 0.5f, hy - 1, pal.iris);
  }
  if (k.Pick("crown", 2) == 1) {
    Accessories::Crown(k, 6.5f, 4, 3.5f, 3);
  } else {
    Accessories::Topper(k, 5, 8, pal);
  }
  Accessories::Feet(k, 46, 4.5f, 2.4f, k.Material(Color::Hex(0xE8A23A)));
  k.has_face = false;
  Accessories::Sparkles(k, 2 + k.Pick("sparkles", 3));
}
