#pragma once
// Turns runs of text into textures with the game's fonts (through FontBackend), white glyphs so
// that labels tint and fade them when drawing. Textures are shared and reference-counted: a label
// holds the textures of its current text and lets go of them when the text changes. Unused
// textures stay cached for a while, so a floating "12" shown again costs nothing.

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

  /// Width in pixels of `text` in one line.
  static int Measure(std::string_view font, int pixel_size, std::string_view text);
  /// How many bytes of `text` (whole characters) fit in `max_width` pixels.
  static size_t FitBytes(std::string_view font, int pixel_size, std::string_view text, int max_width);

  /// Whether every character of `text` has a glyph in `font` or in its fallback (no boxes).
  static bool CanDraw(std::string_view font, std::string_view text);

  /// Line metrics of a font size in pixels.
  static int GetAscent(std::string_view font, int pixel_size);
  static int GetLineHeight(std::string_view font, int pixel_size);

  /// How many textures were rendered since start (tests check that caching holds).
  static int64_t GetRenderCount();
};
