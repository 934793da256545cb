#include "platform/render/TextRasterizer.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/FontBackend.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/PictureBackend.h"
#include "platform/render/Resources.h"
#include "platform/render/TextWarmUp.h"

#include "platform/core/MemoryResource.h"
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <unordered_map>

namespace {
// What is kept of one glyph of one font size: its box (for measuring) and, once drawn, where
// its coverage sits and in which atlas epoch.
struct GlyphEntry
{
  int16_t left = 0; // the box, pixels from the origin, y up
  int16_t top = 0;
  int16_t width = 0;
  int16_t rows = 0;
  bool drawable = true; // false: the engine cannot give its coverage (drawn as nothing)
  uint32_t epoch = 0;   // of the atlas when drawn; 0 = not drawn
  AtlasRect rect;
  int16_t image_left = 0; // the drawn coverage, from the origin
  int16_t image_top = 0;
  int16_t image_width = 0;
  int16_t image_rows = 0;
};

struct CacheEntry
{
  RasterText raster;
  int refs = 0;
  uint64_t last_release = 0;
};

constexpr int FONT_COUNT = 5;
constexpr int MIN_PIXEL_SIZE = 4;
constexpr int MAX_PIXEL_SIZE = 400;

// The cache's nodes and keys come from a pool that keeps what it once held: a label whose text
// changes every frame reuses the memory of the entries evicted before it instead of asking the
// heap again.
struct RasterState
{
  bool ready = false;
  // Bold, regular, then the fallbacks that draw the characters the first two lack (arrows, signs),
  // then one wide font for both styles, for the full-width forms none of them has ("／").
  std::string font_files[FONT_COUNT];
  // By font index and pixel size, in a fixed table: a label that scales asks for new sizes while
  // the game plays, and finding room for one must not allocate.
  NativeFont* fonts[FONT_COUNT][MAX_PIXEL_SIZE + 1] = {};
  bool fonts_asked[FONT_COUNT][MAX_PIXEL_SIZE + 1] = {}; // a missing file is asked for once
  pmr::unsynchronized_pool_resource memory;
  pmr::unordered_map<pmr::string, CacheEntry> cache{&memory};
  pmr::unordered_map<uint32_t, pmr::string> key_of_texture{&memory};
  pmr::vector<std::pair<uint64_t, const pmr::string*>> eviction_order{&memory};
  // Glyphs by font slot (high bits) and glyph number, nodes from a pool of their own.
  pmr::unsynchronized_pool_resource glyph_memory;
  pmr::unordered_map<uint64_t, GlyphEntry> glyphs{&glyph_memory};
  GlyphAtlas atlas;
  std::vector<ShapedGlyph> shaped; // scratch for one font run's glyphs
  // Buffers the font runs' texts take and give back, each with room for a long line, so that
  // splitting a text allocates nothing.
  std::vector<std::string> spare_texts;
  int64_t glyph_render_count = 0;
  std::string key;  // scratch for lookups
  std::string text; // scratch for the font engine's C strings
  uint64_t release_clock = 0;
  int64_t render_count = 0;
  int64_t fonts_opened = 0;
};

RasterState& R()
{
  static RasterState state;
  return state;
}

constexpr size_t CACHE_KEEP_UNUSED = 384;
constexpr size_t GLYPH_TABLE_ROOM = 4096; // glyphs of every font size, kept for the session
// Nodes made ready for them: twice the most a self-play run of 30,000 frames meets (seeds 1, 7
// and 20261223: under 1,000).
constexpr size_t GLYPH_NODES_KEPT = 2048;
constexpr size_t SPARE_RUN_TEXTS = 16; // font runs of one text (a line alternating fonts)

int FontIndex(std::string_view font)
{
  return font == "regular" ? 1 : 0;
}

constexpr int FALLBACK = 2; // font index of the first fallback
constexpr int WIDE = 4;     // font index of the last resort, shared by both styles

NativeFont* OpenFont(int index, int pixel_size)
{
  RasterState& r = R();
  if (!r.ready) {
    return nullptr;
  }
  pixel_size = std::clamp(pixel_size, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
  NativeFont*& slot = r.fonts[index][pixel_size];
  if (slot != nullptr || r.fonts_asked[index][pixel_size]) {
    return slot;
  }
  const int base = index >= WIDE ? WIDE : index >= FALLBACK ? FALLBACK : 0;
  const std::string& file = r.font_files[index].empty() ? r.font_files[base] : r.font_files[index];
  if (file.empty()) {
    r.fonts_asked[index][pixel_size] = true; // no fallback shipped: asked once
    return nullptr;
  }
  NativeFont* f = FontBackend::Open(file, pixel_size);
  ++r.fonts_opened;
  if (f == nullptr) {
    Log::Error("フォントを開けません: " + file + ": " + FontBackend::GetError());
    return nullptr;
  }
  slot = f;
  return f;
}

NativeFont* GetFont(std::string_view font, int pixel_size)
{
  return OpenFont(FontIndex(font), pixel_size);
}

int SlotOf(int index, int pixel_size)
{
  return index * (MAX_PIXEL_SIZE + 1) + pixel_size;
}

uint32_t NextCodepoint(std::string_view s, size_t& i)
{
  const auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) & 0x3Fu : 0u; };
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  uint32_t cp = lead;
  size_t n = 1;
  if (lead >= 0xF0) {
    cp = ((lead & 0x07u) << 18) | (byte(i + 1) << 12) | (byte(i + 2) << 6) | byte(i + 3);
    n = 4;
  } else if (lead >= 0xE0) {
    cp = ((lead & 0x0Fu) << 12) | (byte(i + 1) << 6) | byte(i + 2);
    n = 3;
  } else if (lead >= 0xC0) {
    cp = ((lead & 0x1Fu) << 6) | byte(i + 1);
    n = 2;
  }
  i = std::min(s.size(), i + n);
  return cp;
}

