/*
 * Builds the shared body parts of a creature from simple shapes and hands them to the kit, the
 * object through which these functions pass their results. Solid parts go in with k.Add, with a
 * material and a layer number, while glows, sparkles and glints are queued in k.after_face as
 * callbacks that work on painted pixels. Positions arrive in design units with y growing
 * downwards, and k.axis / k.u turns the middle column from pixels into those units. Random choices
 * come from the kit too, so adding, dropping or reordering a draw changes what later draws give.
 */
#include "art/Accessories.h"

#include <cmath>

// Shapes are placed right of the axis, and their last argument `true` gives the mirrored twin.
// Widths scale with `hw` while heights are fixed: with hw 10 a cat ear runs from 2.5 to 9.5 units
// off the middle, its tip at 7.5 and 6 units above `top`. Its base lies 3 to 4 units below `top`,
// sunk into the head.
void Accessories::Ears(CreatureKit& k, eEars type, float top, float hw, int mat, int inner)
{
  const float a = k.axis / k.u;
  switch (type) {
  case eEars::TYPE_NONE: break;
  case eEars::TYPE_CAT: {
    const float x0 = a + hw * 0.25f, x1 = a + hw * 0.95f, tip_x = a + hw * 0.75f;
    k.Add(k.Triangle(x0, top + 3, x1, top + 4, tip_x, top - 6, 1.2f, true), mat, -1, 2.5f);
    k.Add(k.Triangle(x0 + 1.6f, top + 3, x1 - 1.2f, top + 3.5f, tip_x - 0.3f, top - 3.2f, 0.3f, true), inner, -1, 0)
        .outline = false;
    break;
  }
  case eEars::TYPE_BUNNY: {
    const float x = a + hw * 0.42f;
    // Drawn once and shared by both capsules, so the inner ear leans with the outer one.
    const float lean = k.rng.Range(1.0f, 4.0f);
    k.Add(k.Capsule(x, top + 2, x + lean, top - 11, 2.6f, 2.2f, true), mat, -1, 2.5f);
    k.Add(k.Capsule(x, top + 1, x + lean, top - 9.5f, 1.1f, 1.0f, true), inner, -1, 0).outline = false;
    break;
  }
  case eEars::TYPE_ROUND:
    k.Add(k.Circle(a + hw * 0.72f, top + 1, 4.2f, true), mat, -1, 2.5f);
    k.Add(k.Circle(a + hw * 0.72f, top + 1.2f, 2.2f, true), inner, -1, 0).outline = false;
    break;
  case eEars::TYPE_FOX: {
    const float x0 = a + hw * 0.1f, x1 = a + hw * 1.0f, tip_x = a + hw * 0.85f;
    k.Add(k.Triangle(x0, top + 4, x1, top + 5, tip_x, top - 9, 1.0f, true), mat, -1, 2.5f);
    k.Add(k.Triangle(x0 + 2.2f, top + 4, x1 - 1.6f, top + 4.5f, tip_x - 0.6f, top - 5, 0.3f, true), inner, -1, 0)
        .outline = false;
    break;
  }
  case eEars::TYPE_FLOPPY: k.Add(k.Ellipse(a + hw * 0.95f, top + 7, 3.2f, 6.5f, -18, true), mat, 3, 2.0f); break;
  case eEars::TYPE_FIN:
    k.Add(k.Triangle(a + hw * 0.6f, top + 4, a + hw * 0.95f, top + 7, a + hw * 1.35f, top - 2, 0.8f, true), mat, -1,
          2.0f);
    break;
  default: break;
  }
}

