/*
 * Each method composes one complete body plan on the kit it is given. It makes materials from the
 * palette, adds fields as parts, recolours areas with decals clipped to those parts, and places
 * the face. Sizes drawn from the kit's rng vary the proportions without entering the key, whereas
 * choices made with Pick are recorded there. Coordinates are design units with y growing
 * downwards, and layer numbers, not the order of the calls, are meant to settle what lies in
 * front. Some plans adjust the face style afterwards, which works because the kit paints the face
 * only when rendering.
 */
#include "art/CreaturePlans.h"

#include "art/Accessories.h"

#include <cmath>

namespace {
// Offsets from A are written for the right half when a shape is mirrored, since mirroring folds
// the left half onto it.
constexpr float A = 24; // the middle, in design units
constexpr float GROUND = 45;
} // namespace

// The centre lies less than one radius above the ground, so cutting the ellipse at GROUND gives a
// flat base: ry = 10 puts the centre at 36.5 and the uncut bottom at 46.5. The small jelly is cut
// 3 units below the big one's top, so the two overlap and no gap shows.
void CreaturePlans::JellyStack(CreatureKit& k, const CreaturePalette& pal)
{
  // Two jellies, the small one riding on the big one.
  const int mbody = k.Material(pal.body, true);
  const int mtop = k.Material(k.Pick("tint", 2) == 0 ? pal.body.Shade(0.6f) : pal.accent, true);
  const float rx = k.rng.Range(15, 17), ry = k.rng.Range(9, 10.5f), cy = GROUND - ry * 0.85f;
  const Field low = k.Above(k.Ellipse(A, cy, rx, ry), GROUND);
  k.Add(low, mbody, 0, 4.5f);
  const float tr = k.rng.Range(8, 9.5f), ty = cy - ry - tr * 0.55f;
  const Field top = k.Above(k.Ellipse(A, ty, tr, tr * 0.9f), cy - ry + 3);
  k.Add(top, mtop, 2, 4.0f);
  // Layer 1 puts this highlight on the big jelly but below the small one on layer 2, although it
  // is added later.
  k.Decal(k.Ellipse(A - rx * 0.5f, cy - ry * 0.3f, 2.6f, 1.6f, -30), low, k.Material(pal.body.Shade(1.6f)), 1);
  Accessories::Topper(k, Accessories::RandomTopper(k), ty - tr * 0.9f + 0.5f, pal);
  Accessories::Face(k, A, ty + 0.5f, tr * 0.42f, pal, true);
  Accessories::Glint(k, A - tr * 0.6f, ty - tr * 0.2f, 1.2f);
}

void CreaturePlans::JellyArms(CreatureKit& k, const CreaturePalette& pal)
{
  // A jelly that stretches two gooey arms up in a cheer.
  const int mbody = k.Material(pal.body, true);
  // With rx = 13 and ry = 12 the centre is at 34.8 and each arm runs from x = 31.8 out to 42; lift
  // raises both hands by up to 5 units more.
  const float rx = k.rng.Range(12.5f, 14), ry = k.rng.Range(11, 13), cy = GROUND - ry * 0.85f;
  const float lift = k.rng.Range(0, 5);
  Field body = k.Ellipse(A, cy, rx, ry);
  body = CreatureKit::Smooth(body, k.Capsule(A + rx * 0.6f, cy - 2, A + rx + 5, cy - 10 - lift, 3.0f, 2.2f, true),
                             k.Px(2.5f));
  body = CreatureKit::Smooth(body, k.Circle(A + rx + 5.5f, cy - 11 - lift, 3.0f, true), k.Px(1.5f));
  // The cut comes after the blending, so that the joined outline, and not just the ellipse, ends
  // flat on the ground. The belly decal then uses this finished body as its clip.
  body = k.Above(body, GROUND);
  k.Add(body, mbody, 0, 4.5f);
  k.Decal(k.Ellipse(A, GROUND - 1, rx * 0.6f, ry * 0.4f), body, k.Material(pal.belly), 1);
  Accessories::Topper(k, Accessories::RandomTopper(k), cy - ry + 0.5f, pal);
  Accessories::Face(k, A, cy + 1, rx * 0.4f, pal, true);
  Accessories::Glint(k, A - rx * 0.55f, cy - ry * 0.3f, 1.4f);
}