// A piece of a text drawn with one font.
struct FontRun
{
  NativeFont* font;
  int slot; // the font's place in the table, which names its glyphs in the atlas
  std::string text;
};

// Splits `text` where the main font lacks a glyph that the fallback has. Most texts are one run.
void SplitRuns(std::string_view font, int pixel_size, std::string_view text, std::vector<FontRun>& runs)
{
  // The runs' texts hand their buffers on to the next split.
  std::vector<std::string>& spare_texts = R().spare_texts;
  for (FontRun& run : runs) {
    spare_texts.push_back(std::move(run.text));
  }
  runs.clear();
  NativeFont* main = GetFont(font, pixel_size);
  if (main == nullptr) {
    return;
  }
  const int size = std::clamp(pixel_size, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
  // The fallbacks open at this size only for a text that needs them: opening a font is the
  // costly part of a label's first draw, and most texts are all in the main font.
  NativeFont* fallback = nullptr;
  NativeFont* wide = nullptr;
  bool fallbacks_open = false;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const uint32_t cp = NextCodepoint(text, i);
    NativeFont* use = main;
    int slot = SlotOf(FontIndex(font), size);
    if (cp > 0x7F && !FontBackend::HasGlyph(main, cp)) {
      if (!fallbacks_open) {
        fallback = OpenFont(FALLBACK + FontIndex(font), pixel_size);
        wide = OpenFont(WIDE, pixel_size);
        fallbacks_open = true;
      }
      if (fallback != nullptr && FontBackend::HasGlyph(fallback, cp)) {
        use = fallback;
        slot = SlotOf(FALLBACK + FontIndex(font), size);
      } else if (wide != nullptr && FontBackend::HasGlyph(wide, cp)) {
        use = wide;
        slot = SlotOf(WIDE, size);
      }
    }
    if (runs.empty() || runs.back().font != use) {
      std::string buffer;
      if (!spare_texts.empty()) {
        buffer = std::move(spare_texts.back());
        spare_texts.pop_back();
        buffer.clear();
      }
      runs.push_back({use, slot, std::move(buffer)});
    }
    runs.back().text.append(text.substr(start, i - start));
  }
}