void Accessories::Horns(CreatureKit& k, int style, float top, float spread, float length, int mat)
{
  const float a = k.axis / k.u;
  const float x = a + spread;
  switch (style) {
  case 0: // nubs
    k.Add(k.Capsule(x, top + 1, x + 0.6f, top - length * 0.45f, 2.0f, 1.4f, true), mat, -1, 1.5f);
    break;
  case 1: { // curved, outwards then up
    Field f = k.Capsule(x, top + 1, x + length * 0.45f, top - length * 0.45f, 2.0f, 1.5f, true);
    // The second capsule starts at the first one's end with the same radius, 1.5, so the bend has
    // no step. For length 8 the horn goes 3.6 out and 3.6 up, then back to 2.8 out at its full
    // height of 8.
    f = CreatureKit::Union(
        f, k.Capsule(x + length * 0.45f, top - length * 0.45f, x + length * 0.35f, top - length, 1.5f, 0.6f, true));
    k.Add(f, mat, -1, 1.5f);
    break;
  }
  case 2: // straight and pointed
    k.Add(k.Triangle(x - 1.8f, top + 1.5f, x + 1.8f, top + 1.5f, x + length * 0.3f, top - length, 0.4f, true), mat, -1,
          1.5f);
    break;
  // Also takes styles outside 0 to 3. The branch leaves the stem at half its length and ends at
  // 0.8 of it, below the tip.
  default: { // little antlers
    Field f = k.Capsule(x, top + 1, x + 1.5f, top - length, 1.2f, 0.9f, true);
    f = CreatureKit::Union(f,
                           k.Capsule(x + 0.9f, top - length * 0.5f, x + 3.8f, top - length * 0.8f, 0.9f, 0.7f, true));
    k.Add(f, mat, -1, 1.0f);
    break;
  }
  }
}

void Accessories::Wings(CreatureKit& k, eWings type, float y, float root, float span, int mat, int layer)
{
  const float a = k.axis / k.u;
  const float x = a + root;
  switch (type) {
  case eWings::TYPE_NONE: break;
  case eWings::TYPE_FEATHER: {
    // Three overlapping feathers fanned upwards.
    Field f = k.Ellipse(x + span * 0.45f, y - 2, span * 0.5f, 3.4f, -25, true);
    f = CreatureKit::Union(f, k.Ellipse(x + span * 0.42f, y + 1.5f, span * 0.45f, 2.8f, -5, true));
    f = CreatureKit::Union(f, k.Ellipse(x + span * 0.35f, y + 4.5f, span * 0.36f, 2.4f, 15, true));
    k.Add(f, mat, layer, 2.0f);
    break;
  }
  case eWings::TYPE_BAT: {
    // Two triangles sharing the edge from the root to (0.7 × span, y + 6) make up the skin of the
    // wing.
    Field f = k.Triangle(x, y - 3, x + span, y - 6, x + span * 0.7f, y + 6, 0.5f, true);
    f = CreatureKit::Union(f, k.Triangle(x, y - 3, x + span * 0.7f, y + 6, x, y + 5, 0.5f, true));
    // Scalloped trailing edge.
    f = CreatureKit::Minus(f, k.Circle(x + span * 0.55f, y + 8.2f, span * 0.2f, true));
    f = CreatureKit::Minus(f, k.Circle(x + span * 0.9f, y + 4.8f, span * 0.14f, true));
    // The arm along the leading edge is joined after the cuts, so the scallops can't bite into it
    // however large `span` gets.
    f = CreatureKit::Union(f, k.Capsule(x, y - 3, x + span, y - 6, 1.0f, 0.6f, true));
    k.Add(f, mat, layer, 1.5f);
    break;
  }
  case eWings::TYPE_BUG: {
    Field f = k.Ellipse(x + span * 0.45f, y - 3, span * 0.52f, span * 0.36f, -30, true);
    f = CreatureKit::Union(f, k.Ellipse(x + span * 0.32f, y + 3, span * 0.36f, span * 0.26f, 25, true));
    k.Add(f, mat, layer, 1.2f);
    break;
  }
  case eWings::TYPE_TINY:
    k.Add(k.Ellipse(x + span * 0.35f, y - 1, span * 0.42f, 2.6f, -35, true), mat, layer, 1.5f);
    break;
  default: break;
  }
}

void Accessories::Feet(CreatureKit& k, float ground, float dx, float r, int mat)
{
  const float a = k.axis / k.u;
  // The ellipse reaches 0.45 × r below `ground`, and Above cuts that off to give a flat sole: with
  // r 4 the centre is 2.2 units above the line and 1.8 units are removed.
  k.Add(k.Above(k.Ellipse(a + dx, ground - r * 0.55f, r * 1.2f, r, 0, true), ground), mat, 4, 1.5f);
}

