/*
 * Builds one creature per call by stacking shapes, decals and a face on the kit passed in. A
 * builder first draws a plan number; some plans go straight to CreaturePlans, the rest compose a
 * body field from smooth joins and cuts, add it to the kit and reuse it for the decals lying on
 * it. Layer numbers, not call order, settle what covers what: negative layers sit behind the body
 * on layer 0. Random sizes come from the kit's shared rng, so adding or moving a draw changes the
 * ones after it. Changes to k.face come after Accessories::Face.
 */
#include "art/SoftCreatures.h"

#include "art/Accessories.h"
#include "art/CreaturePlans.h"

#include <cmath>

namespace {
constexpr float A = 24; // the middle, in design units
}

// Shapes 0 to 4 are variations of one ellipse standing on a flat foot; 5 to 7 are separate plans
// that take over the whole drawing.
void SoftCreatures::Jelly(CreatureKit& k, const CreaturePalette& pal)
{
  const int shape = k.PickPlan("shape", 8);
  if (shape >= 5) {
    void (*const plans[])(CreatureKit&, const CreaturePalette&) = {CreaturePlans::JellyStack, CreaturePlans::JellyArms,
                                                                   CreaturePlans::JellyPuddle};
    // The index is the shape less 5, so shape 6 takes JellyArms. The count given to PickPlan and
    // the length of this table have to change together.
    plans[shape - 5](k, pal);
    return;
  }
  // Shape 2 is wide and low, shape 3 narrow and tall, and the others are nearly round. rx and ry
  // are half sizes.
  const float rx = shape == 2 ? k.rng.Range(18, 20) : (shape == 3 ? k.rng.Range(12, 14) : k.rng.Range(14.5f, 17.5f));
  const float ry = shape == 2 ? k.rng.Range(10, 12) : (shape == 3 ? k.rng.Range(16, 18) : k.rng.Range(12.5f, 15.0f));
  const float ground = 44.5f;
  // The centre is 0.8 ry above the ground, so the ellipse dips below it and the later cut leaves a
  // flat foot. With ry 15 the centre is at 32.5, the ellipse ends at 47.5, and 3 units are cut
  // away.
  const float cy = ground - ry * 0.8f;
  Field body = k.Ellipse(A, cy, rx, ry);
  if (shape == 1) {
    // The base of the peak lies 5 units inside the dome, so the smooth join has no gap to bridge;
    // the tip leans right and ends 7 units above the dome.
    body = CreatureKit::Smooth(body, k.Triangle(A - 6, cy - ry + 5, A + 6, cy - ry + 5, A + 1.5f, cy - ry - 7, 0.5f),
                               k.Px(3));
  } else if (shape == 4) {
    body = CreatureKit::Smooth(body, k.Circle(A + rx * 0.5f, cy - ry + 2.5f, 4.5f, true), k.Px(3));
  }
  const int drip = k.Pick("drip", 3);
  if (drip == 1) {
    // This drop reaches 1.5 units below the ground, and the cut that follows flattens it to stand
    // level with the body.
    body = CreatureKit::Smooth(body, k.Circle(A + rx * 0.82f, ground - 1.5f, 3.0f, true), k.Px(2));
  } else if (drip == 2) {
    // A notch instead of a drop: its centre is 1.6 below the ground and its radius 2.4, so it
    // bites 0.8 into the foot.
    body = CreatureKit::Minus(body, k.Circle(A + rx * 0.55f, ground + 1.6f, 2.4f, true));
  }
  // The cut comes after the drip so that both end on one ground line, and before Add and the
  // decals, which need the finished outline.
  body = k.Above(body, ground);
  const int mbody = k.Material(pal.body, true);
  k.Add(body, mbody, 0, 5.0f);
  // The shine of a jelly: a light pane on its upper left, and a few bubbles inside.
  const int shine = k.Material(pal.body.Shade(1.6f), false, false);
  k.Decal(k.Ellipse(A - rx * 0.5f, cy - ry * 0.5f, 2.8f, 1.8f, -30), body, shine, 1);
  const int pattern = k.Pick("pattern", 3);
  if (pattern == 1) {
    const int belly = k.Material(pal.belly);
    k.Decal(k.Ellipse(A, ground - 1, rx * 0.6f, ry * 0.45f), body, belly, 1);
  } else if (pattern == 2) {
    const int spot = k.Material(pal.accent);
    for (int i = 0; i < 3; ++i) {
      // The spots run down the right flank: at 0.35, 0.53 and 0.71 of rx, each 3.5 lower than the
      // last, with radii 1.5, 1.9 and 1.5.
      k.Decal(k.Circle(A + rx * (0.35f + 0.18f * i), cy - ry * 0.1f + i * 3.5f, 1.5f + 0.4f * (i % 2), true), body,
              spot, 1);
    }
  }
  // Shape 1 carries its topper 5.5 above the dome, near the tip of the peak; on the others it
  // sinks half a unit into the body.
  Accessories::Topper(k, Accessories::RandomTopper(k), cy - ry + (shape == 1 ? -5.5f : 0.5f), pal);
  Accessories::Face(k, A, cy + ry * 0.12f, rx * 0.4f, pal, true);
  Accessories::Glint(k, A - rx * 0.62f, cy - ry * 0.25f, 1.5f);
}

