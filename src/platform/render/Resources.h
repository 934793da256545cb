#pragma once
// Loading by path from the packaged asset folder: a single sprite ("Image/Item/item_heal"), all
// sprites of a sprite sheet ("Image/minisd_16", cut by its .sheet.json index) and all sprites of
// a folder ("Image/Enemy/"). Paths are given without the file extension. A missing resource gives
// none (an empty sprite or list) and one warning, never a crash.
//
// Ownership: Resources owns every texture until Shutdown (or Unload of its path). Sprites are
// plain values that refer to textures by id, so a sprite outliving its texture draws nothing.

#include "platform/render/Sprite.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct NativePicture;
struct NativeRenderer;
struct NativeTexture;

class Resources
{
public:
  /// Binds the texture store to the renderer that draws them. Called by the engine.
  static void Init(NativeRenderer* renderer);
  /// Frees every texture. Sprites taken earlier draw nothing afterwards.
  static void Shutdown();

  /// One sprite; loaded once, later calls return the same texture. A picture reserved
  /// (ReserveTexture) and asked for ahead (Prefetch) that the loader is still decoding is not
  /// waited for: its sprite comes at once and draws nothing until Update puts the picture in.
  static Sprite LoadSprite(std::string_view path);
  /// Puts the pictures the loader has finished into the sprites that were taken before them.
  /// Once a frame, by the engine; never waits.
  static void Update();
  /// Starts decoding a single sprite's picture on a worker thread, so that the LoadSprite that
  /// needs it later only makes the texture. Does nothing when it is loaded or asked for already.
  static void Prefetch(std::string_view path);
  /// Makes the texture of the single sprite `path` now, blank, at the size its file declares, so
  /// that the LoadSprite that needs it later (the picture decoded ahead by Prefetch) only copies
  /// the pixels in: a large picture's texture is then not made in the frame that shows it. The
  /// texture is held for `path` until loaded or Unload. The loaded picture is not kept: drawn
  /// white (the hit flash), the sprite shows its own colours. Nothing for a path loaded or
  /// reserved already, a file whose size cannot be read ahead, or without a renderer.
  static void ReserveTexture(std::string_view path);
  /// All sprites of a sprite sheet (in sheet order) or, for a path ending in "/", of a folder
  /// (ordered by number when every name is a number, otherwise by name).
  static std::vector<Sprite> LoadAll(const std::string& path);
  /// The sprite `name` of the sheet or folder at `path` (loaded as LoadAll does on first use),
  /// or none; copies no list.
  static Sprite LoadFromSheet(const std::string& path, std::string_view name);
  /// Frees the texture of a single sprite loaded by path (large pictures used one at a time).
  static void Unload(const std::string& path);
  /// LoadSprite(`path`) and Unload(`replaced`) in one: when the new picture has the size of the
  /// loaded `replaced`, it is put into that texture, so that nothing is made (the frame of a
  /// change of backdrop allocates nothing). Sprites taken of `replaced` draw nothing afterwards,
  /// as after Unload.
  static Sprite LoadSpriteInPlaceOf(std::string_view path, std::string_view replaced);
  /// Makes the strings a sprite of `path` carries ahead, so that a later load of it builds none.
  static void InternPath(std::string_view path);
  /// True when a file for `path` exists (with any picture extension).
  static bool Exists(const std::string& path);

  // Engine-internal: the texture table shared by pictures and rasterised text.
  /// A texture of `picture`, which the table takes over: kept for the white variant when
  /// `keep_picture`, else freed at once. 0 (the picture freed all the same) on failure.
  static uint32_t AddTexture(NativePicture* picture, bool keep_picture);
  /// A `width` × `height` texture to be filled by UpdateTextureRect, blended by its alpha; what it
  /// shows where nothing was put is undefined. 0 on failure or without a renderer.
  static uint32_t AddBlankTexture(int width, int height);
  static void FreeTexture(uint32_t id);
  /// Replaces every pixel of texture `id` with `rgba` (RGBA bytes, rows from the top, the
  /// texture's size); false for a stale handle. A picture refreshed this way keeps its handle.
  static bool UpdateTexture(uint32_t id, const uint8_t* rgba);
  /// Replaces the `width` × `height` rectangle at `x`, `y` (from the top-left) of texture `id`
  /// with tight RGBA rows (a glyph put into its atlas page); false for a stale handle.
  static bool UpdateTextureRect(uint32_t id, int x, int y, int width, int height, const uint8_t* rgba);
  /// Sizes UpdateTexture's working buffer for pictures of up to `width` × `height`, so that
  /// their first refresh allocates nothing; nothing where the renderer needs no buffer.
  static void ReserveRefill(int width, int height);
  static NativeTexture* GetTexture(uint32_t id, bool white);
  /// Makes the white variant (the hit flash) of the picture texture `id` now, so that its first
  /// flash makes nothing, and frees the picture that was kept to make it. True when the texture
  /// has its white variant; false for a stale handle, a texture of no kept picture or no renderer.
  static bool MakeWhite(uint32_t id);
  /// How many white variants were made since start (tests check that play makes none).
  static int64_t GetWhiteMadeCount();
  /// How many textures were made since start, of every kind (pictures, blank ones, rasterised
  /// text, white variants): a frame that made one had that work to do.
  static int64_t GetTextureMadeCount();
  static Vec2 GetTextureSize(uint32_t id);
  static size_t GetTextureCount();
};
