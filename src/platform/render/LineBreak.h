#pragma once
// Where a wrapped line may end. Japanese has no spaces between words, so a line may end between
// almost any two characters, but not before closing brackets and punctuation, small kana or the
// long vowel mark (a line never starts with "。" or "ょ"), and not after an opening bracket (a line
// never ends with "「"). Words of Latin letters and digits ("HP", "10F", an English sentence) break
// only at spaces, and the spaces at a break are dropped. One table holds every rule; Text wraps
// its labels with it.

#include "platform/render/Markup.h"

#include <cstdint>
#include <string_view>
#include <vector>

/// How wide a piece of a run is, in the units of the line's width.
class LineMeasure
{
public:
  virtual ~LineMeasure() = default;
  /// The width of `text`, a piece of `run`.
  virtual float Width(const TextRun& run, std::string_view text) const = 0;
  /// How many bytes of `text` (whole characters), a piece of `run`, fit in `room`.
  virtual size_t Fit(const TextRun& run, std::string_view text, float room) const = 0;
};

class LineBreak
{
public:
  /// Whether `cp` may begin a line (closing brackets and punctuation, small kana and the long
  /// vowel mark may not).
  static bool CanStartLine(uint32_t cp);
  /// Whether `cp` may end a line (opening brackets may not).
  static bool CanEndLine(uint32_t cp);
  /// Whether a line may break between `before` and `after`.
  static bool CanBreakBetween(uint32_t before, uint32_t after);

  /// Breaks `runs` (Markup's) into lines no wider than `max_width`: each line takes as much as
  /// fits, then steps back to the last place the rules allow a break (or breaks where it must,
  /// when the whole line has none). A run that starts a new line has `line_break` set; the line
  /// breaks already in `runs` stay. Writes the runs of the lines to `out` (cleared first); they
  /// point into the same text as `runs`.
  static void Wrap(const std::vector<TextRun>& runs, float max_width, const LineMeasure& measure,
                   std::vector<TextRun>& out);
};
