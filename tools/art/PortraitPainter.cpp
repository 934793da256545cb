/*
 * Draws a girl from one row of colours and choices, either as a full figure or as a larger bust.
 * Girl adds shapes to a CreatureKit, where the layer number given to Add, rather than the order of
 * calls, settles what covers what, and then describes the face in k.face. Guide and Mini each make
 * a fresh kit, pass it through Girl and enlarge the rendered picture by a whole factor, which
 * keeps the pixels as hard squares.
 */
#include "art/PortraitPainter.h"

#include "art/Accessories.h"
#include "art/CreatureKit.h"

#include <cmath>

namespace {

// The middle of the 48-unit design space; horizontal positions are given relative to it.
constexpr float A = 24;

struct GirlStyle
{
  Color hair, eyes, dress, trim;
  int hair_type; // 0 twin tails, 1 bob, 2 side pony, 3 long, 4 short with a tuft
  int accessory; // 0 cloud clip, 1 ribbon, 2 cat ears, 3 star clip, 4 beret, 5 halo, 6 flower, 7 headphones
  eEye eye;
  eMouth mouth;
  bool wings;
};

const Color SKIN = Color::Hex(0xFFE2CF);

// Builds a girl in the 48-unit design space. `bust` shows head and shoulders only, larger.
void Girl(CreatureKit& k, const GirlStyle& g, bool bust)
{
  // Nearly everything below is placed from hy and hr, so the two views share one set of
  // proportions. The top of the head ends up at 6 in the bust and at 5.5 in the full figure.
  const float hy = bust ? 21.0f : 17.0f; // head centre
  const float hr = bust ? 15.0f : 11.5f; // head radius
  const int hair = k.Material(g.hair);
  const int hair_dark = k.Material(g.hair.Shade(-0.7f));
  const int skin = k.Material(SKIN);
  const int dress = k.Material(g.dress);
  const int trim = k.Material(g.trim);

  // Hair behind the head, and the tails or long hair.
  k.Add(k.Ellipse(A, hy - 1, hr + 1.5f, hr + 1.0f), hair, -3, 3.0f);
  if (g.hair_type == 0) {
    k.Add(k.Capsule(A + hr + 0.5f, hy - 3, A + hr + 2.5f, hy + hr + 6, 3.6f, 2.2f, true), hair, -4, 2.0f);
  } else if (g.hair_type == 2) {
    k.Add(k.Capsule(A + hr + 1, hy - 4, A + hr + 4, hy + hr + 4, 3.8f, 2.0f), hair, -4, 2.0f);
  } else if (g.hair_type == 3) {
    k.Add(k.Box(A, hy + hr * 0.6f, hr + 1.2f, hr * 0.9f, 3), hair, -4, 2.5f);
  }
  // Body: a dress with a white collar, arms at the sides.
  const float neck = hy + hr - 1;
  if (bust) {
    const Field shoulders = k.Ellipse(A, neck + 12, 15, 10);
    k.Add(shoulders, dress, 0, 3.0f);
    // The decal takes the shoulders as its base and recolours them, so the collar follows their
    // shape and shading.
    k.Decal(k.Ellipse(A, neck + 1.5f, 6, 3.5f), shoulders, trim, 1);
  } else {
    const Field body = k.Triangle(A - 6, neck, A + 6, neck, A, neck + 30, 0);
    const Field skirt = k.Above(k.Triangle(A - 12.5f, neck + 19, A + 12.5f, neck + 19, A, neck - 4, 2.0f), neck + 18);
    k.Add(CreatureKit::Union(k.Above(body, neck + 10), skirt), dress, 0, 3.0f);
    k.Decal(k.Box(A, neck + 17.3f, 14, 0.8f, 0), skirt, trim, 1);
    k.Add(k.Ellipse(A, neck + 1.8f, 5.5f, 2.4f), trim, 1, 1.0f);
    k.Add(k.Capsule(A + 6.5f, neck + 3, A + 9.5f, neck + 11, 1.7f, 1.5f, true), skin, 2, 1.0f);
    k.Add(k.Capsule(A + 3.2f, neck + 19, A + 3.4f, neck + 24.5f, 1.6f, 1.4f, true), skin, -1, 1.0f);
    k.Add(k.Ellipse(A + 3.6f, neck + 25.5f, 2.4f, 1.4f, 0, true), trim, 0, 1.0f);
  }
  // A ribbon at the collar.
  const float by = neck + (bust ? 3.5f : 2.6f);
  // The collar beneath is drawn in the trim colour, so a bow in a pale trim would be lost on it;
  // such trims are swapped for pink, and the knot below for a deeper pink.
  const int bow = k.Material(g.trim.Shade(-0.2f).Luma() > 0.8f ? Color::Hex(0xFF6F8F) : g.trim);
  // Without an outline the small bow keeps its colour; a dark edge would swallow shapes only a few
  // pixels wide.
  k.Add(k.Ellipse(A + 2.3f, by, 2.3f, 1.7f, 15, true), bow, 2, 0.8f).outline = false;
  k.Add(k.Circle(A, by, 1.1f), k.Material(g.trim.Luma() > 0.8f ? Color::Hex(0xE84A6A) : g.trim.Shade(-0.8f)), 3, 0)
      .outline = false;
  if (g.wings) {
    // Layer -6 places the wings behind even the tails and the long hair.
    Accessories::Wings(k, eWings::TYPE_FEATHER, neck + (bust ? 8.0f : 5.0f), bust ? 9.0f : 4.0f, bust ? 10.0f : 12.0f,
                       k.Material(Color::Hex(0xFFFFFF)), -6);
  }
  // The face and the fringe over it.
  const Field head = k.Ellipse(A, hy, hr, hr * 0.95f);
  k.Add(head, skin, 2, 3.5f);
  Field fringe = k.Above(k.Ellipse(A, hy - 2.5f, hr + 1.2f, hr * 0.85f), hy - hr * 0.1f);
  for (int i = -2; i <= 2; ++i) {
    // Cuts five notches that leave pointed strands. With hr = 15 they are 6.3 apart and 5.7 wide,
    // so at their widest height just 0.6 of hair remains between two of them. Minus needs the
    // previous result, hence the reassignment.
    fringe = CreatureKit::Minus(fringe, k.Ellipse(A + i * hr * 0.42f, hy + hr * 0.05f, hr * 0.19f, hr * 0.32f));
  }
  k.Add(fringe, hair, 3, 3.0f);
  // A lock beside the face on the fringe's layer, which covers the edge between skin and back
  // hair.
  k.Add(k.Capsule(A + hr * 0.93f, hy - hr * 0.3f, A + hr * 0.88f, hy + hr * 0.55f, hr * 0.2f, hr * 0.12f, true), hair,
        3, 1.5f);
  if (g.hair_type == 1) {
    k.Add(k.Ellipse(A + hr * 0.9f, hy + hr * 0.45f, hr * 0.28f, hr * 0.42f, 0, true), hair, 3, 2.0f);
  } else if (g.hair_type == 4) {
    // The one use of the darker hair material; layer 4 sets the tuft in front of the fringe.
    k.Add(k.Capsule(A + 1, hy - hr - 0.5f, A + 3.5f, hy - hr - 4, 0.9f, 0.5f), hair_dark, 4, 0);
  }
  // The accessory.
  const float top = hy - hr;
  switch (g.accessory) {
  case 0: { // a cloud clip
    const int cloud = k.Material(Color::Hex(0xFFFFFF));
    const float cx = A + hr * 0.62f, cy = top + hr * 0.3f;
    // Joined into a single shape before being added, so the three puffs are shaded as one cloud.
    k.Add(CreatureKit::Union(
              CreatureKit::Union(k.Circle(cx - 1.6f, cy + 0.5f, 1.7f), k.Circle(cx + 0.4f, cy - 0.5f, 2.1f)),
              k.Circle(cx + 2.2f, cy + 0.6f, 1.5f)),
          cloud, 5, 1.0f);
    break;
  }
  case 1: { // a big ribbon
    // Same rule as for the collar bow: a pale trim becomes pink. The beret falls back to a darker
    // dress colour and the headphones to a slate blue.
    const int ribbon = k.Material(g.trim.Luma() > 0.8f ? Color::Hex(0xFF6F8F) : g.trim);
    const float rx = A, ry = top - 0.5f;
    k.Add(k.Triangle(rx, ry, rx + 5.5f, ry - 3.5f, rx + 5.5f, ry + 3, 0.8f, true), ribbon, 5, 1.5f);
    k.Add(k.Circle(rx, ry, 1.5f), ribbon, 6, 0.5f);
    break;
  }
  case 2: // cat ears
    Accessories::Ears(k, eEars::TYPE_CAT, top + 2.5f, hr, hair, k.Material(Color::Hex(0xFFB8C8)));
    break;
  case 3: { // a star clip
    const int star = k.Material(Color::Hex(0xFFD84A), true);
    k.Add(k.Star(A + hr * 0.6f, top + hr * 0.3f, 5, 2.8f, 1.3f), star, 5, 1.0f);
    break;
  }
  case 4: { // a beret
    const int beret = k.Material(g.trim.Luma() > 0.8f ? g.dress.Shade(-0.5f) : g.trim);
    k.Add(k.Ellipse(A + 1.5f, top + 1.5f, hr * 0.95f, hr * 0.38f, -8), beret, 5, 2.0f);
    k.Add(k.Capsule(A + 2, top - 2, A + 2.5f, top - 3.5f, 0.8f, 0.6f), beret, 5, 0);
    break;
  }
  case 5: // a halo
    Accessories::Topper(k, 5, top + 1.5f, CreaturePalette{});
    break;
  case 6: { // a flower
    const int petal = k.Material(Color::Hex(0xFFB0D0));
    const int middle = k.Material(Color::Hex(0xFFE066));
    const float fx = A - hr * 0.62f, fy = top + hr * 0.3f;
    for (int i = 0; i < 5; ++i) {
      // 1.2566 is a fifth of a full turn in radians. Neighbouring petal centres lie about 2.1
      // apart with a radius of 1.4, so the petals overlap into a closed ring around the middle.
      const float an = i * 1.2566f;
      k.Add(k.Circle(fx + std::cos(an) * 1.8f, fy + std::sin(an) * 1.8f, 1.4f), petal, 5, 0.5f);
    }
    k.Add(k.Circle(fx, fy, 1.0f), middle, 6, 0).outline = false;
    break;
  }
  // Takes accessory 7 and also any number without a case of its own.
  default: { // headphones
    const int phones = k.Material(g.trim.Luma() > 0.8f ? Color::Hex(0x5A6A9A) : g.trim, true);
    // The difference of two circles leaves a band 1.4 units thick just outside the head. It lies
    // above the fringe (3) and below the ear pieces (5).
    k.Add(CreatureKit::Minus(k.Circle(A, hy - 1, hr + 2.4f), k.Circle(A, hy - 1, hr + 1.0f)), phones, 4, 1.0f);
    k.Add(k.Below(k.Box(A, hy + 3, hr + 2, 4, 1.5f), hy + 1), phones, -2, 0);
    k.Add(k.Box(A + hr + 0.8f, hy + 1, 2.2f, 3.8f, 1.5f, 0, true), phones, 5, 1.5f);
    break;
  }
  }
  // Big bright eyes.
  PixelFaceStyle& f = k.face;
  // The vertical position is cut to a whole pixel, so the eye rows fall the same way whatever the
  // scale.
  f.center = {k.Point(A, 0).x, std::floor(k.Py(hy + hr * 0.22f))};
  f.eye = g.eye;
  f.iris = g.eyes;
  const float s = k.u;
  // PixelFace expects sizes in pixels, so design sizes are multiplied by s. The lower limits keep
  // the eyes readable in small pictures.
  f.eye_w = std::max(1.5f, 2.4f * s * (bust ? 1.1f : 1.0f));
  f.eye_h = std::max(2.0f, 3.3f * s * (bust ? 1.1f : 1.0f));
  if (g.eye == eEye::TYPE_HAPPY || g.eye == eEye::TYPE_SLEEPY) {
    // Closed eyes are thin arcs, which would look too tall and wide at the size of open ones.
    f.eye_w = std::max(1.5f, 2.0f * s), f.eye_h = std::max(1.5f, 1.8f * s);
  }
  // Rounded to half pixels, 6.3 becoming 6.5, so that with an axis on a pixel edge or centre each
  // eye also sits on one and is cut evenly on both sides.
  f.eye_dx = std::round(k.Px(hr * 0.43f) * 2) / 2;
  f.mouth = g.mouth;
  f.mouth_w = std::max(1.0f, std::round(1.4f * s * 2) / 2);
  // Measured from the final eye height, so it must follow the closed-eye adjustment. At s = 1.5 a
  // full-figure open eye is 4.95 high, and 4.95 + 3.6 rounds to 9 pixels.
  f.mouth_dy = std::round(f.eye_h + std::max(2.0f, 2.4f * s));
  f.blush = true;
  f.blush_color = Color::Hex(0xFF8FA8);
}

const GirlStyle GUIDE = {Color::Hex(0x8FD3FF),
                         Color::Hex(0x7A5CE0),
                         Color::Hex(0x5FA8F0),
                         Color::Hex(0xFFFFFF),
                         0,
                         0,
                         eEye::TYPE_SPARKLE,
                         eMouth::TYPE_SMILE,
                         true};

// The first entry copies GUIDE while the constants are being set up, so GUIDE has to stay defined
// above this table.
const GirlStyle FRIENDS[PortraitPainter::MINI_COUNT] = {
    GUIDE,
    {Color::Hex(0xFFB3D1), Color::Hex(0xE0527A), Color::Hex(0xFF8FB8), Color::Hex(0xFFFFFF), 1, 1, eEye::TYPE_IRIS,
     eMouth::TYPE_OPEN, false},
    {Color::Hex(0xFFE08A), Color::Hex(0x3FA86A), Color::Hex(0x8AD8A0), Color::Hex(0xFFFFFF), 2, 3, eEye::TYPE_HAPPY,
     eMouth::TYPE_OPEN, false},
    {Color::Hex(0x6A5AA8), Color::Hex(0xFFB84A), Color::Hex(0x3A4A8A), Color::Hex(0xFFD84A), 3, 2, eEye::TYPE_SLIT,
     eMouth::TYPE_CAT, false},
    {Color::Hex(0xF2F4FF), Color::Hex(0x5AA8E8), Color::Hex(0xA8C8FF), Color::Hex(0xFFFFFF), 3, 5, eEye::TYPE_SPARKLE,
     eMouth::TYPE_SMILE, true},
    {Color::Hex(0xE8845A), Color::Hex(0x4A8AE0), Color::Hex(0xFFC05A), Color::Hex(0xE8455A), 4, 4, eEye::TYPE_IRIS,
     eMouth::TYPE_GRIN, false},
    {Color::Hex(0x5AC8B8), Color::Hex(0xE05A8A), Color::Hex(0xB88AE8), Color::Hex(0xFFFFFF), 1, 6, eEye::TYPE_IRIS,
     eMouth::TYPE_SMILE, false},
    {Color::Hex(0x3A3A5A), Color::Hex(0xE84A5A), Color::Hex(0x5A5A8A), Color::Hex(0xFF6F8F), 0, 7, eEye::TYPE_IRIS,
     eMouth::TYPE_FANG, false},
    {Color::Hex(0xFF9A5A), Color::Hex(0x8A5AE0), Color::Hex(0xFFE27A), Color::Hex(0xFFFFFF), 2, 0, eEye::TYPE_SPARKLE,
     eMouth::TYPE_O, false},
    {Color::Hex(0xC8A8FF), Color::Hex(0x3AB8C8), Color::Hex(0x7ADCE8), Color::Hex(0xFFFFFF), 4, 1, eEye::TYPE_HAPPY,
     eMouth::TYPE_SMILE, true},
    {Color::Hex(0x9AE07A), Color::Hex(0xE0843A), Color::Hex(0xFF9AB8), Color::Hex(0xFFFFFF), 0, 3, eEye::TYPE_IRIS,
     eMouth::TYPE_OPEN, false},
};

} // namespace

Canvas PortraitPainter::Guide()
{
  CreatureKit k(72, Rng::Hash("guide"));
  Girl(k, GUIDE, false);
  // A kit of size 72 tripled gives a picture 216 pixels wide.
  return k.Render().ScaledNearest(3);
}

Canvas PortraitPainter::Mini(int i)
{
  // Half size, because the result is doubled below; MINI_SIZE should stay even or a pixel is lost.
  CreatureKit k(MINI_SIZE / 2, Rng::Hash("friend") + static_cast<uint64_t>(i));
  // Styles repeat after MINI_COUNT while the seed keeps following i. A negative i would index
  // before the table, so callers pass 0 or more.
  Girl(k, FRIENDS[i % MINI_COUNT], true);
  return k.Render().ScaledNearest(2);
}