// Form 0 is built here from overlapping puffs; forms 1 and 2 belong to CreaturePlans.
void SoftCreatures::Cloud(CreatureKit& k, const CreaturePalette& pal)
{
  const int form = k.PickPlan("form", 3);
  if (form == 1) {
    CreaturePlans::CloudTower(k, pal);
    return;
  }
  if (form == 2) {
    CreaturePlans::CloudPuff(k, pal);
    return;
  }
  // Gives 2 to 4 puffs, so the division by puffs - 1 in the loop below has a divisor of at least
  // 1.
  const int puffs = 2 + k.Pick("puffs", 3);
  const float w = k.rng.Range(15, 19), base = k.rng.Range(34, 37);
  // Separate puffs, each rounded on its own: a row along the bottom and bigger ones on top.
  // Two materials of the same colour draw a soft line wherever one puff overlaps another.
  const int mbody = k.Material(pal.body, false, false, 0.8f);
  const int mfront = k.Material(pal.body, false, false, 0.8f);
  // The puffs go to the kit one at a time, while `body` gathers the union of them all, which the
  // scarf decals need as the surface they lie on.
  Field body = k.Box(A, base + 1, w, 4.5f, 4.5f);
  k.Add(body, mbody, 0, 3.0f);
  for (int i = 0; i < puffs; ++i) {
    const float t = puffs == 1 ? 0.5f : static_cast<float>(i) / (puffs - 1);
    const float x = A - w * 0.62f + t * w * 1.24f;
    // The sine makes the middle of the row bigger and higher. With three puffs t is 0, 0.5 and 1:
    // the outer two have a radius near 6.5, the middle one near 10 and sits 4.5 higher.
    const float r = 6.5f + 3.5f * std::sin(t * 3.14159f) + k.rng.Range(-0.4f, 0.4f);
    const float y = base - 4 - 4.5f * std::sin(t * 3.14159f);
    const Field puff = k.Circle(x, y, r);
    // Neighbours alternate in both material and layer; with the same material the soft line
    // between them would be lost.
    k.Add(puff, (i % 2 == 0) ? mfront : mbody, 1 + (i % 2), 3.5f);
    body = CreatureKit::Union(body, puff);
  }
  for (const float side : {-1.0f, 1.0f}) {
    // The end puffs reach 1 unit past the box on each side (w - 4.5 + 5.5), which hides its square
    // run-out.
    const Field puff = k.Circle(A + side * (w - 4.5f), base, 5.5f);
    k.Add(puff, mfront, 3, 3.0f);
    body = CreatureKit::Union(body, puff);
  }
  const Field belly = k.Box(A, base + 1.5f, w - 6, 4.0f, 3.5f);
  // The belly covers the joins of the lower puffs. Its outline is switched off, or it would draw a
  // new edge across the front of the cloud.
  k.Add(belly, mbody, 4, 3.0f).outline = false;
  body = CreatureKit::Union(body, belly);
  const int extra = k.Pick("extra", 6);
  if (extra == 1) { // rain drops below
    const int drop = k.Material(Color::Hsv(205, 0.55f, 0.95f), true);
    for (float x : {-7.0f, 1.0f, 8.0f}) {
      // The middle drop hangs 2 units lower. Comparing floats for equality works here because x is
      // taken from the very same literal.
      const float y = base + 9 + (x == 1.0f ? 2.0f : 0.0f);
      k.Add(CreatureKit::Smooth(k.Circle(A + x, y, 1.6f),
                                k.Triangle(A + x - 1.2f, y - 0.5f, A + x + 1.2f, y - 0.5f, A + x, y - 4, 0),
                                k.Px(0.8f)),
            drop, -1, 1.0f);
    }
  } else if (extra == 2) { // a lightning tail
    const int bolt = k.Material(Color::Hex(0xFFE45C), false, true);
    // The bolt starts at base + 3 while the box reaches down to base + 5.5, so on layer -1 its top
    // end is hidden by the cloud. The second triangle begins above the tip of the first, which
    // keeps the zigzag in one piece.
    Field f = k.Triangle(A + 2, base + 3, A + 6, base + 3, A - 1, base + 10, 0.3f);
    f = CreatureKit::Union(f, k.Triangle(A - 2, base + 8.5f, A + 3, base + 8.5f, A - 3, base + 16, 0.3f));
    k.Add(f, bolt, -1, 1.0f);
  } else if (extra == 3) { // sun rays peeking out behind
    const int sun = k.Material(Color::Hex(0xFFC94A), false, true);
    k.Add(k.Star(A + w * 0.55f, base - 12, 8, 10, 6.5f, 10), sun, -2, 2.0f);
  } else if (extra == 4) { // little arms
    Accessories::Wings(k, eWings::TYPE_TINY, base, w - 3, 6, mbody, 1);
  } else if (extra == 5) { // a rainbow scarf band
    const int red = k.Material(Color::Hex(0xFF7A8A)), yellow = k.Material(Color::Hex(0xFFE27A));
    const int blue = k.Material(Color::Hex(0x7AC8FF));
    // The bands are 1.8 high and 1.8 apart, so they touch without a gap. Their half width of 30 is
    // more than the cloud's, which leaves `body` to set where they end.
    k.Decal(k.Box(A, base + 2.6f, 30, 0.9f, 0), body, red, 1);
    k.Decal(k.Box(A, base + 4.4f, 30, 0.9f, 0), body, yellow, 1);
    k.Decal(k.Box(A, base + 6.2f, 30, 0.9f, 0), body, blue, 1);
  }
  Accessories::Topper(k, Accessories::RandomTopper(k), base - 15.5f, pal);
  Accessories::Face(k, A, base - 3.5f, w * 0.33f, pal, false);
}

