#include "platform/render/FontBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <string>
#include <vector>

// SDL_ttf draws and measures whole lines; the glyph atlas needs each glyph's own place in a line
// and its own coverage, which SDL_ttf keeps to itself. So a font also opens the same file with
// FreeType and HarfBuzz, set up exactly as SDL_ttf sets up its own (same size at 72 dpi, same
// load flags and hinting, the same shaping with kerning on), so that a line laid out glyph by
// glyph falls on the pixels of the line SDL_ttf draws. One FreeType face per file serves every
// size (a size object each), so a new size costs no second copy of the font's tables.
struct NativeFont
{
  TTF_Font* ttf = nullptr;
  FT_Face face = nullptr; // shared by every size of the file
  FT_Size size = nullptr; // this font's own
  hb_font_t* shaper = nullptr;
  int face_slot = -1;
};

namespace {
constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL; // SDL_ttf's normal hinting

struct FaceSlot
{
  std::string file;
  FT_Face face = nullptr;
  int users = 0;
};

struct Engine
{
  FT_Library library = nullptr;
  std::vector<FaceSlot> faces;
  hb_buffer_t* buffer = nullptr; // reused by every Shape: grows to the longest line, then stays
  std::string error;
};

Engine& E()
{
  static Engine engine;
  return engine;
}

TTF_Font* Font(NativeFont* font)
{
  return font->ttf;
}

int AcquireFace(const std::string& file)
{
  Engine& e = E();
  if (e.library == nullptr && FT_Init_FreeType(&e.library) != 0) {
    e.library = nullptr;
    return -1;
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
  e.faces.push_back({file, face, 1});
  return static_cast<int>(e.faces.size()) - 1;
}

void ReleaseFace(int slot)
{
  Engine& e = E();
  if (slot < 0 || static_cast<size_t>(slot) >= e.faces.size() || --e.faces[slot].users > 0) {
    return;
  }
  FT_Done_Face(e.faces[slot].face);
  e.faces[slot] = {};
}

// The font's own size made current on the shared face before FreeType is asked anything.
void Activate(NativeFont* font)
{
  FT_Activate_Size(font->size);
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
      FT_Done_Face(f.face);
    }
  }
  e.faces.clear();
  if (e.library != nullptr) {
    FT_Done_FreeType(e.library);
    e.library = nullptr;
  }
  if (TTF_WasInit() != 0) {
    TTF_Quit();
  }
}

NativeFont* FontBackend::Open(const std::string& file, int pixel_size)
{
  E().error.clear();
  TTF_Font* ttf = TTF_OpenFont(file.c_str(), pixel_size);
  if (ttf == nullptr) {
    return nullptr;
  }
  auto* font = new NativeFont;
  font->ttf = ttf;
  font->face_slot = AcquireFace(file);
  if (font->face_slot < 0) {
    E().error = "FreeType cannot open " + file;
    Close(font);
    return nullptr;
  }
  font->face = E().faces[font->face_slot].face;
  if (FT_New_Size(font->face, &font->size) != 0) {
    font->size = nullptr;
    E().error = "FreeType cannot make a size for " + file;
    Close(font);
    return nullptr;
  }
  Activate(font);
  if (FT_Set_Char_Size(font->face, 0, static_cast<FT_F26Dot6>(pixel_size) * 64, 0, 0) != 0) {
    E().error = "FreeType cannot size " + file;
    Close(font);
    return nullptr;
  }
  font->shaper = hb_ft_font_create_referenced(font->face);
  hb_ft_font_set_load_flags(font->shaper, LOAD_FLAGS);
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
  delete font;
}

bool FontBackend::HasGlyph(NativeFont* font, uint32_t codepoint)
{
  return TTF_GlyphIsProvided32(Font(font), codepoint) != 0;
}

int FontBackend::GetAscent(NativeFont* font)
{
  return TTF_FontAscent(Font(font));
}

int FontBackend::GetHeight(NativeFont* font)
{
  return TTF_FontHeight(Font(font));
}

int FontBackend::GetLineSkip(NativeFont* font)
{
  return TTF_FontLineSkip(Font(font));
}

int FontBackend::GetTextWidth(NativeFont* font, const char* text)
{
  int w = 0;
  int h = 0;
  TTF_SizeUTF8(Font(font), text, &w, &h);
  return w;
}

bool FontBackend::CountFitting(NativeFont* font, const char* text, int max_width, int& count)
{
  int extent = 0;
  return TTF_MeasureUTF8(Font(font), text, max_width, &extent, &count) == 0;
}

NativePicture* FontBackend::Render(NativeFont* font, const char* text)
{
  return reinterpret_cast<NativePicture*>(TTF_RenderUTF8_Blended(Font(font), text, SDL_Color{255, 255, 255, 255}));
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
  Activate(font);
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
  Activate(font);
  if (FT_Load_Glyph(font->face, glyph, LOAD_FLAGS | FT_LOAD_COLOR) != 0) {
    return false;
  }
  FT_GlyphSlot slot = font->face->glyph;
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;
  image.width = static_cast<int>(slot->bitmap.width);
  image.rows = static_cast<int>(slot->bitmap.rows);
  if (image.left == 0 && image.top == 0 && image.width == 0 && image.rows == 0) {
    // The box from the outline's metrics, as SDL_ttf takes it when FreeType gives none.
    const FT_Glyph_Metrics& m = slot->metrics;
    const int minx = static_cast<int>(m.horiBearingX >> 6);
    const int maxx = static_cast<int>((m.horiBearingX + m.width + 63) >> 6);
    const int maxy = static_cast<int>(m.horiBearingY >> 6);
    const int miny = maxy - static_cast<int>((m.height + 63) >> 6);
    image.left = minx;
    image.top = maxy;
    image.width = maxx - minx;
    image.rows = maxy - miny;
  }
  image.coverage = nullptr;
  image.pitch = 0;
  if (!draw) {
    return true;
  }
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return false;
  }
  if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    return false; // a bitmap or colour font: drawn as whole lines instead
  }
  image.coverage = slot->bitmap.buffer;
  image.pitch = slot->bitmap.pitch;
  // Where the drawn coverage sits (the box above measures, this places).
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;
  image.width = static_cast<int>(slot->bitmap.width);
  image.rows = static_cast<int>(slot->bitmap.rows);
  return true;
}

const char* FontBackend::GetError()
{
  if (!E().error.empty()) {
    return E().error.c_str();
  }
  return TTF_GetError();
}