void CreaturePlans::JellyPuddle(CreatureKit& k, const CreaturePalette& pal)
{
  // Melting: a wide puddle with a round head rising from it, drips along the rim.
  const int mbody = k.Material(pal.body, true);
  // The head sinks into the puddle: hr = 10 gives a centre at 33 and a bottom at 43, while the
  // puddle's rim starts at 38.5. That overlap is what the blend below works on.
  const float w = k.rng.Range(19, 21.5f), hr = k.rng.Range(9, 10.5f), hy = GROUND - 5 - hr * 0.7f;
  Field body = k.Above(k.Ellipse(A, GROUND - 1, w, 5.5f), GROUND);
  body = CreatureKit::Smooth(body, k.Circle(A, hy, hr), k.Px(4));
  for (int i = 0; i < 2; ++i) {
    // Two mirrored circles make four bumps. With w = 20 they sit 9 and 15 units from the middle,
    // the outer pair 1.5 lower to follow the falling rim.
    body =
        CreatureKit::Smooth(body, k.Circle(A + w * (0.45f + 0.3f * i), GROUND - 5.5f + i * 1.5f, 2.2f, true), k.Px(2));
  }
  k.Add(body, mbody, 0, 4.0f);
  k.Decal(k.Ellipse(A, GROUND - 1, w * 0.7f, 2.2f), body, k.Material(pal.body.Shade(-0.7f)), 1);
  Accessories::Topper(k, Accessories::RandomTopper(k), hy - hr + 0.5f, pal);
  Accessories::Face(k, A, hy + 1, hr * 0.42f, pal, true);
  Accessories::Glint(k, A - hr * 0.6f, hy - hr * 0.3f, 1.2f);
}

// The tower has 3 or 4 tiers, so the division by tiers - 1 cannot hit zero. From bottom to top, t
// runs from 0 to 1, the radius from 11.5 to 6 and the height from 38 to 8. The lean is scaled by
// t, which keeps the base centred while the top shifts by up to 3 units.
void CreaturePlans::CloudTower(CreatureKit& k, const CreaturePalette& pal)
{
  // A tall cumulus: puffs piled up, narrowing to the top.
  const int ma = k.Material(pal.body, false, false, 0.8f), mb = k.Material(pal.body, false, false, 0.8f);
  const int tiers = 3 + k.Pick("tiers", 2);
  const float lean = k.rng.Range(-3, 3);
  for (int i = 0; i < tiers; ++i) {
    const float t = static_cast<float>(i) / (tiers - 1);
    const float r = 11.5f - t * 5.5f, y = 38 - t * 30, x = A + lean * t;
    // Each tier takes two layers, so it lies over the tier beneath it. The two equal-coloured
    // materials swap sides from tier to tier, and the puffs of one tier never share one.
    k.Add(k.Circle(x - r * 0.45f, y, r * 0.8f), i % 2 ? ma : mb, i * 2, 3.0f);
    k.Add(k.Circle(x + r * 0.45f, y + 1, r * 0.8f), i % 2 ? mb : ma, i * 2 + 1, 3.0f);
  }
  k.Add(k.Box(A, 41.5f, 14, 3.5f, 3.5f), mb, -1, 2.5f);
  if (k.Pick("drops", 2) == 1) {
    const int drop = k.Material(Color::Hsv(205, 0.55f, 0.95f), true);
    for (float x : {-9.0f, 9.0f}) {
      // Layer 20 clears the highest puff, which is on layer 7 when there are four tiers.
      k.Add(k.Ellipse(A + x, 30, 1.5f, 2.3f), drop, 20, 1.0f);
    }
  }
  Accessories::Face(k, A, 34, 5, pal, false);
}

// The tail is a chain of three capsules, each starting at the point and radius where the previous
// one ended (4.0, then 2.6), so the width has no step. The blends shrink along with it. A side of
// 1 or -1 flips the whole chain, and the wisps use the opposite sign to balance it.
void CreaturePlans::SpiritTail(CreatureKit& k, const CreaturePalette& pal)
{
  // A round spirit trailing a long tail that curls up at its tip.
  const int mbody = k.Material(pal.body, false, k.Pick("glow", 2) == 1, 0.85f);
  const float r = k.rng.Range(10.5f, 12), cy = 17;
  const float side = k.Pick("side", 2) == 0 ? 1.0f : -1.0f;
  Field f = k.Circle(A, cy, r);
  f = CreatureKit::Smooth(f, k.Capsule(A, cy + r * 0.5f, A + side * 6, 36, r * 0.75f, 4.0f), k.Px(3));
  f = CreatureKit::Smooth(f, k.Capsule(A + side * 6, 36, A + side * 15, 40, 4.0f, 2.6f), k.Px(2));
  f = CreatureKit::Smooth(f, k.Capsule(A + side * 15, 40, A + side * 18, 32, 2.6f, 1.4f), k.Px(1.5f));
  k.Add(f, mbody, 0, 4.0f);
  k.Decal(k.Ellipse(A - 3, cy - 4, 3.5f, 2.2f, -30), f, k.Material(pal.body.Shade(1.4f)), 1);
  const int flames = k.Pick("wisps", 3);
  // There may be no wisps at all and at most two. The second is placed lower, nearer the body and
  // smaller, at radius 1.5 instead of 1.8.
  for (int i = 0; i < flames; ++i) {
    k.Add(k.Circle(A - side * (14 - i * 3.0f), 8 + i * 9.0f, 1.8f - i * 0.3f), k.Material(pal.accent, false, true), 2,
          1.0f)
        .shadow = false;
  }
  Accessories::Topper(k, Accessories::RandomTopper(k), cy - r + 1, pal);
  Accessories::Face(k, A, cy + 1, r * 0.4f, pal, true);
}

