/*
 * Composes animals out of simple shapes on a kit handed in by the caller. A shape is a field that
 * gets a material and a layer when added, decals mark the field of a part already built, and the
 * face settings in k.face are filled in near the end, where a builder may still override them.
 * Bird, Beast and Drake first pick a build and hand all but build 0 to CreaturePlans, while Fish
 * and Bug branch on kinds of their own. Random draws come from the kit's one generator, so adding,
 * dropping or moving a draw changes what the later ones give for the same seed.
 */
#include "art/Critters.h"

#include "art/Accessories.h"
#include "art/CreaturePlans.h"

#include <cmath>

namespace {
// The vertical centre line of the creature. Paired parts are placed once at A plus an offset and
// mirrored to the other side by a trailing true.
constexpr float A = 24;
}

void Critters::Bird(CreatureKit& k, const CreaturePalette& pal)
{
  // Build 0 is the bird composed below. The count of 5 has to stay one more than the number of
  // entries in plans, since build - 1 is the index.
  const int build = k.PickPlan("build", 5);
  if (build > 0) {
    void (*const plans[])(CreatureKit&, const CreaturePalette&) = {CreaturePlans::Owl, CreaturePlans::Penguin,
                                                                   CreaturePlans::BirdInFlight, CreaturePlans::Wader};
    plans[build - 1](k, pal);
    return;
  }
  // The centre is worked out from the height so that the body always ends at y 42.5, just above
  // the feet at 45. With ry 14, cy is 28.5 and the lower edge 28.5 + 14 = 42.5.
  const float rx = k.rng.Range(13, 16), ry = k.rng.Range(12.5f, 15), cy = 44 - ry - 1.5f;
  const int mbody = k.Material(pal.body);
  const Field body = k.Ellipse(A, cy, rx, ry);
  k.Add(body, mbody, 0, 4.5f);
  const int belly_kind = k.Pick("belly", 3);
  const int belly = k.Material(pal.belly);
  // Kind 1 is a low belly patch, kind 2 a wider one reaching up the chest, and kind 0 leaves the
  // body plain.
  if (belly_kind == 1) {
    k.Decal(k.Ellipse(A, cy + ry * 0.45f, rx * 0.62f, ry * 0.55f), body, belly, 1);
  } else if (belly_kind == 2) {
    k.Decal(k.Ellipse(A, cy + ry * 0.15f, rx * 0.75f, ry * 0.55f), body, belly, 1);
  }
  const int wing_kind = k.Pick("wing", 3);
  const int wing = k.Material(wing_kind == 2 ? pal.accent : pal.body.Shade(-0.6f));
  // Wing kind 0 is folded flat against the sides in front of the body. The other two are spread
  // feather wings, and the last argument puts them behind the body (-5) or before it (2).
  if (wing_kind == 0) {
    k.Add(k.Ellipse(A + rx - 1, cy + 3, 3.5f, 6.5f, -20, true), wing, 2, 2.0f);
  } else {
    Accessories::Wings(k, eWings::TYPE_FEATHER, cy + 1, rx - 3, 11, wing, wing_kind == 1 ? -5 : 2);
  }
  const int crest = k.Pick("crest", 4);
  const int cm = k.Material(pal.accent);
  if (crest == 1) {
    k.Add(k.Ellipse(A + 1, cy - ry - 1.5f, 1.8f, 4.0f, 20), cm, -1, 1.0f);
    k.Add(k.Ellipse(A - 2.5f, cy - ry - 0.5f, 1.5f, 3.2f, -25), cm, -1, 1.0f);
  } else if (crest == 2) {
    for (int i = -1; i <= 1; ++i) {
      // Three feathers fanned out from the crown: i of -1, 0 and 1 gives x 21, 24 and 27 with
      // tilts of -25, 0 and 25.
      k.Add(k.Ellipse(A + i * 3.0f, cy - ry - 1, 1.6f, 3.6f, i * 25.0f), cm, -1, 1.0f);
    }
  } else if (crest == 3) {
    // The zero weights keep the draw away from toppers 0 to 2, and 3 to 7 are equally likely.
    Accessories::Topper(k, k.PickWeighted("top", {0, 0, 0, 1, 1, 1, 1, 1}), cy - ry + 1, pal);
  }
  const int beak_kind = k.Pick("beak", 3);
  const int beak = k.Material(Color::Hsv(k.rng.Range(28, 45), 0.75f, 1.0f));
  // The beak hangs from just above the middle of the body, and the face is placed relative to the
  // same height, so that moving by shifts both together.
  const float by = cy - ry * 0.05f;
  if (beak_kind == 0) {
    k.Add(k.Triangle(A - 3, by, A + 3, by, A, by + 4, 0.6f), beak, 3, 1.0f);
  } else if (beak_kind == 1) {
    k.Add(k.Ellipse(A, by + 1.2f, 3.2f, 2.0f), beak, 3, 1.0f);
    // The line between the two halves of the beak. It lies one layer above the beak and has no
    // outline, which would swallow a strip this thin.
    k.Add(k.Box(A, by + 1.2f, 3.0f, 0.2f, 0), k.Material(Color::Hsv(20, 0.8f, 0.6f)), 4, 0).outline = false;
  } else {
    k.Add(k.Triangle(A - 2.2f, by - 0.5f, A + 2.2f, by - 0.5f, A, by + 5.5f, 0.4f), beak, 3, 1.0f);
  }
  Accessories::Feet(k, 45, 5, 2.0f, beak);
  Accessories::Face(k, A, by - 2.5f, rx * 0.42f, pal, false, false);
  // This has to follow Face, which chooses the eyes; set earlier, the change would be overwritten.
  if (k.face.eye == eEye::TYPE_CYCLOPS) {
    k.face.eye = eEye::TYPE_DOT;
  }
}

