#pragma once
// Parses label markup into runs of plain text that share one size and colour.
// Tags: <size=N> … </size>, <color=#RRGGBB> or <color=#RRGGBBAA> … </color>, nested; a line
// break "\n" ends a line. Anything else that looks like a tag is shown as text, so a player's
// name with "<" in it never disappears.

#include "platform/core/Types.h"

#include <string>
#include <string_view>
#include <vector>

struct TextRun
{
  std::string_view text;  ///< a span of the parsed text: valid while that text is
  int size = 0;           ///< font size in layout units
  bool has_color = false; ///< false: the label's own colour
  Color color;
  bool line_break = false; ///< this run starts a new line
};

class Markup
{
public:
  /// Splits `text` into runs, which point into `text` (keep it alive while they are used). With
  /// `rich` false the whole text is one run per line.
  static void Parse(std::string_view text, int base_size, bool rich, std::vector<TextRun>& out);
};
