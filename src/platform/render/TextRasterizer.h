#pragma once
// Text in the game's fonts (through FontBackend), white so that labels tint and fade it when
// drawing, in two forms:
// - glyph by glyph (Layout): every glyph of a font size is drawn once into an atlas page and a
//   run of text becomes a list of rectangles of those pages, placed where the font engine puts
//   each glyph in a line, so a new text of known glyphs costs no drawing and no allocation;
// - whole runs (Acquire): one shared, reference-counted texture per text, kept a while unused.
// Measuring and fitting use the glyphs' kept metrics, never the font engine's line functions.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct RasterText
{
  uint32_t texture = 0; ///< 0 for an empty run
  int width = 0;        ///< pixels
  int height = 0;
  int ascent = 0;
};

/// A glyph of a laid-out run: a rectangle of an atlas page and where it goes, in pixels from the
/// run's top-left corner (y down), as the whole-run texture would show it.
struct PlacedGlyph
{
  uint32_t texture = 0; ///< the atlas page; 0 when nothing is drawn (no renderer, an empty glyph)
  int source_x = 0;     ///< in the page
  int source_y = 0;
  int width = 0;
  int height = 0;
  int x = 0; ///< in the run
  int y = 0;
};

class TextRasterizer
{
public:
  /// Opens the fonts in the asset folder's Font/ directory. False (and an error line) if none.
  /// Files named "Fallback…" draw the characters the main fonts have no glyph for.
  static bool Init();
  static void Shutdown();

  /// The texture of `text` in `font` ("bold" or "regular") at `pixel_size`; holds one reference
  /// that the caller gives back with Release.
  static RasterText Acquire(std::string_view font, int pixel_size, std::string_view text);
  static void Release(uint32_t texture);

  /// Lays `text` out glyph by glyph as Acquire would draw it: appends its glyphs to `glyphs` and
  /// returns the run's box (width, height, ascent; texture 0). With `draw` false only the box is
  /// worked out (no glyph drawn, nothing appended). The glyphs' rectangles stay valid while
  /// GetAtlasEpoch stays the same.
  static RasterText Layout(std::string_view font, int pixel_size, std::string_view text, bool draw,
                           std::vector<PlacedGlyph>& glyphs);
  /// Draws the glyphs of `text` into the atlas as Layout would, placing nothing; returns how many
  /// it drew (0 when every one was there already).
  static int DrawGlyphs(std::string_view font, int pixel_size, std::string_view text);
  /// Makes one of the atlas's pages ahead when one is due (GlyphAtlas::TopUp); true when it made
  /// one. For quiet frames (TextWarmUp::Step).
  static bool TopUpAtlas();
  /// Whether the atlas's pages ahead keep `rows` rows free (GlyphAtlas::GetFreeRowsAhead) and
  /// room for one more glyph of `pixel_size` (GlyphAtlas::HasRoomAhead, for its tallest box).
  static bool HasAtlasRoomAhead(int pixel_size, int rows);
  /// The screen's pixels per layout unit (the canvas's fit, each time it is applied): the atlas
  /// makes its pages ahead for glyphs of that size. Cheap when unchanged.
  static void SetScreenScale(float pixels_per_unit);
  /// Changes when the atlas had to be cleared to make room: lay out again what was laid out before.
  static uint32_t GetAtlasEpoch();
  /// How many glyphs were drawn into the atlas since start, and its pages.
  static int64_t GetGlyphRenderCount();
  static int GetAtlasPageCount();

  /// Width in pixels of `text` in one line.
  static int Measure(std::string_view font, int pixel_size, std::string_view text);
  /// How many bytes of `text` (whole characters) fit in `max_width` pixels.
  static size_t FitBytes(std::string_view font, int pixel_size, std::string_view text, int max_width);

  /// Whether every character of `text` has a glyph in `font` or in its fallback (no boxes).
  static bool CanDraw(std::string_view font, std::string_view text);

  /// Opens `font` at `pixel_size` now (its fallbacks still open when a text needs them), so that
  /// the first text drawn at that size opens nothing.
  static void OpenSize(std::string_view font, int pixel_size);
  /// How many font sizes were opened since start (tests check that play opens none).
  static int64_t GetFontOpenCount();

  /// Line metrics of a font size in pixels.
  static int GetAscent(std::string_view font, int pixel_size);
  static int GetLineHeight(std::string_view font, int pixel_size);

  /// How many textures were rendered since start (tests check that caching holds).
  static int64_t GetRenderCount();
};
