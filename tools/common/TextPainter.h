#pragma once
// Renders UTF-8 text with SDL2_ttf into a Canvas (title logo, labels of the contact sheets).

#include "common/Canvas.h"

#include <string>

typedef struct _TTF_Font TTF_Font;

class TextPainter
{
public:
  /// Opens the font file at a point size; throws std::runtime_error when it cannot.
  TextPainter(const std::string& font_path, int point_size);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  /// The text as coloured pixels on a transparent picture as tall as the font's line.
  Canvas Render(const std::string& utf8, const Color& color) const;

private:
  TTF_Font* font = nullptr;
};
