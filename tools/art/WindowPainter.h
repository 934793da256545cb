#pragma once
// The pieces of the end-of-run windows: the floor ribbon, the best-list frame and its medal-free
// row plates, the photo frame of the defeat screenshot, the EXP gauge, the button icons (video,
// retry, boards), the name field and the two cheering characters of the result screen.

#include "common/Canvas.h"

#include <string>
#include <vector>

class WindowPainter
{
public:
  /// Names of the pieces under Image/Window.
  static const std::vector<std::string>& Names();
  /// The piece called `name`; throws std::invalid_argument for an unknown name.
  static Canvas Paint(const std::string& name);
};
