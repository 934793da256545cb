#pragma once
// The platform's font engine under TextRasterizer: opening font files at a pixel size, glyph
// coverage, metrics and measuring, and drawing a line of text into a picture. TextRasterizer
// keeps the rules (which font draws which character, caching); the definitions are chosen at
// build time (src/platform/render/sdl/ on the desktop). Main thread only.

#include <cstdint>
#include <string>

struct NativePicture;
/// An open font at one pixel size; closed with Close.
struct NativeFont;

/// One glyph of a shaped line: the font's glyph number, the byte of the text it stands for, and
/// where the engine puts its origin, in 1/64 pixels from the line's start (x to the right, y up).
struct ShapedGlyph
{
  uint32_t glyph = 0;
  uint32_t byte = 0;
  int x = 0;
  int y = 0;
  int advance = 0; ///< how far the pen moves on after it, 1/64 pixels
};

/// A glyph's box in whole pixels from its origin (left edge to the right, top edge up), as the
/// engine sizes a line by it, and its coverage bytes when drawn (null for an empty glyph).
struct GlyphImage
{
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  const uint8_t* coverage = nullptr; ///< rows of `pitch` bytes, 0 … 255; valid until the next call
  int pitch = 0;
};

class FontBackend
{
public:
  /// Starts the font engine (once; later calls do nothing). False (see GetError) on failure.
  static bool Start();
  static void Stop();

  /// `file` at `pixel_size`, or null (see GetError).
  static NativeFont* Open(const std::string& file, int pixel_size);
  /// Closes a font; null is allowed.
  static void Close(NativeFont* font);

  static bool HasGlyph(NativeFont* font, uint32_t codepoint);
  static int GetAscent(NativeFont* font);
  static int GetHeight(NativeFont* font);
  static int GetLineSkip(NativeFont* font);
  /// Width in pixels of one line of UTF-8 `text`.
  static int GetTextWidth(NativeFont* font, const char* text);
  /// How many characters of `text` fit in `max_width` pixels, into `count`; false on failure.
  static bool CountFitting(NativeFont* font, const char* text, int max_width, int& count);
  /// A line of UTF-8 `text` in white on transparent, smoothly edged; the caller frees it. Null
  /// on failure.
  static NativePicture* Render(NativeFont* font, const char* text);

  /// Lays out `length` bytes of UTF-8 `text` in one line exactly as Render does (advances,
  /// kerning and the font's other positioning): at most `capacity` glyphs into `out`, the pen's
  /// end (1/64 pixels) into `end_x`. Returns how many glyphs the line has (more than `capacity`
  /// when they did not fit), or -1 on failure. Allocates nothing once it has shaped a line as long.
  static int Shape(NativeFont* font, const char* text, int length, ShapedGlyph* out, int capacity, int& end_x);
  /// The box of glyph number `glyph` (from Shape), and its coverage when `draw`; false on failure.
  static bool GetGlyph(NativeFont* font, uint32_t glyph, bool draw, GlyphImage& image);

  /// The last failure's reason, for log lines.
  static const char* GetError();
};
