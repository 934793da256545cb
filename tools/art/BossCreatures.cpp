/*
 * Builds nine boss pictures by stacking simple shapes on a shared CreatureKit, in units whose y
 * grows downwards. Each builder picks a plan, and six of the nine can hand the kit to BossPlans
 * for some plans and return at once. For the other plans they register materials, lay an aura,
 * stack parts with Add, paint markings onto those parts with Decal, settle k.face and finish with
 * sparkles. The kit carries all the state, including the random generator k.rng, so adding,
 * dropping or moving a draw shifts what the later draws yield.
 */
#include "art/BossCreatures.h"

#include "art/Accessories.h"
#include "art/BossPlans.h"

#include <cmath>

namespace {
// The vertical centre line, half of the 48-unit width. Parts are placed as A plus or minus an
// offset, so a change here moves whole bosses sideways.
constexpr float A = 24;
} // namespace

// Wing plan 2 becomes a hydra and leaves before anything is added here; plan 0 gives bat wings and
// plan 1 feathered ones. The rest is built round the head: its drawn width and height set where
// the horns, crest, gem, crown and face go, while the body below has fixed measures.
void BossCreatures::Dragon(CreatureKit& k, const CreaturePalette& pal)
{
  const int wing = k.PickPlan("wings", 3);
  if (wing == 2) {
    BossPlans::Hydra(k, pal);
    return;
  }
  const int mbody = k.Material(pal.body);
  const int belly = k.Material(pal.belly);
  const int hornm = k.Material(pal.horn, true);
  const int wingm = k.Material(pal.accent);
  Accessories::Aura(k, pal.accent.WithAlpha(0.45f), 26, 25);
  Accessories::Wings(k, wing == 0 ? eWings::TYPE_BAT : eWings::TYPE_FEATHER, 25, 8, k.rng.Range(15, 17), wingm);
  // A tail curling round one side.
  Field tail = k.Capsule(A + 8, 42, A + 18, 40, 3.0f, 2.0f);
  // Each piece of the tail starts where the last one ends, at (A + 18, 40) and then near (A + 20,
  // 33), and its width shrinks from 3 to 1.2 before the pointed tip. Joining them into one field
  // first makes the tail a single part instead of three overlapping ones.
  tail = CreatureKit::Union(tail, k.Capsule(A + 18, 40, A + 20, 33, 2.0f, 1.2f));
  tail = CreatureKit::Union(tail, k.Triangle(A + 17, 32, A + 23, 31, A + 20, 26, 0.3f));
  // The third argument is the layer: lower numbers lie further back. At -2 the tail stays behind
  // the body on 0 and the head on 2.
  k.Add(tail, mbody, -2, 1.5f);
  // The head's half-width and half-height. With hh = 10 the head runs from y 8 to y 28, so the
  // horns start at 10, two units inside its top edge, and stay rooted whatever height is drawn.
  const float hw = k.rng.Range(11.5f, 13), hh = k.rng.Range(9, 10), hy = 18;
  Accessories::Horns(k, 1 + k.Pick("horns", 3), hy - hh + 2, hw * 0.45f, k.rng.Range(8, 11), hornm);
  const int crest = k.Pick("crest", 3);
  if (crest == 1) {
    for (int i = -1; i <= 1; ++i) {
      // Three spikes 3.2 units apart, the middle one 1.5 taller. With hh = 10 they stand on y 9.5
      // and reach y 4.5 at the sides and y 3 in the middle; their base lies inside the head, which
      // covers it from a higher layer.
      k.Add(k.Triangle(A + i * 3.2f - 1.4f, hy - hh + 1.5f, A + i * 3.2f + 1.4f, hy - hh + 1.5f, A + i * 3.2f,
                       hy - hh - 3.5f + (i == 0 ? -1.5f : 0.0f), 0.2f),
            wingm, -1, 0.8f);
    }
  } else if (crest == 2) {
    Accessories::Ears(k, eEars::TYPE_FIN, hy - 3, hw, wingm, wingm);
  }
  const Field head = k.Ellipse(A, hy, hw, hh);
  k.Add(head, mbody, 2, 4.0f);
  // The second field is the part being painted, and it bounds the marking. The light chin reaches
  // 1.02 times hh below the head's centre, just past the edge, so it must be given the same head
  // field that was added above.
  k.Decal(k.Ellipse(A, hy + hh * 0.6f, hw * 0.6f, hh * 0.42f), head, belly, 3);
  if (k.Pick("gem", 2) == 1) {
    k.Add(k.Ellipse(A, hy - hh * 0.55f, 1.6f, 2.0f), k.Material(Color::Hex(0x4FE3FF), true), 4, 0.8f);
  }
  // The ellipse would end at y 46.5; cutting it at 46 gives the body a flat base on the line where
  // the feet are placed.
  const Field body = k.Above(k.Ellipse(A, 36, 12, 10.5f), 46);
  k.Add(body, mbody, 0, 3.5f);
  k.Decal(k.Box(A, 38, 6.5f, 9, 3), body, belly, 1);
  const int plate = k.Material(pal.belly.Shade(-0.8f));
  for (int i = 0; i < 3; ++i) {
    k.Decal(k.Box(A, 33.5f + i * 3.5f, 7, 0.35f, 0), body, plate, 2);
  }
  // Arms with claws.
  k.Add(k.Ellipse(A + 10, 34, 2.8f, 4.0f, 15, true), mbody, 3, 1.5f);
  for (int i = 0; i < 3; ++i) {
    // The claws sit one layer above the arm so that they show against it. Each is just one unit
    // wide at its base, and the outline is turned off for these parts alone.
    k.Add(k.Triangle(A + 8.6f + i * 1.3f, 37.5f, A + 9.6f + i * 1.3f, 37.5f, A + 9.0f + i * 1.3f, 39.5f, 0.1f, true),
          hornm, 4, 0)
        .outline = false;
  }
  Accessories::Feet(k, 46, 6, 3.2f, mbody);
  if (k.Pick("crown", 4) == 3) {
    Accessories::Crown(k, hy - hh + 1.5f, 4.5f, 4.5f, 3);
  }
  Accessories::Face(k, A, hy - 1, hw * 0.42f, pal, false);
  // These corrections have to follow Accessories::Face, which settles the face they adjust. Only
  // the two mild mouths are swapped for fangs; another mouth stays as it was chosen.
  if (k.face.mouth == eMouth::TYPE_SMILE || k.face.mouth == eMouth::TYPE_TINY) {
    k.face.mouth = eMouth::TYPE_FANG;
  }
  k.face.blush = false;
  Accessories::Sparkles(k, k.Pick("sparkles", 4));
}

