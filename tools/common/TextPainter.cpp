/*
 * Turns strings into coloured pictures, with one mutex and one user count shared by all painters
 * so that SDL_ttf starts with the first and stops with the last.
 */
#include "common/TextPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <mutex>
#include <stdexcept>

namespace {
std::mutex ttf_mutex;
int ttf_users = 0;
} // namespace

TextPainter::TextPainter(const std::string& font_path, int point_size)
{
  std::lock_guard<std::mutex> lock(ttf_mutex);
  if (ttf_users++ == 0 && TTF_Init() != 0) {
    throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
  }
  font = TTF_OpenFont(font_path.c_str(), point_size);
  if (font == nullptr) {
    throw std::runtime_error("cannot open font " + font_path + ": " + TTF_GetError());
  }
}

TextPainter::~TextPainter()
{
  // The font must be closed before TTF_Quit, which ends the library it belongs to.
  std::lock_guard<std::mutex> lock(ttf_mutex);
  TTF_CloseFont(font);
  if (--ttf_users == 0) {
    TTF_Quit();
  }
}

Canvas TextPainter::Render(const std::string& utf8, const Color& color) const
{
  std::lock_guard<std::mutex> lock(ttf_mutex);
  SDL_Surface* raw = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (raw == nullptr) {
    throw std::runtime_error(std::string("TTF_RenderUTF8_Blended: ") + TTF_GetError());
  }
  // RGBA32 fixes the byte order in memory, so alpha is byte 3 of each pixel on any machine.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  Canvas out(s->w, s->h);
  const auto* px = static_cast<const uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      // Rows are stepped by pitch, in bytes, because a row may be padded beyond 4 * w.
      const float a = px[y * s->pitch + x * 4 + 3] / 255.0f;
      if (a > 0) {
        out.Set(x, y, color.WithAlpha(color.a * a));
      }
    }
  }
  SDL_FreeSurface(s);
  return out;
}