// A circle and a box blend into the sheet, and three triangles form its hem. With r = 12 the box
// ends at y = 36 and the triangles start at 34, so they overlap and can blend; their tips reach
// 41, the middle one 43, which leaves the ghost floating above the ground.
void CreaturePlans::GhostCat(CreatureKit& k, const CreaturePalette& pal)
{
  // A sheet ghost with cat ears and a forked, flame-like tail.
  const int mbody = k.Material(pal.body, false, false, 0.85f);
  const float r = k.rng.Range(11, 12.5f), cy = 20;
  Accessories::Ears(k, k.Pick("ears", 2) == 0 ? eEars::TYPE_CAT : eEars::TYPE_FOX, cy - r + 2, r, mbody,
                    k.Material(pal.blush));
  Field f = k.Circle(A, cy, r);
  f = CreatureKit::Smooth(f, k.Box(A, cy + 8, r - 0.5f, 8, 3), k.Px(2));
  for (int i = 0; i < 3; ++i) {
    f = CreatureKit::Smooth(f,
                            k.Triangle(A - r + 1 + i * r * 0.9f, cy + 14, A - r + 5 + i * r * 0.9f, cy + 14,
                                       A - r + 2 + i * r * 0.9f, cy + 21 + (i == 1 ? 2.0f : 0.0f), 0.4f),
                            k.Px(1.5f));
  }
  k.Add(f, mbody, 0, 4.0f);
  // The tail is on one side only and on layer -1, so its root is hidden behind the body. A plain
  // union is enough, as both pieces meet with radius 1.6.
  Field tail = k.Capsule(A + r - 1, cy + 8, A + r + 6, cy - 2, 2.2f, 1.6f);
  tail = CreatureKit::Union(tail, k.Capsule(A + r + 6, cy - 2, A + r + 4, cy - 9, 1.6f, 0.8f));
  k.Add(tail, mbody, -1, 1.5f);
  if (k.Pick("bell", 2) == 1) {
    k.Add(k.Box(A, cy + r - 2.5f, r * 0.8f, 1.1f, 0.5f), k.Material(pal.accent), 2, 0.8f);
    k.Add(k.Circle(A, cy + r - 0.5f, 1.8f), k.Material(Color::Hex(0xFFD23F), true), 3, 1.0f);
  }
  Accessories::Face(k, A, cy + 1, r * 0.4f, pal, false);
  // This must follow the Face call, so that it acts on the mouth the face ends up with; other
  // mouths are left alone.
  if (k.face.mouth == eMouth::TYPE_SMILE) {
    k.face.mouth = eMouth::TYPE_CAT;
  }
}

// Seven puffs at steps of 30 degrees run from -180 to 0. Since y grows downwards, those angles
// cover the upper half only, and the underside stays a smooth curve.
void CreaturePlans::CloudPuff(CreatureKit& k, const CreaturePalette& pal)
{
  // One small round puff flying on little wings, a wispy tail behind.
  const int mbody = k.Material(pal.body, false, false, 0.8f);
  const float r = k.rng.Range(11, 13), cy = 22;
  Field body = k.Circle(A, cy, r);
  for (int i = 0; i < 7; ++i) {
    const float an = -3.14159f + i * 0.5236f;
    body = CreatureKit::Union(body, k.Circle(A + std::cos(an) * r, cy + std::sin(an) * r * 0.9f, 3.6f));
  }
  k.Add(body, mbody, 0, 3.5f);
  const Field tail = CreatureKit::Union(k.Circle(A + 3, cy + r + 4, 3.5f), k.Circle(A + 6, cy + r + 9, 2.2f));
  k.Add(tail, mbody, -1, 2.0f);
  const int wing = k.Material(k.Pick("wingc", 2) ? pal.accent : Color::Hsv(50, 0.08f, 1.0f));
  Accessories::Wings(k, k.Pick("wing", 2) ? eWings::TYPE_FEATHER : eWings::TYPE_BUG, cy - 2, r - 2, 10, wing);
  // The height allows for the puffs: with r = 12 the top puff reaches about 7.6 and the topper is
  // placed at 8, just inside it.
  Accessories::Topper(k, Accessories::RandomTopper(k), cy - r - 2, pal);
  Accessories::Face(k, A, cy + 1, r * 0.38f, pal, false);
}

