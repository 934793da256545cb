#include "platform/render/TextRasterizer.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Resources.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <memory_resource>
#include <unordered_map>

namespace {
struct CacheEntry
{
  RasterText raster;
  int refs = 0;
  uint64_t last_release = 0;
};

// The cache's nodes and keys come from a pool that keeps what it once held: a label whose text
// changes every frame reuses the memory of the entries evicted before it instead of asking the
// heap again.
struct RasterState
{
  bool ready = false;
  std::string font_files[2];                      // bold, regular
  std::map<std::pair<int, int>, TTF_Font*> fonts; // (font index, pixel size)
  std::pmr::unsynchronized_pool_resource memory;
  std::pmr::unordered_map<std::pmr::string, CacheEntry> cache{&memory};
  std::pmr::unordered_map<uint32_t, std::pmr::string> key_of_texture{&memory};
  std::pmr::vector<std::pair<uint64_t, const std::pmr::string*>> eviction_order{&memory};
  std::string key;  // scratch for lookups
  std::string text; // scratch for SDL_ttf's C strings
  uint64_t release_clock = 0;
  int64_t render_count = 0;
};

RasterState& R()
{
  static RasterState state;
  return state;
}

constexpr size_t CACHE_KEEP_UNUSED = 384;

int FontIndex(std::string_view font)
{
  return font == "regular" ? 1 : 0;
}

TTF_Font* GetFont(std::string_view font, int pixel_size)
{
  RasterState& r = R();
  if (!r.ready) {
    return nullptr;
  }
  const int index = FontIndex(font);
  pixel_size = std::clamp(pixel_size, 4, 400);
  auto key = std::make_pair(index, pixel_size);
  if (auto it = r.fonts.find(key); it != r.fonts.end()) {
    return it->second;
  }
  const std::string& file = r.font_files[index].empty() ? r.font_files[0] : r.font_files[index];
  TTF_Font* f = TTF_OpenFont(file.c_str(), pixel_size);
  if (f == nullptr) {
    Log::Error("フォントを開けません: " + file + ": " + TTF_GetError());
    return nullptr;
  }
  r.fonts[key] = f;
  return f;
}

void EvictUnused()
{
  RasterState& r = R();
  size_t unused = 0;
  for (auto& [key, entry] : r.cache) {
    unused += entry.refs == 0 ? 1 : 0;
  }
  if (unused <= CACHE_KEEP_UNUSED) {
    return;
  }
  // Drop the oldest half of the unused entries.
  auto& order = r.eviction_order;
  order.clear();
  for (auto& [key, entry] : r.cache) {
    if (entry.refs == 0) {
      order.emplace_back(entry.last_release, &key);
    }
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < order.size() / 2; ++i) {
    auto it = r.cache.find(*order[i].second);
    Resources::FreeTexture(it->second.raster.texture);
    r.key_of_texture.erase(it->second.raster.texture);
    r.cache.erase(it);
  }
  order.clear();
}
} // namespace

bool TextRasterizer::Init()
{
  RasterState& r = R();
  if (r.ready) {
    return true;
  }
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    Log::Error(std::string("SDL_ttf を初期化できません: ") + TTF_GetError());
    return false;
  }
  const std::string dir = Paths::Asset("Font");
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (ext != ".otf" && ext != ".ttf") {
      continue;
    }
    if (name.find("Bold") != std::string::npos && r.font_files[0].empty()) {
      r.font_files[0] = entry.path().string();
    } else if (name.find("Regular") != std::string::npos && r.font_files[1].empty()) {
      r.font_files[1] = entry.path().string();
    } else if (r.font_files[0].empty()) {
      r.font_files[0] = entry.path().string();
    }
  }
  if (r.font_files[0].empty()) {
    r.font_files[0] = r.font_files[1];
  }
  if (r.font_files[0].empty()) {
    Log::Error("フォントがありません: " + dir);
    return false;
  }
  r.ready = true;
  return true;
}