// Materials are made inside the chosen case, so kind 0 or an unknown kind adds nothing to the kit
// and returns 0.
int Accessories::Topper(CreatureKit& k, int kind, float top, const CreaturePalette& pal)
{
  const float a = k.axis / k.u;
  switch (kind) {
  case 1: { // a sprout with two leaves
    const int stem = k.Material(Color::Hsv(110, 0.55f, 0.7f));
    const int leaf = k.Material(Color::Hsv(k.rng.Range(95, 135), 0.6f, 0.85f));
    k.Add(k.Capsule(a, top + 2, a + 0.5f, top - 3, 0.8f, 0.7f), stem, -1, 0);
    k.Add(k.Ellipse(a - 3.0f, top - 4, 3.2f, 1.8f, 25), leaf, -1, 1.2f);
    k.Add(k.Ellipse(a + 3.4f, top - 5, 3.4f, 1.9f, -30), leaf, -1, 1.2f);
    break;
  }
  case 2: { // an antenna with a shining ball
    const int stalk = k.Material(pal.body.Shade(-1.0f));
    const int ball = k.Material(pal.accent, true);
    k.Add(k.Capsule(a, top + 2, a + 1.5f, top - 5, 0.7f, 0.6f), stalk, -1, 0);
    k.Add(k.Circle(a + 1.5f, top - 6.5f, 2.3f), ball, -1, 1.5f);
    break;
  }
  case 3: { // a ribbon bow
    const int bow = k.Material(pal.accent);
    const float bx = a + 5, by = top + 1.5f;
    k.Add(k.Triangle(bx, by, bx - 5, by - 3.5f, bx - 5, by + 3.5f, 0.8f), bow, 5, 1.5f);
    k.Add(k.Triangle(bx, by, bx + 5, by - 3.5f, bx + 5, by + 3.5f, 0.8f), bow, 5, 1.5f);
    k.Add(k.Circle(bx, by, 1.6f), bow, 6, 0.8f);
    break;
  }
  case 4: // a little crown
    Crown(k, top + 1.5f, 5.0f, 5.5f, 3);
    break;
  case 5: { // a halo
    const int halo = k.Material(Color::Hex(0xFFF3A8), false, true);
    // Subtracting the smaller ellipse leaves a ring 2.5 units wide at the sides and 1.3 at top and
    // bottom, as if seen at a slant.
    k.Add(CreatureKit::Minus(k.Ellipse(a, top - 4, 7.5f, 2.4f), k.Ellipse(a, top - 4, 5.0f, 1.1f)), halo, 6, 1.0f)
        .shadow = false;
    break;
  }
  case 6: { // a tiny top hat
    const int hat = k.Material(Color::Hsv(k.rng.Range(220, 280), 0.35f, 0.35f));
    const int band = k.Material(pal.accent);
    k.Add(k.Box(a + 1.5f, top - 2.5f, 4.0f, 4.5f, 1.0f, 8), hat, 5, 1.5f);
    k.Add(k.Box(a + 0.8f, top + 1.8f, 7.0f, 1.3f, 1.0f, 8), hat, 5, 1.0f);
    // The band is wider than the hat (half width 5 against 4), so the second field limits it to
    // the hat's upright part. That field repeats the box added two steps earlier; change both
    // together.
    k.Decal(k.Box(a + 1.2f, top - 0.2f, 5, 1.0f, 0, 8), k.Box(a + 1.5f, top - 2.5f, 4.0f, 4.5f, 1.0f, 8), band, 6);
    break;
  }
  case 7: { // a flower
    const int petal = k.Material(Color::Hsv(k.rng.Range(300, 380), 0.45f, 1.0f));
    const int middle = k.Material(Color::Hex(0xFFD23F));
    const float fx = a - 5, fy = top + 1;
    for (int i = 0; i < 5; ++i) {
      // 1.2566 is a fifth of a full turn in radians. Neighbouring petal centres are about 2.6
      // units apart with a radius of 1.7, so the petals overlap.
      const float an = i * 1.2566f;
      k.Add(k.Circle(fx + std::cos(an) * 2.2f, fy + std::sin(an) * 2.2f, 1.7f), petal, 5, 0.8f);
    }
    k.Add(k.Circle(fx, fy, 1.3f), middle, 6, 0).outline = false;
    break;
  }
  default: return 0;
  }
  return kind;
}

