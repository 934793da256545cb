#pragma once
// The platform's renderer under RenderContext and Resources: textures made from pictures,
// clearing and clipping the target, and drawing batches of textured triangles. The render
// library keeps the rules (the draw order, batching, the handles of textures); the definitions
// are chosen at build time (src/platform/render/sdl/ on the desktop). Main thread only.

#include <cstdint>

struct NativePicture;
/// The platform's renderer, made and owned by the engine's window backend.
struct NativeRenderer;
/// A texture on the renderer; the one who made it destroys it with DestroyTexture.
struct NativeTexture;

/// One corner of a drawn triangle: screen pixels, colour bytes, texture coordinates 0 … 1.
struct RenderVertex
{
  float x, y;
  uint8_t r, g, b, a;
  float u, v;
};

class RenderBackend
{
public:
  /// True for a renderer that rasterises on the CPU (with its limits on large triangles).
  static bool IsSoftware(NativeRenderer* renderer);

  /// Fills the whole target with one colour, whatever the clip.
  static void Clear(NativeRenderer* renderer, uint8_t r, uint8_t g, uint8_t b);
  /// Fills the clip rectangle (without one, the whole target) with one opaque colour.
  static void Fill(NativeRenderer* renderer, uint8_t r, uint8_t g, uint8_t b);
  /// The target's size in pixels; false when the renderer cannot tell.
  static bool GetOutputSize(NativeRenderer* renderer, int& width, int& height);
  /// Clips drawing to a rectangle of screen pixels, or nowhere (ClearClip).
  static void SetClip(NativeRenderer* renderer, int x, int y, int width, int height);
  static void ClearClip(NativeRenderer* renderer);
  /// Draws `index_count` / 3 triangles of `vertices` with `texture`, blended over the target
  /// or added to it.
  static void DrawTriangles(NativeRenderer* renderer, NativeTexture* texture, bool additive,
                            const RenderVertex* vertices, int vertex_count, const int* indices, int index_count);

  /// A texture of `picture` (the picture stays the caller's), blended by its alpha; or null.
  static NativeTexture* CreateTexture(NativeRenderer* renderer, NativePicture* picture);
  /// A `width` × `height` RGBA texture for UpdateTextureRect, blended by its alpha, its pixels
  /// undefined until written; or null.
  static NativeTexture* CreateBlankTexture(NativeRenderer* renderer, int width, int height);
  /// A texture of `picture`'s alpha shape filled white, filtered as `like` is; or null. With
  /// `in_place` the picture itself is whitened (for a caller about to free it), else a copy.
  static NativeTexture* CreateWhiteTexture(NativeRenderer* renderer, NativePicture* picture, NativeTexture* like,
                                           bool in_place = false);
  /// Replaces every pixel of a `width` × `height` texture with tight RGBA rows from the top;
  /// false when the renderer refused.
  static bool UpdateTexture(NativeTexture* texture, int width, int height, const uint8_t* rgba);
  /// Replaces the pixels of the `width` × `height` rectangle at `x`, `y` (from the top-left) of a
  /// texture with tight RGBA rows; false when the renderer refused. Allocates nothing for a
  /// rectangle no larger than ReserveUpdate's.
  static bool UpdateTextureRect(NativeTexture* texture, int x, int y, int width, int height, const uint8_t* rgba);
  /// Sizes UpdateTexture's working buffer for textures of up to `width` × `height`, its pages
  /// touched, so that their first update neither allocates nor faults memory in.
  static void ReserveUpdate(int width, int height);
  /// True when the renderer keeps RGBA textures as they are: every texture the game makes (blank,
  /// or of a decoded picture, which is RGBA) is then updated without the working buffer.
  static bool TakesRgba(NativeRenderer* renderer);
  /// Draws the texture's pixels crisp when scaled (pixel art) instead of smoothed.
  static void SetPixelated(NativeTexture* texture);
  static void DestroyTexture(NativeTexture* texture);
  /// The last failure's reason, for log lines.
  static const char* GetError();
};
