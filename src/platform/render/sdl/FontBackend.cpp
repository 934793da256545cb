#include "platform/render/FontBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace {
TTF_Font* Font(NativeFont* font)
{
  return reinterpret_cast<TTF_Font*>(font);
}
} // namespace

bool FontBackend::Start()
{
  return TTF_WasInit() != 0 || TTF_Init() == 0;
}

void FontBackend::Stop()
{
  if (TTF_WasInit() != 0) {
    TTF_Quit();
  }
}

NativeFont* FontBackend::Open(const std::string& file, int pixel_size)
{
  return reinterpret_cast<NativeFont*>(TTF_OpenFont(file.c_str(), pixel_size));
}

void FontBackend::Close(NativeFont* font)
{
  if (font != nullptr) {
    TTF_CloseFont(Font(font));
  }
}

bool FontBackend::HasGlyph(NativeFont* font, uint32_t codepoint)
{
  return TTF_GlyphIsProvided32(Font(font), codepoint) != 0;
}

int FontBackend::GetAscent(NativeFont* font)
{
  return TTF_FontAscent(Font(font));
}

int FontBackend::GetHeight(NativeFont* font)
{
  return TTF_FontHeight(Font(font));
}

int FontBackend::GetLineSkip(NativeFont* font)
{
  return TTF_FontLineSkip(Font(font));
}

int FontBackend::GetTextWidth(NativeFont* font, const char* text)
{
  int w = 0;
  int h = 0;
  TTF_SizeUTF8(Font(font), text, &w, &h);
  return w;
}

bool FontBackend::CountFitting(NativeFont* font, const char* text, int max_width, int& count)
{
  int extent = 0;
  return TTF_MeasureUTF8(Font(font), text, max_width, &extent, &count) == 0;
}

NativePicture* FontBackend::Render(NativeFont* font, const char* text)
{
  return reinterpret_cast<NativePicture*>(TTF_RenderUTF8_Blended(Font(font), text, SDL_Color{255, 255, 255, 255}));
}

const char* FontBackend::GetError()
{
  return TTF_GetError();
}
