#pragma once
// Draws the scene with the platform's renderer (RenderBackend): walks the display tree in
// sibling order (parents before children, earlier siblings first), multiplies group alphas on the
// way down, clips below a RectMask, and batches textured quads into triangle batches. Graphics
// call DrawQuad from their Draw. Holds no game state; the engine owns it.

#include "platform/core/Types.h"
#include "platform/render/Image.h"
#include "platform/render/QuadBlitter.h"
#include "platform/render/RenderBackend.h"

#include <cstdint>
#include <vector>

class Camera;
class DisplayObject;

/// A rectangle of a texture over a rectangle in an object's local space (a label's glyph).
struct TexturedRect
{
  uint32_t texture = 0;
  Rect source; ///< texture pixels, y from the top
  Rect local;  ///< local units, y up
};

class RenderContext
{
public:
  /// Draws with `renderer`, which must outlive the context. On a software renderer the quads
  /// that stand upright on the pixel grid are filled straight into its pixels (QuadBlitter), the
  /// same bytes its rasteriser would write; with `direct_pixels` false every quad goes through
  /// the rasteriser (the reference the direct fills are checked against).
  explicit RenderContext(NativeRenderer* renderer, bool direct_pixels = true);
  ~RenderContext();

  /// Clears the target and draws everything below `root` seen through `camera`.
  void DrawScene(DisplayObject* root, const Camera& camera);

  /// Draws `source` (texture pixels, y from the top) of `texture` over the local rectangle
  /// `local` transformed by `world`; `corners` are top-left, top-right, bottom-left,
  /// bottom-right colours, multiplied by the current group alpha.
  void DrawQuad(uint32_t texture, Rect source, const Affine2& world, Rect local, const Color corners[4],
                eMaterial material);
  /// DrawQuad for `count` quads under one transform and one set of corner colours, each moved
  /// by `offset` (local units): the colours and each texture are worked out once for all of them
  /// rather than per quad.
  void DrawQuads(const TexturedRect* quads, int count, const Affine2& world, Vec2 offset, const Color corners[4],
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

  /// While recording, every batch drawn is also kept (its vertices, texture handle, blending and
  /// clip), so that ReplayRecorded can rasterise that frame later, a band of rows at a time: a
  /// screen capture spread over frames. Starting a recording drops the one before.
  void SetRecording(bool recording);
  /// Rasterises the recorded frame within rows [top, bottom) of the target (pixels from the top),
  /// background included, exactly as DrawScene drew those rows; a batch whose texture has been
  /// unloaded since is left out. The target's other rows are untouched.
  void ReplayRecorded(int top, int bottom);
  /// The end of the band from row `top` whose replay fills about `pixel_budget` pixels (each
  /// quad's bounding box counted on every row it covers, the background too), at least one row
  /// and at most `bottom`: bands of even cost however the frame's drawing is spread.
  int BandEnd(int top, int bottom, int64_t pixel_budget) const;

  /// Prepares (lays out and rasterises) at most `budget` labels below `root` that the next
  /// DrawScene would draw and that changed since they were last drawn, in draw order; returns
  /// how many it prepared. Spreads the text work of a draw that is coming over earlier frames.
  int PrepareText(DisplayObject* root, const Camera& camera, int budget);

  /// True when the renderer fills pixels on the CPU (a software renderer).
  bool IsSoftware() const { return m_software; }

  int GetDrawCalls() const { return m_draw_calls; }
  int GetQuadCount() const { return m_quads; }
  /// Quads of the last DrawScene or ReplayRecorded filled straight into the pixels.
  int GetDirectQuadCount() const { return m_direct_quads; }

private:
  void DrawObject(DisplayObject* object, float alpha);
  void PrepareObject(DisplayObject* object, float alpha, int& budget);
  void Flush();
  /// Draws a batch's quads (four vertices and six indices each) of one texture: directly where
  /// QuadBlitter takes them, else through the renderer's triangles.
  void Submit(NativeTexture* texture, bool additive, const RenderVertex* vertices, int vertex_count, const int* indices,
              int index_count);
  /// Makes the clear DrawScene put off, unless a quad covering the whole screen made it needless.
  void ResolveClear();
  /// Starts a new batch unless `texture` with this blending continues the current one.
  void UseTexture(NativeTexture* texture, uint32_t handle, eMaterial material);
  /// Appends one textured quad in screen pixels to the batch, in pieces where the software
  /// rasteriser needs them.
  void PushTexturedQuad(const Vec2 screen[4], const float uv[4][2], const Color corners[4], const uint8_t bytes[4][4],
                        Vec2 texture_size);
  /// Appends one quad in screen pixels to the batch.
  void PushQuad(const Vec2 screen[4], const float uv[4][2], const Color corners[4]);
  /// The same with the corners' colours already in bytes, group alpha included.
  void PushQuadBytes(const Vec2 screen[4], const float uv[4][2], const uint8_t bytes[4][4]);
  void ColorBytes(const Color corners[4], uint8_t bytes[4][4]) const;
  /// Appends a quad as a grid of smaller ones (for the software rasteriser's limits).
  void SplitQuad(const Vec2 screen[4], const float uv[4][2], const Color corners[4], int pieces);
  void PushClip(const DisplayObject* object);
  void PopClip();
  void ApplyClip();

  struct RecordedBatch
  {
    uint32_t texture = 0; // the handle, looked up again when replayed
    bool white = false;
    bool additive = false;
    bool clipped = false;
    Rect clip;
    int first_vertex = 0;
    int vertex_count = 0;
    int first_index = 0;
    int index_count = 0;
    int row_top = 0;    // the rows its quads can touch, [row_top, row_bottom), set when the
    int row_bottom = 0; // recording ends; a band outside them skips the batch
  };
  void ApplyClipRect(const Rect* clip, int band_top, int band_bottom);

  NativeRenderer* m_renderer = nullptr;
  const Camera* m_camera = nullptr;
  float m_group_alpha = 1.0f;
  NativeTexture* m_batch_texture = nullptr;
  uint32_t m_batch_handle = 0;
  bool m_batch_white = false;
  bool m_batch_additive = false;
  std::vector<RenderVertex> m_vertices;
  std::vector<int> m_indices;
  std::vector<Rect> m_clips; // screen-space clip rectangles, innermost last
  bool m_submit = true;
  bool m_recording = false;
  std::vector<RenderVertex> m_recorded_vertices;
  std::vector<int> m_recorded_indices; // each batch's from its first vertex
  std::vector<RecordedBatch> m_recorded_batches;
  std::vector<int64_t> m_row_cost; // pixels the recorded frame fills on each row
  bool m_software = false;         // a software renderer: large quads are drawn in pieces
  bool m_direct = false;           // a software renderer whose pixels QuadBlitter fills
  bool m_clear_pending = false;    // DrawScene's clear, not made yet
  QuadBlitter m_blitter;
  int m_draw_calls = 0;
  int m_quads = 0;
  int m_direct_quads = 0;
};
