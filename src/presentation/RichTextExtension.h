#pragma once
// Motions of rich text labels: the floating numbers (rise, pop, fade, then back to the object
// pool), the flattening and hopping variants, and the ripple copy of a label. The floating
// operations take a pooled label and return it to the pool themselves when their fade ends; their
// tweens are bound to the label's current life, so a label handed out again is never touched by
// the motions of its previous life. Main thread only; the TweenManager must exist.

#include "platform/core/Types.h"

#include <string_view>

class Text;

class RichTextExtension
{
public:
  /// The text becomes `before` followed by `val` in decimal; the font size becomes `font_size`
  /// unless it is 0.
  static void SetText(Text* txt, int val, int font_size, std::string_view before);
  /// Floating number: opaque, gradient `color` at three corners and white at the bottom right;
  /// rises `move` world units over `delete_time` + 0.3 s; pops to `scale` and back in 0.2 s;
  /// after `delete_time` fades out over 0.3 s and goes back to the pool.
  static void MoveUp(Text* txt, Color color, int font_size, float move, float scale, float delete_time);
  /// Floating text in plain `color` that rises and then stretches flat (x scale 3, y scale 0).
  static void ScaleUpY(Text* txt, Color color, int font_size, float move);
  /// Floating text in plain `color` that hops once to a random side and shrinks from scale 2.
  /// `move` is not used.
  static void MoveJump(Text* txt, Color color, int font_size, float move);
  /// Leaves a copy of the label (text, font, colour) as its last sibling that grows to `scale`
  /// over `del_time`, fades out from `delay_time` on and is destroyed `del_time` after the call.
  static void Spread(Text* txt, float scale, float delay_time, float del_time);
  /// Builds one copy for Spread of `txt` ahead (switched off, beside the label), so that the first
  /// echo builds nothing while the game plays.
  static void PrepareSpread(Text* txt);
};
