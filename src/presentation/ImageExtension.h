#pragma once
// Alpha fades and the ripple of an image: a copy of the picture that grows and fades out above
// it, then destroys itself. Main thread only; the TweenManager must exist.

#include "platform/tween/Tween.h"

class Image;

class ImageExtension
{
public:
  /// Alpha = `a`; the colour is kept.
  static void SetAlpha(Image* img, float a);
  /// Alpha = `from` at once, then fades to `to` over `time`.
  static Tween DoFadeFromTo(Image* img, float from, float to, float time);
  /// Leaves a ripple copy named "Spread" centred on the image (same sprite, material and colour,
  /// taking no touches) as the last child of the image's parent, or of the parent's parent when
  /// `parent`; it grows to `scale` and fades out over `del_time` (turning once when `rotate`)
  /// and is destroyed when the fade ends. The copy belongs to the scene, not to the caller.
  static void Spread(Image* img, float scale, float del_time, bool parent, bool rotate);
  /// The ripple for a picture standing on its bottom edge: named "SpreadXY", raised by half the
  /// image's height so that it grows from the picture's centre; normal material, no turn.
  static void SpreadPivot0(Image* img, float scale, float del_time, bool parent);
  /// Builds `count` ripple copies for `img` ahead (switched off, below the holder Spread and
  /// SpreadPivot0 use for the same `parent`), so that its first ripples build nothing while the
  /// game plays. Copies go with their holder.
  static void PrepareSpread(Image* img, bool parent, int count = 1);
};