// Builds every bat in one pass, without a hand-over to CreaturePlans. The wings come first, and
// the body field is kept for the belly decal; the shape also decides whether there is room for
// ears or a topper.
void Critters::Bat(CreatureKit& k, const CreaturePalette& pal)
{
  const int shape = k.Pick("shape", 4);
  const float r = k.rng.Range(10.5f, 12.5f), cy = 24;
  const int mbody = k.Material(pal.body, shape == 3);
  const int wing_colour = k.Pick("wingc", 3);
  const int wingm = k.Material(wing_colour == 0 ? pal.body.Shade(-0.8f) : (wing_colour == 1 ? pal.accent : pal.belly));
  const int wing = k.PickPlan("wings", 4);
  const eWings wings[] = {eWings::TYPE_BAT, eWings::TYPE_FEATHER, eWings::TYPE_BUG, eWings::TYPE_TINY};
  // Tiny wings have a fixed size of 9, and the others draw theirs from 12 to 15, so this draw is
  // skipped for tiny wings.
  Accessories::Wings(k, wings[wing], cy - 1, r - 3, wing == 3 ? 9.0f : k.rng.Range(12, 15), wingm);
  Field body;
  if (shape == 0) { // round
    body = k.Ellipse(A, cy, r + 1, r);
  } else if (shape == 1) { // a pear, heavier at the bottom
    body = CreatureKit::Smooth(k.Circle(A, cy - 3, r * 0.8f), k.Ellipse(A, cy + 4, r + 1.5f, r * 0.75f), k.Px(3));
  } else if (shape == 2) { // fluffy: a ring of tufts
    body = k.Star(A, cy, 12, r + 2.0f, r, 0);
    // Shifts the star's field by one unit, which offsets the whole outline evenly. The old field
    // must be captured by value: body is being reassigned here, and a reference would make the new
    // field call itself without end.
    body = [body, s = k.Px(1.0f)](Vec2 p) { return body(p) - s; };
  } else { // a drop, pointed on top
    // The tip lies 8 units above the circle's radius line: with r 11 it is at 24 - 11 - 8 = 5. It
    // takes the place of ears and topper, which are both left out for this shape.
    body = CreatureKit::Smooth(k.Circle(A, cy + 2, r), k.Triangle(A - 5, cy - 4, A + 5, cy - 4, A, cy - r - 8, 0.4f),
                               k.Px(3));
  }
  k.Add(body, mbody, 0, 4.0f);
  const int ear = k.Pick("ear", 5);
  const int inner = k.Material(pal.blush);
  const eEars ears[] = {eEars::TYPE_CAT, eEars::TYPE_FOX, eEars::TYPE_ROUND, eEars::TYPE_NONE, eEars::TYPE_BUNNY};
  if (shape != 3) {
    Accessories::Ears(k, ears[ear], cy - r + 1, r, mbody, inner);
  }
  const int belly = k.Pick("belly", 3);
  if (belly == 1) {
    k.Decal(k.Ellipse(A, cy + r * 0.6f, r * 0.6f, r * 0.5f), body, k.Material(pal.belly), 1);
  } else if (belly == 2) {
    k.Decal(k.Triangle(A - 5, cy + 2, A + 5, cy + 2, A, cy + 9, 0.5f), body, k.Material(pal.belly), 1);
  }
  const int tail = k.Pick("tail", 3);
  if (tail == 1) { // a pointed imp's tail
    Field t = k.Capsule(A + 6, cy + r - 2, A + 13, cy + r + 5, 0.9f, 0.8f);
    // Joined into one field, so the tail and its barb are outlined as a single part with no seam
    // between them.
    t = CreatureKit::Union(t, k.Triangle(A + 11, cy + r + 6, A + 16, cy + r + 2, A + 16, cy + r + 8, 0.2f));
    k.Add(t, k.Material(pal.body.Shade(-1.2f)), -1, 0.5f);
  } else if (tail == 2) {
    k.Add(k.Circle(A + r - 1, cy + r, 3.0f), k.Material(pal.belly), -1, 1.5f);
  }
  if (k.Pick("feet", 2) == 1) {
    Accessories::Feet(k, cy + r + 3, 4, 1.7f, k.Material(pal.horn));
  }
  // A topper goes only on a head left bare: ear 3 is the entry without ears, and the drop already
  // ends in a point.
  if (ear == 3 && shape != 3) {
    Accessories::Topper(k, Accessories::RandomTopper(k), cy - r + 1, pal);
  }
  Accessories::Face(k, A, cy, r * 0.42f, pal, true);
  // The chance is drawn only when the mouth is a smile, so other mouths are left alone and use up
  // no random number.
  if (k.face.mouth == eMouth::TYPE_SMILE && k.rng.Chance(0.6f)) {
    k.face.mouth = eMouth::TYPE_FANG;
  }
}