// Kinds 0 to 2 share the sheet shape: kind 1 adds a sweep to one side and kind 2 differs in its
// material. Kind 3 is a flame with its own early return, and 4 and 5 are separate plans.
void SoftCreatures::Ghost(CreatureKit& k, const CreaturePalette& pal)
{
  const int kind = k.PickPlan("kind", 6);
  if (kind == 4) {
    CreaturePlans::SpiritTail(k, pal);
    return;
  }
  if (kind == 5) {
    CreaturePlans::GhostCat(k, pal);
    return;
  }
  const int mbody = k.Material(pal.body, kind == 2, kind == 3, 0.85f);
  const float r = k.rng.Range(11.0f, 13.0f), cy = k.rng.Range(17, 20);
  if (kind == 3) {
    // A wisp of flame.
    Field f = k.Circle(A, cy + 6, r * 0.95f);
    // Three tongues are blended into the round base one after another. The middle one rises r + 10
    // above cy, the left r + 2 and the right r + 4, so the flame is uneven on purpose of shape,
    // not of chance.
    f = CreatureKit::Smooth(f, k.Triangle(A - r * 0.8f, cy + 2, A + r * 0.8f, cy + 2, A + 2, cy - r - 10, 0.4f),
                            k.Px(4));
    f = CreatureKit::Smooth(f, k.Triangle(A - r, cy + 4, A - 2, cy - 2, A - r - 2, cy - r - 2, 0.2f), k.Px(3));
    f = CreatureKit::Smooth(f, k.Triangle(A + r, cy + 4, A + 2, cy - 2, A + r + 3, cy - r - 4, 0.2f), k.Px(3));
    k.Add(f, mbody, 0, 5.0f);
    const int core = k.Material(pal.body.Shade(1.8f), false, true);
    k.Decal(k.Ellipse(A, cy + 9, r * 0.55f, r * 0.5f), f, core, 1);
    Accessories::Face(k, A, cy + 6, r * 0.38f, pal, true);
    k.face.blush = false;
    return;
  }
  // A sheet ghost: a round head and a skirt that flares and ripples at the bottom.
  const float bottom = cy + r + k.rng.Range(8, 11);
  const float flare = k.rng.Range(0.5f, 2.5f);
  Field f = k.Circle(A, cy, r);
  // The skirt is a slice of a tall triangle whose apex is at 4 r above the head's centre. With r
  // 12, flare 1.5 and the hem 21 below cy, the slice is about 10.3 wide to each side at cy, inside
  // the head, and 14.8 at the hem.
  const Field skirt = k.Triangle(A - r - 3 - flare, bottom + 8, A + r + 3 + flare, bottom + 8, A, cy - r * 4.0f, 0);
  f = CreatureKit::Smooth(f, k.Below(k.Above(skirt, bottom), cy), k.Px(2));
  const int waves = 3 + k.Pick("waves", 2);
  const float span = (r + flare) * 2;
  for (int i = 0; i < waves; ++i) {
    const float x = A - span / 2 + (i + 0.5f) * (span / waves);
    // Each wave takes one bite out of the hem at its right end. With r 12, flare 1.5 and three
    // waves, a wave is 9 wide and the bites are centred at A - 4.5, A + 4.5 and A + 13.5.
    f = CreatureKit::Minus(f, k.Circle(x + span / waves * 0.5f, bottom + 0.6f, span / waves * 0.42f));
  }
  if (kind == 1) {
    // It drifts: the skirt sweeps off to one side.
    f = CreatureKit::Smooth(f, k.Triangle(A, bottom - 7, A + r + 1, bottom - 9, A + r + 7, bottom + 1, 0.5f), k.Px(3));
  }
  k.Add(f, mbody, 0, 4.5f);
  const int arms = k.Pick("arms", 3);
  if (arms == 1) {
    k.Add(k.Ellipse(A + r + 0.5f, cy + 7, 3.2f, 2.2f, 30, true), mbody, 2, 1.5f);
  } else if (arms == 2) {
    // Holding a little lantern.
    const int lamp = k.Material(Color::Hex(0xFFD36B), false, true);
    const int frame = k.Material(Color::Hsv(25, 0.5f, 0.45f));
    // The hand is on layer 3 and the handle on layer 2, so the fingers close over it; the
    // lantern's lid covers the top of the lamp in the same way.
    k.Add(k.Ellipse(A + r - 1, cy + 9, 3.0f, 2.2f, 20), mbody, 3, 1.5f);
    k.Add(k.Capsule(A + r + 1.5f, cy + 8, A + r + 1.5f, cy + 12, 0.5f, 0.5f), frame, 2, 0);
    k.Add(k.Box(A + r + 1.5f, cy + 15, 2.4f, 3.0f, 1.2f), lamp, 2, 2.0f);
    k.Add(k.Box(A + r + 1.5f, cy + 11.8f, 2.6f, 0.7f, 0.3f), frame, 3, 0);
  }
  const int top = k.Pick("top", 4);
  if (top == 1) {
    // A witch-ish pointed hat.
    const int hat = k.Material(Color::Hsv(k.rng.Range(250, 290), 0.45f, 0.5f));
    k.Add(k.Triangle(A - 7, cy - r + 3, A + 7, cy - r + 3, A + 4, cy - r - 11, 0.6f), hat, 4, 2.0f);
    // The brim lies one layer above the cone and hides its flat lower edge.
    k.Add(k.Ellipse(A, cy - r + 3.5f, 11, 2.0f), hat, 5, 1.0f);
  } else if (top == 2) {
    Accessories::Topper(k, 5, cy - r + 1, pal);
  } else if (top == 3) {
    Accessories::Topper(k, 3, cy - r + 2, pal);
  }
  Accessories::Face(k, A, cy + 1, r * 0.4f, pal, true);
}