int RunWidth(const FontRun& run)
{
  return FontBackend::GetTextWidth(run.font, run.text.c_str());
}

// Renders runs of different fonts side by side on one baseline.
NativePicture* RenderRuns(const std::vector<FontRun>& runs, int& ascent)
{
  if (runs.size() == 1) {
    ascent = FontBackend::GetAscent(runs[0].font);
    return FontBackend::Render(runs[0].font, runs[0].text.c_str());
  }
  ascent = 0;
  int descent = 0;
  int width = 0;
  for (const FontRun& run : runs) {
    ascent = std::max(ascent, FontBackend::GetAscent(run.font));
    descent = std::max(descent, FontBackend::GetHeight(run.font) - FontBackend::GetAscent(run.font));
    width += RunWidth(run);
  }
  NativePicture* out = PictureBackend::CreateClear(std::max(width, 1), ascent + descent);
  if (out == nullptr) {
    return nullptr;
  }
  int x = 0;
  for (const FontRun& run : runs) {
    if (NativePicture* piece = FontBackend::Render(run.font, run.text.c_str())) {
      PictureBackend::CopyInto(piece, out, x, ascent - FontBackend::GetAscent(run.font));
      PictureBackend::Free(piece);
    }
    x += RunWidth(run);
  }
  return out;
}

std::vector<FontRun>& ScratchRuns()
{
  static std::vector<FontRun> runs = [] {
    std::vector<FontRun> v;
    v.reserve(SPARE_RUN_TEXTS);
    return v;
  }();
  return runs;
}

// The glyph `glyph` of a run's font, its box looked up once.
GlyphEntry& FindGlyph(const FontRun& run, uint32_t glyph)
{
  RasterState& r = R();
  const uint64_t key = (static_cast<uint64_t>(run.slot) << 32) | glyph;
  if (auto it = r.glyphs.find(key); it != r.glyphs.end()) {
    return it->second;
  }
  GlyphEntry entry;
  GlyphImage box;
  if (FontBackend::GetGlyph(run.font, glyph, false, box)) {
    entry.left = static_cast<int16_t>(box.left);
    entry.top = static_cast<int16_t>(box.top);
    entry.width = static_cast<int16_t>(box.width);
    entry.rows = static_cast<int16_t>(box.rows);
  } else {
    entry.drawable = false;
  }
  return r.glyphs.emplace(key, entry).first->second;
}

// Puts the glyph's coverage into the atlas unless it is there in this epoch; false when it
// cannot be drawn (it then shows as nothing, as a missing glyph does).
bool DrawGlyph(const FontRun& run, uint32_t glyph, GlyphEntry& entry)
{
  RasterState& r = R();
  if (!entry.drawable) {
    return false;
  }
  if (entry.epoch == r.atlas.GetEpoch()) {
    return true;
  }
  GlyphImage image;
  if (!FontBackend::GetGlyph(run.font, glyph, true, image)) {
    entry.drawable = false;
    return false;
  }
  entry.image_left = static_cast<int16_t>(image.left);
  entry.image_top = static_cast<int16_t>(image.top);
  entry.image_width = static_cast<int16_t>(image.width);
  entry.image_rows = static_cast<int16_t>(image.rows);
  entry.rect = {};
  if (image.width > 0 && image.rows > 0) {
    AtlasRect rect;
    if (!r.atlas.Add(image.coverage, image.pitch, image.width, image.rows, rect)) {
      entry.drawable = false; // no renderer, or larger than a page
      return false;
    }
    entry.rect = rect;
    r.glyph_render_count++;
  }
  entry.epoch = r.atlas.GetEpoch();
  return true;
}

// Shapes one font run into R().shaped; returns the glyph count and the pen's end (1/64 px).
int ShapeRun(const FontRun& run, int& end_x)
{
  RasterState& r = R();
  const int length = static_cast<int>(run.text.size());
  int count =
      FontBackend::Shape(run.font, run.text.data(), length, r.shaped.data(), static_cast<int>(r.shaped.size()), end_x);
  if (count > static_cast<int>(r.shaped.size())) {
    r.shaped.resize(static_cast<size_t>(count)); // a longer line than ever: once
    count = FontBackend::Shape(run.font, run.text.data(), length, r.shaped.data(), count, end_x);
  }
  return std::max(count, 0);
}