void Critters::Fish(CreatureKit& k, const CreaturePalette& pal)
{
  // Kinds 5, 0, 1, 2 and 3 each return from their own block, and kind 4, the angelfish, is what
  // remains at the end. A new kind needs its block before that point.
  const int kind = k.PickPlan("kind", 6);
  const int mbody = k.Material(pal.body, true);
  const int fin = k.Material(pal.accent);
  if (kind == 5) { // a slim fish leaping: with great wing fins, a flying fish
    const float tilt = k.rng.Range(-30, -4), rx = k.rng.Range(14, 18.5f), ry = k.rng.Range(6, 9.5f);
    const bool wings = k.Pick("fins", 2) == 1;
    if (wings) {
      for (int i = 0; i < 2; ++i) {
        // The first fin is longer, steeper and further back, the second shorter and nearer the
        // body: 13 long at tilt - 40 on layer -2, then 10.5 at tilt - 22 on layer -1.
        k.Add(k.Ellipse(A + 4 - i * 3.0f, 15 + i * 4.0f, 13 - i * 2.5f, 3.4f, -40 + tilt + i * 18.0f), fin, -2 + i,
              1.2f);
      }
    } else {
      // Value 2 has no branch and leaves the back without a fin.
      const int dorsal = k.Pick("dorsal", 3);
      if (dorsal == 0) {
        k.Add(k.Triangle(A - 2, 26 - ry + 2, A + 6, 26 - ry + 2, A - 6, 26 - ry - 5, 0.6f), fin, -1, 1.0f);
      } else if (dorsal == 1) { // a long sail of a fin along the back
        k.Add(k.Ellipse(A - 1, 26 - ry + 1, rx * 0.7f, 4.5f, tilt), fin, -1, 1.0f);
      }
    }
    const Field body = k.Ellipse(A, 26, rx, ry, tilt);
    k.Add(body, mbody, 0, 4.0f);
    k.Decal(k.Ellipse(A + 2, 26 + ry * 0.5f, rx * 0.75f, ry * 0.45f, tilt), body, k.Material(pal.belly), 1);
    // A forked tail at the low end, wide or narrow.
    const float spread = k.rng.Range(3, 8), back = A - rx * 0.85f;
    // The spread moves the two tips apart in opposite directions. With spread 5 the upper tip is
    // at y 26 and the lower at 41, while both halves share the edge from y 31 to 35.
    k.Add(k.Triangle(back, 31, back - 10, 31 - spread, back - 8, 35, 0.5f), fin, -1, 1.0f);
    k.Add(k.Triangle(back, 31, back - 8, 35, back - 3, 36 + spread, 0.5f), fin, -1, 1.0f);
    if (wings) {
      // A second, smaller fin on layer 2 lies in front of the body, so that the fish seems to have
      // wings on both sides.
      k.Add(k.Ellipse(A - 2, 31, 8, 2.4f, 30 + tilt), fin, 2, 1.0f);
    }
    // The face sits towards the right end, away from the tail, since this fish is seen from the
    // side.
    Accessories::Face(k, A + rx * 0.5f, 23, 3.8f, pal, false);
    return;
  }
  if (kind == 0) { // a puffer with soft spikes
    const float r = k.rng.Range(13, 15);
    // The star's inner radius equals the body's, so the circle covers all but the spikes. With r
    // 14 they reach 17.5 and stand out by 3.5.
    k.Add(k.Star(A, 25, 14, r + 3.5f, r, 0), fin, -1, 1.0f);
    const Field body = k.Circle(A, 25, r);
    k.Add(body, mbody, 0, 4.5f);
    k.Decal(k.Ellipse(A, 25 + r * 0.55f, r * 0.75f, r * 0.5f), body, k.Material(pal.belly), 1);
    k.Add(k.Ellipse(A + r + 0.5f, 27, 2.2f, 4.0f, 25, true), fin, 2, 1.2f);
    Accessories::Face(k, A, 23, r * 0.45f, pal, false);
    return;
  }
  if (kind == 1) { // a manta gliding with its wide fins
    const float span = k.rng.Range(16, 23), tip = k.rng.Range(18, 30);
    // The mirrored triangle gives both fins at once, and the smooth join melts them into the body.
    // A tip height near 18 lifts the fins, and one near 30 makes them droop.
    const Field body =
        CreatureKit::Smooth(k.Ellipse(A, 24, 9, 11), k.Triangle(A, 16, A + span, tip, A, 32, 1.0f, true), k.Px(3));
    k.Add(body, mbody, 0, 3.5f);
    k.Decal(k.Ellipse(A, 30, 7, 5), body, k.Material(pal.belly), 1);
    k.Add(k.Capsule(A + 4, 15, A + 6.5f, 9, 1.6f, 1.0f, true), mbody, -1, 1.0f);
    k.Add(k.Capsule(A, 34, A + 2, 36 + k.rng.Range(3, 10), 1.0f, 0.5f), fin, -1, 0);
    Accessories::Face(k, A, 20, 4.5f, pal, false);
    return;
  }
  if (kind == 2) { // a sky jellyfish
    const int tent = k.Material(pal.accent.Shade(0.5f));
    // Three to five tentacles. At least two are needed, because the spacing below divides by
    // tentacles - 1.
    const int tentacles = 3 + k.Pick("tentacles", 3);
    // Here length is the y at which the tentacles end, not their extent: they hang from y 25 down
    // to it.
    const float bw = k.rng.Range(11, 16), length = k.rng.Range(34, 45);
    for (int i = 0; i < tentacles; ++i) {
      // Spreads the tentacles evenly under the bell. With bw 15 and four of them, x runs 15, 21,
      // 27, 33; the middle of each bends 2 units right or left in turn.
      const float x = A - bw * 0.6f + i * (bw * 1.2f / (tentacles - 1)), sway = (i % 2 == 0) ? 2.0f : -2.0f;
      Field f = k.Capsule(x, 25, x + sway, (25 + length) / 2, 1.2f, 1.0f);
      f = CreatureKit::Union(f, k.Capsule(x + sway, (25 + length) / 2, x, length, 1.0f, 0.6f));
      k.Add(f, tent, -1, 0.8f);
    }
    const Field bell = k.Above(k.Ellipse(A, 23, bw, k.rng.Range(10, 15)), 26);
    k.Add(bell, mbody, 0, 4.0f);
    // A flat rim over the straight edge where the bell is cut off at y 26, which turns the cut
    // into a rounded opening.
    k.Add(k.Ellipse(A, 26, bw, 2.2f), k.Material(pal.body.Shade(-0.8f)), 1, 1.0f);
    Accessories::Face(k, A, 19, 5, pal, false);
    return;
  }
  if (kind == 3) { // a whale calf blowing a spout
    const float bw = k.rng.Range(13, 19);
    const Field body = CreatureKit::Smooth(k.Ellipse(A, 28, bw, 12), k.Ellipse(A, 22, bw * 0.75f, 10), k.Px(4));
    k.Add(body, mbody, 0, 4.5f);
    k.Decal(k.Ellipse(A, 35, 11, 5.5f), body, k.Material(pal.belly), 1);
    k.Add(k.Ellipse(A + bw, 32, 5, 2.5f, 30, true), fin, 2, 1.2f);
    const int water = k.Material(Color::Hsv(200, 0.3f, 1.0f), true);
    k.Add(k.Ellipse(A + 4, 7, 3.5f, 2.2f, 0, true), water, -1, 1.0f);
    // The stem starts at y 12, exactly the top of the upper ellipse (22 - 10), so the spout leaves
    // the whale without a gap.
    k.Add(k.Capsule(A, 12, A, 8, 1.4f, 1.0f), water, -1, 0);
    Accessories::Face(k, A, 26, 6.5f, pal, false);
    return;
  }
  // An angelfish: a tall body with long fins above and below.
  const Field body = k.Ellipse(A, 25, 11, 14);
  k.Add(k.Triangle(A - 5, 14, A + 5, 14, A + 1, 2, 0.8f), fin, -1, 1.0f);
  k.Add(k.Triangle(A - 5, 36, A + 5, 36, A - 1, 46, 0.8f), fin, -1, 1.0f);
  k.Add(k.Ellipse(A + 12, 26, 3.0f, 5.5f, 10, true), fin, 1, 1.0f);
  k.Add(body, mbody, 0, 4.0f);
  const int stripe = k.Material(pal.accent.Shade(-0.3f));
  // The box is taller than the body, 20 against 14 each way, and relies on the decal being kept
  // within the body field to end at its outline.
  k.Decal(k.Box(A + 7.5f, 25, 1.4f, 20, 0, 0, true), body, stripe, 1);
  Accessories::Face(k, A, 23, 4.0f, pal, false);
}

