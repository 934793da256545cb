/*
 * Derives a creature's whole palette from one hue and a tone. The tone fixes the saturation and
 * brightness of the body, and the other colours follow from the hue or that saturation. Hues are
 * not wrapped here: a sum such as 350 + 210 goes to Color::Hsv as 560.
 */
#include "art/CreaturePalette.h"

#include <cmath>

float CreaturePalette::RandomHue(Rng& rng)
{
  static const float HUES[] = {350, 5, 20, 35, 48, 60, 85, 120, 150, 170, 190, 205, 220, 240, 262, 280, 300, 325};
  // The bound 17 belongs to the 18 entries above and must change with them. The spread of 8 leaves
  // gaps: nothing falls between 93 and 112.
  return HUES[rng.Int(0, 17)] + rng.Range(-8, 8);
}

CreaturePalette CreaturePalette::Make(Rng& rng, float hue, bool pale)
{
  return Make(rng, hue, pale ? eTone::TYPE_PALE : eTone::TYPE_FREE);
}

CreaturePalette CreaturePalette::Make(Rng& rng, float hue, eTone tone)
{
  CreaturePalette p;
  const bool pale = tone == eTone::TYPE_PALE;
  float s = pale ? rng.Range(0.06f, 0.28f) : rng.Range(0.42f, 0.72f);
  float v = pale ? rng.Range(0.93f, 1.0f) : rng.Range(0.80f, 0.95f);
  // Yellows and greens look muddy when dark: keep them bright.
  if (tone == eTone::TYPE_FREE && hue > 40 && hue < 160) {
    v = std::max(v, 0.9f);
  }
  if (tone == eTone::TYPE_DARK) {
    // These tones replace the first pair of draws but do not undo them, so removing the earlier
    // draws would change every later colour.
    s = rng.Range(0.35f, 0.6f), v = rng.Range(0.36f, 0.5f);
  } else if (tone == eTone::TYPE_VIVID) {
    s = rng.Range(0.78f, 0.92f), v = rng.Range(0.88f, 0.98f);
  } else if (tone == eTone::TYPE_EARTH) {
    s = rng.Range(0.45f, 0.65f), v = rng.Range(0.6f, 0.78f);
  } else if (tone == eTone::TYPE_GREY) {
    s = rng.Range(0.05f, 0.14f), v = rng.Range(0.66f, 0.8f);
  }
  p.body = Color::Hsv(hue, s, v);
  // The belly stays faint: s = 0.6 gives 0.21, and s = 0.72 would give 0.25 but is held at 0.22.
  p.belly = Color::Hsv(hue + 15, std::min(0.22f, s * 0.35f), 0.99f);
  if (rng.Chance(0.3f)) {
    p.belly = Color::Hsv(45, 0.18f, 1.0f); // cream
  }
  static const float OFFSETS[] = {150, 180, 210, 35, -35, 120, -120};
  // The accent lies roughly opposite the body hue, 35 degrees beside it or 120 away, give or take
  // 10.
  const float ah = hue + OFFSETS[rng.Int(0, 6)] + rng.Range(-10, 10);
  p.accent = Color::Hsv(ah, rng.Range(0.55f, 0.8f), rng.Range(0.85f, 0.98f));
  p.horn = rng.Chance(0.6f) ? Color::Hsv(42, rng.Range(0.15f, 0.3f), 0.97f) : Color::Hsv(ah, 0.45f, 0.7f);
  p.iris = Color::Hsv(hue + rng.Range(150, 210), 0.65f, 0.8f);
  p.blush = Color::Hsv(rng.Range(335, 360), 0.55f, 1.0f);
  return p;
}
