#pragma once
// The stage's backdrop in layers. The far picture (the layout's image_stage, copied to the screen
// unblended) holds the sky and the stage's landmark; the first stages add the middle distance and
// the foreground over it, see-through pictures along the bottom that sink a little with every
// floor climbed, the foreground fastest, so that the field seems to rise through the place. A
// window wider than tall shows each stage's wide pictures instead of stretching the tall ones; a
// small tall window (up to 960 pixels high) the half-size tall ones.
// Every path is made at binding, and the pictures of a new stage take the textures of the last
// ones where their sizes agree, so that a change of stage or floor makes no strings and no
// textures.

#include "platform/render/Image.h"
#include "platform/tween/Tween.h"

#include <string>
#include <vector>

class StageBackdrop
{
public:
  /// Floors to a stage: the layers sink over these and start again with the next stage.
  static constexpr int FLOORS = 10;

  /// Binds the far picture and the two layers over it (children of the far picture, anchored
  /// along its bottom) for stages 1 … `stages`.
  void Bind(Image* far, Image* mid, Image* near, int stages);
  /// Shows stage `stage_no` in the window's current shape (in place of the pictures shown).
  void Show(int stage_no);
  /// The layers' places for `floor`: sunk by its place among the stage's floors, moving there
  /// over `time` seconds of game time (0: at once).
  void Climb(int floor, float time);
  /// Fades the layers with the far picture.
  void Fade(float alpha, float time);
  /// True when the window's shape or size class changed since the pictures were chosen (a new
  /// Show is due).
  bool ShapeChanged() const;

  enum class eShape
  {
    TYPE_TALL,
    TYPE_SMALL, ///< a tall window up to SMALL_HEIGHT pixels high
    TYPE_WIDE,
  };
  static constexpr int SMALL_HEIGHT = 960;
  static constexpr int SHAPES = 3;

  /// The far picture's path for a stage in a window of `shape` (a stage without pictures of that
  /// shape: the tall one).
  const std::string& FarPath(int stage_no, eShape shape) const;

private:
  struct Paths
  {
    std::string far[SHAPES], mid[SHAPES], near[SHAPES];
    bool has[SHAPES] = {};
    bool has_layers = false;
  };

  static eShape WindowShape();
  // The shape whose pictures stage `p` shows in a window of `shape`.
  static int ShapeOf(const Paths& p, eShape shape);
  void ShowLayer(Image* layer, const std::string& path, std::string& shown);

  Image* m_far = nullptr;
  Image* m_mid = nullptr;
  Image* m_near = nullptr;
  std::vector<Paths> m_paths;
  std::string m_far_shown, m_mid_shown, m_near_shown;
  int m_stage = 0;
  eShape m_shape = eShape::TYPE_TALL;
  Tween m_mid_tween, m_near_tween;
};