void Accessories::Crown(CreatureKit& k, float top, float hw, float h, int points)
{
  const float a = k.axis / k.u;
  const int gold = k.Material(Color::Hex(0xFFC83D), true);
  const int gem = k.Material(Color::Hex(0xE8356B), true);
  Field band = k.Box(a, top - 1.0f, hw, 1.6f, 0.6f);
  Field f = band;
  for (int i = 0; i < points; ++i) {
    // The check for a single point avoids dividing by zero. With hw 5 and three points the spikes
    // stand at -4.1, 0 and +4.1 units from the axis, and the middle one is 1.2 units taller.
    const float t = points == 1 ? 0.5f : static_cast<float>(i) / (points - 1);
    const float x = a - hw + 0.9f + t * (hw * 2 - 1.8f);
    const float tip = top - h - (i == points / 2 ? 1.2f : 0.0f);
    f = CreatureKit::Union(f, k.Triangle(x - 1.9f, top - 1.5f, x + 1.9f, top - 1.5f, x, tip, 0.3f));
    f = CreatureKit::Union(f, k.Circle(x, tip, 0.9f));
  }
  k.Add(f, gold, 7, 1.2f);
  // The lower limit keeps the gem visible on small crowns: hw 5 would give 0.8, so 0.9 is used.
  k.Add(k.Circle(a, top - 1.0f, std::max(0.9f, hw * 0.16f)), gem, 8, 0.6f).outline = false;
}

void Accessories::Aura(CreatureKit& k, const Color& c, float cy, float r)
{
  // Converted to pixels now and captured by value, because the callback runs after this function
  // has returned.
  const float px = k.axis, py = k.Py(cy), pr = k.Px(r);
  k.after_face.push_back([px, py, pr, c](Canvas& canvas) {
    // Behind the figure only: the glow fills transparent pixels and never covers the creature.
    Canvas glow(canvas.Width(), canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) {
        // Measured from the pixel's centre, 0 in the middle and 1 at the radius. Up to a third the
        // strength is 2/3, from there to two thirds it is 1/3, and beyond that nothing is set, so
        // the visible glow ends at about two thirds of `r`.
        const float t = std::hypot(x + 0.5f - px, y + 0.5f - py) / pr;
        if (t < 1) {
          // Stepped rings keep the pixel-art look.
          const float level = std::floor((1 - t) * 3.0f) / 3.0f;
          if (level > 0) {
            glow.Set(x, y, c.WithAlpha(c.a * level));
          }
        }
      }
    }
    // The figure is drawn over the glow, and the result then replaces the canvas. Drawing the glow
    // onto the canvas instead would tint the creature.
    glow.Draw(canvas, 0, 0);
    canvas = glow;
  });
}

void Accessories::Sparkle(CreatureKit& k, float x, float y, const Color& c)
{
  const Vec2 at = k.Point(x, y);
  const int px = static_cast<int>(at.x), py = static_cast<int>(at.y);
  k.after_face.push_back([px, py, c](Canvas& canvas) {
    // The centre pixel decides for the whole sparkle, and a glow painted earlier counts as covered
    // too.
    if (canvas.Alpha(px, py) > 0) {
      return;
    }
    canvas.Set(px, py, c);
    canvas.Set(px - 1, py, c.WithAlpha(0.6f));
    canvas.Set(px + 1, py, c.WithAlpha(0.6f));
    canvas.Set(px, py - 1, c.WithAlpha(0.6f));
    canvas.Set(px, py + 1, c.WithAlpha(0.6f));
  });
}

void Accessories::Sparkles(CreatureKit& k, int count)
{
  // Fixed places in design units, used in this order, so a small `count` takes the first ones. The
  // 7 in the loop is the table's length and must follow it.
  static const float SPOTS[][2] = {{4, 6}, {44, 8}, {3, 30}, {45, 28}, {8, 44}, {41, 44}, {24, 2}};
  for (int i = 0; i < count && i < 7; ++i) {
    Sparkle(k, SPOTS[i][0], SPOTS[i][1], Color::Hex(0xFFF4C0));
  }
}