// Forms 1 and 2 are drawn wholly by BossPlans; form 0 is the cloud built here. Its width w and
// base line are drawn once, and the puffs, arms, crown or crest and face are all placed from them,
// so the cloud can grow or sink without coming apart.
void BossCreatures::Storm(CreatureKit& k, const CreaturePalette& pal)
{
  const int form = k.PickPlan("form", 3);
  if (form == 1) {
    BossPlans::Tornado(k, pal);
    return;
  }
  if (form == 2) {
    BossPlans::ThunderDrums(k, pal);
    return;
  }
  // Storm clouds are dusky; their colour only tints the grey.
  float h, s, v;
  pal.body.ToHsv(h, s, v);
  // Keeps the hue but squeezes the other two values into a narrow band: with s and v from 0 to 1,
  // saturation runs from 0.18 to 0.38 and brightness from 0.62 to 0.74. Even a vivid palette
  // therefore gives a greyish cloud.
  const Color dusk = Color::Hsv(h, 0.18f + s * 0.2f, 0.62f + v * 0.12f);
  const int mback = k.Material(dusk, false, false, 0.9f);
  const int mfront = k.Material(dusk, false, false, 0.9f);
  const int bolt = k.Material(Color::Hex(0xFFE24A), false, true);
  Accessories::Aura(k, Color::Hex(0x9FB4FF, 0.45f), 24, 24);
  const int bolts = k.Pick("bolts", 3);
  for (int i = 0; i < 1 + bolts; ++i) {
    // The bolts fill fixed places in order: left, right, then centre. A pick of 0 gives just the
    // left one, a pick of 2 all three.
    const float x = A + (i == 0 ? -11.0f : (i == 1 ? 10.0f : 0.0f)), y = 36;
    Field f = k.Triangle(x, y, x + 4.5f, y, x - 1.5f, y + 6.5f, 0.2f);
    // The lower half starts at y + 5.5 while the upper half ends at y + 6.5. That one unit of
    // overlap, with the sideways shift, gives the zigzag without a gap.
    f = CreatureKit::Union(f, k.Triangle(x - 3, y + 5.5f, x + 2.5f, y + 5.5f, x - 3.5f, y + 12, 0.2f));
    k.Add(f, bolt, -3, 1.0f).shadow = false;
  }
  const float w = k.rng.Range(17, 20), base = k.rng.Range(30, 33);
  k.Add(k.Box(A, base + 1, w, 5, 5), mback, 0, 3.0f);
  const int puffs = 3 + k.Pick("puffs", 2);
  for (int i = 0; i < puffs; ++i) {
    // t runs from 0 to 1 across the puffs; there are at least three, so the divisor is never 0.
    // The sine makes an arch: the outer puffs have radius 6.5 at base - 5, and with three puffs
    // the middle one has radius 11 at base - 12. Neighbours alternate between layers 1 and 2, so
    // they overlap like scales.
    const float t = static_cast<float>(i) / (puffs - 1);
    const float x = A - w * 0.68f + t * w * 1.36f;
    const float r = 6.5f + 4.5f * std::sin(t * 3.14159f);
    const float y = base - 5 - 7.0f * std::sin(t * 3.14159f);
    k.Add(k.Circle(x, y, r), i % 2 == 0 ? mfront : mback, 1 + i % 2, 3.5f);
  }
  for (const float side : {-1.0f, 1.0f}) {
    k.Add(k.Circle(A + side * (w - 3.5f), base + 0.5f, 6.5f), mfront, 3, 3.0f);
  }
  // Lies above the side puffs on layer 3 and has no outline of its own, so it blends the lower
  // front of the cloud together instead of showing as a separate slab.
  k.Add(k.Box(A, base + 1.5f, w - 6, 4.5f, 4), mback, 4, 3.0f).outline = false;
  const int arms = k.Pick("arms", 3);
  if (arms == 1) { // clenched fists of cloud, raised
    k.Add(k.Circle(A + w + 1.5f, base - 9, 4.5f, true), mfront, 5, 2.5f);
  } else if (arms == 2) { // swirling winds on both sides
    const int wind = k.Material(Color::Hsv(h, 0.1f, 0.95f), false, true);
    // The cut-out circle is moved by one unit each way, about 1.4 in all, and 1.4 + 2.8 is still
    // less than 4.5. The hole thus stays inside the disc, leaving a ring that is about 3.1 thick
    // on one side and 0.3 on the other, which reads as a swirl.
    k.Add(CreatureKit::Minus(k.Circle(A + w + 2, base - 4, 4.5f, true), k.Circle(A + w + 1, base - 5, 2.8f, true)),
          wind, 5, 1.0f);
  }
  if (k.Pick("crown", 3) == 2) {
    Accessories::Crown(k, base - 17.5f, 5.5f, 5.0f, 5);
  } else {
    // A jagged thunder crest.
    const float top = base - 17.0f;
    k.Add(k.Triangle(A - 5, top + 2, A - 1, top + 2, A - 4.5f, top - 5, 0.2f), bolt, 6, 0.8f);
    k.Add(k.Triangle(A + 1, top + 2, A + 5, top + 2, A + 3.5f, top - 6, 0.2f), bolt, 6, 0.8f);
  }
  Accessories::Face(k, A, base - 6, w * 0.3f, pal, false);
  k.face.eye = k.rng.Chance(0.6f) ? eEye::TYPE_ANGRY : eEye::TYPE_SPARKLE;
  k.face.iris = Color::Hex(0xFFD84A);
  k.face.blush = false;
  Accessories::Sparkles(k, 2 + k.Pick("sparkles", 3));
}

