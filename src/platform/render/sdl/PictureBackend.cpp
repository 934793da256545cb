#include "platform/render/PictureBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace {
SDL_Surface* Surface(NativePicture* picture)
{
  return reinterpret_cast<SDL_Surface*>(picture);
}

const SDL_Surface* Surface(const NativePicture* picture)
{
  return reinterpret_cast<const SDL_Surface*>(picture);
}

NativePicture* Picture(SDL_Surface* surface)
{
  return reinterpret_cast<NativePicture*>(surface);
}
} // namespace

NativePicture* PictureBackend::Decode(const std::string& file)
{
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (loaded == nullptr) {
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  return Picture(rgba);
}

NativePicture* PictureBackend::FromRgba(const uint8_t* rgba, int width, int height)
{
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    return nullptr;
  }
  for (int row = 0; row < height; ++row) {
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(row) * surface->pitch,
                rgba + static_cast<size_t>(row) * width * 4, static_cast<size_t>(width) * 4);
  }
  return Picture(surface);
}

NativePicture* PictureBackend::CreateClear(int width, int height)
{
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out == nullptr) {
    return nullptr;
  }
  SDL_FillRect(out, nullptr, 0);
  return Picture(out);
}

void PictureBackend::CopyInto(NativePicture* piece, NativePicture* target, int x, int y)
{
  SDL_Surface* from = Surface(piece);
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
  SDL_Rect at{x, y, from->w, from->h};
  SDL_BlitSurface(from, nullptr, Surface(target), &at);
}

void PictureBackend::Free(NativePicture* picture)
{
  SDL_FreeSurface(Surface(picture));
}

int PictureBackend::GetWidth(const NativePicture* picture)
{
  return Surface(picture)->w;
}

int PictureBackend::GetHeight(const NativePicture* picture)
{
  return Surface(picture)->h;
}

void PictureBackend::CopyPixels(const NativePicture* picture, uint8_t* out)
{
  const SDL_Surface* s = Surface(picture);
  for (int row = 0; row < s->h; ++row) {
    std::memcpy(out + static_cast<size_t>(row) * s->w * 4,
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(row) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  }
}

const uint8_t* PictureBackend::GetTightRgba(const NativePicture* picture)
{
  const SDL_Surface* s = Surface(picture);
  if (s->format->format != SDL_PIXELFORMAT_RGBA32 || s->pitch != s->w * 4) {
    return nullptr;
  }
  return static_cast<const uint8_t*>(s->pixels);
}

bool PictureBackend::SavePng(const uint8_t* rgba, int width, int height, const std::string& path)
{
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

const char* PictureBackend::GetError()
{
  return IMG_GetError();
}