// The picture the font engine would make of a run, measured from its glyphs: its size, and where
// the line's origin sits in it (the engine moves the line right or down when a glyph would
// start left of or above the picture).
struct RunBox
{
  int width = 0;
  int height = 0;
  int x_start = 0;
  int y_start = 0;
  int ascent = 0;
};

RunBox MeasureShaped(const FontRun& run, int count, int end_x)
{
  RunBox box;
  box.ascent = FontBackend::GetAscent(run.font);
  int min_x = 0;
  int max_x = 0;
  int min_y = 0;
  int max_y = FontBackend::GetHeight(run.font);
  for (int i = 0; i < count; ++i) {
    const ShapedGlyph& g = R().shaped[static_cast<size_t>(i)];
    const GlyphEntry& e = FindGlyph(run, g.glyph);
    const int x = (g.x >> 6) + e.left;
    const int y = ((box.ascent * 64 - g.y) >> 6) - e.top;
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x + e.width);
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y + e.rows);
  }
  max_x = std::max(max_x, end_x >> 6);
  box.width = max_x - min_x;
  box.height = max_y - min_y;
  box.x_start = -min_x;
  box.y_start = -min_y;
  return box;
}

RunBox MeasureRun(const FontRun& run)
{
  int end_x = 0;
  const int count = ShapeRun(run, end_x);
  return MeasureShaped(run, count, end_x);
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
  if (!FontBackend::Start()) {
    Log::Error(std::string("SDL_ttf を初期化できません: ") + FontBackend::GetError());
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
    if (name.rfind("Wide", 0) == 0) {
      if (r.font_files[WIDE].empty()) {
        r.font_files[WIDE] = entry.path().string();
      }
    } else if (name.rfind("Fallback", 0) == 0) {
      const int index = FALLBACK + (name.find("Bold") != std::string::npos ? 0 : 1);
      if (r.font_files[index].empty()) {
        r.font_files[index] = entry.path().string();
      }
    } else if (name.find("Bold") != std::string::npos && r.font_files[0].empty()) {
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
  if (r.font_files[FALLBACK].empty()) {
    r.font_files[FALLBACK] = r.font_files[FALLBACK + 1];
  }
  if (r.font_files[0].empty()) {
    Log::Error("フォントがありません: " + dir);
    return false;
  }
  // The cache holds the kept unused entries and the labels on screen; sized once, so that it
  // never rehashes in play.
  r.cache.reserve(CACHE_KEEP_UNUSED * 4);
  r.key_of_texture.reserve(CACHE_KEEP_UNUSED * 4);
  r.eviction_order.reserve(CACHE_KEEP_UNUSED * 4);
  r.key.reserve(256);
  r.text.reserve(256);
  r.glyphs.reserve(GLYPH_TABLE_ROOM);
  // The glyphs' pool keeps the nodes it once handed out: taking them now and giving them back
  // means a glyph first met in play takes a kept node instead of the pool growing.
  for (uint64_t k = 0; k < GLYPH_NODES_KEPT; ++k) {
    r.glyphs.emplace(~k, GlyphEntry{}); // no font slot reaches these keys
  }
  r.glyphs.clear();
  r.shaped.resize(256);
  if (r.spare_texts.empty() && ScratchRuns().empty()) { // the first start; later ones find them
    r.spare_texts.resize(SPARE_RUN_TEXTS);
    for (std::string& buffer : r.spare_texts) {
      buffer.reserve(256);
    }
  }
  r.atlas.Reserve();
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
  r.glyphs.clear();
  r.atlas.Shutdown();
  TextWarmUp::Clear();
  for (int index = 0; index < FONT_COUNT; ++index) {
    for (int size = 0; size <= MAX_PIXEL_SIZE; ++size) {
      if (r.fonts[index][size] != nullptr) {
        FontBackend::Close(r.fonts[index][size]);
      }
      r.fonts[index][size] = nullptr;
      r.fonts_asked[index][size] = false;
    }
  }
  r.ready = false;
  FontBackend::Stop();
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
  const pmr::string pooled_key(key, &r.memory);
  if (auto it = r.cache.find(pooled_key); it != r.cache.end()) {
    it->second.refs++;
    return it->second.raster;
  }
  std::vector<FontRun>& runs = ScratchRuns();
  SplitRuns(font, pixel_size, text, runs);
  if (runs.empty()) {
    return {};
  }
  int ascent = 0;
  NativePicture* picture = RenderRuns(runs, ascent);
  if (picture == nullptr) {
    return {};
  }
  RasterText raster;
  raster.width = PictureBackend::GetWidth(picture);
  raster.height = PictureBackend::GetHeight(picture);
  raster.ascent = ascent;
  raster.texture = Resources::AddTexture(picture, false);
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

RasterText TextRasterizer::Layout(std::string_view font, int pixel_size, std::string_view text, bool draw,
                                  std::vector<PlacedGlyph>& glyphs)
{
  RasterState& r = R();
  if (text.empty()) {
    return {0, 0, 0, GetAscent(font, pixel_size)};
  }
  std::vector<FontRun>& runs = ScratchRuns();
  SplitRuns(font, pixel_size, text, runs);
  if (runs.empty()) {
    return {};
  }
  // The box the whole-run texture has: one run is its own picture; runs of several fonts share
  // the highest ascent and the deepest descent, side by side.
  RasterText out;
  if (runs.size() == 1) {
    const RunBox box = MeasureRun(runs[0]);
    out = {0, box.width, box.height, box.ascent};
  } else {
    int descent = 0;
    for (const FontRun& run : runs) {
      out.ascent = std::max(out.ascent, FontBackend::GetAscent(run.font));
      descent = std::max(descent, FontBackend::GetHeight(run.font) - FontBackend::GetAscent(run.font));
    }
    out.height = out.ascent + descent;
  }
  if (!draw && runs.size() == 1) {
    return out;
  }
  const size_t first = glyphs.size();
  // Drawing a glyph can fill the atlas and start it again: then the glyphs placed before are
  // gone, and the run is placed once more into the fresh atlas.
  for (int attempt = 0; attempt < 2; ++attempt) {
    glyphs.resize(first);
    const uint32_t epoch = r.atlas.GetEpoch();
    int left = 0;
    for (const FontRun& run : runs) {
      int end_x = 0;
      const int count = ShapeRun(run, end_x);
      const RunBox box = MeasureShaped(run, count, end_x);
      const int top = runs.size() == 1 ? 0 : out.ascent - box.ascent;
      for (int i = 0; draw && i < count; ++i) {
        const ShapedGlyph& g = r.shaped[static_cast<size_t>(i)];
        GlyphEntry& e = FindGlyph(run, g.glyph);
        if (!DrawGlyph(run, g.glyph, e) || e.rect.texture == 0) {
          continue;
        }
        PlacedGlyph placed;
        placed.texture = e.rect.texture;
        placed.source_x = e.rect.x;
        placed.source_y = e.rect.y;
        placed.width = e.image_width;
        placed.height = e.image_rows;
        placed.x = left + box.x_start + (g.x >> 6) + e.image_left;
        placed.y = top + box.y_start + ((box.ascent * 64 - g.y) >> 6) - e.image_top;
        glyphs.push_back(placed);
      }
      left += box.width;
    }
    if (runs.size() > 1) {
      out.width = left;
    }
    if (r.atlas.GetEpoch() == epoch) {
      break;
    }
  }
  return out;
}

int TextRasterizer::DrawGlyphs(std::string_view font, int pixel_size, std::string_view text)
{
  static std::vector<PlacedGlyph> placed = [] {
    std::vector<PlacedGlyph> v;
    v.reserve(256);
    return v;
  }();
  const int64_t before = R().glyph_render_count;
  placed.clear();
  (void)Layout(font, pixel_size, text, true, placed);
  return static_cast<int>(R().glyph_render_count - before);
}

bool TextRasterizer::TopUpAtlas()
{
  return R().ready && R().atlas.TopUp();
}

bool TextRasterizer::HasAtlasRoomAhead(int pixel_size, int rows)
{
  // A glyph's box can reach past its size (accents, the descent of a tall kanji): a quarter more.
  const int box = pixel_size + pixel_size / 4;
  return R().atlas.GetFreeRowsAhead() >= rows && R().atlas.HasRoomAhead(box, box);
}

void TextRasterizer::SetScreenScale(float pixels_per_unit)
{
  R().atlas.SetScreenScale(pixels_per_unit);
}

uint32_t TextRasterizer::GetAtlasEpoch()
{
  return R().atlas.GetEpoch();
}

int64_t TextRasterizer::GetGlyphRenderCount()
{
  return R().glyph_render_count;
}

int TextRasterizer::GetAtlasPageCount()
{
  return R().atlas.GetPageCount();
}

int TextRasterizer::Measure(std::string_view font, int pixel_size, std::string_view text)
{
  std::vector<FontRun>& runs = ScratchRuns();
  SplitRuns(font, pixel_size, text, runs);
  int w = 0;
  for (const FontRun& run : runs) {
    w += MeasureRun(run).width;
  }
  return w;
}

size_t TextRasterizer::FitBytes(std::string_view font, int pixel_size, std::string_view text, int max_width)
{
  if (max_width <= 0) {
    return 0;
  }
  std::vector<FontRun>& runs = ScratchRuns();
  SplitRuns(font, pixel_size, text, runs);
  size_t bytes = 0;
  for (const FontRun& run : runs) {
    int end_x = 0;
    const int count = ShapeRun(run, end_x);
    const int width = MeasureShaped(run, count, end_x).width;
    if (width <= max_width) {
      bytes += run.text.size();
      max_width -= width;
      continue;
    }
    // Where the line breaks is the font engine's own count, as it always was: SDL_ttf 2.20's
    // count of fitting characters differs from the glyphs' extents after some kerned pairs, and
    // wrapped texts must break where they did. Only wrapped labels ask, when their text changes.
    int fitting = 0;
    if (!FontBackend::CountFitting(run.font, run.text.c_str(), max_width, fitting)) {
      return text.size();
    }
    size_t i = 0;
    for (; fitting > 0 && i < run.text.size(); --fitting) {
      NextCodepoint(run.text, i);
    }
    bytes += i;
    break;
  }
  return std::min(bytes, text.size());
}

bool TextRasterizer::CanDraw(std::string_view font, std::string_view text)
{
  NativeFont* main = GetFont(font, 32);
  if (main == nullptr) {
    return false;
  }
  NativeFont* fallback = OpenFont(FALLBACK + FontIndex(font), 32);
  NativeFont* wide = OpenFont(WIDE, 32);
  const auto has = [](NativeFont* f, uint32_t cp) { return f != nullptr && FontBackend::HasGlyph(f, cp); };
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodepoint(text, i);
    if (!has(main, cp) && !has(fallback, cp) && !has(wide, cp)) {
      return false;
    }
  }
  return true;
}

void TextRasterizer::OpenSize(std::string_view font, int pixel_size)
{
  (void)GetFont(font, pixel_size);
}

int64_t TextRasterizer::GetFontOpenCount()
{
  return R().fonts_opened;
}

int TextRasterizer::GetAscent(std::string_view font, int pixel_size)
{
  NativeFont* f = GetFont(font, pixel_size);
  return f != nullptr ? FontBackend::GetAscent(f) : pixel_size;
}

int TextRasterizer::GetLineHeight(std::string_view font, int pixel_size)
{
  NativeFont* f = GetFont(font, pixel_size);
  return f != nullptr ? FontBackend::GetLineSkip(f) : pixel_size;
}

int64_t TextRasterizer::GetRenderCount()
{
  return R().render_count;
}
