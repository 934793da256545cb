#pragma once
// A picture made at run time from pixels (a screenshot, a part of one), drawable as a sprite.
// It owns its texture: the texture is made when the picture is first drawn and freed with the
// picture, so a sprite taken from it draws nothing once the picture is gone.

#include "platform/render/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CapturedImage;

class Texture2D
{
public:
  /// A `width` × `height` picture from RGBA bytes, rows from the top. Sizes must match.
  Texture2D(int width, int height, std::vector<uint8_t> rgba);
  ~Texture2D();
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  /// The block (x, y, width, height) of a captured screen, with x and y counted from the
  /// bottom-left corner; the block is clipped to the screen. Null when nothing is left.
  static std::unique_ptr<Texture2D> FromScreenBlock(const CapturedImage& screen, int x, int y, int width, int height);

  /// A transparent picture of the size FromScreenBlock would cut from a `screen_width` ×
  /// `screen_height` screen, to be refilled later (make its texture ahead with GetSprite, and a
  /// Refill only updates it). Null when nothing of the block is on the screen.
  static std::unique_ptr<Texture2D> BlankForScreenBlock(int screen_width, int screen_height, int x, int y, int width,
                                                        int height);

  /// Replaces this picture with the block of `screen` that FromScreenBlock would cut, when that
  /// block has this picture's size (false, and nothing changed, otherwise). Sprites taken
  /// before show the new pixels; nothing is allocated once the texture exists.
  bool Refill(const CapturedImage& screen, int x, int y, int width, int height);

  /// A PNG file's picture, or null (with a warning) when it cannot be read.
  static std::unique_ptr<Texture2D> LoadPng(const std::string& path);

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  const std::vector<uint8_t>& GetPixels() const { return m_rgba; }
  /// The pixel at (x, y) from the top-left, as RGBA bytes packed 0xRRGGBBAA.
  uint32_t GetPixel(int x, int y) const;

  /// The whole picture as a sprite; makes the texture on first use (needs the engine's renderer).
  /// Valid while this picture lives.
  Sprite GetSprite();
  /// Writes the picture as a PNG file; false (with a warning) on failure.
  bool SavePng(const std::string& path) const;

private:
  int m_width = 0;
  int m_height = 0;
  std::vector<uint8_t> m_rgba;
  uint32_t m_texture = 0;
};
