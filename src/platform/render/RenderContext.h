#pragma once
// Draws the scene with the platform's renderer (RenderBackend): walks the display tree in sibling order (parents before
// children, earlier siblings first), multiplies group alphas on the way down, clips below a
// RectMask, and batches textured quads into triangle batches. Graphics call DrawQuad
// from their Draw. Holds no game state; the engine owns it.

#include "platform/core/Types.h"
#include "platform/render/Image.h"
#include "platform/render/RenderBackend.h"

#include <cstdint>
#include <vector>

class Camera;
class DisplayObject;

class RenderContext
{
public:
  /// Draws with `renderer`, which must outlive the context.
  explicit RenderContext(NativeRenderer* renderer);
  ~RenderContext();

  /// Clears the target and draws everything below `root` seen through `camera`.
  void DrawScene(DisplayObject* root, const Camera& camera);

  /// Draws `source` (texture pixels, y from the top) of `texture` over the local rectangle
  /// `local` transformed by `world`; `corners` are top-left, top-right, bottom-left,
  /// bottom-right colours, multiplied by the current group alpha.
  void DrawQuad(uint32_t texture, Rect source, const Affine2& world, Rect local, const Color corners[4],
                eMaterial material);
  /// A quad given directly by its four world corners (trails, particles).
  void DrawQuadCorners(uint32_t texture, Rect source, const Vec2 world_corners[4], const Color corners[4],
                       eMaterial material);

  const Camera& GetCamera() const { return *m_camera; }
  float GetGroupAlpha() const { return m_group_alpha; }
  /// Screen pixels per layout unit of `object` along y (for text rasterisation).
  float GetPixelScale(const DisplayObject* object) const;

  /// With submit off the scene is walked and batched as usual but nothing is rasterised: the
  /// CPU cost a GPU-backed device pays, measured without a software rasteriser's fill cost.
  void SetSubmit(bool submit) { m_submit = submit; }

  int GetDrawCalls() const { return m_draw_calls; }
  int GetQuadCount() const { return m_quads; }

private:
  void DrawObject(DisplayObject* object, float alpha);
  void Flush();
  /// Appends one quad in screen pixels to the batch.
  void PushQuad(const Vec2 screen[4], const float uv[4][2], const Color corners[4]);
  /// Appends a quad as a grid of smaller ones (for the software rasteriser's limits).
  void SplitQuad(const Vec2 screen[4], const float uv[4][2], const Color corners[4], int pieces);
  void PushClip(const DisplayObject* object);
  void PopClip();
  void ApplyClip();

  NativeRenderer* m_renderer = nullptr;
  const Camera* m_camera = nullptr;
  float m_group_alpha = 1.0f;
  NativeTexture* m_batch_texture = nullptr;
  bool m_batch_additive = false;
  std::vector<RenderVertex> m_vertices;
  std::vector<int> m_indices;
  std::vector<Rect> m_clips; // screen-space clip rectangles, innermost last
  bool m_submit = true;
  bool m_software = false; // a software renderer: large quads are drawn in pieces
  int m_draw_calls = 0;
  int m_quads = 0;
};
