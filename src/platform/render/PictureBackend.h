#pragma once
// Pictures in the platform's memory: decoding and writing picture files, making a picture from
// RGBA bytes, and composing pictures. The render library's own code (Resources, PictureLoader,
// Texture2D, TextRasterizer) keeps the rules and knows a picture only by pointer; the definitions
// are chosen at build time (src/platform/render/sdl/ on the desktop).

#include <cstdint>
#include <string>

/// A picture in the platform's memory; the one who made it frees it with Free.
struct NativePicture;

class PictureBackend
{
public:
  /// A picture file (PNG, JPEG, BMP) as an RGBA picture, or null (see GetError). Any thread.
  static NativePicture* Decode(const std::string& file);
  /// The size a PNG file declares in its header, read without decoding the picture; false for a
  /// file that cannot be read or is no PNG. Any thread.
  static bool ReadSize(const std::string& file, int& width, int& height);
  /// A `width` × `height` RGBA picture copied from tight rows of `rgba`, from the top; or null.
  static NativePicture* FromRgba(const uint8_t* rgba, int width, int height);
  /// A transparent picture to compose others on (CopyInto), or null.
  static NativePicture* CreateClear(int width, int height);
  /// Puts `piece` into `target` with its top-left corner at `x`, `y`, replacing those pixels.
  static void CopyInto(NativePicture* piece, NativePicture* target, int x, int y);
  static void Free(NativePicture* picture);

  static int GetWidth(const NativePicture* picture);
  static int GetHeight(const NativePicture* picture);
  /// An RGBA picture's pixels into `out` as tight rows from the top (width × height × 4 bytes).
  static void CopyPixels(const NativePicture* picture, uint8_t* out);
  /// A decoded picture's own pixels when they are tight RGBA rows from the top (as Decode gives
  /// them), else null. Valid while the picture lives.
  static const uint8_t* GetTightRgba(const NativePicture* picture);

  /// Writes tight RGBA rows as a PNG file; false when it cannot be written.
  static bool SavePng(const uint8_t* rgba, int width, int height, const std::string& path);
  /// The last failure's reason, for log lines.
  static const char* GetError();
};