// The four builds differ in torso and head, but each must leave torso, face_y and chest_y set for
// what follows: the rune and the cracks are painted on torso round chest_y, and the face goes at
// face_y. A new build has to supply all three, and the tests on build further down need a look as
// well.
void BossCreatures::Golem(CreatureKit& k, const CreaturePalette& pal)
{
  float h, s, v;
  pal.body.ToHsv(h, s, v);
  const Color stone_colour = Color::Hsv(h, 0.12f + s * 0.15f, 0.72f);
  const int stone = k.Material(stone_colour);
  const int stone2 = k.Material(stone_colour.Shade(0.4f));
  const int crystal = k.Material(pal.accent, true);
  const int rune = k.Material(pal.accent.Shade(1.2f), false, true);
  const int crack = k.Material(stone_colour.Shade(-1.5f));
  Accessories::Aura(k, pal.accent.WithAlpha(0.45f), 28, 24);
  const int build = k.PickPlan("build", 4);
  Field torso;
  float face_y = 19, chest_y = 36;
  if (build == 0) { // blocks: a square head on a broad body
    torso = k.Box(A, 35, 13, 10, 4);
    k.Add(torso, stone, 0, 3.0f);
    k.Add(k.Box(A, 19, 10, 8, 3.5f), stone2, 2, 3.0f);
    k.Add(k.Circle(A + 14, 28, 5.5f, true), stone2, 3, 2.5f);
  } else if (build == 1) { // a boulder: one great round stone with the face in it
    torso = k.Ellipse(A, 31, 17, 15);
    k.Add(torso, stone, 0, 4.5f);
    k.Add(k.Ellipse(A, 16.5f, 9, 4), stone2, -1, 2.0f);
    face_y = 26, chest_y = 38;
  } else if (build == 2) { // a pillar: tall and narrow, a dome for a head
    torso = k.Box(A, 34, 9, 12, 3);
    k.Add(torso, stone, 0, 3.0f);
    k.Add(CreatureKit::Union(k.Box(A, 19, 8.5f, 5, 2), k.Above(k.Circle(A, 17, 8.5f), 17)), stone2, 2, 3.0f);
    k.Add(k.Box(A, 23.5f, 11, 1.6f, 0.8f), stone, 3, 1.0f);
  } else { // a crystal held in a rock: the face shines in the crystal
    torso = k.Box(A, 38, 15, 8, 4);
    k.Add(torso, stone, 0, 3.0f);
    // The gem is a box from y 14.5 to 33.5 with a triangle on top and another below. The triangles
    // start at 15 and 33, half a unit inside the box, and share its half-width of 10, so the three
    // merge into one outline.
    const Field gem = CreatureKit::Union(
        CreatureKit::Union(k.Triangle(A - 10, 15, A + 10, 15, A, 5, 0.5f), k.Box(A, 24, 10, 9.5f, 0.5f)),
        k.Triangle(A - 10, 33, A + 10, 33, A, 40, 0.5f));
    k.Add(gem, crystal, 1, 2.0f);
    // Two tall strips, one lighter and one darker, serve as facets. They are longer than the gem
    // is high and are bounded by it, so they follow its slanted ends.
    k.Decal(k.Box(A - 7.5f, 24, 2.5f, 20, 0), gem, k.Material(pal.accent.Shade(1.3f), true), 2);
    k.Decal(k.Box(A + 8, 24, 2, 20, 0), gem, k.Material(pal.accent.Shade(-0.8f), true), 2);
    face_y = 23, chest_y = 40;
  }
  // Fists float beside the body; the shapes of the hands vary.
  const int fists = k.Pick("fists", 3);
  // The distance follows the width of the torso. For the block build the torso ends at 13 and a
  // square fist starts at 18 - 4.5 = 13.5, leaving half a unit between them; the wide boulder
  // needs 20, and its fists hang four units higher.
  const float fx = build == 2 ? 17.0f : (build == 1 ? 20.0f : 18.0f), fy = build == 1 ? 36.0f : 40.0f;
  if (fists == 0) {
    k.Add(k.Box(A + fx, fy, 4.5f, 4.5f, 2.0f, 0, true), stone, 4, 2.5f);
  } else if (fists == 1) {
    k.Add(k.Circle(A + fx + 1, fy - 1, 4.8f, true), stone, 4, 2.5f);
  } else {
    k.Add(k.Box(A + fx, fy - 1, 3.5f, 6, 1.5f, 15, true), stone2, 4, 2.0f);
  }
  k.Add(k.Box(A + 6.5f, 46, 4, 3, 1.5f, 0, true), stone, 1, 2.0f);
  // Crystals growing out of the stone.
  const int growth = k.Pick("crystals", 3);
  if (growth >= 1) {
    k.Add(k.Triangle(A + 10, build == 1 ? 20.0f : 24.0f, A + 14, build == 1 ? 20.0f : 24.0f, A + 13.5f, 14, 0.3f, true),
          crystal, -1, 1.2f);
  }
  // The crystal build gets no growth on top, since its own gem already rises to y 5. For the other
  // builds a pick of 2 gives one large central spike, and picks 0 and 1 both give the smaller
  // ones, so no stone head is left bare.
  if (growth == 2 && build != 3) {
    k.Add(k.Triangle(A - 3, 12, A + 3, 12, A + 0.5f, 2, 0.3f), crystal, 1, 1.2f);
  } else if (build != 3) {
    k.Add(k.Triangle(A + 2, 12.5f, A + 6, 12.5f, A + 5, 6.5f, 0.3f, true), crystal, 1, 1.2f);
  }
  // Glowing runes on the chest, and cracks.
  const int mark = k.Pick("rune", 3);
  const Field chest = mark == 0 ? CreatureKit::Minus(k.Circle(A, chest_y, 4.5f), k.Circle(A, chest_y, 3.0f))
                                : (mark == 1 ? k.Star(A, chest_y, 4, 5, 1.6f) : k.Box(A, chest_y, 1.0f, 5, 0.5f));
  k.Decal(chest, torso, rune, 1);
  k.Decal(k.Capsule(A - 9, chest_y - 7, A - 6, chest_y - 3, 0.35f, 0.35f), torso, crack, 1);
  k.Decal(k.Capsule(A - 6, chest_y - 3, A - 8, chest_y + 1, 0.35f, 0.35f), torso, crack, 1);
  if (k.Pick("moss", 2) == 1 && build != 3) {
    // Moss needs a field to lie on. The boulder's top belongs to torso, but the heads of the other
    // builds were not kept in a variable, so a circle round the head area takes their place.
    k.Decal(k.Ellipse(A, build == 1 ? 17.0f : 11.0f, 11, 3.5f), build == 1 ? torso : k.Circle(A, 15, 13),
            k.Material(Color::Hsv(100, 0.5f, 0.7f)), 3);
  }
  Accessories::Face(k, A, face_y, 4.5f, pal, true);
  k.face.iris = build == 3 ? Color::Hex(0xFFFFFF) : pal.accent.Shade(0.8f);
  if (k.face.eye != eEye::TYPE_CYCLOPS) {
    k.face.eye = k.rng.Chance(0.5f) ? eEye::TYPE_ANGRY : eEye::TYPE_IRIS;
  }
  // Caps the mouth's distance below the face centre at five units. The factor k.u turns units into
  // the measure that the face fields use.
  k.face.mouth_dy = std::min(k.face.mouth_dy, 5.0f * k.u);
  k.face.blush = false;
  Accessories::Sparkles(k, k.Pick("sparkles", 3));
}