void Accessories::Face(CreatureKit& k, float cx, float cy, float spread, const CreaturePalette& pal, bool cyclops,
                       bool mouth)
{
  PixelFaceStyle& f = k.face;
  // A kit scale above 1.2 is taken as a boss, which opens up extra eye, mouth and brow choices.
  const float boss = k.u > 1.2f ? 1.0f : 0.0f;
  // The picked index is cast straight to eEye, so the weights must stay in the enum's order. A
  // weight of 0 rules its entry out.
  const int eye =
      k.PickWeighted("eye", {3.0f, 3.0f, 1.0f, 1.2f, 0.8f, 0.8f, 0.6f + boss, cyclops ? 0.5f : 0.0f, boss * 2.0f});
  f.eye = static_cast<eEye>(eye);
  // Sizes in pixels: the face stays crisp, so the features grow more slowly than the body.
  const float s = 1.0f + (k.u - 1.0f) * 0.75f;
  switch (f.eye) {
  case eEye::TYPE_DOT: f.eye_w = k.rng.Range(1.0f, 1.5f) * s, f.eye_h = k.rng.Range(1.6f, 2.2f) * s; break;
  case eEye::TYPE_IRIS:
  case eEye::TYPE_SPARKLE: f.eye_w = k.rng.Range(2.0f, 2.5f) * s, f.eye_h = k.rng.Range(2.7f, 3.2f) * s; break;
  case eEye::TYPE_GOOGLY: f.eye_w = 1.7f * s, f.eye_h = 2.1f * s; break;
  case eEye::TYPE_HAPPY:
  case eEye::TYPE_SLEEPY: f.eye_w = 1.8f * s, f.eye_h = 1.8f * s; break;
  case eEye::TYPE_SLIT: f.eye_w = 2.0f * s, f.eye_h = 2.8f * s; break;
  case eEye::TYPE_ANGRY: f.eye_w = 2.2f * s, f.eye_h = 2.8f * s; break;
  case eEye::TYPE_CYCLOPS: f.eye_w = 4.2f * s, f.eye_h = 4.4f * s; break;
  default: break;
  }
  f.center = {k.Point(cx, cy).x, std::floor(k.Point(cx, cy).y)};
  // Rounded to half pixels: 5.3 becomes 5.5.
  f.eye_dx = std::round(k.Px(spread) * k.stretch_x * 2.0f) / 2.0f;
  f.iris = pal.iris;
  f.blush_color = pal.blush;
  f.blush = k.rng.Chance(0.6f);
  f.brows = boss > 0 && f.eye != eEye::TYPE_ANGRY && k.rng.Chance(0.4f);
  if (mouth) {
    // Adding 1 skips value 0, so the eight weights stand for values 1 to 8.
    f.mouth = static_cast<eMouth>(
        1 + k.PickWeighted("mouth", {3.0f, 2.0f, 2.0f, 1.5f + boss, 1.0f, 0.7f + boss, 1.0f, 0.5f}));
    f.mouth_w = std::round(k.rng.Range(1.5f, 2.8f) * s * 2.0f) / 2.0f;
    f.mouth_dy = std::round(f.eye_h + k.rng.Range(1.6f, 2.8f) * s);
    // The large single eye gets a fixed gap instead of the random one: at s 1, 4.4 + 2.5 rounds to
    // 7 pixels.
    if (f.eye == eEye::TYPE_CYCLOPS) {
      f.mouth_dy = std::round(f.eye_h + 2.5f * s);
    }
  } else {
    f.mouth = eMouth::TYPE_NONE;
  }
}

int Accessories::RandomTopper(CreatureKit& k)
{
  // The position in the list is the kind Topper expects, so the eight weights must match
  // TOPPER_COUNT. They add up to 10.6, which makes no topper about 47 % likely and a crown about 3
  // %.
  return k.PickWeighted("top", {5.0f, 1.0f, 1.0f, 1.0f, 0.3f, 0.6f, 0.7f, 1.0f});
}

void Accessories::Glint(CreatureKit& k, float x, float y, float size)
{
  const Vec2 at = k.Point(x, y);
  const float px = at.x, py = at.y, s = std::max(1.0f, k.Px(size));
  k.after_face.push_back([px, py, s](Canvas& c) {
    // A short slanted pane and a dot, the way a shiny sweet catches the light.
    const Color white = Color::Hex(0xFFFFFF, 0.9f);
    // The pane climbs two pixels for each step to the right. With s 2 it has four pixels, and the
    // dot sits 3 right of and 5 above the start.
    for (int i = 0; i < static_cast<int>(s * 2); ++i) {
      const int x0 = static_cast<int>(px) + i / 2, y0 = static_cast<int>(py) - i;
      // Solid pixels alone take the shine, so it never spills past the figure or onto a
      // half-transparent edge.
      if (c.Alpha(x0, y0) > 0.99f) {
        c.Blend(x0, y0, white);
      }
    }
    const int dx = static_cast<int>(px + s + 1), dy = static_cast<int>(py - s * 2 - 1);
    if (c.Alpha(dx, dy) > 0.99f) {
      c.Blend(dx, dy, white);
    }
  });
}