void Critters::Bug(CreatureKit& k, const CreaturePalette& pal)
{
  const int kind = k.PickPlan("kind", 5);
  const int mbody = k.Material(pal.body, kind == 1 || kind == 4);
  const int wingm = k.Material(Color::Hsv(k.rng.Range(180, 220), 0.12f, 1.0f), true, false, 0.6f);
  const int dark = k.Material(Color::Hsv(k.rng.Range(230, 270), 0.3f, 0.32f));
  const float cy = 27;
  // Antennae with round tips.
  const float spread = k.rng.Range(3, 6);
  // Shared by all five kinds and placed on layer -1, so the head or body drawn later hides the
  // roots. Heads therefore have to stay around y 18, where the antennae begin.
  k.Add(CreatureKit::Union(k.Capsule(A + 2, cy - 9, A + spread + 3, cy - 19, 0.6f, 0.5f, true),
                           k.Circle(A + spread + 3, cy - 19.5f, 1.7f, true)),
        dark, -1, 0.5f);
  if (kind == 0) { // a bee
    Accessories::Wings(k, eWings::TYPE_BUG, cy - 5, 6, 12, wingm);
    const Field body = k.Ellipse(A, cy, k.rng.Range(11, 15), k.rng.Range(11, 14));
    k.Add(body, mbody, 0, 4.5f);
    const int stripes = 1 + k.Pick("stripes", 3);
    // Centres the stripes on cy + 5 whatever their number: three lie at y 27.5, 32 and 36.5, two
    // at 29.75 and 34.25, and a single one at 32.
    for (int i = 0; i < stripes; ++i) {
      k.Decal(k.Box(A, cy + 5 + (i - (stripes - 1) * 0.5f) * 4.5f, 20, 1.4f, 0), body, dark, 1);
    }
    k.Add(k.Triangle(A - 2, cy + 12, A + 2, cy + 12, A, cy + 17, 0.2f), dark, -1, 0);
    Accessories::Face(k, A, cy - 3, 5, pal, false);
  } else if (kind == 1) { // a round beetle with a shell
    const Field shell = k.Ellipse(A, cy + 3, k.rng.Range(11, 16), k.rng.Range(9.5f, 13));
    k.Add(shell, mbody, 0, 4.0f);
    k.Decal(k.Box(A, cy + 6, 0.6f, 12, 0), shell, dark, 1);
    for (int i = 0; i < 2; ++i) {
      k.Decal(k.Circle(A + 7 - i * 1.5f, cy + 2 + i * 6.0f, 2.2f, true), shell, dark, 1);
    }
    const Field head = k.Ellipse(A, cy - 6, 9, 7);
    k.Add(head, dark, 1, 3.0f);
    const int horn = k.Pick("horn", 3);
    if (horn == 1) { // a rhinoceros beetle's horn
      // Measured upwards from cy, so a value of 18 puts the horn's tip at y 9.
      const float tall = k.rng.Range(15, 21);
      k.Add(k.Capsule(A, cy - 12, A + 0.5f, cy - tall, 1.8f, 0.8f), dark, 0, 1.0f);
    } else if (horn == 2) { // a stag beetle's pincers
      const float open = k.rng.Range(4, 8);
      k.Add(k.Capsule(A + 3, cy - 11, A + open, cy - 19, 1.4f, 0.8f, true), dark, 0, 1.0f);
    }
    Accessories::Face(k, A, cy - 6, 4, pal, false);
    // The head is dark, so the eyes get an iris in the accent colour. Both settings follow Face,
    // which would otherwise replace them.
    k.face.eye = eEye::TYPE_IRIS;
    k.face.iris = pal.accent;
  } else if (kind == 2) { // a moth with soft patterned wings
    const int wing = k.Material(pal.accent);
    Accessories::Wings(k, eWings::TYPE_BUG, cy, 4, 18, wing);
    const int eyespot = k.Material(pal.body);
    // Layer -4 keeps the eyespots behind the body, and without an outline they look like markings
    // on the wing, not separate discs.
    k.Add(k.Circle(A + 12, cy - 4, 2.5f, true), eyespot, -4, 0).outline = false;
    const Field body = k.Ellipse(A, cy, 9, 13);
    k.Add(body, mbody, 0, 3.5f);
    const int fluff = k.Material(pal.belly);
    k.Add(k.Ellipse(A, cy - 7, 10, 4.5f), fluff, 1, 2.0f);
    Accessories::Face(k, A, cy - 1, 4, pal, false);
  } else if (kind == 3) { // a caterpillar standing up
    const int seg = k.Material(pal.body.Shade(0.3f));
    for (int i = 0; i < 3; ++i) {
      // The segments shrink upwards, step from side to side and overlap the one below: radius 6.5
      // at y 42, 6.2 at 37, 5.9 at 32. The head, reaching down to y 33 on layer 4, covers the top
      // of the last.
      k.Add(k.Circle(A + (i % 2 == 0 ? 1.0f : -1.0f), 42 - i * 5.0f, 6.5f - i * 0.3f), i % 2 == 0 ? seg : mbody, i,
            2.5f);
    }
    const Field head = k.Circle(A, 22, 11);
    k.Add(head, mbody, 4, 4.0f);
    Accessories::Face(k, A, 22, 4.5f, pal, false);
  } else { // a butterfly
    const int wing = k.Material(pal.accent, true);
    const float span = k.rng.Range(14, 21);
    Accessories::Wings(k, eWings::TYPE_BUG, cy - 2 - k.rng.Range(0, 5), 3, span, wing);
    if (k.Pick("tails", 2) == 1) { // a swallowtail's long hind wings
      // On layer -3 the hind wings pass in front of the spots on -4 but stay behind the body.
      k.Add(k.Capsule(A + 6, cy + 6, A + span * 0.55f, cy + 17, 3.0f, 1.4f, true), wing, -3, 1.0f);
    }
    const int spots = k.Material(pal.belly);
    k.Add(k.Circle(A + 13, cy - 8, 2.5f, true), spots, -4, 0).outline = false;
    k.Add(k.Circle(A + 9, cy + 4, 1.8f, true), spots, -4, 0).outline = false;
    k.Add(k.Ellipse(A, cy + 4, 4, 11), mbody, 0, 2.0f);
    k.Add(k.Circle(A, cy - 6, 8), mbody, 1, 3.0f);
    Accessories::Face(k, A, cy - 6, 3.5f, pal, false);
    // The head has a radius of only 8, so a wide mouth is narrowed to fit. The limit is scaled by
    // k.u, and a mouth already smaller keeps its width.
    k.face.mouth_w = std::min(k.face.mouth_w, 1.5f * k.u);
  }
}

