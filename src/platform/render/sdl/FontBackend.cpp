#include "platform/render/FontBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_SIZES_H
#include <hb-ft.h>
#include <hb.h>

#include "platform/core/MemoryResource.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

// SDL_ttf draws and measures whole lines; the glyph atlas needs each glyph's own place in a line
// and its own coverage, which SDL_ttf keeps to itself. So the fonts are also read with the
// engines under SDL_ttf, FreeType and HarfBuzz, set up exactly as SDL_ttf sets up its own (the
// size at 72 dpi, its load flags and hinting, its line metrics, the same shaping with kerning
// on), so that a line laid out glyph by glyph falls on the pixels of the line SDL_ttf draws.
//
// A size is cheap: one FreeType face and one HarfBuzz face per file serve every size (a size
// object and a small font each, and the face's shaping plans are shared), and SDL_ttf's own font,
// which keeps a face of its own, is opened only when a whole line is drawn or fitted at that size.
// Each glyph's advance and box are read once per size and kept.
namespace {
constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL; // SDL_ttf's normal hinting
// Glyphs' metrics are kept in pages of this many, made as a glyph of theirs is first met: small,
// since a font size meets kanji scattered over the whole font (every monster's name).
constexpr uint32_t PAGE_GLYPHS = 64;

struct GlyphMetrics
{
  bool known = false;
  int advance = 0; // 1/64 pixels, as the shaper takes it
  int left = 0;    // the box, as SDL_ttf sizes a line by it
  int top = 0;
  int width = 0;
  int rows = 0;
};

// The memory fonts and FreeType take, kept by the engine below.
pmr::memory_resource* Pool();

struct FaceSlot
{
  std::string file;
  FT_Face face = nullptr;
  hb_face_t* shaping = nullptr;
  hb_font_t* reading = nullptr; // HarfBuzz's own reading of the font, the parent of every size's
  int users = 0;
};
} // namespace

// Fonts and their metrics' pages come from the same pool as FreeType's memory, so that a size
// first needed in play asks the heap for nothing.
struct NativeFont
{
  explicit NativeFont(pmr::memory_resource* memory) : file(memory), pages(memory) {}

  pmr::string file;
  int pixel_size = 0;
  TTF_Font* ttf = nullptr; // SDL_ttf's font, opened on first need (whole lines)
  FT_Face face = nullptr;  // shared by every size of the file
  FT_Size size = nullptr;  // this font's own
  hb_font_t* shaper = nullptr;
  int face_slot = -1;
  int ascent = 0;
  int height = 0;
  int line_skip = 0;
  pmr::vector<GlyphMetrics*> pages; // by glyph number / PAGE_GLYPHS; null until needed
};

namespace {
// FreeType's memory comes from a pool that keeps what it once held: loading a glyph allocates and
// frees its working memory every time, and a glyph first drawn in play must not ask the heap.
// A block carries its size in front, since FreeType frees by pointer alone.
struct FreeTypeMemory
{
  static constexpr size_t HEADER = alignof(std::max_align_t);
  pmr::unsynchronized_pool_resource pool{pmr::pool_options{0, size_t{1} << 20}};
  FT_MemoryRec_ record{this, Allocate, Free, Reallocate};