void TextRasterizer::Shutdown()
{
  RasterState& r = R();
  for (auto& [key, entry] : r.cache) {
    Resources::FreeTexture(entry.raster.texture);
  }
  r.cache.clear();
  r.key_of_texture.clear();
  for (auto& [key, font] : r.fonts) {
    TTF_CloseFont(font);
  }
  r.fonts.clear();
  r.ready = false;
  if (TTF_WasInit() != 0) {
    TTF_Quit();
  }
}

RasterText TextRasterizer::Acquire(std::string_view font, int pixel_size, std::string_view text)
{
  RasterState& r = R();
  if (text.empty()) {
    return {0, 0, 0, GetAscent(font, pixel_size)};
  }
  std::string& key = r.key;
  key.clear();
  key.push_back(static_cast<char>('0' + FontIndex(font)));
  key.push_back('|');
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, pixel_size);
  (void)ec;
  key.append(digits, end);
  key.push_back('|');
  key.append(text);
  const std::pmr::string pooled_key(key, &r.memory);
  if (auto it = r.cache.find(pooled_key); it != r.cache.end()) {
    it->second.refs++;
    return it->second.raster;
  }
  TTF_Font* f = GetFont(font, pixel_size);
  if (f == nullptr) {
    return {};
  }
  r.text.assign(text);
  SDL_Surface* surface = TTF_RenderUTF8_Blended(f, r.text.c_str(), SDL_Color{255, 255, 255, 255});
  if (surface == nullptr) {
    return {};
  }
  RasterText raster;
  raster.width = surface->w;
  raster.height = surface->h;
  raster.ascent = TTF_FontAscent(f);
  raster.texture = Resources::AddTexture(surface, false);
  r.render_count++;
  if (raster.texture == 0) {
    return raster; // no renderer: sizes are still right for layout
  }
  CacheEntry entry;
  entry.raster = raster;
  entry.refs = 1;
  r.key_of_texture.emplace(raster.texture, pooled_key);
  r.cache.emplace(pooled_key, entry);
  EvictUnused();
  return raster;
}

void TextRasterizer::Release(uint32_t texture)
{
  RasterState& r = R();
  auto k = r.key_of_texture.find(texture);
  if (k == r.key_of_texture.end()) {
    return;
  }
  auto it = r.cache.find(k->second);
  if (it != r.cache.end() && it->second.refs > 0) {
    it->second.refs--;
    it->second.last_release = ++r.release_clock;
  }
}

int TextRasterizer::Measure(std::string_view font, int pixel_size, std::string_view text)
{
  TTF_Font* f = GetFont(font, pixel_size);
  if (f == nullptr || text.empty()) {
    return 0;
  }
  int w = 0;
  int h = 0;
  std::string& s = R().text;
  s.assign(text);
  TTF_SizeUTF8(f, s.c_str(), &w, &h);
  return w;
}

size_t TextRasterizer::FitBytes(std::string_view font, int pixel_size, std::string_view text, int max_width)
{
  TTF_Font* f = GetFont(font, pixel_size);
  if (f == nullptr || max_width <= 0) {
    return 0;
  }
  std::string& s = R().text;
  s.assign(text);
  int extent = 0;
  int count = 0; // characters that fit
  if (TTF_MeasureUTF8(f, s.c_str(), max_width, &extent, &count) != 0) {
    return s.size();
  }
  // Walk `count` characters forward to find their bytes.
  size_t bytes = 0;
  for (int c = 0; c < count && bytes < s.size(); ++c) {
    const unsigned char lead = static_cast<unsigned char>(s[bytes]);
    bytes += lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
  }
  return std::min(bytes, s.size());
}

int TextRasterizer::GetAscent(std::string_view font, int pixel_size)
{
  TTF_Font* f = GetFont(font, pixel_size);
  return f != nullptr ? TTF_FontAscent(f) : pixel_size;
}

int TextRasterizer::GetLineHeight(std::string_view font, int pixel_size)
{
  TTF_Font* f = GetFont(font, pixel_size);
  return f != nullptr ? TTF_FontLineSkip(f) : pixel_size;
}

int64_t TextRasterizer::GetRenderCount()
{
  return R().render_count;
}
