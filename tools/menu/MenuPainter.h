#pragma once
// The pieces of the option, help and online ranking windows and of the first-run tutorial: the
// page arrows, the tutorial's pointing arrow, the speech bubble, the volume slider, the check box,
// the tab plate, the loading ring and the small icons of the option window's buttons.

#include "common/Canvas.h"

#include <string>
#include <vector>

class MenuPainter
{
public:
  /// Names of the pieces under Image/Menu.
  static const std::vector<std::string>& Names();
  /// The piece called `name`; throws std::invalid_argument for an unknown name.
  static Canvas Paint(const std::string& name);
};