  static void* Allocate(FT_Memory memory, long size)
  {
    auto* self = static_cast<FreeTypeMemory*>(memory->user);
    char* block = nullptr;
    try {
      block = static_cast<char*>(self->pool.allocate(static_cast<size_t>(size) + HEADER, HEADER));
    } catch (const std::bad_alloc&) {
      return nullptr; // FreeType reports it as out of memory
    }
    *reinterpret_cast<size_t*>(block) = static_cast<size_t>(size);
    return block + HEADER;
  }
  static void Free(FT_Memory memory, void* data)
  {
    if (data == nullptr) {
      return;
    }
    auto* self = static_cast<FreeTypeMemory*>(memory->user);
    char* block = static_cast<char*>(data) - HEADER;
    self->pool.deallocate(block, *reinterpret_cast<size_t*>(block) + HEADER, HEADER);
  }
  static void* Reallocate(FT_Memory memory, long current, long size, void* data)
  {
    void* moved = Allocate(memory, size);
    if (moved == nullptr) {
      return nullptr; // the old block stays, as FreeType expects
    }
    if (data != nullptr) {
      std::memcpy(moved, data, static_cast<size_t>(std::min(current, size)));
      Free(memory, data);
    }
    return moved;
  }
};

struct Engine
{
  FreeTypeMemory memory;
  FT_Library library = nullptr;
  std::vector<FaceSlot> faces;
  hb_buffer_t* buffer = nullptr; // reused by every Shape: grows to the longest line, then stays
  hb_font_funcs_t* funcs = nullptr;
  std::string error;
};

Engine& E()
{
  static Engine engine;
  return engine;
}

pmr::memory_resource* Pool()
{
  return &E().memory.pool;
}

// The font's own size made current on the shared face before FreeType is asked anything.
void Activate(NativeFont* font)
{
  FT_Activate_Size(font->size);
}

TTF_Font* Font(NativeFont* font)
{
  if (font->ttf == nullptr) {
    font->ttf = TTF_OpenFont(font->file.c_str(), font->pixel_size);
  }
  return font->ttf;
}

int FloorPixels(FT_Pos v)
{
  return static_cast<int>((v & -64) / 64);
}

int CeilPixels(FT_Pos v)
{
  return static_cast<int>(((v + 63) & -64) / 64);
}

// A glyph's advance and box, read once.
const GlyphMetrics& Metrics(NativeFont* font, uint32_t glyph)
{
  static const GlyphMetrics none;
  const size_t page = glyph / PAGE_GLYPHS;
  if (page >= font->pages.size()) {
    return none;
  }
  if (font->pages[page] == nullptr) {
    auto* metrics =
        static_cast<GlyphMetrics*>(Pool()->allocate(sizeof(GlyphMetrics) * PAGE_GLYPHS, alignof(GlyphMetrics)));
    std::uninitialized_value_construct_n(metrics, PAGE_GLYPHS);
    font->pages[page] = metrics;
  }
  GlyphMetrics& m = font->pages[page][glyph % PAGE_GLYPHS];
  if (m.known) {
    return m;
  }
  m.known = true;
  Activate(font);
  if (FT_Load_Glyph(font->face, glyph, LOAD_FLAGS) != 0) {
    return m;
  }
  const FT_GlyphSlot slot = font->face->glyph;
  // What the shaper's FreeType functions give: the hinted advance, 16.16 rounded to 26.6.
  m.advance = static_cast<int>(((static_cast<FT_Pos>(slot->advance.x) << 10) + (1 << 9)) >> 10);
  m.left = slot->bitmap_left;
  m.top = slot->bitmap_top;
  m.width = static_cast<int>(slot->bitmap.width);
  m.rows = static_cast<int>(slot->bitmap.rows);
  if (m.left == 0 && m.top == 0 && m.width == 0 && m.rows == 0) {
    // The box from the outline's metrics, as SDL_ttf takes it when FreeType gives none.
    const FT_Glyph_Metrics& gm = slot->metrics;
    const int minx = FloorPixels(gm.horiBearingX);
    const int maxx = CeilPixels(gm.horiBearingX + gm.width);
    const int maxy = FloorPixels(gm.horiBearingY);
    const int miny = maxy - CeilPixels(gm.height);
    m.left = minx;
    m.top = maxy;
    m.width = maxx - minx;
    m.rows = maxy - miny;
  }
  return m;
}

hb_bool_t NominalGlyph(hb_font_t*, void* data, hb_codepoint_t unicode, hb_codepoint_t* glyph, void*)
{
  *glyph = FT_Get_Char_Index(static_cast<NativeFont*>(data)->face, unicode);
  return *glyph != 0;
}

hb_position_t Advance(hb_font_t*, void* data, hb_codepoint_t glyph, void*)
{
  return Metrics(static_cast<NativeFont*>(data), glyph).advance;
}

// Glyph numbers and advances as HarfBuzz's FreeType functions give them, from the kept metrics;
// everything else (variants, extents, positioning tables) from HarfBuzz's own reading of the
// font, through the parent font.
hb_font_funcs_t* Funcs()
{
  Engine& e = E();
  if (e.funcs == nullptr) {
    e.funcs = hb_font_funcs_create();
    hb_font_funcs_set_nominal_glyph_func(e.funcs, NominalGlyph, nullptr, nullptr);
    hb_font_funcs_set_glyph_h_advance_func(e.funcs, Advance, nullptr, nullptr);
    hb_font_funcs_make_immutable(e.funcs);
  }
  return e.funcs;
}

// SDL_ttf's choice of character map: full Unicode first, then the basic plane's.
void SelectCharmap(FT_Face face)
{
  FT_CharMap found = nullptr;
  for (int i = 0; i < face->num_charmaps && found == nullptr; ++i) {
    const FT_CharMap c = face->charmaps[i];
    if (c->platform_id == 3 && c->encoding_id == 10) {
      found = c;
    }
  }
  for (int i = 0; i < face->num_charmaps && found == nullptr; ++i) {
    const FT_CharMap c = face->charmaps[i];
    if ((c->platform_id == 3 && c->encoding_id == 1) || (c->platform_id == 3 && c->encoding_id == 0) ||
        (c->platform_id == 2 && c->encoding_id == 1) || c->platform_id == 0) {
      found = c;
    }
  }
  if (found != nullptr) {
    FT_Set_Charmap(face, found);
  }
}

int AcquireFace(const std::string& file)
{
  Engine& e = E();
  if (e.library == nullptr) {
    if (FT_New_Library(&e.memory.record, &e.library) != 0) {
      e.library = nullptr;
      return -1;
    }
    FT_Add_Default_Modules(e.library);
    FT_Set_Default_Properties(e.library);
  }
  for (size_t i = 0; i < e.faces.size(); ++i) {
    if (e.faces[i].face != nullptr && e.faces[i].file == file) {
      e.faces[i].users++;
      return static_cast<int>(i);
    }
  }
  FT_Face face = nullptr;
  if (FT_New_Face(e.library, file.c_str(), 0, &face) != 0) {
    return -1;
  }
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return -1; // the game's fonts are outlines; a bitmap font would need SDL_ttf's sizes
  }
  SelectCharmap(face);
  hb_face_t* shaping = hb_ft_face_create_referenced(face);
  e.faces.push_back({file, face, shaping, hb_font_create(shaping), 1});
  return static_cast<int>(e.faces.size()) - 1;
}