// Height and width are drawn separately, so owls range from slim to stout. The body's centre is
// derived from ry to keep the feet end fixed: the uncut bottom is at 46 for any ry and is cut at
// 44, while the top moves from 16 at ry = 15 to 8 at ry = 19.
void CreaturePlans::Owl(CreatureKit& k, const CreaturePalette& pal)
{
  const int mbody = k.Material(pal.body);
  const int disc = k.Material(pal.belly);
  const int wing = k.Material(pal.body.Shade(-0.8f));
  const float rx = k.rng.Range(10.5f, 15), ry = k.rng.Range(15, 19), tuft = k.rng.Range(1, 7);
  // Ear tufts, a tall body, wings folded like a cloak.
  k.Add(k.Triangle(A + 5, 12, A + rx + 1, 12, A + rx - 1, tuft, 0.6f, true), mbody, -1, 1.5f);
  const Field body = k.Above(k.Ellipse(A, GROUND - 1 - ry + 2, rx, ry), GROUND - 1);
  k.Add(body, mbody, 0, 4.0f);
  k.Add(k.Ellipse(A + rx - 1.5f, 31, 4, 10, 8, true), wing, 2, 2.0f);
  // The disc is narrower than the body by 2.5 units a side and has no outline, so it reads as a
  // patch of plumage. The beak goes one layer above it.
  const Field face = k.Ellipse(A, 18, rx - 2.5f, 6.5f);
  k.Add(face, disc, 3, 2.0f).outline = false;
  k.Decal(k.Triangle(A - 3, 35, A + 3, 35, A, 38, 0.3f), body, k.Material(pal.body.Shade(-1.2f)), 1);
  k.Decal(k.Triangle(A - 6, 30, A - 2, 30, A - 4, 32.5f, 0.3f, true), body, k.Material(pal.body.Shade(-1.2f)), 1);
  const int beak = k.Material(Color::Hsv(40, 0.7f, 1.0f));
  k.Add(k.Triangle(A - 1.6f, 19.5f, A + 1.6f, 19.5f, A, 23.5f, 0.3f), beak, 4, 0.8f);
  Accessories::Feet(k, GROUND, 4, 1.8f, beak);
  Accessories::Face(k, A, 17.5f, 5.5f, pal, false, false);
  // The owl does not keep the single-eyed style; it is exchanged after the face has been placed.
  if (k.face.eye == eEye::TYPE_CYCLOPS) {
    k.face.eye = eEye::TYPE_IRIS;
  }
}

void CreaturePlans::Penguin(CreatureKit& k, const CreaturePalette& pal)
{
  float h, s, v;
  pal.body.ToHsv(h, s, v);
  // The back is a darker, stronger version of the body hue: s = 0.5 and v = 0.9 become 0.6 and
  // about 0.6. The added constants keep pale or dark palettes from turning fully grey or black,
  // and s = 1 still gives exactly 1.
  const int back = k.Material(Color::Hsv(h, s * 0.8f + 0.2f, v * 0.55f + 0.1f));
  const int front = k.Material(Color::Hsv(h, 0.08f, 1.0f));
  const float rx = k.rng.Range(11, 12.5f);
  // The head ends at 24.5 and the trunk begins at 17, so there is a broad overlap to blend. The
  // scarf below sits at 24, across that neck.
  const Field body = CreatureKit::Smooth(k.Circle(A, 15, 9.5f), k.Above(k.Ellipse(A, 31, rx, 14), GROUND - 1), k.Px(4));
  k.Add(body, back, 0, 4.0f);
  k.Decal(CreatureKit::Union(k.Ellipse(A, 33, rx - 4, 11), k.Ellipse(A, 17, 6.5f, 5)), body, front, 1);
  k.Add(k.Ellipse(A + rx + 0.5f, 30, 2.4f, 7.5f, -22, true), back, 2, 1.5f);
  const int beak = k.Material(Color::Hsv(35, 0.8f, 1.0f));
  k.Add(k.Triangle(A - 2.2f, 18.5f, A + 2.2f, 18.5f, A, 21.5f, 0.3f), beak, 3, 0.8f);
  Accessories::Feet(k, GROUND, 4.5f, 2.2f, beak);
  if (k.Pick("scarf", 2) == 1) {
    const int scarf = k.Material(pal.accent);
    // Layer 4 puts the scarf over the flippers and the beak; its hanging end is not mirrored, so
    // it falls on one side.
    k.Add(k.Box(A, 24, rx - 1, 1.8f, 1.5f), scarf, 4, 1.2f);
    k.Add(k.Box(A + 5, 28, 1.6f, 3.5f, 1.0f, -10), scarf, 4, 1.0f);
  }
  Accessories::Topper(k, Accessories::RandomTopper(k), 6.5f, pal);
  Accessories::Face(k, A, 15.5f, 4.2f, pal, false, false);
}