void Critters::Beast(CreatureKit& k, const CreaturePalette& pal)
{
  // Build 0 is the sitting beast with a big head, composed below; 1 to 4 index the table, which
  // must keep four entries to match the count of 5.
  const int build = k.PickPlan("build", 5);
  if (build > 0) {
    void (*const plans[])(CreatureKit&, const CreaturePalette&) = {
        CreaturePlans::RoundBeast, CreaturePlans::StandingBeast, CreaturePlans::LyingBeast, CreaturePlans::WoollyBeast};
    plans[build - 1](k, pal);
    return;
  }
  const int mbody = k.Material(pal.body);
  const int inner = k.Material(pal.blush.Shade(0.4f));
  const float hw = k.rng.Range(13, 15.5f), hh = k.rng.Range(10.5f, 12.5f), hy = k.rng.Range(19, 21);
  // Runs from 1 to 5 and is cast straight to eEars, so the ear types offered depend on the order
  // of that enum, and its value 0 is left out.
  const int ears = 1 + k.Pick("ears", 5);
  Accessories::Ears(k, static_cast<eEars>(ears), hy - hh + 2, hw, mbody, inner);
  const Field head = k.Ellipse(A, hy, hw, hh);
  k.Add(head, mbody, 2, 4.5f);
  // The ellipse would reach y 46; cutting it at 45 gives the body a flat base at the height of the
  // feet.
  const Field body = k.Above(k.Ellipse(A, 37, 9.5f, 9), 45);
  k.Add(body, mbody, 0, 3.5f);
  const int belly = k.Material(pal.belly);
  k.Decal(k.Ellipse(A, 39, 6, 5.5f), body, belly, 1);
  const int pattern = k.Pick("pattern", 5);
  const int mark = k.Material(pal.body.Shade(-1.0f));
  if (pattern == 1) { // a light muzzle
    // Head markings go on layer 3 because the head is on 2. On layer 1, like the belly patch, they
    // would be hidden beneath it.
    k.Decal(k.Ellipse(A, hy + hh * 0.5f, hw * 0.45f, hh * 0.38f), head, belly, 3);
  } else if (pattern == 2) { // tabby stripes
    k.Decal(k.Box(A, hy - hh + 1.5f, 0.9f, 3.5f, 0.5f), head, mark, 3);
    k.Decal(k.Box(A + 3.2f, hy - hh + 2.5f, 0.9f, 2.5f, 0.5f, -15, true), head, mark, 3);
  } else if (pattern == 3) { // a mask across the eyes
    k.Decal(k.Ellipse(A + hw * 0.42f, hy, hw * 0.3f, hh * 0.28f, 0, true), head, mark, 3);
  } else if (pattern == 4) { // a star on the forehead
    k.Decal(k.Star(A, hy - hh * 0.55f, 5, 3.2f, 1.4f), head, k.Material(Color::Hex(0xFFF1A0)), 3);
  }
  const int tail = k.Pick("tail", 4);
  if (tail == 1) {
    k.Add(k.Ellipse(A + 11, 37, 3.5f, 7, -35), mbody, -1, 2.0f);
  } else if (tail == 2) {
    k.Add(k.Circle(A + 10, 41, 3.5f), belly, -1, 2.0f);
  } else if (tail == 3) {
    Field f = k.Capsule(A + 8, 41, A + 14, 36, 1.6f, 1.6f);
    f = CreatureKit::Union(f, k.Capsule(A + 14, 36, A + 12, 30, 1.6f, 1.4f));
    k.Add(f, mbody, -1, 1.0f);
  }
  Accessories::Feet(k, 45, 4.5f, 2.6f, mbody);
  // The front paws lie on layer 3, above both the body and its belly patch.
  k.Add(k.Ellipse(A + 8, 35, 2.6f, 3.2f, 0, true), mbody, 3, 1.5f);
  if (k.Pick("wings", 3) == 2) {
    Accessories::Wings(k, eWings::TYPE_FEATHER, 34, 6, 9, k.Material(Color::Hsv(45, 0.1f, 1.0f)));
  }
  Accessories::Face(k, A, hy + 0.5f, hw * 0.42f, pal, false);
  if (k.face.mouth == eMouth::TYPE_SMILE && k.rng.Chance(0.5f)) {
    k.face.mouth = eMouth::TYPE_CAT;
  }
  // A light muzzle always gets a nose. Any other pattern gets one half the time, and only then is
  // the chance drawn.
  if (pattern == 1 || k.rng.Chance(0.5f)) {
    // A small nose above the mouth.
    const float nx = k.face.center.x, ny = k.face.center.y + k.face.mouth_dy - 1.5f;
    // The nose is stored to be painted after the face, once this function has returned, so nx and
    // ny are captured by value. It is two pixels wide about the centre: with nx 24 it fills
    // columns 23 and 24.
    k.after_face.push_back([nx, ny](Canvas& c) {
      c.Set(static_cast<int>(nx) - 1, static_cast<int>(ny), Color::Hex(0x4A2A3A));
      c.Set(static_cast<int>(nx), static_cast<int>(ny), Color::Hex(0x4A2A3A));
    });
  }
}

