#include "platform/render/RenderContext.h"

#include "platform/render/Camera.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Graphic.h"
#include "platform/render/RectMask.h"
#include "platform/render/Resources.h"
#include "platform/scene/DisplayObject.h"

#include <algorithm>
#include <cmath>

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

RenderContext::RenderContext(NativeRenderer* renderer) : m_renderer(renderer)
{
  m_software = RenderBackend::IsSoftware(renderer);
  m_vertices.reserve(4096);
  m_indices.reserve(6144);
  m_clips.reserve(8);
}

RenderContext::~RenderContext() = default;

void RenderContext::DrawScene(DisplayObject* root, const Camera& camera)
{
  m_camera = &camera;
  m_draw_calls = 0;
  m_quads = 0;
  m_clips.clear();
  if (m_submit) {
    RenderBackend::ClearClip(m_renderer);
    RenderBackend::Clear(m_renderer, 20, 24, 40);
  }
  DrawObject(root, 1.0f);
  Flush();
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

float RenderContext::GetPixelScale(const DisplayObject* object) const
{
  return object->GetLossyScale().y * m_camera->GetPixelsPerUnit();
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

void RenderContext::DrawQuadCorners(uint32_t texture, Rect source, const Vec2 world_corners[4], const Color corners[4],
                                    eMaterial material)
{
  NativeTexture* tex = Resources::GetTexture(texture, material == eMaterial::TYPE_WHITE);
  if (tex == nullptr) {
    return;
  }
  const bool additive = material == eMaterial::TYPE_ADDITIVE;
  if (tex != m_batch_texture || additive != m_batch_additive || m_vertices.size() >= 4000) {
    Flush();
    m_batch_texture = tex;
    m_batch_additive = additive;
  }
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
  PushQuad(screen, uv, corners);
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

void RenderContext::PushQuad(const Vec2 screen[4], const float uv[4][2], const Color corners[4])
{
  if (m_vertices.size() >= 4000) {
    Flush();
  }
  const int base = static_cast<int>(m_vertices.size());
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = screen[i];
    const Color& c = corners[i];
    m_vertices.push_back(
        {p.x, p.y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * m_group_alpha), uv[i][0], uv[i][1]});
  }
  const int quad[6] = {0, 1, 2, 1, 3, 2};
  for (int q : quad) {
    m_indices.push_back(base + q);
  }
  m_quads++;
}

void RenderContext::Flush()
{
  if (m_vertices.empty()) {
    return;
  }
  if (!m_submit) {
    m_draw_calls++;
    m_vertices.clear();
    m_indices.clear();
    return;
  }
  RenderBackend::DrawTriangles(m_renderer, m_batch_texture, m_batch_additive, m_vertices.data(),
                               static_cast<int>(m_vertices.size()), m_indices.data(),
                               static_cast<int>(m_indices.size()));
  m_draw_calls++;
  m_vertices.clear();
  m_indices.clear();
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
  if (m_clips.empty()) {
    RenderBackend::ClearClip(m_renderer);
    return;
  }
  const Rect& c = m_clips.back();
  RenderBackend::SetClip(m_renderer, static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                         static_cast<int>(std::ceil(c.w)), static_cast<int>(std::ceil(c.h)));
}
