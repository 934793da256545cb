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

// The byte of a channel with this mask within a four-byte pixel, or -1 when the mask is not one
// whole byte.
int ChannelByte(Uint32 mask)
{
  for (int shift = 0; shift < 32; shift += 8) {
    if (mask == (0xFFu << shift)) {
      return SDL_BYTEORDER == SDL_LIL_ENDIAN ? shift / 8 : 3 - shift / 8;
    }
  }
  return -1;
}

// Fills the channel bytes of `view` for a format; false for anything but four bytes a pixel with
// a whole byte for each channel.
bool DescribeFormat(Uint32 format, PixelView& view)
{
  int bpp = 0;
  Uint32 rmask = 0;
  Uint32 gmask = 0;
  Uint32 bmask = 0;
  Uint32 amask = 0;
  if (SDL_ISPIXELFORMAT_INDEXED(format) || SDL_ISPIXELFORMAT_FOURCC(format) ||
      !SDL_PixelFormatEnumToMasks(format, &bpp, &rmask, &gmask, &bmask, &amask) || SDL_BYTESPERPIXEL(format) != 4) {
    return false;
  }
  const int r = ChannelByte(rmask);
  const int g = ChannelByte(gmask);
  const int b = ChannelByte(bmask);
  if (r < 0 || g < 0 || b < 0) {
    return false;
  }
  const int a = amask != 0 ? ChannelByte(amask) : 6 - r - g - b; // without alpha: the byte left over
  if (a < 0 || a > 3) {
    return false;
  }
  view.r = static_cast<uint8_t>(r);
  view.g = static_cast<uint8_t>(g);
  view.b = static_cast<uint8_t>(b);
  view.a = static_cast<uint8_t>(a);
  view.has_alpha = amask != 0;
  return true;
}

bool IsSoftwareRenderer(SDL_Renderer* renderer)
{
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The offscreen software renderer and the surface it draws into (see SetOffscreenTarget).
struct OffscreenTarget
{
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;
};
OffscreenTarget& Offscreen()
{
  static OffscreenTarget target;
  return target;
}

// A texture of `surface`. On a software renderer it is made streaming, so that LockTexture can
// reach its pixels (they are the same surface either way: nothing more is kept).
SDL_Texture* MakeTexture(SDL_Renderer* renderer, SDL_Surface* surface)
{
  PixelView unused;
  if (IsSoftwareRenderer(renderer) && DescribeFormat(surface->format->format, unused) && !SDL_MUSTLOCK(surface)) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, surface->format->format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (texture != nullptr && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) == 0) {
      return texture;
    }
    if (texture != nullptr) {
      SDL_DestroyTexture(texture);
    }
  }
  return SDL_CreateTextureFromSurface(renderer, surface);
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

bool RenderBackend::LockTarget(NativeRenderer* renderer, PixelView& target, int clip[4])
{
  SDL_Renderer* r = Renderer(renderer);
  SDL_Surface* surface = nullptr;
  if (r == Offscreen().renderer) {
    surface = Offscreen().surface;
  } else if (SDL_Window* window = SDL_RenderGetWindow(r); window != nullptr && IsSoftwareRenderer(r)) {
    surface = SDL_GetWindowSurface(window); // the one the software renderer draws into
  }
  if (surface == nullptr || SDL_MUSTLOCK(surface) || SDL_GetRenderTarget(r) != nullptr ||
      !DescribeFormat(surface->format->format, target)) {
    return false;
  }
  float scale_x = 1.0f;
  float scale_y = 1.0f;
  SDL_RenderGetScale(r, &scale_x, &scale_y);
  SDL_Rect view{};
  SDL_RenderGetViewport(r, &view);
  if (scale_x != 1.0f || scale_y != 1.0f || view.x != 0 || view.y != 0 || view.w != surface->w ||
      view.h != surface->h) {
    return false;
  }
  SDL_RenderFlush(r);
  target.pixels = static_cast<uint8_t*>(surface->pixels);
  target.pitch = surface->pitch;
  target.width = surface->w;
  target.height = surface->h;
  SDL_Rect c{0, 0, surface->w, surface->h};
  if (SDL_RenderIsClipEnabled(r)) {
    SDL_Rect set{};
    SDL_RenderGetClipRect(r, &set);
    const SDL_Rect whole = c;
    if (!SDL_IntersectRect(&set, &whole, &c)) {
      c = {0, 0, 0, 0};
    }
  }
  clip[0] = c.x;
  clip[1] = c.y;
  clip[2] = c.w;
  clip[3] = c.h;
  return true;
}

bool RenderBackend::LockTexture(NativeTexture* texture, PixelView& pixels)
{
  Uint32 format = 0;
  int access = 0;
  int w = 0;
  int h = 0;
  if (SDL_QueryTexture(Texture(texture), &format, &access, &w, &h) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
      !DescribeFormat(format, pixels)) {
    return false;
  }
  // A software renderer's streaming texture hands out its own pixels, unchanged by unlocking.
  void* data = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(Texture(texture), nullptr, &data, &pitch) != 0) {
    return false;
  }
  SDL_UnlockTexture(Texture(texture));
  pixels.pixels = static_cast<uint8_t*>(data);
  pixels.pitch = pitch;
  pixels.width = w;
  pixels.height = h;
  return true;
}

void RenderBackend::SetOffscreenTarget(NativeRenderer* renderer, NativePicture* target)
{
  Offscreen().renderer = Renderer(renderer);
  Offscreen().surface = reinterpret_cast<SDL_Surface*>(target);
}

NativeTexture* RenderBackend::CreateTexture(NativeRenderer* renderer, NativePicture* picture)
{
  SDL_Texture* texture = MakeTexture(Renderer(renderer), reinterpret_cast<SDL_Surface*>(picture));
  if (texture != nullptr) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  return Handle(texture);
}

NativeTexture* RenderBackend::CreateBlankTexture(NativeRenderer* renderer, int width, int height)
{
  // Streaming on a software renderer, for LockTexture.
  const int access = IsSoftwareRenderer(Renderer(renderer)) ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
  SDL_Texture* texture = SDL_CreateTexture(Renderer(renderer), SDL_PIXELFORMAT_RGBA32, access, width, height);
  if (texture != nullptr) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  return Handle(texture);
}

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
  SDL_Texture* white = MakeTexture(Renderer(renderer), copy);
  SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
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
