/*
 * Cross-fades a list of pictures on unscaled time. `time` counts from the last change: the front
 * image rests until SHOW_TIME, then the second image fades in, and at full opacity its picture
 * moves to the front and the count restarts. SetData() comes first, as it binds the images and
 * replaces the list.
 */
#include "services/ScriptHouseBanner.h"

#include "platform/core/Time.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"

#include <algorithm>

void ScriptHouseBanner::SetData(std::vector<Sprite> banner_designs)
{
  image_banner = Layout::Require<Image>(GetObject(), "image_banner");
  image_banner_next = Layout::Require<Image>(GetObject(), "image_banner_next");
  designs = std::move(banner_designs);
  index = 0;
  time = 0.0f;
  image_banner->sprite = designs.front();
  image_banner_next->GetObject()->SetActive(false);
}

void ScriptHouseBanner::AddDesign(const Sprite& design)
{
  if (!design.IsNone()) {
    designs.push_back(design);
  }
}

void ScriptHouseBanner::Update()
{
  // `time` stands still here, so the first turn is counted from when a second design joins.
  if (designs.size() < 2) {
    return;
  }
  time += Time::GetUnscaledDeltaTime();
  if (time < SHOW_TIME) {
    return;
  }
  const size_t next = (static_cast<size_t>(index) + 1) % designs.size();
  DisplayObject* fade = image_banner_next->GetObject();
  if (!fade->IsActiveSelf()) {
    image_banner_next->sprite = designs[next];
    fade->SetActive(true);
  }
  // At 6.25 s this gives (6.25 - 6) / 0.5 = 0.5, half opaque.
  const float t = std::min((time - SHOW_TIME) / FADE_TIME, 1.0f);
  image_banner_next->color.a = t;
  if (t >= 1.0f) {
    index = static_cast<int>(next);
    image_banner->sprite = designs[next];
    fade->SetActive(false);
    time = 0.0f;
  }
}
