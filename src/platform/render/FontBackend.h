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

  /// The last failure's reason, for log lines.
  static const char* GetError();
};