void CreaturePlans::BirdInFlight(CreatureKit& k, const CreaturePalette& pal)
{
  // Wings spread wide and raised, a small round body, tail feathers fanned below.
  const int mbody = k.Material(pal.body);
  const int wing = k.Material(k.Pick("wingc", 2) ? pal.accent : pal.body.Shade(-0.5f));
  // A negative angle points upwards. With up = -14 the three feathers stand at -44, -24 and -4
  // degrees; with up = 6 they stand at -24, -4 and 16.
  const float up = k.rng.Range(-14, 6), reach = k.rng.Range(9, 14);
  for (int i = 0; i < 3; ++i) {
    const float an = -30.0f + up + i * 20.0f;
    const float rad = an * 3.14159f / 180.0f, len = reach - i * 1.5f;
    // Each feather's centre lies three quarters of its half-length out from the shoulder at A + 9,
    // so its inner quarter reaches back towards the body, which covers the root from layer 0.
    k.Add(k.Ellipse(A + 9 + std::cos(rad) * len * 0.75f, 22 + std::sin(rad) * len * 0.75f, len, 2.6f, an, true), wing,
          -3 + i, 1.5f);
  }
  const int feathers = 1 + k.Pick("tail", 3);
  for (int i = 0; i < feathers; ++i) {
    // Centres the fan: two feathers get -0.5 and 0.5, three get -1, 0 and 1. The same t sets both
    // the offset and the tilt, so the outer ones lean the most.
    const float t = feathers == 1 ? 0 : i - (feathers - 1) * 0.5f;
    k.Add(k.Ellipse(A + t * 3.0f, 37, 2.0f, 5.5f, t * 18.0f), wing, -4, 1.0f);
  }
  const Field body = k.Ellipse(A, 24, k.rng.Range(8, 12), k.rng.Range(9, 12));
  k.Add(body, mbody, 0, 4.0f);
  k.Decal(k.Ellipse(A, 29, 6.5f, 5.5f), body, k.Material(pal.belly), 1);
  const int beak = k.Material(Color::Hsv(k.rng.Range(28, 45), 0.75f, 1.0f));
  k.Add(k.Triangle(A - 2.2f, 24, A + 2.2f, 24, A, 27.5f, 0.4f), beak, 3, 0.8f);
  Accessories::Face(k, A, 21.5f, 4, pal, false, false);
  if (k.face.eye == eEye::TYPE_CYCLOPS) {
    k.face.eye = eEye::TYPE_DOT;
  }
}

// The body has a fixed size and the method makes no Pick of its own; the draws here vary only the
// hues of legs and beak and the beak's length, whose tip lies between 27 and 30.
void CreaturePlans::Wader(CreatureKit& k, const CreaturePalette& pal)
{
  // A round bird high on two thin legs, a long beak and a plume.
  const int mbody = k.Material(pal.body);
  const int leg = k.Material(Color::Hsv(k.rng.Range(10, 40), 0.6f, 0.85f));
  // The legs start at 26, inside the body that ends at 29, and sit on layer -1, so their upper
  // ends are hidden.
  k.Add(k.Capsule(A + 3.5f, 26, A + 4, GROUND - 1, 0.8f, 0.7f, true), leg, -1, 0);
  k.Add(k.Above(k.Ellipse(A + 5, GROUND - 0.8f, 2.6f, 1.2f, 0, true), GROUND), leg, -1, 0.5f);
  const Field body = k.Ellipse(A, 18, 12.5f, 11);
  k.Add(body, mbody, 0, 4.0f);
  k.Decal(k.Ellipse(A, 22, 8, 5.5f), body, k.Material(pal.belly), 1);
  k.Add(k.Ellipse(A + 11, 19, 3, 6, -15, true), k.Material(pal.body.Shade(-0.6f)), 2, 1.5f);
  const int plume = k.Material(pal.accent);
  k.Add(k.Capsule(A, 8, A + 4, 1.5f, 0.9f, 0.6f), plume, -1, 0.5f);
  k.Add(k.Circle(A + 4.5f, 1.8f, 1.8f), plume, -1, 1.0f);
  const int beak = k.Material(Color::Hsv(k.rng.Range(28, 50), 0.7f, 1.0f));
  k.Add(k.Triangle(A - 1.8f, 19, A + 1.8f, 19, A, 27 + k.rng.Range(0, 3), 0.3f), beak, 3, 0.8f);
  Accessories::Face(k, A, 16, 4.5f, pal, false, false);
  if (k.face.eye == eEye::TYPE_CYCLOPS) {
    k.face.eye = eEye::TYPE_DOT;
  }
}

// A flat ellipse and a triangle overlap between 28 and 33.5 and form one field, so a decal clipped
// to it runs across both without a seam. The triangle's point stands on the ground line.
void CreaturePlans::SpinningTop(CreatureKit& k, const CreaturePalette& pal)
{
  const int mbody = k.Material(pal.body, true);
  const int band = k.Material(pal.accent, true);
  const float w = k.rng.Range(17, 20);
  const Field body =
      CreatureKit::Union(k.Ellipse(A, 25, w, 8.5f), k.Triangle(A - w * 0.7f, 28, A + w * 0.7f, 28, A, GROUND, 1.0f));
  k.Add(body, mbody, 0, 3.0f);
  // The bands are made wider than any body drawn here (30 against at most 20), so the clip ends
  // them exactly at the outline.
  k.Decal(k.Box(A, 26, 30, 1.5f, 0), body, band, 1);
  k.Decal(k.Box(A, 30.5f, 30, 0.8f, 0), body, band, 1);
  const int knob = k.Material(pal.belly, true);
  k.Add(k.Capsule(A, 18, A, 9, 1.6f, 1.4f), knob, -1, 1.0f);
  k.Add(k.Circle(A, 8, 2.4f), knob, -1, 1.2f);
  Accessories::Face(k, A, 22, 5.5f, pal, false);
  // The offset is in pixels, hence the factor u. The cap of 4 units is 6.7 pixels on an 80-pixel
  // sprite and keeps a low mouth from sliding down the cone.
  k.face.mouth_dy = std::min(k.face.mouth_dy, 4.0f * k.u);
}