void ReleaseFace(int slot)
{
  Engine& e = E();
  if (slot < 0 || static_cast<size_t>(slot) >= e.faces.size() || --e.faces[slot].users > 0) {
    return;
  }
  hb_font_destroy(e.faces[slot].reading);
  hb_face_destroy(e.faces[slot].shaping);
  FT_Done_Face(e.faces[slot].face);
  e.faces[slot] = {};
}
} // namespace

bool FontBackend::Start()
{
  return TTF_WasInit() != 0 || TTF_Init() == 0;
}

void FontBackend::Stop()
{
  Engine& e = E();
  if (e.buffer != nullptr) {
    hb_buffer_destroy(e.buffer);
    e.buffer = nullptr;
  }
  for (FaceSlot& f : e.faces) {
    if (f.face != nullptr) {
      hb_font_destroy(f.reading);
      hb_face_destroy(f.shaping);
      FT_Done_Face(f.face);
    }
  }
  e.faces.clear();
  if (e.funcs != nullptr) {
    hb_font_funcs_destroy(e.funcs);
    e.funcs = nullptr;
  }
  if (e.library != nullptr) {
    FT_Done_Library(e.library);
    e.library = nullptr;
  }
  if (TTF_WasInit() != 0) {
    TTF_Quit();
  }
}

NativeFont* FontBackend::Open(const std::string& file, int pixel_size)
{
  Engine& e = E();
  e.error.clear();
  auto* font = new (Pool()->allocate(sizeof(NativeFont), alignof(NativeFont))) NativeFont(Pool());
  font->file = file;
  font->pixel_size = pixel_size;
  font->face_slot = AcquireFace(file);
  if (font->face_slot < 0) {
    e.error = "FreeType cannot open " + file;
    Close(font);
    return nullptr;
  }
  font->face = e.faces[font->face_slot].face;
  if (FT_New_Size(font->face, &font->size) != 0) {
    font->size = nullptr;
    e.error = "FreeType cannot make a size for " + file;
    Close(font);
    return nullptr;
  }
  Activate(font);
  if (FT_Set_Char_Size(font->face, 0, static_cast<FT_F26Dot6>(pixel_size) * 64, 0, 0) != 0) {
    e.error = "FreeType cannot size " + file;
    Close(font);
    return nullptr;
  }
  // The line metrics as SDL_ttf works them out for an outline font.
  const FT_Face face = font->face;
  const FT_Fixed y_scale = face->size->metrics.y_scale;
  font->ascent = CeilPixels(FT_MulFix(face->ascender, y_scale));
  font->height = CeilPixels(FT_MulFix(face->ascender - face->descender, y_scale));
  font->line_skip = CeilPixels(FT_MulFix(face->height, y_scale));
  font->pages.assign(static_cast<size_t>(face->num_glyphs) / PAGE_GLYPHS + 1, nullptr);
  // The scale HarfBuzz's FreeType font takes from this size; the sub-font answers glyph numbers
  // and advances from FreeType as that font would, the file's parent font the rest (scaled).
  const FT_Size_Metrics& m = face->size->metrics;
  font->shaper = hb_font_create_sub_font(e.faces[font->face_slot].reading);
  hb_font_set_scale(font->shaper,
                    static_cast<int>((static_cast<uint64_t>(m.x_scale) * face->units_per_EM + (1u << 15)) >> 16),
                    static_cast<int>((static_cast<uint64_t>(m.y_scale) * face->units_per_EM + (1u << 15)) >> 16));
  hb_font_set_ppem(font->shaper, m.x_ppem, m.y_ppem);
  hb_font_set_funcs(font->shaper, Funcs(), font, nullptr);
  return font;
}

