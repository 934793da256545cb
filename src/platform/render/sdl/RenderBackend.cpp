/*
 * Draws triangle batches and manages textures through SDL's renderer, with renderers, textures and
 * pictures passed as opaque handles that are cast back here. Textures come from a picture, blank
 * for later updates, or as a whitened copy, and each is released with DestroyTexture. Both update
 * methods go through one helper, which converts RGBA rows to the texture's format when needed. The
 * conversion buffer is shared by all textures, and ReserveUpdate can grow it ahead of time.
 */
#include "platform/render/RenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

static_assert(sizeof(RenderVertex) == sizeof(SDL_Vertex) && offsetof(RenderVertex, r) == offsetof(SDL_Vertex, color) &&
                  offsetof(RenderVertex, u) == offsetof(SDL_Vertex, tex_coord),
              "RenderVertex must have SDL_Vertex's layout: batches are handed over as they are");

namespace {
SDL_Renderer* Renderer(NativeRenderer* renderer)
{
  return reinterpret_cast<SDL_Renderer*>(renderer);
}

SDL_Texture* Texture(NativeTexture* texture)
{
  return reinterpret_cast<SDL_Texture*>(texture);
}

NativeTexture* Handle(SDL_Texture* texture)
{
  return reinterpret_cast<NativeTexture*>(texture);
}
} // namespace