// The five kinds set `body`, `face_y` and `spread`, and the shared code after them adds the body
// and places the face. Ring and rays are added within their branches.
void SoftCreatures::Star(CreatureKit& k, const CreaturePalette& pal)
{
  const int kind = k.PickPlan("kind", 5);
  const int mbody = k.Material(pal.body, true);
  float face_y = 26, spread = 4.5f;
  Field body;
  if (kind == 0) { // a five-pointed star
    const float r = k.rng.Range(18, 21);
    body = k.Star(A, 26, 5, r, r * 0.55f, 0);
    // Taking s off the field moves its edge outwards and rounds the points. The lambda holds a
    // copy of the old field, made before the assignment, so it does not call itself.
    body = [body, s = k.Px(1.6f)](Vec2 p) { return body(p) - s; };
    face_y = 27;
  } else if (kind == 1) { // a faceted gem
    const float r = k.rng.Range(15, 18);
    // The box ends at 22 and the triangle starts at 21, so they overlap by a unit. With r 18 the
    // point comes down to 44.4.
    body = CreatureKit::Union(k.Box(A, 18, r, 4, 1.5f), k.Triangle(A - r, 21, A + r, 21, A, 21 + r * 1.3f, 0.8f));
    face_y = 22;
  } else if (kind == 2) { // a crescent moon
    const float r = k.rng.Range(16, 19);
    // The bite is taken from the upper right, which leaves the bulk of the moon on the left; that
    // is why its face sits 7.5 left of the middle with a narrower spread.
    body = CreatureKit::Minus(k.Circle(A, 24, r), k.Circle(A + r * 0.7f, 19, r * 0.85f));
    face_y = 27;
    spread = 3.0f;
  } else if (kind == 3) { // a little planet with a ring
    const float r = k.rng.Range(12, 14);
    body = k.Circle(A, 24, r);
    const int ring = k.Material(pal.accent, true);
    const Field band = CreatureKit::Minus(k.Ellipse(A, 26, r + 8, 3.8f, -12), k.Ellipse(A, 26, r + 5, 1.8f, -12));
    // The ring is split at 24.5: its lower half goes in front of the planet and its upper half
    // behind, so that it seems to pass around.
    k.Add(k.Below(band, 24.5f), ring, 2, 1.0f);
    k.Add(k.Above(band, 24.5f), ring, -2, 1.0f);
    face_y = 23;
  } else { // a sun with rays
    const float r = k.rng.Range(12, 13.5f);
    body = k.Circle(A, 24, r);
    const int rays = k.Material(pal.accent, false, true);
    k.Add(k.Star(A, 24, 10 + 2 * k.Pick("rays", 3), r + 7, r + 1, 0), rays, -2, 2.0f);
  }
  if (kind == 2) {
    k.Add(body, mbody, 0, 4.0f);
    Accessories::Face(k, A - 7.5f, face_y, spread, pal, false);
    k.face.center.x = std::round(k.face.center.x);
  } else {
    k.Add(body, mbody, 0, kind == 1 ? 2.5f : 4.0f);
    Accessories::Face(k, A, face_y, spread + 0.5f, pal, false);
  }
  if (kind == 1) {
    const int facet = k.Material(pal.body.Shade(1.2f));
    k.Decal(k.Triangle(A - 12, 14, A - 4, 14, A - 8, 22, 0), body, facet, 1);
  }
  const int sparkles = k.Pick("sparkles", 3);
  for (int i = 0; i < sparkles; ++i) {
    Accessories::Sparkle(k, i == 0 ? 6 : (i == 1 ? 42 : 40), i == 0 ? 10 : (i == 1 ? 14 : 40), Color::Hex(0xFFF6C8));
  }
  if (kind != 2 && kind != 4) {
    // The weights add up to 8: choice 0 comes up half the time, and 3, 4, 5 and 7 an eighth each.
    // The moon and the sun go without a topper.
    Accessories::Topper(k, k.PickWeighted("top", {4, 0, 0, 1, 1, 1, 0, 1}), kind == 0 ? 7 : 11, pal);
  }
}

