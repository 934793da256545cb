#include "platform/render/RenderContext.h"

#include "platform/render/Camera.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectMask.h"
#include "platform/render/Resources.h"
#include "platform/render/TriangleBlitter.h"
#include "platform/scene/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
uint8_t ToByte(float v)
{
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// SDL's software rasteriser multiplies a triangle's texture coordinate (in texels) by its doubled
// area in half-pixel units (four times the doubled area in pixels) in a 32-bit int; past 2^31 the
// coordinate wraps and the blit reads outside the texture, which crashed full-screen backdrops
// from about 900x1600 up. So a triangle's doubled area times the texture's larger side must stay
// under 2^29; this budget keeps half of that for the rounding to whole pixels. (A full-screen
// stage picture at 540x960 stays whole; from about 800x1400 it is drawn in pieces.)
constexpr double SOFTWARE_AREA_TEXELS = 268435456.0;

Vec2 Lerp(Vec2 a, Vec2 b, float t)
{
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Color Lerp(const Color& a, const Color& b, float t)
{
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

// The colour the screen is cleared to under everything.
constexpr uint8_t BACKGROUND[3] = {20, 24, 40};

RenderContext::RenderContext(NativeRenderer* renderer, bool direct_pixels) : m_renderer(renderer)
{
  m_software = RenderBackend::IsSoftware(renderer);
  m_direct = m_software && direct_pixels;
  m_vertices.reserve(4096);
  m_indices.reserve(6144);
  m_clips.reserve(8);
  // Room for a busy frame's batches (a full field with its effects and the run-end windows
  // draws about 3,000 quads), so that recording one allocates nothing.
  m_recorded_vertices.reserve(16384);
  m_recorded_indices.reserve(24576);
  m_recorded_batches.reserve(1024);
  m_row_cost.reserve(4096);
}

RenderContext::~RenderContext() = default;

void RenderContext::DrawScene(DisplayObject* root, const Camera& camera)
{
  m_camera = &camera;
  m_draw_calls = 0;
  m_quads = 0;
  m_direct_quads = 0;
  m_clips.clear();
  if (m_submit) {
    RenderBackend::ClearClip(m_renderer);
    // Put off to the first batch: a backdrop that covers the whole screen leaves nothing of it.
    m_clear_pending = true;
    if (!m_direct) {
      ResolveClear();
    }
  }
  DrawObject(root, 1.0f);
  Flush();
  ResolveClear();
}

void RenderContext::ResolveClear()
{
  if (m_clear_pending) {
    m_clear_pending = false;
    RenderBackend::Clear(m_renderer, BACKGROUND[0], BACKGROUND[1], BACKGROUND[2]);
  }
}

void RenderContext::DrawObject(DisplayObject* object, float alpha)
{
  if (!object->IsActiveSelf() || object->GetHookCount(eHook::TYPE_DRAW) == 0) {
    return; // nothing below draws
  }
  // Kinds were found when the components were attached: no type questions per frame.
  const auto& components = object->GetComponents();
  const RectMask* mask = nullptr;
  bool has_graphic = false;
  for (const auto& c : components) {
    switch (c->GetKind()) {
    case eComponentKind::TYPE_CANVAS_GROUP: alpha *= static_cast<const CanvasGroup*>(c.get())->alpha; break;
    case eComponentKind::TYPE_RECT_MASK: mask = c->enabled ? static_cast<const RectMask*>(c.get()) : nullptr; break;
    case eComponentKind::TYPE_GRAPHIC: has_graphic = true; break;
    case eComponentKind::TYPE_OTHER: break;
    }
  }
  if (alpha <= 0.0f) {
    return;
  }
  m_group_alpha = alpha;
  if (has_graphic) {
    for (const auto& c : components) {
      if (c->GetKind() == eComponentKind::TYPE_GRAPHIC && c->enabled) {
        static_cast<Graphic*>(c.get())->Draw(*this);
      }
    }
  }
  if (mask != nullptr) {
    PushClip(object);
  }
  for (size_t i = 0; i < object->GetChildCount(); ++i) {
    DrawObject(object->GetChild(i), alpha);
  }
  if (mask != nullptr) {
    PopClip();
  }
  m_group_alpha = alpha;
}

int RenderContext::PrepareText(DisplayObject* root, const Camera& camera, int budget)
{
  m_camera = &camera;
  const int given = budget;
  PrepareObject(root, 1.0f, budget);
  return given - budget;
}

void RenderContext::PrepareObject(DisplayObject* object, float alpha, int& budget)
{
  // The walk DrawObject makes, asking the graphics it would draw to prepare instead.
  if (budget <= 0 || !object->IsActiveSelf() || object->GetHookCount(eHook::TYPE_DRAW) == 0) {
    return;
  }
  const auto& components = object->GetComponents();
  for (const auto& c : components) {
    if (c->GetKind() == eComponentKind::TYPE_CANVAS_GROUP) {
      alpha *= static_cast<const CanvasGroup*>(c.get())->alpha;
    }
  }
  if (alpha <= 0.0f) {
    return;
  }
  for (const auto& c : components) {
    if (c->GetKind() == eComponentKind::TYPE_GRAPHIC && c->enabled && budget > 0) {
      if (static_cast<Graphic*>(c.get())->Prepare(*this)) {
        --budget;
      }
    }
  }
  for (size_t i = 0; i < object->GetChildCount() && budget > 0; ++i) {
    PrepareObject(object->GetChild(i), alpha, budget);
  }
}

float RenderContext::GetPixelScale(const DisplayObject* object) const
{
  return m_camera->GetPixelScale(*object);
}

void RenderContext::DrawQuad(uint32_t texture, Rect source, const Affine2& world, Rect local, const Color corners[4],
                             eMaterial material)
{
  const Vec2 world_corners[4] = {
      world.Apply({local.x, local.y + local.h}),           // top-left
      world.Apply({local.x + local.w, local.y + local.h}), // top-right
      world.Apply({local.x, local.y}),                     // bottom-left
      world.Apply({local.x + local.w, local.y}),           // bottom-right
  };
  DrawQuadCorners(texture, source, world_corners, corners, material);
}

void RenderContext::UseTexture(NativeTexture* texture, uint32_t handle, eMaterial material)
{
  const bool additive = material == eMaterial::TYPE_ADDITIVE;
  if (texture != m_batch_texture || additive != m_batch_additive || m_vertices.size() >= 4000) {
    Flush();
    m_batch_texture = texture;
    m_batch_additive = additive;
  }
  m_batch_handle = handle;
  m_batch_white = material == eMaterial::TYPE_WHITE;
}

void RenderContext::DrawQuadCorners(uint32_t texture, Rect source, const Vec2 world_corners[4], const Color corners[4],
                                    eMaterial material)
{
  NativeTexture* tex = Resources::GetTexture(texture, material == eMaterial::TYPE_WHITE);
  if (tex == nullptr) {
    return;
  }
  UseTexture(tex, texture, material);
  const Vec2 size = Resources::GetTextureSize(texture);
  const float u0 = source.x / size.x;
  const float v0 = source.y / size.y;
  const float u1 = (source.x + source.w) / size.x;
  const float v1 = (source.y + source.h) / size.y;
  const float uv[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
  Vec2 screen[4];
  for (int i = 0; i < 4; ++i) {
    screen[i] = m_camera->WorldToScreen(world_corners[i]);
  }
  uint8_t bytes[4][4];
  ColorBytes(corners, bytes);
  PushTexturedQuad(screen, uv, corners, bytes, size);
}

void RenderContext::DrawQuads(const TexturedRect* quads, int count, const Affine2& world, Vec2 offset,
                              const Color corners[4], eMaterial material)
{
  // Each corner through the object's transform and the camera, as DrawQuad takes it, so that a
  // quad lands on the same pixels either way.
  const auto at = [&](float x, float y) { return m_camera->WorldToScreen(world.Apply({x, y})); };
  uint8_t bytes[4][4];
  ColorBytes(corners, bytes);
  uint32_t handle = 0;
  NativeTexture* tex = nullptr;
  Vec2 size;
  for (int n = 0; n < count; ++n) {
    const TexturedRect& q = quads[n];
    if (q.texture != handle || n == 0) {
      handle = q.texture;
      tex = Resources::GetTexture(handle, material == eMaterial::TYPE_WHITE);
      size = Resources::GetTextureSize(handle);
    }
    if (tex == nullptr) {
      continue;
    }
    UseTexture(tex, handle, material);
    const float u0 = q.source.x / size.x;
    const float v0 = q.source.y / size.y;
    const float u1 = (q.source.x + q.source.w) / size.x;
    const float v1 = (q.source.y + q.source.h) / size.y;
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    const Rect l{offset.x + q.local.x, offset.y + q.local.y, q.local.w, q.local.h};
    const Vec2 screen[4] = {at(l.x, l.y + l.h), at(l.x + l.w, l.y + l.h), at(l.x, l.y), at(l.x + l.w, l.y)};
    PushTexturedQuad(screen, uv, corners, bytes, size);
  }
}

void RenderContext::PushTexturedQuad(const Vec2 screen[4], const float uv[4][2], const Color corners[4],
                                     const uint8_t bytes[4][4], Vec2 size)
{
  // A quad that lands nowhere (a label at a scale of 0 places its glyphs at infinity) draws
  // nothing: the rasteriser finds no area in it either, and is spared the batch.
  for (int i = 0; i < 4; ++i) {
    if (!std::isfinite(screen[i].x) || !std::isfinite(screen[i].y)) {
      return;
    }
  }
  if (m_software) {
    // Twice the area of each of the quad's two triangles (top-left, top-right, bottom-left and
    // top-right, bottom-right, bottom-left), the larger one counting.
    auto cross = [](Vec2 a, Vec2 b, Vec2 c) {
      return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    };
    const double area = std::max(cross(screen[0], screen[1], screen[2]), cross(screen[1], screen[3], screen[2]));
    const double load = area * std::max({size.x, size.y, 1.0f});
    if (load > SOFTWARE_AREA_TEXELS) {
      const int pieces = static_cast<int>(std::ceil(std::sqrt(load / SOFTWARE_AREA_TEXELS)));
      SplitQuad(screen, uv, corners, pieces);
      return;
    }
  }
  PushQuadBytes(screen, uv, bytes);
}

void RenderContext::SplitQuad(const Vec2 screen[4], const float uv[4][2], const Color corners[4], int pieces)
{
  // A grid of pieces × pieces quads, each corner interpolated across the quad's two sides.
  const float step = 1.0f / static_cast<float>(pieces);
  const Vec2 uv_corners[4] = {{uv[0][0], uv[0][1]}, {uv[1][0], uv[1][1]}, {uv[2][0], uv[2][1]}, {uv[3][0], uv[3][1]}};
  auto at = [&](auto corner, float s, float t) {
    // s runs left to right, t top to bottom.
    return Lerp(Lerp(corner[0], corner[1], s), Lerp(corner[2], corner[3], s), t);
  };
  for (int row = 0; row < pieces; ++row) {
    const float t0 = static_cast<float>(row) * step;
    const float t1 = row + 1 == pieces ? 1.0f : t0 + step;
    for (int col = 0; col < pieces; ++col) {
      const float s0 = static_cast<float>(col) * step;
      const float s1 = col + 1 == pieces ? 1.0f : s0 + step;
      const float st[4][2] = {{s0, t0}, {s1, t0}, {s0, t1}, {s1, t1}};
      Vec2 piece[4];
      float piece_uv[4][2];
      Color piece_colors[4];
      for (int i = 0; i < 4; ++i) {
        piece[i] = at(screen, st[i][0], st[i][1]);
        const Vec2 tex = at(uv_corners, st[i][0], st[i][1]);
        piece_uv[i][0] = tex.x;
        piece_uv[i][1] = tex.y;
        piece_colors[i] = at(corners, st[i][0], st[i][1]);
      }
      PushQuad(piece, piece_uv, piece_colors);
    }
  }
}

void RenderContext::ColorBytes(const Color corners[4], uint8_t bytes[4][4]) const
{
  if (std::memcmp(&corners[0], &corners[1], sizeof(Color)) == 0 &&
      std::memcmp(&corners[0], &corners[2], sizeof(Color) * 2) == 0) {
    // One colour on every corner (every image, most labels): worked out once.
    const Color& c = corners[0];
    const uint8_t one[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * m_group_alpha)};
    for (int i = 0; i < 4; ++i) {
      std::memcpy(bytes[i], one, 4);
    }
    return;
  }
  for (int i = 0; i < 4; ++i) {
    const Color& c = corners[i];
    bytes[i][0] = ToByte(c.r);
    bytes[i][1] = ToByte(c.g);
    bytes[i][2] = ToByte(c.b);
    bytes[i][3] = ToByte(c.a * m_group_alpha);
  }
}

void RenderContext::PushQuad(const Vec2 screen[4], const float uv[4][2], const Color corners[4])
{
  uint8_t bytes[4][4];
  ColorBytes(corners, bytes);
  PushQuadBytes(screen, uv, bytes);
}

void RenderContext::PushQuadBytes(const Vec2 screen[4], const float uv[4][2], const uint8_t bytes[4][4])
{
  if (m_vertices.size() >= 4000) {
    Flush();
  }
  // Written in place: the room was reserved at construction (and a batch flushes before 4000).
  const size_t base = m_vertices.size();
  m_vertices.resize(base + 4);
  RenderVertex* v = m_vertices.data() + base;
  for (int i = 0; i < 4; ++i) {
    v[i] = {screen[i].x, screen[i].y, bytes[i][0], bytes[i][1], bytes[i][2], bytes[i][3], uv[i][0], uv[i][1]};
  }
  // The software renderer copies two triangles that form a rectangle with the top-left and
  // bottom-right corners in the second as a scaled rectangle, not as triangles (and makes working
  // pictures for it): a quad mirrored along one axis is cut along its other diagonal.
  static constexpr int QUAD[6] = {0, 1, 2, 1, 3, 2};
  static constexpr int MIRRORED[6] = {0, 1, 3, 0, 3, 2};
  const bool upright = screen[0].x == screen[2].x && screen[1].x == screen[3].x && screen[0].y == screen[1].y &&
                       screen[2].y == screen[3].y;
  const bool mirrored = m_software && upright && (screen[1].x < screen[0].x) != (screen[2].y < screen[0].y);
  const int* order = mirrored ? MIRRORED : QUAD;
  const size_t at = m_indices.size();
  m_indices.resize(at + 6);
  int* index = m_indices.data() + at;
  for (int k = 0; k < 6; ++k) {
    index[k] = static_cast<int>(base) + order[k];
  }
  m_quads++;
}

void RenderContext::Flush()
{
  if (m_vertices.empty()) {
    return;
  }
  if (m_recording) {
    RecordedBatch batch;
    batch.texture = m_batch_handle;
    batch.white = m_batch_white;
    batch.additive = m_batch_additive;
    batch.clipped = !m_clips.empty();
    if (batch.clipped) {
      batch.clip = m_clips.back();
    }
    batch.first_vertex = static_cast<int>(m_recorded_vertices.size());
    batch.vertex_count = static_cast<int>(m_vertices.size());
    batch.first_index = static_cast<int>(m_recorded_indices.size());
    batch.index_count = static_cast<int>(m_indices.size());
    m_recorded_vertices.insert(m_recorded_vertices.end(), m_vertices.begin(), m_vertices.end());
    m_recorded_indices.insert(m_recorded_indices.end(), m_indices.begin(), m_indices.end());
    m_recorded_batches.push_back(batch);
  }
  if (!m_submit) {
    m_draw_calls++;
    m_vertices.clear();
    m_indices.clear();
    return;
  }
  Submit(m_batch_texture, m_batch_additive, m_vertices.data(), static_cast<int>(m_vertices.size()), m_indices.data(),
         static_cast<int>(m_indices.size()));
  m_draw_calls++;
  m_vertices.clear();
  m_indices.clear();
}

void RenderContext::Submit(NativeTexture* texture, bool additive, const RenderVertex* vertices, int vertex_count,
                           const int* indices, int index_count)
{
  PixelView pixels;
  if (!m_direct || !RenderBackend::LockTexture(texture, pixels)) {
    ResolveClear();
    RenderBackend::DrawTriangles(m_renderer, texture, additive, vertices, vertex_count, indices, index_count);
    return;
  }
  const int quads = index_count / 6;
  PixelView target;
  PixelRect clip;
  bool locked = false; // the target's pixels hold everything drawn so far
  for (int q = 0; q < quads; ++q) {
    const int* quad_indices = indices + q * 6;
    const RenderVertex* quad = vertices + quad_indices[0];
    const bool upright = QuadBlitter::Takes(quad, pixels.width, pixels.height);
    bool over_clear = false;
    for (int attempt = 0; attempt < 2 && !locked; ++attempt) {
      int c[4] = {0, 0, 0, 0};
      locked = RenderBackend::LockTarget(m_renderer, target, c);
      clip = {c[0], c[1], c[0] + c[2], c[1] + c[3]};
      if (locked && m_clear_pending) {
        const PixelRect covers = QuadBlitter::Covers(quad);
        over_clear = upright && clip.x0 == 0 && clip.y0 == 0 && clip.x1 == target.width && clip.y1 == target.height &&
                     covers.x0 <= 0 && covers.y0 <= 0 && covers.x1 >= target.width && covers.y1 >= target.height;
        if (!over_clear) {
          ResolveClear();
          locked = false; // lock again, which makes the clear first
        }
      }
    }
    if (!locked) {
      // The target cannot be reached: the rest of the batch goes to the rasteriser.
      ResolveClear();
      RenderBackend::DrawTriangles(m_renderer, texture, additive, vertices, vertex_count, quad_indices,
                                   (quads - q) * 6);
      return;
    }
    if (over_clear) {
      // Drawn over the colour of the clear, which then need not be made at all.
      m_clear_pending = false;
      m_blitter.Draw(pixels, target, clip, quad, additive, BACKGROUND);
      ++m_direct_quads;
    } else if (upright) {
      m_blitter.Draw(pixels, target, clip, quad, additive);
      ++m_direct_quads;
    } else if (TriangleBlitter::Draw(pixels, target, clip, vertices, quad_indices, additive)) {
      ++m_direct_quads;
    } else {
      RenderBackend::DrawTriangles(m_renderer, texture, additive, vertices, vertex_count, quad_indices, 6);
      locked = false;
    }
  }
}

void RenderContext::PushClip(const DisplayObject* object)
{
  Flush();
  const Rect local = object->GetLocalRect();
  const Affine2 world = object->GetWorldMatrix();
  const Vec2 a = m_camera->WorldToScreen(world.Apply({local.x, local.y}));
  const Vec2 b = m_camera->WorldToScreen(world.Apply({local.x + local.w, local.y + local.h}));
  Rect clip{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
  if (!m_clips.empty()) {
    // Nested masks clip to their intersection.
    const Rect& outer = m_clips.back();
    const float x0 = std::max(clip.x, outer.x);
    const float y0 = std::max(clip.y, outer.y);
    const float x1 = std::min(clip.x + clip.w, outer.x + outer.w);
    const float y1 = std::min(clip.y + clip.h, outer.y + outer.h);
    clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  m_clips.push_back(clip);
  ApplyClip();
}

void RenderContext::PopClip()
{
  Flush();
  m_clips.pop_back();
  ApplyClip();
}

void RenderContext::ApplyClip()
{
  if (!m_submit) {
    return;
  }
  ApplyClipRect(m_clips.empty() ? nullptr : &m_clips.back(), 0, 0);
}

void RenderContext::ApplyClipRect(const Rect* clip, int band_top, int band_bottom)
{
  const bool band = band_bottom > band_top;
  if (clip == nullptr && !band) {
    RenderBackend::ClearClip(m_renderer);
    return;
  }
  int x = 0;
  int y = band_top;
  int w = 0;
  int h = band_bottom - band_top;
  if (clip == nullptr) {
    int height = 0;
    RenderBackend::GetOutputSize(m_renderer, w, height);
  } else {
    x = static_cast<int>(std::floor(clip->x));
    y = static_cast<int>(std::floor(clip->y));
    w = static_cast<int>(std::ceil(clip->w));
    h = static_cast<int>(std::ceil(clip->h));
    if (band) {
      // The band cuts the mask's rectangle in whole rows, so each row is drawn as it was.
      const int top = std::max(y, band_top);
      const int bottom = std::min(y + h, band_bottom);
      y = top;
      h = std::max(0, bottom - top);
    }
  }
  if (h == 0 || w == 0) {
    // An empty rectangle means "no clip" to the renderer: a row off the band is drawn nowhere
    // instead.
    x = -2;
    y = -2;
    w = 1;
    h = 1;
  }
  RenderBackend::SetClip(m_renderer, x, y, w, h);
}

void RenderContext::SetRecording(bool recording)
{
  Flush();
  if (recording) {
    m_recorded_vertices.clear();
    m_recorded_indices.clear();
    m_recorded_batches.clear();
  }
  const bool finished = m_recording && !recording;
  m_recording = recording;
  if (!finished) {
    return;
  }
  // What each row will cost to replay: the background, then every quad's bounding box (its four
  // vertices are consecutive), cut to its clip and the screen.
  int width = 0;
  int height = 0;
  RenderBackend::GetOutputSize(m_renderer, width, height);
  m_row_cost.assign(static_cast<size_t>(std::max(height, 0)), width);
  for (RecordedBatch& batch : m_recorded_batches) {
    batch.row_top = height;
    batch.row_bottom = 0;
    for (int v = batch.first_vertex; v + 3 < batch.first_vertex + batch.vertex_count; v += 4) {
      float x0 = m_recorded_vertices[v].x;
      float x1 = x0;
      float y0 = m_recorded_vertices[v].y;
      float y1 = y0;
      for (int k = 1; k < 4; ++k) {
        x0 = std::min(x0, m_recorded_vertices[v + k].x);
        x1 = std::max(x1, m_recorded_vertices[v + k].x);
        y0 = std::min(y0, m_recorded_vertices[v + k].y);
        y1 = std::max(y1, m_recorded_vertices[v + k].y);
      }
      if (batch.clipped) {
        x0 = std::max(x0, batch.clip.x);
        x1 = std::min(x1, batch.clip.x + batch.clip.w);
        y0 = std::max(y0, batch.clip.y);
        y1 = std::min(y1, batch.clip.y + batch.clip.h);
      }
      const int64_t span = static_cast<int64_t>(std::clamp(x1, 0.0f, static_cast<float>(width)) -
                                                std::clamp(x0, 0.0f, static_cast<float>(width)));
      const int row0 = std::clamp(static_cast<int>(std::floor(y0)), 0, height);
      const int row1 = std::clamp(static_cast<int>(std::ceil(y1)), 0, height);
      // A row either side to spare: the rasteriser's rounding never reaches past it.
      batch.row_top = std::min(batch.row_top, std::max(row0 - 1, 0));
      batch.row_bottom = std::max(batch.row_bottom, std::min(row1 + 1, height));
      for (int row = row0; row < row1 && span > 0; ++row) {
        m_row_cost[static_cast<size_t>(row)] += span;
      }
    }
  }
}

int RenderContext::BandEnd(int top, int bottom, int64_t pixel_budget) const
{
  int end = top;
  int64_t cost = 0;
  while (end < bottom) {
    const int64_t row = static_cast<size_t>(end) < m_row_cost.size() ? m_row_cost[static_cast<size_t>(end)] : 0;
    if (end > top && cost + row > pixel_budget) {
      break;
    }
    cost += row;
    ++end;
  }
  return end;
}

void RenderContext::ReplayRecorded(int top, int bottom)
{
  if (bottom <= top) {
    return;
  }
  m_direct_quads = 0;
  // The background DrawScene clears to, on these rows only.
  ApplyClipRect(nullptr, top, bottom);
  RenderBackend::Fill(m_renderer, BACKGROUND[0], BACKGROUND[1], BACKGROUND[2]);
  for (const RecordedBatch& batch : m_recorded_batches) {
    // A band is a few dozen rows: most batches lie wholly above or below it, and the software
    // rasteriser would still set up every one of their triangles only to clip them away.
    if (batch.row_bottom <= top || batch.row_top >= bottom) {
      continue;
    }
    NativeTexture* texture = Resources::GetTexture(batch.texture, batch.white);
    if (texture == nullptr) {
      continue;
    }
    ApplyClipRect(batch.clipped ? &batch.clip : nullptr, top, bottom);
    Submit(texture, batch.additive, m_recorded_vertices.data() + batch.first_vertex, batch.vertex_count,
           m_recorded_indices.data() + batch.first_index, batch.index_count);
  }
  RenderBackend::ClearClip(m_renderer);
}
