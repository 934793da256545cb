#pragma once
// The pieces the screens are built from: window panels, buttons, bars, icons, the dead line,
// the launcher, banners, the lock-on mark, the magic circles and the title logo.

#include "common/Canvas.h"

#include <string>
#include <vector>

class TextPainter;

class UiPainter
{
public:
  /// Names of the pieces under Image/UI (without the title logo, see Logo).
  static const std::vector<std::string>& Names();
  /// The piece called `name`; throws std::invalid_argument for an unknown name.
  static Canvas Paint(const std::string& name);
  /// The title "ソラノタマ" set in `font` over a cloud, with balls around it.
  static Canvas Logo(const TextPainter& font);
};