// Shape 0 is a plain dome, shape 1 a dome with a drawn-up point, and shape 2 goes to BossPlans.
// The drawn radii rx and ry and the centre cy place the body, sceptre, crown, ornament and face,
// so these parts follow a slim or a broad king alike.
void BossCreatures::King(CreatureKit& k, const CreaturePalette& pal)
{
  const int shape = k.PickPlan("shape", 3);
  if (shape == 2) {
    BossPlans::ArmouredKing(k, pal);
    return;
  }
  const int cape = k.Material(Color::Hsv(k.rng.Chance(0.5f) ? 350 : 275, 0.7f, 0.7f));
  const int fur = k.Material(Color::Hex(0xFBF7F0));
  Accessories::Aura(k, Color::Hex(0xFFE58A, 0.45f), 30, 24);
  const float cape_w = k.rng.Range(15, 24);
  const Field cape_f = k.Triangle(A - cape_w, 46, A + cape_w, 46, A, 4, 3.0f);
  // The cape is a tall triangle with its top removed above y 16; the fur collar, centred on y 18
  // one layer further forward, lies over the cut. At the largest cape_w of 24 the hem spans the
  // full width of the design.
  k.Add(k.Below(cape_f, 16), cape, -3, 2.0f);
  const Field collar = k.Ellipse(A, 18, 12, 3.5f);
  k.Add(collar, fur, -2, 2.0f);
  const int dots = k.Material(Color::Hex(0x2A2030));
  for (int i = -1; i <= 1; ++i) {
    k.Decal(k.Box(A + i * 6.0f, 18, 0.5f, 0.8f, 0), collar, dots, -1);
  }
  // The centre is raised by only 0.85 of ry, so the ellipse would dip below the ground and is cut
  // flat there. With ry = 16, cy is 32.4 and the ellipse would reach 48.4, but the body ends at
  // 46.
  const float rx = k.rng.Range(15, 21), ry = k.rng.Range(13, 18), ground = 46.0f, cy = ground - ry * 0.85f;
  const int mbody = k.Material(pal.body, true);
  Field body = k.Above(k.Ellipse(A, cy, rx, ry), ground);
  if (shape == 1) {
    // Smooth is static and knows nothing of the kit's scale, so the blend width has to be
    // converted with k.Px. The tip stands four units above the dome and flows into it instead of
    // meeting it at a crease.
    body = CreatureKit::Smooth(body, k.Triangle(A - 6, cy - ry + 5, A + 6, cy - ry + 5, A, cy - ry - 4, 0.5f), k.Px(3));
  }
  k.Add(body, mbody, 0, 5.5f);
  Accessories::Glint(k, A - rx * 0.6f, cy - ry * 0.3f, 2.0f);
  const int orn = k.Pick("ornament", 3);
  if (orn == 1) { // a royal sash
    k.Decal(k.Capsule(A - rx, cy - 6, A + rx, cy + 10, 1.6f, 1.6f), body, k.Material(Color::Hex(0x4B7BEC)), 1);
  }
  // A sceptre held to one side.
  const int gold = k.Material(Color::Hex(0xFFC83D), true);
  const int orb = k.Material(pal.accent, true);
  // The sign puts the sceptre on the right or the left, and reach sets its height above the body's
  // centre. The orb uses the same two values, so it stays on the end of the rod.
  const float hand = k.Pick("hand", 2) == 0 ? 1.0f : -1.0f, reach = k.rng.Range(8, 18);
  k.Add(k.Capsule(A + hand * (rx - 1), cy + 6, A + hand * (rx + 3), cy - reach, 0.9f, 0.9f), gold, 3, 0.5f);
  k.Add(k.Circle(A + hand * (rx + 3.3f), cy - reach - 2, 2.6f), orb, 4, 1.5f);
  Accessories::Crown(k, cy - ry + 2, 7.5f, k.rng.Range(6, 8), 3 + 2 * k.Pick("points", 2));
  Accessories::Face(k, A, cy + 1, rx * 0.36f, pal, false);
  // The moustache comes this late because it needs the face's centre and eye height, which are
  // settled only after Accessories::Face; the sash needed nothing but the body. The mouth moves
  // down two units to make room.
  if (orn == 2) {
    // The moustache is painted over the finished face, just under the eyes.
    const float mx = k.face.center.x, my = k.face.center.y + k.face.eye_h + k.Px(1.2f), mw = k.Px(5.5f);
    k.face.mouth_dy = k.face.mouth_dy + k.Px(2.0f);
    // The function is kept on the kit and runs once the face is drawn, so the three numbers are
    // captured by value; references to these locals would dangle after King returns. They are in
    // pixels, as the canvas expects.
    k.after_face.push_back([mx, my, mw](Canvas& c) {
      const Color brown = Color::Hex(0x5A3A2A), light = Color::Hex(0x7A5540);
      for (int y = static_cast<int>(my) - 2; y <= static_cast<int>(my) + 3; ++y) {
        for (int x = static_cast<int>(mx - mw) - 1; x <= static_cast<int>(mx + mw) + 1; ++x) {
          const float u = std::fabs(x + 0.5f - mx) / mw, vv = (y + 0.5f - my) / 2.2f;
          // Distance from a parabola, in steps of 2.2 pixels. At the middle (u = 0) the curve lies
          // 0.6 steps above my, and at the tips (u = 1) one step below, so the ends droop. Pixels
          // within 0.55 of it are painted, with the upper ones in the lighter brown.
          const float curl = vv - (u * u * 1.6f - 0.6f);
          if (u <= 1 && std::fabs(curl) < 0.55f && !(u < 0.12f && vv > 0.2f)) {
            c.Set(x, y, vv < -0.2f ? light : brown);
          }
        }
      }
    });
  }
  Accessories::Sparkles(k, 2 + k.Pick("sparkles", 3));
}