void FontBackend::Close(NativeFont* font)
{
  if (font == nullptr) {
    return;
  }
  if (font->shaper != nullptr) {
    hb_font_destroy(font->shaper);
  }
  if (font->size != nullptr) {
    FT_Done_Size(font->size);
  }
  ReleaseFace(font->face_slot);
  if (font->ttf != nullptr) {
    TTF_CloseFont(font->ttf);
  }
  for (GlyphMetrics* metrics : font->pages) {
    if (metrics != nullptr) {
      Pool()->deallocate(metrics, sizeof(GlyphMetrics) * PAGE_GLYPHS, alignof(GlyphMetrics));
    }
  }
  font->~NativeFont();
  Pool()->deallocate(font, sizeof(NativeFont), alignof(NativeFont));
}

bool FontBackend::HasGlyph(NativeFont* font, uint32_t codepoint)
{
  return FT_Get_Char_Index(font->face, codepoint) != 0;
}

int FontBackend::GetAscent(NativeFont* font)
{
  return font->ascent;
}

int FontBackend::GetHeight(NativeFont* font)
{
  return font->height;
}

int FontBackend::GetLineSkip(NativeFont* font)
{
  return font->line_skip;
}

int FontBackend::GetTextWidth(NativeFont* font, const char* text)
{
  int w = 0;
  int h = 0;
  TTF_Font* ttf = Font(font);
  if (ttf == nullptr || TTF_SizeUTF8(ttf, text, &w, &h) != 0) {
    return 0;
  }
  return w;
}

bool FontBackend::CountFitting(NativeFont* font, const char* text, int max_width, int& count)
{
  int extent = 0;
  TTF_Font* ttf = Font(font);
  return ttf != nullptr && TTF_MeasureUTF8(ttf, text, max_width, &extent, &count) == 0;
}

NativePicture* FontBackend::Render(NativeFont* font, const char* text)
{
  TTF_Font* ttf = Font(font);
  if (ttf == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<NativePicture*>(TTF_RenderUTF8_Blended(ttf, text, SDL_Color{255, 255, 255, 255}));
}

int FontBackend::Shape(NativeFont* font, const char* text, int length, ShapedGlyph* out, int capacity, int& end_x)
{
  end_x = 0;
  Engine& e = E();
  if (e.buffer == nullptr) {
    e.buffer = hb_buffer_create();
    hb_buffer_pre_allocate(e.buffer, 256);
  }
  hb_buffer_t* buffer = e.buffer;
  hb_buffer_clear_contents(buffer);
  // As SDL_ttf shapes a line: left to right, the script left to the text, kerning as allowed.
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
  hb_buffer_guess_segment_properties(buffer);
  hb_buffer_add_utf8(buffer, text, length, 0, length);
  const hb_feature_t kerning{HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
  hb_shape(font->shaper, buffer, &kerning, 1);
  unsigned int count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
  int x = 0;
  int y = 0;
  for (unsigned int g = 0; g < count; ++g) {
    if (static_cast<int>(g) < capacity) {
      out[g].glyph = info[g].codepoint;
      out[g].byte = info[g].cluster;
      out[g].x = x + position[g].x_offset;
      out[g].y = y + position[g].y_offset;
      out[g].advance = position[g].x_advance;
    }
    x += position[g].x_advance;
    y += position[g].y_advance;
  }
  end_x = x;
  return static_cast<int>(count);
}

bool FontBackend::GetGlyph(NativeFont* font, uint32_t glyph, bool draw, GlyphImage& image)
{
  if (glyph / PAGE_GLYPHS >= font->pages.size()) {
    return false;
  }
  const GlyphMetrics& m = Metrics(font, glyph);
  image.left = m.left;
  image.top = m.top;
  image.width = m.width;
  image.rows = m.rows;
  image.coverage = nullptr;
  image.pitch = 0;
  if (!draw) {
    return true;
  }
  Activate(font);
  if (FT_Load_Glyph(font->face, glyph, LOAD_FLAGS | FT_LOAD_COLOR) != 0) {
    return false;
  }
  FT_GlyphSlot slot = font->face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return false;
  }
  if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    return false; // a bitmap or colour glyph: drawn as nothing (the game's fonts are outlines)
  }
  // Where the drawn coverage sits (the box above measures, this places).
  image.coverage = slot->bitmap.buffer;
  image.pitch = slot->bitmap.pitch;
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;
  image.width = static_cast<int>(slot->bitmap.width);
  image.rows = image.width == 0 ? 0 : static_cast<int>(slot->bitmap.rows);
  return true;
}

const char* FontBackend::GetError()
{
  if (!E().error.empty()) {
    return E().error.c_str();
  }
  return TTF_GetError();
}