void SoftCreatures::Plant(CreatureKit& k, const CreaturePalette& pal)
{
  const int kind = k.PickPlan("kind", 5);
  const int leaf = k.Material(Color::Hsv(k.rng.Range(90, 140), 0.6f, 0.82f));
  if (kind == 0) { // a mushroom: the face on the stem, spots on the cap
    const float cw = k.rng.Range(17, 20);
    const int cap = k.Material(pal.body, true);
    const int stem = k.Material(Color::Hsv(40, 0.16f, 0.98f));
    const int spot = k.Material(Color::Hsv(50, 0.08f, 1.0f));
    // The upper half of an ellipse makes the dome, and the rounded box blended in at its flat side
    // gives the cap a thick rim. On layer 2 the cap hides the top of the stem, which starts at 20.
    Field capf = k.Above(k.Ellipse(A, 21, cw, 14), 21);
    capf = CreatureKit::Smooth(capf, k.Box(A, 20.5f, cw, 2.0f, 2.0f), k.Px(1));
    k.Add(capf, cap, 2, 4.0f);
    const Field stemf = k.Above(k.Box(A, 32, 10, 12, 5), 44.5f);
    k.Add(stemf, stem, 0, 4.0f);
    for (int i = 0; i < 3; ++i) {
      k.Decal(k.Circle(A + (i - 1) * 9.0f, 11 + (i == 1 ? -2.0f : 2.0f), 2.6f), capf, spot, 3);
    }
    Accessories::Feet(k, 44.5f, 5, 2.6f, stem);
    Accessories::Face(k, A, 29, 4.5f, pal, false);
    return;
  }
  if (kind == 1) { // a flower head: the face inside the petals
    const int petals = 5 + k.Pick("petals", 4);
    const int petal = k.Material(pal.body);
    const int middle = k.Material(Color::Hsv(k.rng.Range(38, 55), 0.55f, 1.0f), true);
    Field pf = k.Circle(A, 20, 6);
    for (int i = 0; i < petals; ++i) {
      // Starting at minus a quarter turn points the first petal straight up, as y grows downwards.
      // Five petals are 72 degrees apart. The ellipse takes degrees, hence the factor 57.2958, and
      // its long axis points outwards.
      const float an = i * 6.28318f / petals - 1.5708f;
      pf = CreatureKit::Union(pf, k.Ellipse(A + std::cos(an) * 10, 20 + std::sin(an) * 10, 6.2f, 4.4f, an * 57.2958f));
    }
    k.Add(pf, petal, 0, 2.5f);
    k.Add(k.Circle(A, 20, 9.5f), middle, 1, 3.5f);
    k.Add(k.Capsule(A, 30, A, 44, 1.4f, 1.6f), leaf, -2, 1.0f);
    k.Add(k.Ellipse(A + 5, 39, 5, 2.2f, -25, true), leaf, -1, 1.5f);
    Accessories::Face(k, A, 20, 4, pal, false);
    // The face has a disc of radius 9.5 to fit in, so wide eyes are narrowed; smaller ones stay as
    // they are.
    k.face.eye_w = std::min(k.face.eye_w, 2.0f * k.u);
    return;
  }
  if (kind == 2) { // a dandelion puff
    const int fluff = k.Material(Color::Hsv(pal.body.r > 0.5f ? 50 : 200, 0.06f, 1.0f));
    Field f = k.Circle(A, 21, 13);
    for (int i = 0; i < 12; ++i) {
      // Twelve steps of 0.5236 radians, 30 degrees each, close the circle. The tufts are centred 1
      // unit outside the disc and overlap it, which gives the scalloped edge.
      const float an = i * 0.5236f;
      f = CreatureKit::Union(f, k.Circle(A + std::cos(an) * 14, 21 + std::sin(an) * 14, 3.2f));
    }
    k.Add(f, fluff, 0, 3.0f);
    k.Add(k.Capsule(A, 33, A + 2, 45, 1.2f, 1.2f), leaf, -1, 0);
    k.Add(k.Ellipse(A + 6, 41, 4.5f, 1.8f, -30), leaf, -1, 1.0f);
    Accessories::Face(k, A, 22, 5, pal, false);
    return;
  }
  // A seed or a bulb: a round body with leaves on top, floating on leaf wings.
  const float rx = k.rng.Range(12, 15), ry = k.rng.Range(12, 15), cy = 28;
  const int mbody = k.Material(pal.body, kind == 3);
  Field body = k.Ellipse(A, cy, rx, ry);
  if (kind == 3) { // a bulb tapering to a root
    // The root starts 3 units inside the bulb with a radius of 2.5 and thins to 0.8 as it leaves
    // it, so the blend has no step.
    body = CreatureKit::Smooth(body, k.Capsule(A, cy + ry - 3, A + 1, cy + ry + 4, 2.5f, 0.8f), k.Px(2));
  } else { // an acorn-like seed with a cap
    const int capm = k.Material(Color::Hsv(30, 0.55f, 0.6f));
    // The cap is 1.5 wider than the seed on each side and lies on layer 2, so its rim overhangs
    // the body added later on layer 0.
    const Field capf = k.Above(k.Ellipse(A, cy - 3, rx + 1.5f, ry * 0.8f), cy - 3);
    k.Add(capf, capm, 2, 2.0f);
    k.Add(k.Capsule(A, cy - ry * 0.8f - 2, A + 1.5f, cy - ry * 0.8f - 5, 1.0f, 0.8f), capm, 2, 0);
  }
  k.Add(body, mbody, 0, 4.0f);
  const int sprout = k.Pick("sprout", 3);
  const float top = cy - ry + (kind == 4 ? -1.0f : 0.5f);
  // A bulb gets its two leaves whatever was picked; a seed gets leaves, a topper or nothing.
  if (sprout == 0 || kind == 3) {
    k.Add(k.Ellipse(A - 4, top - 3, 4.0f, 2.0f, 30), leaf, -1, 1.5f);
    k.Add(k.Ellipse(A + 4, top - 4, 4.5f, 2.2f, -35), leaf, -1, 1.5f);
  } else if (sprout == 1) {
    Accessories::Topper(k, 7, top + 1, pal);
  }
  Accessories::Wings(k, k.rng.Chance(0.5f) ? eWings::TYPE_TINY : eWings::TYPE_NONE, cy + 2, rx - 2, 7, leaf, -4);
  Accessories::Face(k, A, cy + 1, rx * 0.38f, pal, false);
}