void Critters::Drake(CreatureKit& k, const CreaturePalette& pal)
{
  // Build 0 is the sitting drake below, and 1 to 3 index the three plans, so count and table must
  // change together.
  const int build = k.PickPlan("build", 4);
  if (build > 0) {
    void (*const plans[])(CreatureKit&, const CreaturePalette&) = {
        CreaturePlans::FlyingDrake, CreaturePlans::LongNeckDrake, CreaturePlans::CoiledDrake};
    plans[build - 1](k, pal);
    return;
  }
  const int mbody = k.Material(pal.body);
  const int belly = k.Material(pal.belly);
  const int hornm = k.Material(pal.horn);
  const int wingm = k.Material(pal.accent);
  Accessories::Wings(k, k.rng.Chance(0.7f) ? eWings::TYPE_BAT : eWings::TYPE_TINY, 30, 6, k.rng.Range(9, 12), wingm);
  const float hw = k.rng.Range(12, 14), hh = k.rng.Range(10, 11.5f), hy = 19;
  Accessories::Horns(k, k.Pick("horns", 4), hy - hh + 2, hw * 0.45f, k.rng.Range(5, 8), hornm);
  if (k.Pick("fins", 2) == 1) {
    // The fins use the ear slots at the sides of the head, with the wing material inside and out
    // so that they match the wings.
    Accessories::Ears(k, eEars::TYPE_FIN, hy - 2, hw, wingm, wingm);
  }
  const Field head = k.Ellipse(A, hy, hw, hh);
  k.Add(head, mbody, 2, 4.0f);
  k.Decal(k.Ellipse(A, hy + hh * 0.55f, hw * 0.55f, hh * 0.4f), head, belly, 3);
  const Field body = k.Above(k.Ellipse(A, 36, 10, 9.5f), 45);
  k.Add(body, mbody, 0, 3.5f);
  k.Decal(k.Box(A, 38, 5, 8, 3), body, belly, 1);
  const int scales = k.Material(pal.belly.Shade(-0.7f));
  // The scale lines go on layer 2, over the belly plate on 1, and being wider than the plate they
  // run on a little onto the body.
  k.Decal(k.Box(A, 37, 6, 0.4f, 0), body, scales, 2);
  k.Decal(k.Box(A, 40.5f, 6, 0.4f, 0), body, scales, 2);
  Field tail = k.Capsule(A + 8, 41, A + 16, 38, 2.5f, 1.4f);
  // The triangle starts at x 39, before the tail's end at 40, so that the two overlap and join
  // into one outline.
  tail = CreatureKit::Union(tail, k.Triangle(A + 15, 35, A + 19, 37.5f, A + 16, 40, 0.3f));
  k.Add(tail, mbody, -1, 1.5f);
  Accessories::Feet(k, 45, 5, 2.6f, mbody);
  k.Add(k.Ellipse(A + 8.5f, 34, 2.4f, 3.0f, 0, true), mbody, 3, 1.5f);
  Accessories::Face(k, A, hy - 0.5f, hw * 0.42f, pal, false);
  // As with the bat, this comes after Face and draws its chance only for a smile, here at one
  // half.
  if (k.face.mouth == eMouth::TYPE_SMILE && k.rng.Chance(0.5f)) {
    k.face.mouth = eMouth::TYPE_FANG;
  }
}
