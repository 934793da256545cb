#include "platform/render/RenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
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

bool RenderBackend::IsSoftware(NativeRenderer* renderer)
{
  SDL_RendererInfo info{};
  return renderer != nullptr && SDL_GetRendererInfo(Renderer(renderer), &info) == 0 &&
         (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void RenderBackend::Clear(NativeRenderer* renderer, uint8_t r, uint8_t g, uint8_t b)
{
  SDL_SetRenderDrawColor(Renderer(renderer), r, g, b, 255);
  SDL_RenderClear(Renderer(renderer));
}

void RenderBackend::Fill(NativeRenderer* renderer, uint8_t r, uint8_t g, uint8_t b)
{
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
  SDL_SetTextureBlendMode(Texture(texture), additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(Renderer(renderer), Texture(texture), reinterpret_cast<const SDL_Vertex*>(vertices), vertex_count,
                     indices, index_count);
}

NativeTexture* RenderBackend::CreateTexture(NativeRenderer* renderer, NativePicture* picture)
{
  SDL_Texture* texture = SDL_CreateTextureFromSurface(Renderer(renderer), reinterpret_cast<SDL_Surface*>(picture));
  if (texture != nullptr) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  return Handle(texture);
}

NativeTexture* RenderBackend::CreateWhiteTexture(NativeRenderer* renderer, NativePicture* picture, NativeTexture* like)
{
  SDL_Surface* copy = SDL_DuplicateSurface(reinterpret_cast<SDL_Surface*>(picture));
  if (copy == nullptr) {
    return nullptr;
  }
  SDL_LockSurface(copy);
  auto* px = static_cast<uint8_t*>(copy->pixels);
  for (int y = 0; y < copy->h; ++y) {
    uint8_t* row = px + y * copy->pitch;
    for (int x = 0; x < copy->w; ++x) {
      row[x * 4 + 0] = 255;
      row[x * 4 + 1] = 255;
      row[x * 4 + 2] = 255;
    }
  }
  SDL_UnlockSurface(copy);
  SDL_Texture* white = SDL_CreateTextureFromSurface(Renderer(renderer), copy);
  SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(Texture(like), &mode);
  SDL_SetTextureScaleMode(white, mode);
  SDL_FreeSurface(copy);
  return Handle(white);
}

namespace {
// UpdateTexture's pixels in the texture's own format; kept for the next update.
std::vector<uint8_t>& Converted()
{
  static std::vector<uint8_t> converted;
  return converted;
}
} // namespace

void RenderBackend::ReserveUpdate(int width, int height)
{
  std::vector<uint8_t>& converted = Converted();
  const size_t bytes = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
  if (converted.size() < bytes) {
    converted.resize(bytes); // written through now: a fresh page costs its fault here, not in play
  }
}

bool RenderBackend::UpdateTexture(NativeTexture* texture, int width, int height, const uint8_t* rgba)
{
  Uint32 format = 0;
  if (SDL_QueryTexture(Texture(texture), &format, nullptr, nullptr, nullptr) != 0) {
    return false;
  }
  // Into the texture's own format first; the buffer is kept for the next refresh.
  std::vector<uint8_t>& converted = Converted();
  const int pitch = width * SDL_BYTESPERPIXEL(format);
  converted.resize(static_cast<size_t>(pitch) * height);
  if (SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba, width * 4, format, converted.data(), pitch) != 0) {
    return false;
  }
  return SDL_UpdateTexture(Texture(texture), nullptr, converted.data(), pitch) == 0;
}

void RenderBackend::SetPixelated(NativeTexture* texture)
{
  SDL_SetTextureScaleMode(Texture(texture), SDL_ScaleModeNearest);
}

void RenderBackend::DestroyTexture(NativeTexture* texture)
{
  SDL_DestroyTexture(Texture(texture));
}

const char* RenderBackend::GetError()
{
  return SDL_GetError();
}
