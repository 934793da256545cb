/*
 * Keeps a picture as RGBA bytes in memory, top row first, and makes its texture only when
 * GetSprite first needs one. The bytes are the master copy: GetPixel and SavePng read them without
 * a texture, and Refill overwrites them before updating the texture or dropping it to be made
 * again. Pictures come from a block of a captured screen or from a PNG file.
 */
#include "platform/render/Texture2D.h"

#include "platform/core/Log.h"
#include "platform/render/CapturedImage.h"
#include "platform/render/PictureBackend.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Resources.h"

#include <algorithm>
#include <cassert>
#include <cstring>

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> rgba)
    : m_width(width), m_height(height), m_rgba(std::move(rgba))
{
  // The other methods index m_rgba by width and height alone, so its size must match them exactly.
  assert(width > 0 && height > 0 && m_rgba.size() == static_cast<size_t>(width) * height * 4 &&
         "Texture2D needs width × height × 4 bytes");
}

Texture2D::~Texture2D()
{
  Resources::FreeTexture(m_texture);
}

namespace {
// The block (x, y from the bottom-left) clipped to a screen of that size, in rows from the top;
// false when nothing is left.
bool ClipBlock(int screen_width, int screen_height, int x, int y, int width, int height, int& x0, int& top, int& w,
               int& h)
{
  // On a 540 × 960 screen, a 100 × 100 block at (-10, 900) keeps x 0 to 90 and y 900 to 960: w =
  // 90, h = 60, top = 0.
  x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  const int x1 = std::min(x + width, screen_width);
  const int y1 = std::min(y + height, screen_height);
  // A zero or negative width or height ends here too; the outputs are then left unset.
  if (x1 <= x0 || y1 <= y0) {
    return false;
  }
  w = x1 - x0;
  h = y1 - y0;
  top = screen_height - y1; // the capture's rows run from the top
  return true;
}
} // namespace

std::unique_ptr<Texture2D> Texture2D::FromScreenBlock(const CapturedImage& screen, int x, int y, int width, int height)
{
  auto picture = BlankForScreenBlock(screen.width, screen.height, x, y, width, height);
  if (picture != nullptr) {
    // The result needs no check: the same block clips to the size the blank picture was just
    // given.
    picture->Refill(screen, x, y, width, height);
  }
  return picture;
}

std::unique_ptr<Texture2D> Texture2D::BlankForScreenBlock(int screen_width, int screen_height, int x, int y, int width,
                                                          int height)
{
  int x0 = 0;
  int top = 0;
  int w = 0;
  int h = 0;
  if (!ClipBlock(screen_width, screen_height, x, y, width, height, x0, top, w, h)) {
    return nullptr;
  }
  return std::make_unique<Texture2D>(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4));
}

bool Texture2D::Refill(const CapturedImage& screen, int x, int y, int width, int height)
{
  int x0 = 0;
  int top = 0;
  int w = 0;
  int h = 0;
  // The clipped size is compared, not the requested one, so a block cut differently by the
  // screen's edge is refused with the old pixels intact.
  if (!ClipBlock(screen.width, screen.height, x, y, width, height, x0, top, w, h) || w != m_width || h != m_height) {
    return false;
  }
  // Row by row, because the screen's rows are usually longer than the block's, while this
  // picture's rows are packed.
  for (int row = 0; row < h; ++row) {
    const uint8_t* from = screen.rgba.data() + (static_cast<size_t>(top + row) * screen.width + x0) * 4;
    std::memcpy(m_rgba.data() + static_cast<size_t>(row) * w * 4, from, static_cast<size_t>(w) * 4);
  }
  if (m_texture != 0 && !Resources::UpdateTexture(m_texture, m_rgba.data())) {
    // Made again from the new pixels on the next draw.
    Resources::FreeTexture(m_texture);
    // Zero makes GetSprite build a new texture; sprites taken earlier still carry the freed number
    // and must be fetched again.
    m_texture = 0;
  }
  return true;
}

std::unique_ptr<Texture2D> Texture2D::LoadPng(const std::string& path)
{
  NativePicture* rgba = PictureBackend::Decode(path);
  if (rgba == nullptr) {
    Log::Warning("画像を読めません: " + path + " (" + PictureBackend::GetError() + ")");
    return nullptr;
  }
  const int w = PictureBackend::GetWidth(rgba);
  const int h = PictureBackend::GetHeight(rgba);
  if (w <= 0 || h <= 0) {
    PictureBackend::Free(rgba);
    return nullptr;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  PictureBackend::CopyPixels(rgba, pixels.data());
  PictureBackend::Free(rgba);
  return std::make_unique<Texture2D>(w, h, std::move(pixels));
}

uint32_t Texture2D::GetPixel(int x, int y) const
{
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
    return 0;
  }
  const uint8_t* p = m_rgba.data() + (static_cast<size_t>(y) * m_width + x) * 4;
  // Red is the highest byte: 255, 128, 0, 255 gives 0xFF8000FF.
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

Sprite Texture2D::GetSprite()
{
  // After a failure m_texture stays 0, so the next call tries again.
  if (m_texture == 0) {
    NativePicture* picture = PictureBackend::FromRgba(m_rgba.data(), m_width, m_height);
    if (picture == nullptr) {
      Log::Error(std::string("画像を作れません: ") + RenderBackend::GetError());
      return {};
    }
    m_texture = Resources::AddTexture(picture, false);
  }
  Sprite sprite;
  sprite.texture = m_texture;
  sprite.source = {0.0f, 0.0f, static_cast<float>(m_width), static_cast<float>(m_height)};
  sprite.name = "screen_shot";
  return sprite;
}

bool Texture2D::SavePng(const std::string& path) const
{
  const bool ok = PictureBackend::SavePng(m_rgba.data(), m_width, m_height, path);
  if (!ok) {
    Log::Warning("画像を書けません: " + path);
  }
  return ok;
}