// Kind 0 is a plain bird, 1 wears a crown, 2 is a phoenix in fixed fire colours instead of the
// palette's accent, and 3 goes to BossPlans. The body has fixed measures; what varies is the lift
// of the wings and the number of crest feathers.
void BossCreatures::GreatBird(CreatureKit& k, const CreaturePalette& pal)
{
  const int kind = k.PickPlan("kind", 4);
  if (kind == 3) {
    BossPlans::TwinEagle(k, pal);
    return;
  }
  const bool phoenix = kind == 2;
  const int feather_a = k.Material(phoenix ? Color::Hex(0xFF8A3D) : pal.accent, false, phoenix);
  const int feather_b = k.Material(phoenix ? Color::Hex(0xFFC94A) : pal.accent.Shade(0.7f), false, phoenix);
  Accessories::Aura(k, (phoenix ? Color::Hex(0xFFB347) : pal.accent).WithAlpha(0.45f), 24, 24);
  // Great wings: five long feathers fanned out on each side.
  // Spread wings: long primaries sweep up and out, shorter feathers fill in below.
  const float lift = k.rng.Range(0, 12);
  for (int i = 0; i < 5; ++i) {
    // With y growing downwards a negative angle points up. At lift 0 the feathers stand at -62,
    // -46, -30, -14 and 2 degrees, and their lengths fall from 15 to 9.4; a lift of 12 turns the
    // whole fan down by that many degrees.
    const float an = -62.0f + lift + i * 16.0f;
    const float len = 15.0f - i * 1.4f;
    const float rad = an * 3.14159f / 180.0f;
    // Each feather is centred 0.8 of its length out from the shoulder at (A + 8, 24.5). Its inner
    // end therefore passes the shoulder by a fifth of the length and is hidden beneath the body,
    // so no gap shows at the joint.
    const float cx = A + 8 + std::cos(rad) * len * 0.8f, cy = 24.5f + std::sin(rad) * len * 0.8f;
    k.Add(k.Ellipse(cx, cy, len, 2.8f, an, true), i % 2 == 0 ? feather_a : feather_b, -5 + i, 1.5f);
  }
  // Tail plumes hanging down behind.
  for (int i = -1; i <= 1; ++i) {
    k.Add(k.Ellipse(A + i * 4.0f, 40, 2.6f, 7.5f, i * 15.0f), i == 0 ? feather_a : feather_b, -6, 1.5f);
  }
  const int mbody = k.Material(pal.body);
  const Field body = k.Ellipse(A, 25, 12, 14);
  k.Add(body, mbody, 0, 4.0f);
  const int chest = k.Material(phoenix ? Color::Hex(0xFFE08A) : pal.belly);
  k.Decal(k.Ellipse(A, 31, 8, 8), body, chest, 1);
  const int crest = k.Pick("crest", 3);
  for (int i = 0; i < 3 + crest; ++i) {
    // Spreads the feathers evenly from -0.5 to 0.5. With crest 0 there are three, at offsets -5, 0
    // and 5 and tilted by -30, 0 and 30 degrees; the middle one sits three units higher, which
    // gives a fan.
    const float t = (crest + 2) == 0 ? 0 : static_cast<float>(i) / (2 + crest) - 0.5f;
    k.Add(k.Ellipse(A + t * 10, 9 - (1 - std::fabs(t) * 2) * 3, 1.8f, 5.5f, t * 60), i % 2 == 0 ? feather_a : feather_b,
          -1, 1.0f);
  }
  const int beak = k.Material(Color::Hex(0xFFB23F), true);
  k.Add(k.Triangle(A - 3.5f, 23, A + 3.5f, 23, A, 29, 0.6f), beak, 3, 1.0f);
  const int talon = k.Material(Color::Hex(0xE8A23A));
  Accessories::Feet(k, 46, 5, 2.4f, talon);
  if (kind == 1) {
    Accessories::Crown(k, 13, 5, 4.5f, 3);
  }
  Accessories::Face(k, A, 20, 5.5f, pal, false, false);
  if (k.face.eye == eEye::TYPE_CYCLOPS) {
    k.face.eye = eEye::TYPE_SLIT;
  }
  k.face.blush = false;
  Accessories::Sparkles(k, 2 + k.Pick("sparkles", 3));
}

