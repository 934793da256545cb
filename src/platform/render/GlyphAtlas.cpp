#include "platform/render/GlyphAtlas.h"

#include "platform/render/Resources.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {
// A transparent pixel is white with no alpha, as SDL's blended text leaves it, so that smoothing
// at a glyph's edge blends towards white and never darkens the glyph's rim.
void FillClear(uint8_t* rgba, size_t pixels)
{
  for (size_t i = 0; i < pixels; ++i) {
    rgba[i * 4 + 0] = 255;
    rgba[i * 4 + 1] = 255;
    rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = 0;
  }
}
} // namespace

void GlyphAtlas::Reserve()
{
  m_pages.reserve(MAX_PAGES);
  m_rgba.reserve(static_cast<size_t>(PAGE_SIDE) * PAGE_SIDE * 4);
  Resources::ReserveRefill(PAGE_SIDE, PAGE_SIDE);
}

bool GlyphAtlas::NewPage()
{
  if (m_pages.size() >= static_cast<size_t>(MAX_PAGES)) {
    return false;
  }
  // Blank: only glyphs with their transparent borders are ever put in and read.
  const uint32_t texture = Resources::AddBlankTexture(PAGE_SIDE, PAGE_SIDE);
  if (texture == 0) {
    return false;
  }
  m_pages.emplace_back();
  m_pages.back().texture = texture;
  return true;
}

bool GlyphAtlas::TopUp()
{
  // From the first label drawn on: the pages play fills are made on the title screen rather than
  // all in one frame or in play.
  return !m_pages.empty() && m_pages.size() < static_cast<size_t>(m_pages_ahead) && NewPage();
}

int GlyphAtlas::GetFreeRowsAhead() const
{
  int rows = std::max(0, m_pages_ahead - static_cast<int>(m_pages.size())) * PAGE_SIDE;
  for (const Page& page : m_pages) {
    rows += PAGE_SIDE - page.free_y;
  }
  return rows;
}

void GlyphAtlas::SetScreenScale(float pixels_per_unit)
{
  if (pixels_per_unit <= 0.0f) {
    return;
  }
  const float area = (pixels_per_unit / PAGES_AHEAD_SCALE) * (pixels_per_unit / PAGES_AHEAD_SCALE);
  const int pages = static_cast<int>(std::ceil(static_cast<float>(PAGES_AHEAD) * area - 0.01f));
  m_pages_ahead = std::clamp(pages, PAGES_AHEAD, MAX_PAGES);
}

int GlyphAtlas::FindShelf(const Page& page, int width, int height)
{
  int best = -1;
  for (int i = 0; i < page.shelf_count; ++i) {
    const Shelf& shelf = page.shelves[static_cast<size_t>(i)];
    if (shelf.height >= height && shelf.height * 4 <= height * 5 + 4 && shelf.x + width <= PAGE_SIDE &&
        (best < 0 || shelf.height < page.shelves[static_cast<size_t>(best)].height)) {
      best = i;
    }
  }
  if (best < 0 && (page.free_y + height > PAGE_SIDE || page.shelf_count == static_cast<int>(page.shelves.size()))) {
    return -2;
  }
  return best;
}

bool GlyphAtlas::Place(Page& page, int width, int height, int& x, int& y)
{
  const int found = FindShelf(page, width, height);
  if (found == -2) {
    return false;
  }
  Shelf* best = nullptr;
  if (found >= 0) {
    best = &page.shelves[static_cast<size_t>(found)];
  } else {
    best = &page.shelves[static_cast<size_t>(page.shelf_count++)];
    *best = {page.free_y, height, 0};
    page.free_y += height;
  }
  x = best->x;
  y = best->y;
  best->x += width;
  return true;
}

bool GlyphAtlas::HasRoomAhead(int width, int rows) const
{
  const int w = width + 2 * PADDING;
  const int h = rows + 2 * PADDING;
  if (static_cast<int>(m_pages.size()) < m_pages_ahead) {
    return w <= PAGE_SIDE && h <= PAGE_SIDE; // a page ahead still to be made
  }
  return std::any_of(m_pages.begin(), m_pages.end(), [&](const Page& page) { return FindShelf(page, w, h) != -2; });
}

bool GlyphAtlas::Add(const uint8_t* coverage, int pitch, int width, int rows, AtlasRect& rect)
{
  rect = {};
  const int w = width + 2 * PADDING;
  const int h = rows + 2 * PADDING;
  if (w > PAGE_SIDE || h > PAGE_SIDE) {
    return false;
  }
  int x = 0;
  int y = 0;
  // The first page with room, else one made anew; the page's texture, or 0.
  const auto place = [&]() -> uint32_t {
    for (int attempt = 0; attempt < 2; ++attempt) {
      for (Page& page : m_pages) {
        if (Place(page, w, h, x, y)) {
          return page.texture;
        }
      }
      if (!NewPage()) {
        break;
      }
    }
    return 0;
  };
  uint32_t texture = place();
  if (texture == 0 && !m_pages.empty()) {
    Clear(); // every page full
    texture = place();
  }
  if (texture == 0) {
    return false; // no renderer
  }
  // The glyph with its transparent border, so that whatever the page held there before is gone.
  m_rgba.resize(static_cast<size_t>(w) * h * 4);
  FillClear(m_rgba.data(), static_cast<size_t>(w) * h);
  for (int row = 0; row < rows; ++row) {
    uint8_t* out = m_rgba.data() + (static_cast<size_t>(row + PADDING) * w + PADDING) * 4;
    const uint8_t* in = coverage + static_cast<std::ptrdiff_t>(row) * pitch;
    for (int col = 0; col < width; ++col) {
      out[col * 4 + 3] = in[col];
    }
  }
  if (!Resources::UpdateTextureRect(texture, x, y, w, h, m_rgba.data())) {
    return false;
  }
  rect = {texture, x + PADDING, y + PADDING};
  return true;
}

void GlyphAtlas::Clear()
{
  for (Page& page : m_pages) {
    page.shelf_count = 0;
    page.free_y = 0;
  }
  m_epoch++;
}

void GlyphAtlas::Shutdown()
{
  for (const Page& page : m_pages) {
    Resources::FreeTexture(page.texture);
  }
  m_pages.clear();
  m_pages_ahead = PAGES_AHEAD;
  m_epoch++;
}