// The layers give the depth: lid and spring on 1, the box on 2, its star on 3 and the head on 4.
// The box spans 29 to 45, so it rests on the ground line.
void CreaturePlans::SpringBox(CreatureKit& k, const CreaturePalette& pal)
{
  // A box with its lid open and a head bouncing out on a spring.
  const int box = k.Material(pal.accent);
  const int lid = k.Material(pal.accent.Shade(-0.6f));
  const int spring = k.Material(Color::Hsv(210, 0.1f, 0.8f), true);
  const int head = k.Material(pal.body, true);
  const Field boxf = k.Box(A, 37, 11, 8, 1.5f);
  k.Add(boxf, box, 2, 2.0f);
  k.Decal(k.Star(A, 38, 5, 3.5f, 1.5f), boxf, k.Material(pal.belly), 3);
  k.Add(k.Box(A + 14, 26, 1.5f, 7.5f, 0.8f, -20), lid, 1, 1.0f);
  for (int i = 0; i < 3; ++i) {
    // The coils step left, right, left while rising from 27 to 21.8. The head's lower edge lies
    // between 23 and 24.5, so it hides most or all of the top coil and looks attached.
    k.Add(k.Ellipse(A + (i % 2 ? 1.0f : -1.0f), 27 - i * 2.6f, 4, 1.1f, 0), spring, 1, 0.5f);
  }
  const float r = k.rng.Range(9, 10.5f);
  k.Add(k.Circle(A, 14, r), head, 4, 4.0f);
  Accessories::Ears(k, k.Pick("ears", 2) ? eEars::TYPE_ROUND : eEars::TYPE_CAT, 14 - r + 1, r, head,
                    k.Material(pal.blush));
  Accessories::Face(k, A, 14.5f, r * 0.42f, pal, false);
}

namespace {

// The head of a beast family member: ears, the round head, a pattern; returns the head.
Field BeastHead(CreatureKit& k, const CreaturePalette& pal, float hy, float hw, float hh, int mbody, int layer)
{
  const int inner = k.Material(pal.blush.Shade(0.4f));
  // The pick of 0 to 4 is moved up by one, so ear type 0 is never used here; the cast depends on
  // the order of eEars. The ears are set 2 units below the top of the head so that they join it.
  Accessories::Ears(k, static_cast<eEars>(1 + k.Pick("ears", 5)), hy - hh + 2, hw, mbody, inner);
  const Field head = k.Ellipse(A, hy, hw, hh);
  k.Add(head, mbody, layer, 4.5f);
  if (k.Pick("muzzle", 2) == 1) {
    // The muzzle takes the layer after the head's, so a caller has to leave layer + 1 free or
    // cover it knowingly.
    k.Decal(k.Ellipse(A, hy + hh * 0.5f, hw * 0.45f, hh * 0.38f), head, k.Material(pal.belly), layer + 1);
  }
  return head;
}

} // namespace

// The shared head helper draws the entire animal: its centre is GROUND - r, so the ball just
// touches the ground, and its returned field is the clip for the belly. The helper uses layers 0
// and 1, which is why the belly goes on 2 and the paws on 3.
void CreaturePlans::RoundBeast(CreatureKit& k, const CreaturePalette& pal)
{
  // Head and body in one ball, like a hamster: tiny paws in front, tiny feet below.
  const int mbody = k.Material(pal.body);
  const float r = k.rng.Range(15, 17), cy = GROUND - r;
  const Field body = BeastHead(k, pal, cy, r, r, mbody, 0);
  k.Decal(k.Ellipse(A, cy + r * 0.55f, r * 0.6f, r * 0.45f), body, k.Material(pal.belly), 2);
  k.Add(k.Circle(A + 4.5f, cy + r * 0.35f, 2.2f, true), mbody, 3, 1.2f);
  Accessories::Feet(k, GROUND, 7, 2.2f, mbody);
  Accessories::Face(k, A, cy - 1, r * 0.38f, pal, false);
  if (k.face.mouth == eMouth::TYPE_SMILE) {
    k.face.mouth = eMouth::TYPE_CAT;
  }
}