// Kind 1 goes to BossPlans, kind 2 is the whale, which finishes its own face and sparkles and
// returns, and kind 0 is the coiled serpent below. Materials and aura are set before the plan is
// picked, so a change to them reaches more than the serpent.
void BossCreatures::Serpent(CreatureKit& k, const CreaturePalette& pal)
{
  const int mbody = k.Material(pal.body);
  const int belly = k.Material(pal.belly);
  const int fin = k.Material(pal.accent);
  Accessories::Aura(k, pal.accent.WithAlpha(0.45f), 26, 24);
  const int kind = k.PickPlan("kind", 3);
  if (kind == 1) {
    BossPlans::TwinSerpent(k, pal);
    return;
  }
  if (kind == 2) {
    // A great sky whale with a spiral horn.
    const float bw = k.rng.Range(15, 21), bh = k.rng.Range(11, 15);
    // Two ellipses, a broad one and a narrower one seven units higher, are blended into a single
    // back and head. The drawn half-width bw also places the fins, so they stay at the whale's
    // sides.
    const Field body = CreatureKit::Smooth(k.Ellipse(A, 30, bw, bh), k.Ellipse(A, 23, bw * 0.75f, bh * 0.85f), k.Px(4));
    k.Add(body, mbody, 0, 5.0f);
    k.Decal(k.Ellipse(A, 39, 14, 6), body, belly, 1);
    for (int i = 0; i < 4; ++i) {
      k.Decal(k.Box(A, 36.5f + i * 2.2f, 16, 0.35f, 0), body, k.Material(pal.belly.Shade(-0.8f)), 2);
    }
    k.Add(k.Ellipse(A + bw, 34, 6.5f, 3, 30, true), fin, 2, 1.5f);
    const int horn = k.Material(Color::Hex(0xF6EEDC), true);
    k.Add(k.Triangle(A - 2, 12, A + 2, 12, A, 0.5f, 0.2f), horn, -1, 0.8f);
    k.Decal(k.Circle(A + 11, 22, 1.5f, true), body, k.Material(pal.body.Shade(0.9f)), 1);
    k.Decal(k.Circle(A + 13, 26, 1.0f, true), body, k.Material(pal.body.Shade(0.9f)), 1);
    Accessories::Face(k, A, 26, 7, pal, false);
    k.face.blush = false;
    Accessories::Sparkles(k, 3);
    return;
  }
  // A sky serpent coiled in an S, its head at the top.
  const int coils = 9;
  const float swing = k.rng.Range(8, 15) * (k.Pick("turn", 2) == 0 ? 1.0f : -1.0f), phase = k.rng.Range(0, 1.6f);
  for (int i = 0; i < coils; ++i) {
    // t climbs from the tail (0) to the neck (1): y goes from 45 to 19, the radius from 6 to 4.5,
    // and x swings through 0.9 of a full wave. With swing 10 and phase 0, the fifth coil has t =
    // 0.5 and lies near x 27, y 32, with radius 5.25.
    const float t = static_cast<float>(i) / (coils - 1);
    const float x = A + std::sin(t * 6.28318f * 0.9f + phase) * swing;
    const float y = 45 - t * 26;
    const float r = 6.0f - t * 1.5f;
    // The layer rises with each coil, so those nearer the head overlap those below. The highest is
    // 8, which is why the head and its details use 19 to 22; with many more coils the body would
    // start to cover the face.
    k.Add(k.Circle(x, y, r), mbody, i, 3.0f);
    k.Add(k.Triangle(x - 1.5f, y - r + 1, x + 1.5f, y - r + 1, x + 0.5f, y - r - 2.5f, 0.2f), fin, i - 1, 0.5f);
  }
  const float hy = 15;
  const Field head = k.Ellipse(A, hy, 10.5f, 8.5f);
  Accessories::Horns(k, 3, hy - 6, 4, 7, k.Material(Color::Hex(0xFFE6A8), true));
  k.Add(head, mbody, 20, 4.0f);
  k.Decal(k.Ellipse(A, hy + 5, 6, 3.2f), head, belly, 21);
  // Whiskers flowing out to both sides.
  const int whisker = k.Material(pal.accent.Shade(0.6f));
  Field wf = k.Capsule(A + 6, hy + 3, A + 13, hy + 1, 0.6f, 0.5f, true);
  wf = CreatureKit::Union(wf, k.Capsule(A + 13, hy + 1, A + 17, hy + 5, 0.5f, 0.4f, true));
  k.Add(wf, whisker, 22, 0);
  if (k.Pick("mane", 2) == 1) {
    k.Add(k.Ellipse(A, hy - 6, 7, 3.5f), fin, 19, 1.5f);
  }
  Accessories::Face(k, A, hy - 0.5f, 4.5f, pal, false);
  k.face.blush = false;
  Accessories::Sparkles(k, 2 + k.Pick("sparkles", 3));
}

// Forms 1 and 2 go to BossPlans; form 0 is the hooded figure. It sets the face fields itself
// instead of calling Accessories::Face, because only two glowing eyes, and at times a grin, may
// show in the dark opening of the hood.
void BossCreatures::Mage(CreatureKit& k, const CreaturePalette& pal)
{
  const int form = k.PickPlan("form", 3);
  if (form == 1) {
    BossPlans::Lich(k, pal);
    return;
  }
  if (form == 2) {
    BossPlans::Seer(k, pal);
    return;
  }
  float h, s, v;
  pal.body.ToHsv(h, s, v);
  const int robe = k.Material(Color::Hsv(h, 0.45f + s * 0.2f, 0.55f));
  const int trim = k.Material(Color::Hex(0xFFD66B), true);
  const int shadow = k.Material(Color::Hsv(h + 20, 0.5f, 0.18f));
  const int glow = k.Material(pal.accent.Shade(1.0f), false, true);
  Accessories::Aura(k, pal.accent.WithAlpha(0.45f), 28, 24);
  const Field robe_f = CreatureKit::Union(k.Triangle(A - 17, 47, A + 17, 47, A, 14, 2.0f), k.Circle(A, 20, 10.5f));
  k.Add(robe_f, robe, 0, 3.0f);
  k.Decal(k.Box(A, 46, 20, 1.2f, 0), robe_f, trim, 1);
  k.Decal(k.Box(A, 36, 1.0f, 12, 0), robe_f, trim, 1);
  // The hood's dark opening, where only the eyes glow.
  const Field hole = k.Ellipse(A, 22, 7.5f, 6.5f);
  k.Decal(hole, robe_f, shadow, 1);
  const int hat = k.Pick("hat", 3);
  if (hat >= 1) {
    const int hatm = k.Material(Color::Hsv(h + 10, 0.5f, 0.45f));
    // Moves the tip of the hat sideways: slightly for pick 1, and far enough for a bent look at
    // pick 2. The star is bounded by a second copy of the cone, so the two triangles must be kept
    // the same.
    const float lean = hat == 2 ? 6.0f : 2.0f;
    k.Add(k.Triangle(A - 10, 13, A + 10, 13, A + lean, -2, 0.8f), hatm, 3, 2.0f);
    k.Add(k.Ellipse(A, 13.5f, 15, 2.6f), hatm, 4, 1.0f);
    k.Decal(k.Star(A + 1, 8, 5, 2.4f, 1.0f), k.Triangle(A - 10, 13, A + 10, 13, A + lean, -2, 0.8f), trim, 5);
  }
  // Sleeves and a staff with a shining orb.
  k.Add(k.Ellipse(A + 12, 32, 4.5f, 3.5f, -25, true), robe, 2, 2.0f);
  const int wood = k.Material(Color::Hsv(28, 0.55f, 0.55f));
  k.Add(k.Capsule(A - 15, 46, A - 15, 18, 0.9f, 0.9f), wood, 3, 0.5f);
  k.Add(k.Circle(A - 15, 15, 3.4f), glow, 4, 1.5f).shadow = false;
  const int orbs = k.Pick("orbs", 3);
  for (int i = 0; i < orbs; ++i) {
    k.Add(k.Circle(A + 17 - i * 2.5f, 12 + i * 7.0f, 1.8f), glow, 5, 1.0f).shadow = false;
  }
  k.face.center = {k.Point(A, 22).x, std::floor(k.Py(22))};
  k.face.eye = eEye::TYPE_IRIS;
  k.face.iris = pal.accent.Shade(0.9f);
  k.face.eye_w = 2.6f, k.face.eye_h = 3.2f;
  // Rounds the eye distance to half a pixel by doubling, rounding and halving: 5.33 becomes 10.66,
  // then 11, then 5.5.
  k.face.eye_dx = std::round(k.Px(3.2f) * k.stretch_x * 2) / 2;
  // Only entry 1 of the three gives a grin, and it carries a weight of 1 out of 4; the other two
  // both leave the hood without a mouth.
  k.face.mouth = k.PickWeighted("mouth", {2, 1, 1}) == 1 ? eMouth::TYPE_GRIN : eMouth::TYPE_NONE;
  k.face.mouth_w = 2.5f, k.face.mouth_dy = 5;
  k.face.blush = false;
  Accessories::Sparkles(k, 3 + k.Pick("sparkles", 3));
}

