#pragma once
// The enabled and selected looks of buttons, and a press pulse. Only the button's direct children
// are painted: a button's icon and label sit right below it, deeper objects keep their own look.
// Main thread only.

class Button;

class ButtonExtension
{
public:
  /// The button takes presses only when `enable`; its direct child images and labels get alpha 1
  /// (enabled) or 0.5 (disabled), colours kept. The button's own image is left as it is.
  static void SetEnable(Button* button, bool enable);
  /// Grey level g = 1 when `enable`, else `alpha`: the button's own image and its direct child
  /// images become (g, g, g) opaque, its direct child labels keep their colour, opaque.
  /// Whether the button takes presses is not changed.
  static void SetColor(Button* button, bool enable, float alpha);
  /// Scale (1, 1), up to `scale` in 0.1 s and back in 0.1 s, then exactly (1, 1).
  static void Push(Button* button, float scale);
};