// The head goes on layer 2 because its lower edge, at 24, overlaps the body's top at 21.5 and has
// to cover it. The legs are behind the body on -1. A raise of 6 lifts the hands from 21 to 15,
// level with the middle of the head.
void CreaturePlans::StandingBeast(CreatureKit& k, const CreaturePalette& pal)
{
  // Up on its hind legs, arms raised, a big belly: a bear's stance.
  const int mbody = k.Material(pal.body);
  const Field body = k.Above(k.Ellipse(A, 33, 12.5f, 11.5f), GROUND - 2);
  k.Add(body, mbody, 0, 4.0f);
  k.Decal(k.Ellipse(A, 35, 8, 7.5f), body, k.Material(pal.belly), 1);
  const float raise = k.rng.Range(0, 6);
  k.Add(k.Capsule(A + 10, 29, A + 16, 21 - raise, 3.0f, 2.6f, true), mbody, 1, 2.0f);
  k.Add(k.Capsule(A + 6, 42, A + 7, GROUND - 1, 3.4f, 3.2f, true), mbody, -1, 2.0f);
  BeastHead(k, pal, 15, 10.5f, 9, mbody, 2);
  Accessories::Face(k, A, 15.5f, 4.3f, pal, false);
}

// The loaf's underside would reach 45.5 and is cut flat at 45. The head uses layers 2 and 3 (the
// muzzle), so the paws need layer 4 to lie in front of it.
void CreaturePlans::LyingBeast(CreatureKit& k, const CreaturePalette& pal)
{
  // Lying down, a long loaf of a body behind the head, paws stretched out in front.
  const int mbody = k.Material(pal.body);
  const float w = k.rng.Range(19, 21.5f);
  const Field body = k.Above(k.Ellipse(A, 37, w, 8.5f), GROUND);
  k.Add(body, mbody, 0, 4.0f);
  k.Decal(k.Ellipse(A + w * 0.55f, 33, 3.5f, 2.5f, 0, true), body, k.Material(pal.body.Shade(-0.9f)), 1);
  k.Add(k.Ellipse(A + 6, GROUND - 1.8f, 4, 2.2f, 0, true), mbody, 4, 1.5f);
  const int tail = k.Pick("tail", 2);
  if (tail == 1) {
    // The tail stands up on one side from behind the body and thickens towards its tip, from 2.0
    // to 2.4.
    k.Add(k.Capsule(A + w - 2, 36, A + w + 2, 27, 2.0f, 2.4f), mbody, -1, 1.5f);
  }
  BeastHead(k, pal, 28, 11.5f, 9.5f, mbody, 2);
  Accessories::Face(k, A, 28.5f, 4.6f, pal, false);
}

// The wool is a fixed off-white whatever the palette; the creature's own colour shows only on the
// face and legs. No Pick is made here directly, and the horns have a fixed type, so size and
// colour carry the variation.
void CreaturePlans::WoollyBeast(CreatureKit& k, const CreaturePalette& pal)
{
  // A round coat of wool around a small dark face, curled horns, little legs.
  const int wool = k.Material(Color::Hsv(45, 0.06f, 1.0f));
  const int skin = k.Material(pal.body.Shade(-0.4f));
  const float r = k.rng.Range(14, 16), cy = GROUND - 5 - r;
  Field coat = k.Circle(A, cy, r);
  for (int i = 0; i < 10; ++i) {
    // Ten steps of 0.628 radians, 36 degrees each, close the full circle of curls.
    const float an = i * 0.628f;
    coat = CreatureKit::Union(coat, k.Circle(A + std::cos(an) * r, cy + std::sin(an) * r, 3.8f));
  }
  k.Add(coat, wool, 0, 3.0f);
  Accessories::Feet(k, GROUND, 6, 2.4f, skin);
  // The coat's main circle ends at 40, and these legs run from 37.5 to 44.5 on layer -1, so their
  // tops vanish into the wool.
  k.Add(k.Box(A + 6, GROUND - 4, 1.6f, 3.5f, 1.0f, 0, true), skin, -1, 0.5f);
  Accessories::Horns(k, 1, cy - 6, 6, 6, k.Material(pal.horn));
  k.Add(k.Ellipse(A, cy + 2, 7, 7.5f), skin, 2, 3.0f);
  Accessories::Face(k, A, cy + 2, 3.2f, pal, false);
}

