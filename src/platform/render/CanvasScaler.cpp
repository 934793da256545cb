#include "platform/render/CanvasScaler.h"

#include "platform/render/Camera.h"
#include "platform/render/TextRasterizer.h"
#include "platform/scene/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {
std::vector<CanvasScaler*>& All()
{
  static std::vector<CanvasScaler*> all;
  return all;
}
} // namespace

void CanvasScaler::Awake()
{
  All().push_back(this);
  m_registered = true;
  // Fit at once, so the creation steps of the components below already see final positions.
  if (Camera* camera = Camera::GetCurrent()) {
    Apply(*camera);
  }
}

CanvasScaler::~CanvasScaler()
{
  if (m_registered) {
    auto& all = All();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
  }
}

void CanvasScaler::ApplyAll(const Camera& camera)
{
  float largest = 0.0f;
  for (CanvasScaler* scaler : All()) {
    scaler->Apply(camera);
    largest = std::max(largest, scaler->m_scale_factor);
  }
  // Labels are drawn at the largest canvas's pixels per layout unit: the glyph atlas makes its
  // pages ahead for glyphs of that size.
  if (largest > 0.0f) {
    TextRasterizer::SetScreenScale(largest * camera.GetPixelsPerUnit());
  }
}

void CanvasScaler::Apply(const Camera& camera)
{
  const Vec2 view = camera.GetViewSize();
  // Blend in log space, so that halfway between width and height matching is fair to both.
  const float by_width = view.x / reference_resolution.x;
  const float by_height = view.y / reference_resolution.y;
  const float t = match_width_or_height;
  m_scale_factor = std::exp2(std::log2(by_width) * (1.0f - t) + std::log2(by_height) * t);

  DisplayObject* root = GetObject();
  const RectLayout& rect = std::as_const(*root).GetRectLayout();
  RectLayout fitted = rect;
  fitted.size_delta = {view.x / m_scale_factor, view.y / m_scale_factor};
  fitted.pivot = {0.5f, 0.5f};
  root->SetRect(fitted);
  root->SetLocalScale({m_scale_factor, m_scale_factor, 1.0f});
  root->SetLocalPosition({camera.position.x, camera.position.y, 0.0f});
  root->SetLocalRotation(0.0f);
}
