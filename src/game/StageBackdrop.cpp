#include "game/StageBackdrop.h"

#include "platform/engine/Engine.h"
#include "platform/render/Resources.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"

#include <algorithm>

namespace {

// How far the layers sink over a stage: the foreground leaves the screen by the stage's last
// floor (at least this share of the screen's height), the middle distance a third as far.
constexpr float NEAR_TRAVEL = 0.15f;
constexpr float MID_RATE = 0.35f;

} // namespace

void StageBackdrop::Bind(Image* far, Image* mid, Image* near, int stages)
{
  m_far = far, m_mid = mid, m_near = near;
  m_paths.clear();
  static const char* const FAR_FOLDERS[SHAPES] = {"Image/Stage/", "Image/StageSmall/", "Image/StageWide/"};
  static const char* const SUFFIXES[SHAPES] = {"", "_small", "_wide"};
  for (int n = 1; n <= stages; ++n) {
    const std::string number = std::to_string(n);
    Paths p;
    for (int s = 0; s < SHAPES; ++s) {
      p.far[s] = FAR_FOLDERS[s] + number;
      p.mid[s] = "Image/StageLayer/" + number + "_mid" + SUFFIXES[s];
      p.near[s] = "Image/StageLayer/" + number + "_near" + SUFFIXES[s];
      p.has[s] = Resources::Exists(p.far[s]);
      for (const std::string* path : {&p.far[s], &p.mid[s], &p.near[s]}) {
        Resources::InternPath(*path);
      }
    }
    p.has_layers = Resources::Exists(p.mid[0]) && Resources::Exists(p.near[0]);
    m_paths.push_back(std::move(p));
  }
  // The longest path, so that keeping the one shown never grows a string.
  for (std::string* s : {&m_far_shown, &m_mid_shown, &m_near_shown}) {
    s->reserve(40);
  }
}

StageBackdrop::eShape StageBackdrop::WindowShape()
{
  const Engine* engine = Engine::Get();
  if (engine == nullptr) {
    return eShape::TYPE_TALL;
  }
  const int w = engine->GetScreenWidth(), h = engine->GetScreenHeight();
  return w > h ? eShape::TYPE_WIDE : h <= SMALL_HEIGHT ? eShape::TYPE_SMALL : eShape::TYPE_TALL;
}

int StageBackdrop::ShapeOf(const Paths& p, eShape shape)
{
  const int s = static_cast<int>(shape);
  return p.has[s] ? s : 0;
}

bool StageBackdrop::ShapeChanged() const
{
  return m_stage != 0 && WindowShape() != m_shape;
}

const std::string& StageBackdrop::FarPath(int stage_no, eShape shape) const
{
  const Paths& p = m_paths[static_cast<size_t>(stage_no - 1)];
  return p.far[ShapeOf(p, shape)];
}

void StageBackdrop::ShowLayer(Image* layer, const std::string& path, std::string& shown)
{
  layer->sprite =
      shown.empty() || shown == path ? Resources::LoadSprite(path) : Resources::LoadSpriteInPlaceOf(path, shown);
  shown.assign(path);
  layer->GetObject()->SetActive(true);
}

void StageBackdrop::Show(int stage_no)
{
  const Paths& p = m_paths[static_cast<size_t>(stage_no - 1)];
  m_shape = WindowShape();
  const std::string& far = FarPath(stage_no, m_shape);
  if (!m_far_shown.empty() && m_far_shown != far) {
    m_far->sprite = Resources::LoadSpriteInPlaceOf(far, m_far_shown);
  } else {
    m_far->sprite = Resources::LoadSprite(far);
    const Rect& size = m_far->sprite.source;
    Resources::ReserveRefill(static_cast<int>(size.w), static_cast<int>(size.h));
  }
  m_far_shown.assign(far);
  m_stage = stage_no;
  if (m_mid == nullptr || m_near == nullptr) {
    return;
  }
  if (!p.has_layers) {
    // The last layers stay loaded, hidden, for the next stage that has some to take their place.
    m_mid->GetObject()->SetActive(false);
    m_near->GetObject()->SetActive(false);
  } else {
    const int s = ShapeOf(p, m_shape);
    ShowLayer(m_mid, p.mid[s], m_mid_shown);
    ShowLayer(m_near, p.near[s], m_near_shown);
    // Each layer covers the bottom of the far picture by its share of the far picture's height.
    const float far_h = std::max(1.0f, m_far->sprite.source.h);
    for (Image* layer : {m_mid, m_near}) {
      RectLayout& rect = layer->GetObject()->GetRectLayout();
      rect.anchor_min = {0, 0};
      rect.anchor_max = {1, std::min(1.0f, layer->sprite.source.h / far_h)};
      rect.pivot = {0.5f, 0};
      rect.size_delta = {0, 0};
    }
  }
  // The pictures after this stage's (and the first, for the next run) are decoded while it is on
  // screen.
  const int next = static_cast<int>(stage_no % m_paths.size());
  const Paths& after = m_paths[static_cast<size_t>(next)];
  Resources::Prefetch(FarPath(next + 1, m_shape));
  Resources::Prefetch(FarPath(1, m_shape));
  if (after.has_layers) {
    const int s = ShapeOf(after, m_shape);
    Resources::Prefetch(after.mid[s]);
    Resources::Prefetch(after.near[s]);
  }
}

void StageBackdrop::Climb(int floor, float time)
{
  if (m_mid == nullptr || m_near == nullptr) {
    return;
  }
  const float step = static_cast<float>((std::max(1, floor) - 1) % FLOORS) / (FLOORS - 1);
  const float screen = m_far->GetObject()->GetRectSize().y;
  const float travel = std::max(m_near->GetObject()->GetRectSize().y, screen * NEAR_TRAVEL);
  struct Move
  {
    Image* layer;
    float travel;
    Tween* tween;
  };
  for (const Move& m : {Move{m_mid, travel * MID_RATE, &m_mid_tween}, Move{m_near, travel, &m_near_tween}}) {
    DisplayObject* object = m.layer->GetObject();
    const float to = -m.travel * step;
    m.tween->Kill();
    if (time <= 0) {
      const Vec3 at = object->GetLocalPosition();
      object->SetLocalPosition({at.x, to, at.z});
    } else {
      *m.tween = Tweens::DOLocalMoveY(object, to, time).SetEase(eEase::TYPE_OUT_QUAD);
    }
  }
}

void StageBackdrop::Fade(float alpha, float time)
{
  for (Image* layer : {m_mid, m_near}) {
    if (layer != nullptr) {
      Tweens::DOFade(layer, alpha, time);
    }
  }
}