// The mane plan steers the ears as well. Plans 2 and 3 pick one of four kinds and add them before
// the head, while plans 0 and 1 have round ears, added near the end. Wings, snout, brow mark,
// stripes and second tail are picked apart from it, so they can meet in many mixtures.
void BossCreatures::Celestial(CreatureKit& k, const CreaturePalette& pal)
{
  const int mbody = k.Material(pal.body);
  const int mane = k.Material(pal.accent, true);
  const int star = k.Material(Color::Hex(0xFFF0A0), false, true);
  Accessories::Aura(k, pal.accent.WithAlpha(0.45f), 22, 24);
  const float hy = 20;
  // The mane decides the beast: rays for a lion, curls for the sun's beast, a ruff for wolves
  // and foxes, none for rabbits, cats and tigers (whose ears then tell them apart).
  const int mane_kind = k.PickPlan("mane", 4);
  const int ear_kind = mane_kind >= 2 ? k.Pick("ears", 4) : 3;
  const eEars EARS[] = {eEars::TYPE_FOX, eEars::TYPE_CAT, eEars::TYPE_BUNNY, eEars::TYPE_ROUND};
  if (k.Pick("wings", 3) == 1) { // a winged steed's wings, spread behind
    Accessories::Wings(k, eWings::TYPE_FEATHER, 30, 8, 16, k.Material(Color::Hsv(45, 0.08f, 1.0f)), -6);
  }
  if (mane_kind == 0) {
    k.Add(k.Star(A, hy, 12, 17, 12.5f, 0), mane, -2, 3.0f);
  } else if (mane_kind == 1) {
    Field f = k.Circle(A, hy, 13);
    for (int i = 0; i < 10; ++i) {
      // Ten curls, each a tenth of a turn (0.628 radians) further on. On a circle of radius 13
      // their centres are about 8 units apart, just under twice the curl's radius of 4.2, so
      // neighbours touch and the rim has no holes.
      const float an = i * 0.628f;
      f = CreatureKit::Union(f, k.Circle(A + std::cos(an) * 13, hy + std::sin(an) * 13, 4.2f));
    }
    k.Add(f, mane, -2, 3.0f);
  } else if (mane_kind == 2) {
    // A fluffy ruff round the neck, under the chin.
    Field ruff = k.Ellipse(A, hy + 10, 12, 4.5f);
    for (int i = -2; i <= 2; ++i) {
      ruff = CreatureKit::Union(ruff, k.Circle(A + i * 4.5f, hy + 13.5f - std::abs(i) * 0.8f, 2.6f));
    }
    // Layer 1 puts the ruff over the body on 0 and beneath the head on 2, so it seems to come out
    // from under the chin.
    k.Add(ruff, mane, 1, 2.0f);
  }
  if (mane_kind >= 2) {
    const float ear_y = EARS[ear_kind] == eEars::TYPE_BUNNY ? hy - 7 : hy - 8;
    Accessories::Ears(k, EARS[ear_kind], ear_y, 12, mbody, mane);
  }
  if (k.Pick("snout", 2) == 1) { // a wolf's or a steed's long muzzle
    k.Add(k.Ellipse(A, hy + 7, 6, 5), k.Material(pal.belly), 3, 2.0f);
  }
  const Field head = k.Ellipse(A, hy, 11, 9.5f);
  k.Add(head, mbody, 2, 4.0f);
  const int muzzle = k.Material(pal.belly);
  k.Decal(k.Ellipse(A, hy + 5, 5.5f, 3.8f), head, muzzle, 3);
  const int mark = k.Pick("mark", 3);
  if (mark == 0) {
    // The circle taken away is shifted by about 1.5 units, and 1.5 + 2.2 is more than 2.6, so it
    // breaks through the rim and leaves an open crescent moon.
    k.Decal(CreatureKit::Minus(k.Circle(A, hy - 6, 2.6f), k.Circle(A + 1.3f, hy - 6.8f, 2.2f)), head, star, 3);
  } else if (mark == 1) {
    k.Decal(k.Star(A, hy - 6, 4, 2.8f, 0.9f), head, star, 3);
  }
  const Field body = k.Above(k.Ellipse(A, 38, 11, 9.5f), 46);
  k.Add(body, mbody, 0, 3.5f);
  k.Decal(k.Ellipse(A, 40, 6.5f, 5.5f), body, muzzle, 1);
  for (int i = 0; i < 3; ++i) {
    // Three stars go down the body in a zigzag: right at y 35, left at y 38, right at y 41.
    k.Decal(k.Star(A + (i == 1 ? -6.5f : 6.5f), 35 + i * 3.0f, 4, 1.6f, 0.5f), body, star, 1);
  }
  Field tail = k.Capsule(A + 9, 43, A + 16, 37, 1.8f, 1.6f);
  k.Add(tail, mbody, -1, 1.0f);
  k.Add(k.Star(A + 17, 35, 5, 3.4f, 1.5f), star, -1, 1.0f);
  Accessories::Feet(k, 46, 5, 2.8f, mbody);
  k.Add(k.Ellipse(A + 9, 37, 2.6f, 3.4f, 0, true), mbody, 3, 1.5f);
  if (mane_kind < 2) {
    Accessories::Ears(k, eEars::TYPE_ROUND, hy - 7.5f, 11, mbody, muzzle);
  }
  if (k.Pick("stripes", 3) == 1) { // a tiger's stripes over the brow and the flanks
    const int stripe = k.Material(pal.body.Shade(-1.4f));
    k.Decal(k.Box(A, hy - 6.5f, 0.9f, 2.6f, 0.4f), head, stripe, 3);
    k.Decal(k.Box(A + 3.4f, hy - 5.5f, 0.8f, 2.0f, 0.4f, -18, true), head, stripe, 3);
    for (int i = 0; i < 3; ++i) {
      k.Decal(k.Box(A + 8.5f, 33 + i * 3.5f, 2.6f, 0.7f, 0.3f, 20, true), body, stripe, 2);
    }
  }
  if (k.Pick("tails", 3) == 1) { // a fox's second, bushy tail
    k.Add(k.Ellipse(A - 14, 38, 4.5f, 8, 30), mane, -1, 2.0f);
  }
  Accessories::Face(k, A, hy - 1, 4.5f, pal, false);
  Accessories::Sparkles(k, 3 + k.Pick("sparkles", 3));
}