// Kinds 0 to 3 finish in their own branches, 5 and 6 are separate plans, and kind 4, the robot, is
// what remains at the end.
void SoftCreatures::Toy(CreatureKit& k, const CreaturePalette& pal)
{
  const int kind = k.PickPlan("kind", 7);
  if (kind == 5) {
    CreaturePlans::SpinningTop(k, pal);
    return;
  }
  if (kind == 6) {
    CreaturePlans::SpringBox(k, pal);
    return;
  }
  const int mbody = k.Material(pal.body, kind != 3);
  if (kind == 0 || kind == 1) { // a balloon, or a hot-air balloon with its basket
    // The hot-air balloon is set 3 units higher to leave room for its basket, whose top edge is at
    // 38.
    const float r = k.rng.Range(13, 15.5f), cy = kind == 0 ? 20 : 17;
    Field f = k.Circle(A, cy, r);
    f = CreatureKit::Smooth(f, k.Triangle(A - 3, cy + r - 2, A + 3, cy + r - 2, A, cy + r + 4, 0.3f), k.Px(2));
    k.Add(f, mbody, 0, 4.5f);
    Accessories::Glint(k, A - r * 0.6f, cy - r * 0.1f, 1.5f);
    if (kind == 0) {
      const int string = k.Material(Color::Hsv(0, 0, 0.92f));
      for (int i = 0; i < 4; ++i) {
        // Each piece of string starts where the last one ended: x swings between A and A + 1.5
        // while y goes down by 2.2.
        const float y0 = cy + r + 4 + i * 2.2f, y1 = y0 + 2.2f;
        const float x0 = A + (i % 2 == 0 ? 0.0f : 1.5f), x1 = A + (i % 2 == 0 ? 1.5f : 0.0f);
        k.Add(k.Capsule(x0, y0, x1, y1, 0.5f, 0.5f), string, -1, 0).outline = false;
      }
    } else {
      const int basket = k.Material(Color::Hsv(32, 0.5f, 0.72f));
      const int rope = k.Material(Color::Hsv(35, 0.3f, 0.55f));
      k.Add(k.Capsule(A + 5.5f, cy + r - 1, A + 4.5f, 39, 0.45f, 0.45f, true), rope, -1, 0);
      k.Add(k.Box(A, 41.5f, 6, 3.5f, 1.2f), basket, 1, 1.5f);
      const int stripe = k.Material(pal.accent);
      k.Decal(k.Box(A, cy, 30, 2.0f, 0), f, stripe, 1);
    }
    Accessories::Face(k, A, cy + 1, r * 0.38f, pal, false);
    return;
  }
  if (kind == 2) { // a kite with a bow tail
    const float kw = k.rng.Range(11, 17), ktop = k.rng.Range(2, 9);
    // Both triangles share the base line at 18, so they meet without a gap; only the two tips vary
    // in height.
    Field f = CreatureKit::Union(k.Triangle(A - kw, 18, A + kw, 18, A, ktop, 1.0f),
                                 k.Triangle(A - kw, 18, A + kw, 18, A, k.rng.Range(32, 39), 1.0f));
    k.Add(f, mbody, 0, 2.5f);
    const int cross = k.Material(pal.accent);
    k.Decal(k.Box(A, 18, 20, 0.8f, 0), f, cross, 1);
    k.Decal(k.Box(A, 20, 0.8f, 20, 0), f, cross, 1);
    const int bow = k.Material(pal.accent);
    for (int i = 0; i < 2; ++i) {
      const float y = 41 + i * 4.0f, x = A + (i == 0 ? 1.5f : -1.0f);
      // Two triangles meeting tip to tip at (x, y) make one bow, the first shifted right of the
      // tail's line and the second left.
      k.Add(k.Triangle(x, y, x - 3, y - 1.8f, x - 3, y + 1.8f, 0.3f), bow, 1, 0.8f);
      k.Add(k.Triangle(x, y, x + 3, y - 1.8f, x + 3, y + 1.8f, 0.3f), bow, 1, 0.8f);
    }
    Accessories::Face(k, A, 16.5f, 5, pal, false);
    k.face.mouth_dy = std::min(k.face.mouth_dy, 5.0f * k.u);
    return;
  }
  if (kind == 3) { // a paper lantern
    const int ribs = k.Material(pal.body.Shade(-1.2f));
    const float lw = k.rng.Range(10.5f, 16), lh = k.rng.Range(10, 14);
    const Field f = k.Ellipse(A, 25, lw, lh);
    k.Add(f, mbody, 0, 4.0f);
    for (int i = -1; i <= 1; ++i) {
      // Three ribs, at 18.5, 25 and 31.5. They are wider than the largest lantern, so the field
      // `f` gives them their length.
      k.Decal(k.Box(A, 25 + i * 6.5f, 20, 0.5f, 0), f, ribs, 1);
    }
    const int cap = k.Material(Color::Hsv(20, 0.6f, 0.4f));
    k.Add(k.Box(A, 25 - lh + 1.5f, 7, 1.8f, 0.8f), cap, 2, 1.0f);
    k.Add(k.Box(A, 25 + lh - 0.5f, 7, 1.8f, 0.8f), cap, 2, 1.0f);
    k.Add(k.Capsule(A, 40, A, 45, 0.7f, 1.2f), cap, -1, 0);
    Accessories::Face(k, A, 24, 5.5f, pal, false);
    return;
  }
  // A small robot with a propeller.
  const int metal = k.Material(Color::Hsv(k.rng.Range(190, 230), 0.12f, 0.88f), true);
  const float hw = k.rng.Range(10.5f, 15), hh = k.rng.Range(8.5f, 12);
  const Field head = k.Box(A, 24, hw, hh, k.rng.Range(2.5f, 5.5f));
  k.Add(head, mbody, 0, 3.0f);
  const int visor = k.Material(Color::Hsv(200, 0.35f, 0.35f));
  // The visor is inset by 3.5 and 4.5, so the smallest head, 10.5 by 8.5, still has a visor of 7
  // by 4.
  k.Decal(k.Box(A, 23.5f, hw - 3.5f, hh - 4.5f, 3.0f), head, visor, 1);
  const float top = 24 - hh;
  k.Add(k.Capsule(A, top + 0.5f, A, top - 5, 1.0f, 1.0f), metal, -1, 0);
  if (k.Pick("rotor", 2) == 0) {
    k.Add(k.Ellipse(A, top - 6, k.rng.Range(6, 11), 1.6f), metal, 1, 1.0f);
  } else { // an antenna bulb instead of a propeller
    k.Add(k.Circle(A, top - 6, 2.4f), k.Material(pal.accent, true), 1, 1.0f);
  }
  k.Add(k.Box(A + hw + 0.5f, 24, 1.5f, 3.5f, 1.0f, 0, true), metal, 1, 1.0f);
  Accessories::Feet(k, 44.5f, 6, 3.0f, metal);
  k.Add(k.Box(A, 38, 6.5f, 4, 2.0f), metal, -1, 2.0f);
  Accessories::Face(k, A, 23, 5, pal, false);
  // Screen eyes glow on the dark visor.
  k.face.iris = Color::Hsv(k.rng.Range(150, 200), 0.6f, 1.0f);
  // Dot and googly eyes change to the iris type, to go with the iris colour just set; other eye
  // types are kept.
  if (k.face.eye == eEye::TYPE_DOT || k.face.eye == eEye::TYPE_GOOGLY) {
    k.face.eye = eEye::TYPE_IRIS;
  }
  k.face.blush = true;
  k.face.mouth_dy = std::min(k.face.mouth_dy, 4.5f * k.u);
}
