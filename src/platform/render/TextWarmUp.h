#pragma once
// Glyphs drawn into the atlas ahead of the labels that will show them: the texts of windows and
// banners a run opens, and the digits of the numbers play shows, at the pixel sizes they are
// drawn at. What the screens declare they will show (engine/TextAhead) is queued here; Step,
// once a frame, draws a bounded share of the queue in frames that are otherwise quiet, so that
// a window's first frame on screen finds every glyph it needs and draws none. It also makes the
// glyph atlas's pages ahead, one in such a frame. TextAhead steps it in the frames the game
// calls spare (the title's) only. Main thread only.

#include "platform/render/GlyphAtlas.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class TextWarmUp
{
public:
  /// The work Step does in one frame, in glyphs of up to BASE_PIXELS pixels (a larger glyph counts
  /// by its area): about a third of a millisecond on this machine.
  static constexpr int FRAME_BUDGET = 10;
  /// Frames in a row whose labels drew no new glyph, and that made no texture, before Step
  /// works.
  static constexpr int QUIET_FRAMES = 3;
  /// The glyph size one unit of FRAME_BUDGET stands for.
  static constexpr int BASE_PIXELS = 64;
  /// Rows of the atlas's pages ahead kept for the glyphs play meets unforeseen (half a page): drawing
  /// ahead stops, and forgets its queue, rather than take them.
  static constexpr int ROWS_KEPT = GlyphAtlas::PAGE_SIDE / 2;

  /// Queues every character of `text` in `font` ("bold" or "regular") at `pixel_size`, drawn once
  /// however often it is queued. Copies what it needs; may allocate (call it before play, where
  /// the fonts are prepared ahead).
  static void Add(std::string_view font, int pixel_size, std::string_view text);
  /// Once a frame, before drawing: after QUIET_FRAMES quiet frames (no new glyph, no texture made), makes
  /// one of the atlas's pages ahead if one is due, else sorts what was queued since the last
  /// sort (a frame's work of its own), else draws queued glyphs worth up to `budget`
  /// (at least one) while the atlas keeps ROWS_KEPT rows free. Returns how many glyphs it drew.
  static int Step(int budget = FRAME_BUDGET);
  /// Glyphs queued and not yet drawn, each counted once.
  static size_t GetQueuedCount();
  /// Forgets the queue (the fonts are closed, or a test starts anew).
  static void Clear();
};