// Hull, top, sides and base are chosen separately, so each part has to fit all three hulls. Their
// attachment points are fixed, and what sits behind the hull has a layer below 0, so the hull
// hides the joints.
void BossCreatures::Mecha(CreatureKit& k, const CreaturePalette& pal)
{
  const int hull = k.Material(pal.body, true);
  const int metal = k.Material(Color::Hsv(210, 0.1f, 0.85f), true);
  const int visor = k.Material(Color::Hsv(220, 0.45f, 0.25f));
  const int lamp = k.Material(Color::Hex(0xFFE066), false, true);
  Accessories::Aura(k, Color::Hex(0x8AD8FF, 0.45f), 26, 24);
  // The hull: a box, a round pod or a long capsule.
  const int shape = k.PickPlan("hull", 3);
  const Field body = shape == 0   ? k.Box(A, 32, 15, 12, 5)
                     : shape == 1 ? k.Ellipse(A, 31, 15, 13.5f)
                                  : k.Box(A, 31, 17, 10, 9);
  k.Add(body, hull, 0, 3.5f);
  k.Decal(k.Box(A, 29, shape == 2 ? 12.0f : 10.5f, 6.5f, 3), body, visor, 1);
  const int panel = k.Material(pal.body.Shade(-1.1f));
  k.Decal(k.Box(A, 40.5f, 17, 0.4f, 0), body, panel, 1);
  for (int i = 0; i < 3; ++i) {
    k.Decal(k.Circle(A - 8 + i * 8.0f, 42.5f, 0.9f), body, metal, 2);
  }
  // On top: a striped envelope, antennae, a glass dome or a propeller.
  const int top = k.Pick("top", 4);
  if (top == 0) {
    const Field env = k.Ellipse(A, 12, 19, 9.5f);
    k.Add(env, k.Material(pal.accent, true), -1, 3.5f);
    // The stripe is far wider than the envelope and is bounded by it, so it ends exactly on the
    // curved edge.
    k.Decal(k.Box(A, 12, 30, 1.4f, 0), env, k.Material(pal.belly), 0);
    k.Add(k.Capsule(A + 9, 19, A + 8, 24, 0.5f, 0.5f, true), metal, -2, 0);
  } else if (top == 1) {
    k.Add(k.Capsule(A + 4, 20, A + 6, 8, 0.7f, 0.6f, true), metal, -1, 0);
    k.Add(k.Circle(A + 6, 7.5f, 1.8f, true), lamp, -1, 1.0f);
  } else if (top == 2) {
    k.Add(k.Above(k.Circle(A, 21, 8.5f), 21), k.Material(Color::Hsv(195, 0.35f, 1.0f), true), -1, 3.0f);
    k.Add(k.Circle(A + 2, 16, 2.2f), k.Material(pal.accent), -1, 1.0f).outline = false;
  } else {
    k.Add(k.Capsule(A, 20, A, 13, 1.0f, 1.0f), metal, -1, 0);
    k.Add(k.Ellipse(A, 12, 14, 1.8f), metal, 1, 1.0f);
  }
  // At the sides: rotors, stubby wings or cannons.
  const int sides = k.Pick("sides", 3);
  if (sides == 0) {
    k.Add(k.Capsule(A + 15, 30, A + 20, 26, 1.2f, 1.2f, true), metal, 1, 0.5f);
    k.Add(k.Ellipse(A + 20, 25, 6.5f, 1.4f, 0, true), metal, 2, 1.0f);
    k.Add(k.Circle(A + 20, 25, 1.3f, true), k.Material(pal.accent), 3, 0).outline = false;
  } else if (sides == 1) {
    k.Add(k.Triangle(A + 13, 28, A + 13, 36, A + 23, 31, 1.0f, true), k.Material(pal.accent), -1, 1.5f);
  } else {
    k.Add(k.Box(A + 18, 33, 4, 2.5f, 1.2f, 0, true), metal, 1, 1.0f);
    k.Add(k.Circle(A + 22.5f, 33, 1.6f, true), visor, 2, 0).outline = false;
  }
  // Below: feet, or thrusters with little flames.
  if (k.Pick("base", 2) == 0) {
    k.Add(k.Box(A + 7, 46, 3.5f, 2, 1, 0, true), metal, -1, 1.0f);
  } else {
    k.Add(k.Box(A + 6, 44.5f, 3, 2, 1, 0, true), metal, -1, 1.0f);
    k.Add(k.Triangle(A + 4, 46, A + 8, 46, A + 6, 50, 0.4f, true), lamp, -2, 1.0f).shadow = false;
  }
  Accessories::Face(k, A, 28.5f, 5.5f, pal, false);
  k.face.eye = k.rng.Chance(0.5f) ? eEye::TYPE_IRIS : eEye::TYPE_ANGRY;
  k.face.iris = Color::Hsv(k.rng.Range(160, 200), 0.7f, 1.0f);
  // The visor spans y 22.5 to 35.5 and the face is placed at 28.5. Holding the mouth within five
  // units keeps its centre near 33.5 at the lowest, still on the dark glass.
  k.face.mouth_dy = std::min(k.face.mouth_dy, 5.0f * k.u);
  k.face.blush = k.rng.Chance(0.5f);
  Accessories::Sparkles(k, 2 + k.Pick("sparkles", 3));
}
