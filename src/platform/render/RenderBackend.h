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

/// The pixels of a software renderer's target or of one of its textures, to be filled or read
/// directly: four bytes a pixel, the byte of each channel given.
struct PixelView
{
  uint8_t* pixels = nullptr;
  int pitch = 0; ///< bytes from one row to the next
  int width = 0;
  int height = 0;
  uint8_t r = 0, g = 1, b = 2, a = 3; ///< each channel's byte within a pixel
  bool has_alpha = true;              ///< false: byte `a` is unused, and written as 0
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

  /// The target's pixels, for drawing into them directly between the batches: everything drawn
  /// before is finished first. `clip` receives the clip rectangle (x, y, width, height) cut to
  /// the target, the whole target without one. False where they cannot be reached so (a GPU
  /// renderer, a scaled or offset view, a pixel format of other than four bytes).
  static bool LockTarget(NativeRenderer* renderer, PixelView& target, int clip[4]);
  /// The pixels of a texture the software renderer made (CreateTexture, CreateBlankTexture,
  /// CreateWhiteTexture), valid until it is updated or destroyed; false for any other.
  static bool LockTexture(NativeTexture* texture, PixelView& pixels);
  /// Tells the backend the picture an offscreen software renderer draws into (LockTarget finds a
  /// window's by itself); null pictures when it goes.
  static void SetOffscreenTarget(NativeRenderer* renderer, NativePicture* target);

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
