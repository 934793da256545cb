#include "platform/render/GlyphAtlas.h"

#include "platform/render/PictureBackend.h"
#include "platform/render/Resources.h"

#include <algorithm>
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
  m_rgba.reserve(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE * 4);
  Resources::ReserveRefill(PAGE_SIZE, PAGE_SIZE);
}

bool GlyphAtlas::NewPage()
{
  if (m_pages.size() >= static_cast<size_t>(MAX_PAGES)) {
    return false;
  }
  m_rgba.resize(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE * 4);
  FillClear(m_rgba.data(), static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE);
  const uint32_t texture = Resources::AddTexture(PictureBackend::FromRgba(m_rgba.data(), PAGE_SIZE, PAGE_SIZE), false);
  if (texture == 0) {
    return false;
  }
  m_pages.push_back({texture, 0, 0, 0});
  m_current = m_pages.size() - 1;
  return true;
}

bool GlyphAtlas::Place(Page& page, int width, int height, int& x, int& y)
{
  if (page.shelf_x + width > PAGE_SIZE) {
    // The next shelf, under the tallest glyph of this one.
    page.shelf_y += page.shelf_height;
    page.shelf_x = 0;
    page.shelf_height = 0;
  }
  if (page.shelf_y + height > PAGE_SIZE || width > PAGE_SIZE) {
    return false;
  }
  x = page.shelf_x;
  y = page.shelf_y;
  page.shelf_x += width;
  page.shelf_height = std::max(page.shelf_height, height);
  return true;
}

bool GlyphAtlas::Add(const uint8_t* coverage, int pitch, int width, int rows, AtlasRect& rect)
{
  rect = {};
  const int w = width + 2 * PADDING;
  const int h = rows + 2 * PADDING;
  if (w > PAGE_SIZE || h > PAGE_SIZE) {
    return false;
  }
  int x = 0;
  int y = 0;
  bool placed = !m_pages.empty() && Place(m_pages[m_current], w, h, x, y);
  if (!placed && NewPage()) {
    placed = Place(m_pages[m_current], w, h, x, y);
  }
  if (!placed) {
    if (m_pages.empty()) {
      return false; // no renderer
    }
    Clear();
    placed = Place(m_pages[m_current], w, h, x, y);
  }
  if (!placed) {
    return false;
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
  const uint32_t texture = m_pages[m_current].texture;
  if (!Resources::UpdateTextureRect(texture, x, y, w, h, m_rgba.data())) {
    return false;
  }
  rect = {texture, x + PADDING, y + PADDING};
  return true;
}

void GlyphAtlas::Clear()
{
  for (Page& page : m_pages) {
    page.shelf_x = 0;
    page.shelf_y = 0;
    page.shelf_height = 0;
  }
  m_current = 0;
  m_epoch++;
}

void GlyphAtlas::Shutdown()
{
  for (const Page& page : m_pages) {
    Resources::FreeTexture(page.texture);
  }
  m_pages.clear();
  m_current = 0;
  m_epoch++;
}
