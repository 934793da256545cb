/*
 * Loads, builds, combines and saves pictures as SDL surfaces, which callers hold as opaque
 * NativePicture pointers. Decode, FromRgba and CreateClear each return a new picture, or null on
 * failure, that the caller gives back through Free. Decoded pictures and those made from bytes are
 * RGBA32, while clear ones are ARGB8888, which matters to the methods that hand out raw pixels.
 */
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
  // Files decode to various layouts, palettes included; converting here gives callers one. The
  // loaded surface is freed whether or not this succeeds, and a failure comes out as null.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  return Picture(rgba);
}

bool PictureBackend::ReadSize(const std::string& file, int& width, int& height)
{
  // The signature, then the first chunk, which must be the header: its length, "IHDR", and the
  // width and height as big-endian 32-bit numbers.
  static constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes reach just past the size: signature at 0, chunk length at 8, "IHDR" at 12, width at
  // 16, height at 20. Nothing is decoded, and width and height stay untouched on failure.
  uint8_t head[24];
  SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
  if (in == nullptr) {
    return false;
  }
  const size_t read = SDL_RWread(in, head, 1, sizeof head);
  SDL_RWclose(in);
  if (read != sizeof head || std::memcmp(head, SIGNATURE, sizeof SIGNATURE) != 0 ||
      std::memcmp(head + 12, "IHDR", 4) != 0) {
    return false;
  }
  const auto be32 = [&](int at) {
    // Bytes 00 00 02 80 give 2 * 256 + 128 = 640. The bytes are widened to unsigned first, since
    // shifting a high byte by 24 would overflow an int.
    return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) | head[at + 3];
  };
  const uint32_t w = be32(16);
  const uint32_t h = be32(20);
  // The format allows up to 2^31 - 1; a texture of more than 16384 a side is refused anyway.
  if (w == 0 || h == 0 || w > 16384 || h > 16384) {
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

NativePicture* PictureBackend::FromRgba(const uint8_t* rgba, int width, int height)
{
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    return nullptr;
  }
  // Row by row, because SDL may pad a surface's rows: its pitch can exceed width * 4, while the
  // source is tight.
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
  // Without this the blit would blend: white at alpha 128 over a clear target would turn grey.
  // With it, colour and alpha are copied as they are, and the blit converts between formats. The
  // mode stays set on the piece.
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

// `out` needs width * height * 4 bytes. Padding is dropped, but the bytes keep the picture's own
// channel order; nothing is converted.
void PictureBackend::CopyPixels(const NativePicture* picture, uint8_t* out)
{
  const SDL_Surface* s = Surface(picture);
  for (int row = 0; row < s->h; ++row) {
    std::memcpy(out + static_cast<size_t>(row) * s->w * 4,
                static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(row) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  }
}

// Lends the surface's own pixels without a copy, valid until the picture is freed. Null means that
// the format differs, as with CreateClear's pictures, or that the rows are padded: 100 pixels must
// take exactly 400 bytes.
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
  // The surface borrows the caller's pixels, so freeing it below leaves them alone; they are only
  // read, despite the cast.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

// SDL_image shares SDL's error text, so this covers failed surface calls too. ReadSize sets no
// message when it rejects a file's contents.
const char* PictureBackend::GetError()
{
  return IMG_GetError();
}