// A null renderer or a failed query counts as not software.
bool RenderBackend::IsSoftware(NativeRenderer* renderer)
{
  SDL_RendererInfo info{};
  return renderer != nullptr && SDL_GetRendererInfo(Renderer(renderer), &info) == 0 &&
         (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Clears the whole target, even while a clip rectangle is set; Fill, in contrast, stays inside the
// clip.
void RenderBackend::Clear(NativeRenderer* renderer, uint8_t r, uint8_t g, uint8_t b)
{
  SDL_SetRenderDrawColor(Renderer(renderer), r, g, b, 255);
  SDL_RenderClear(Renderer(renderer));
}

void RenderBackend::Fill(NativeRenderer* renderer, uint8_t r, uint8_t g, uint8_t b)
{
  // The colour replaces what is there instead of being blended. The mode remains set on the
  // renderer afterwards.
  SDL_SetRenderDrawBlendMode(Renderer(renderer), SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(Renderer(renderer), r, g, b, 255);
  SDL_RenderFillRect(Renderer(renderer), nullptr);
}

bool RenderBackend::GetOutputSize(NativeRenderer* renderer, int& width, int& height)
{
  return SDL_GetRendererOutputSize(Renderer(renderer), &width, &height) == 0;
}

void RenderBackend::SetClip(NativeRenderer* renderer, int x, int y, int width, int height)
{
  const SDL_Rect r{x, y, width, height};
  SDL_RenderSetClipRect(Renderer(renderer), &r);
}

void RenderBackend::ClearClip(NativeRenderer* renderer)
{
  SDL_RenderSetClipRect(Renderer(renderer), nullptr);
}

void RenderBackend::DrawTriangles(NativeRenderer* renderer, NativeTexture* texture, bool additive,
                                  const RenderVertex* vertices, int vertex_count, const int* indices, int index_count)
{
  // SDL keeps the blend mode with the texture, not the draw call, so it is set for each batch: one
  // texture may be drawn both ways.
  SDL_SetTextureBlendMode(Texture(texture), additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(Renderer(renderer), Texture(texture), reinterpret_cast<const SDL_Vertex*>(vertices), vertex_count,
                     indices, index_count);
}

// SDL copies the pixels, so the picture stays the caller's and may be freed afterwards. SDL also
// picks the texture's format, which is why Update asks for it before writing.
NativeTexture* RenderBackend::CreateTexture(NativeRenderer* renderer, NativePicture* picture)
{
  SDL_Texture* texture = SDL_CreateTextureFromSurface(Renderer(renderer), reinterpret_cast<SDL_Surface*>(picture));
  if (texture != nullptr) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  return Handle(texture);
}

// The contents are undefined until an update has written them. Static access suits a texture that
// changes now and then through UpdateTexture.
NativeTexture* RenderBackend::CreateBlankTexture(NativeRenderer* renderer, int width, int height)
{
  SDL_Texture* texture =
      SDL_CreateTexture(Renderer(renderer), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (texture != nullptr) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  return Handle(texture);
}

// Makes a texture with the picture's shape in plain white: alpha is kept, colour is not. With
// `in_place` the picture itself is whitened, which saves a copy but loses its colours; either way
// it stays the caller's. Pixels must be four bytes with alpha last.
NativeTexture* RenderBackend::CreateWhiteTexture(NativeRenderer* renderer, NativePicture* picture, NativeTexture* like,
                                                 bool in_place)
{
  SDL_Surface* copy = in_place ? reinterpret_cast<SDL_Surface*>(picture)
                               : SDL_DuplicateSurface(reinterpret_cast<SDL_Surface*>(picture));
  if (copy == nullptr) {
    return nullptr;
  }
  SDL_LockSurface(copy);
  // The first three bytes of each pixel are its colour: set as one word, so that the loop runs
  // a word at a time (every enemy and boss picture is whitened at start-up).
  const uint8_t white_bytes[4] = {255, 255, 255, 0};
  uint32_t white_mask = 0;
  // Copying the bytes, rather than writing a constant, puts the zero over the alpha byte on either
  // byte order. Pixel bytes 200, 40, 0, 128 become 255, 255, 255, 128.
  std::memcpy(&white_mask, white_bytes, sizeof white_mask);
  auto* px = static_cast<uint8_t*>(copy->pixels);
  for (int y = 0; y < copy->h; ++y) {
    uint8_t* row = px + y * copy->pitch;
    for (int x = 0; x < copy->w; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, row + x * 4, sizeof pixel);
      pixel |= white_mask;
      std::memcpy(row + x * 4, &pixel, sizeof pixel);
    }
  }
  SDL_UnlockSurface(copy);
  SDL_Texture* white = SDL_CreateTextureFromSurface(Renderer(renderer), copy);
  SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
  // The white texture takes the filtering of `like`, so that both have the same edges when scaled.
  // Linear stands if the query fails.
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(Texture(like), &mode);
  SDL_SetTextureScaleMode(white, mode);
  if (!in_place) {
    SDL_FreeSurface(copy);
  }
  return Handle(white);
}

namespace {
// UpdateTexture's pixels in the texture's own format; kept for the next update.
std::vector<uint8_t>& Converted()
{
  // One buffer for the whole program, used by ReserveUpdate and Update without a lock, so those
  // calls must not run on two threads at once.
  static std::vector<uint8_t> converted;
  return converted;
}
} // namespace

bool RenderBackend::TakesRgba(NativeRenderer* renderer)
{
  SDL_RendererInfo info{};
  if (renderer == nullptr || SDL_GetRendererInfo(Renderer(renderer), &info) != 0) {
    return false;
  }
  // True when the renderer lists RGBA32 among its own texture formats.
  return std::find(info.texture_formats, info.texture_formats + info.num_texture_formats, SDL_PIXELFORMAT_RGBA32) !=
         info.texture_formats + info.num_texture_formats;
}

// Sizes the buffer for four bytes per pixel, so 1280 × 720 takes 3,686,400 bytes. Negative sizes
// count as zero, and a smaller request leaves the buffer as it is.
void RenderBackend::ReserveUpdate(int width, int height)
{
  std::vector<uint8_t>& converted = Converted();
  const size_t bytes = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
  if (converted.size() < bytes) {
    converted.resize(bytes); // written through now: a fresh page costs its fault here, not in play
  }
}

namespace {
// Replaces `rect` (null: the whole texture) with `width` × `height` tight RGBA rows, turned into
// the texture's own format first (when it is another) in a buffer kept for the next update.
bool Update(NativeTexture* texture, const SDL_Rect* rect, int width, int height, const uint8_t* rgba)
{
  Uint32 format = 0;
  if (width <= 0 || height <= 0 || SDL_QueryTexture(Texture(texture), &format, nullptr, nullptr, nullptr) != 0) {
    return false;
  }
  if (format == SDL_PIXELFORMAT_RGBA32) {
    return SDL_UpdateTexture(Texture(texture), rect, rgba, width * 4) == 0; // nothing to turn
  }
  std::vector<uint8_t>& converted = Converted();
  const int pitch = width * SDL_BYTESPERPIXEL(format);
  // Shrinking a vector keeps its capacity, so a small update does not give up what ReserveUpdate
  // or a larger update obtained.
  converted.resize(static_cast<size_t>(pitch) * height);
  if (SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba, width * 4, format, converted.data(), pitch) != 0) {
    return false;
  }
  return SDL_UpdateTexture(Texture(texture), rect, converted.data(), pitch) == 0;
}
} // namespace

bool RenderBackend::UpdateTexture(NativeTexture* texture, int width, int height, const uint8_t* rgba)
{
  return Update(texture, nullptr, width, height, rgba);
}

// `rgba` holds only the block's own rows, width * 4 bytes each, not a whole picture to cut the
// block from.
bool RenderBackend::UpdateTextureRect(NativeTexture* texture, int x, int y, int width, int height, const uint8_t* rgba)
{
  const SDL_Rect rect{x, y, width, height};
  return Update(texture, &rect, width, height, rgba);
}

// Enlarged pixels keep hard edges. CreateWhiteTexture copies this setting from `like` when it
// runs, so a later change here does not reach a white texture already made.
void RenderBackend::SetPixelated(NativeTexture* texture)
{
  SDL_SetTextureScaleMode(Texture(texture), SDL_ScaleModeNearest);
}

// Frees this texture alone; a white texture made from the same picture needs its own call.
void RenderBackend::DestroyTexture(NativeTexture* texture)
{
  SDL_DestroyTexture(Texture(texture));
}

// SDL's latest message. An update refused for an empty size sets none, so the text may then belong
// to an earlier failure.
const char* RenderBackend::GetError()
{
  return SDL_GetError();
}