// The drake never touches a ground line: the body ends at 35 and only the tail hangs lower, to 46.
// The feet are small ellipses at 34 that overlap the body's lower edge instead of using the
// ground-based Feet helper. Of the sizes set here only one wing measure is drawn, between 14 and
// 17.
void CreaturePlans::FlyingDrake(CreatureKit& k, const CreaturePalette& pal)
{
  // A baby dragon in the air: a round body between big bat wings, the tail hanging below.
  const int mbody = k.Material(pal.body);
  const int belly = k.Material(pal.belly);
  Accessories::Wings(k, eWings::TYPE_BAT, 17, 7, k.rng.Range(14, 17), k.Material(pal.accent));
  Field tail = k.Capsule(A, 34, A + 3, 42, 2.4f, 1.2f);
  // A plain union, without blending, keeps the barb at the tail's end sharp.
  tail = CreatureKit::Union(tail, k.Triangle(A + 1, 42, A + 6, 41, A + 4, 46, 0.3f));
  k.Add(tail, mbody, -1, 1.5f);
  const Field body = k.Circle(A, 23, 12);
  k.Add(body, mbody, 0, 4.5f);
  k.Decal(k.Ellipse(A, 28, 7, 6), body, belly, 1);
  Accessories::Horns(k, k.Pick("horns", 4), 13, 4.5f, 6, k.Material(pal.horn));
  k.Add(k.Ellipse(A + 5, 34, 2.2f, 2.6f, 0, true), mbody, 2, 1.0f);
  Accessories::Face(k, A, 21, 4.8f, pal, false);
}

// The neck links the low body to the head by overlap: it starts at 37 inside the body and ends at
// 17 behind the head, whose lower edge is at 19.5. Rising layers, 0 for the body, 1 for the neck
// and 3 for the head, hide both joints.
void CreaturePlans::LongNeckDrake(CreatureKit& k, const CreaturePalette& pal)
{
  // A long neck rising from a low body, the head held high.
  const int mbody = k.Material(pal.body);
  const int belly = k.Material(pal.belly);
  const Field body = k.Above(k.Ellipse(A, 39, 14, 7.5f), GROUND);
  k.Add(body, mbody, 0, 3.5f);
  Accessories::Feet(k, GROUND, 8, 2.4f, mbody);
  const Field neck = k.Capsule(A, 37, A, 17, 4.2f, 3.2f);
  k.Add(neck, mbody, 1, 2.5f);
  // The strip is clipped to the neck alone, so it stops at the neck's rounded ends and does not
  // run onto the body.
  k.Decal(k.Box(A, 28, 1.8f, 11, 1.0f), neck, belly, 2);
  for (int i = 0; i < 4; ++i) {
    // The spikes start 3 units from the middle, inside the neck's smallest radius of 3.2, and lie
    // a layer behind it; that way no gap opens where the neck narrows.
    k.Add(k.Triangle(A + 3, 20 + i * 4.5f, A + 3, 23 + i * 4.5f, A + 6, 21 + i * 4.5f, 0.2f, true),
          k.Material(pal.accent), 0, 0.5f);
  }
  const float hw = k.rng.Range(8, 9.5f);
  Accessories::Horns(k, k.Pick("horns", 4), 8, hw * 0.4f, 5, k.Material(pal.horn));
  k.Add(k.Ellipse(A, 13, hw, 6.5f), mbody, 3, 3.5f);
  Accessories::Face(k, A, 12.5f, 3.6f, pal, false);
}

void CreaturePlans::CoiledDrake(CreatureKit& k, const CreaturePalette& pal)
{
  // A little wyrm sitting in a coil of its own body.
  const int mbody = k.Material(pal.body);
  const int belly = k.Material(pal.belly);
  const int fin = k.Material(pal.accent);
  // Subtracting the small ellipse leaves a ring, which makes the flat shape read as a coil. The
  // hole is 8 units wide to each side against the coil's 17.
  const Field coil = CreatureKit::Minus(k.Above(k.Ellipse(A, 38, 17, 7.5f), GROUND), k.Ellipse(A, 37.5f, 8, 2.5f));
  k.Add(coil, mbody, 0, 3.5f);
  k.Decal(k.Box(A, 41, 17, 1.2f, 0), coil, belly, 1);
  const Field rise = k.Capsule(A + 8, 36, A + 1, 22, 4.0f, 3.5f);
  k.Add(rise, mbody, 1, 3.0f);
  for (int i = 0; i < 3; ++i) {
    // Each spike moves 2.5 left and 4.5 up from the one before, close to the slope of the rising
    // neck, which goes 7 left over 14 up. Layer 0 tucks their bases behind the neck.
    k.Add(k.Triangle(A + 8 - i * 2.5f, 33 - i * 4.5f, A + 10 - i * 2.5f, 31 - i * 4.5f, A + 13 - i * 2.5f,
                     34 - i * 4.5f, 0.2f),
          fin, 0, 0.5f);
  }
  const float hw = k.rng.Range(9, 10.5f);
  // Either fins or horns are added, not both, and the choice is recorded in the key. The fins use
  // one material for both of the colours that Ears takes.
  if (k.Pick("fins", 2) == 1) {
    Accessories::Ears(k, eEars::TYPE_FIN, 14, hw, fin, fin);
  } else {
    Accessories::Horns(k, 2, 11, hw * 0.4f, 5, k.Material(pal.horn));
  }
  // The head covers the upper end of the neck: it reaches down to 24.5, while the neck's centre
  // line ends at 22.
  k.Add(k.Ellipse(A, 17, hw, 7.5f), mbody, 3, 3.5f);
  Accessories::Face(k, A, 16.5f, 4.0f, pal, false);
}
