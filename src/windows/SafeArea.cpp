/*
 * Recomputes a panel's anchors every frame on a copy of its layout rectangle: the safe area first,
 * then the optional column, then one SetRect. The order matters, because the safe area step
 * overwrites both anchors while the column step only narrows what it finds.
 */
#include "windows/SafeArea.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/scene/DisplayObject.h"

#include <algorithm>

void SafeArea::Awake()
{
  DisplayObject* object = GetObject();
  if (!object->HasRect()) {
    Log::Error("SafeArea: \"" + object->GetName() + "\" にレイアウトの矩形がありません");
  }
  rectTransform = &object->GetRectLayout();
}

void SafeArea::Update()
{
  ApplySafeArea();
}

void SafeArea::ApplySafeArea()
{
  const Engine* engine = Engine::Get();
  // Through SetRect, which changes nothing when the anchors stay and marks the layout when not.
  RectLayout rect = *rectTransform;
  ApplySafeArea(rect, engine->GetSafeArea(), engine->GetScreenWidth(), engine->GetScreenHeight());
  if (const DisplayObject* parent = GetObject()->GetParent(); parent != nullptr && column_width > 0.0f) {
    ApplyColumn(rect, column_width, parent->GetRectLayout().size_delta.x);
  }
  GetObject()->SetRect(rect);
}

void SafeArea::ApplyColumn(RectLayout& rect, float column_width, float parent_width)
{
  if (parent_width <= column_width || parent_width <= 0.0f) {
    return;
  }
  // Half the column as a fraction of the parent: 540 units in a parent of 1080 give 0.25, so the
  // anchors become 0.25 and 0.75. The max and min below keep a safe area edge that already lies
  // further in.
  const float half = 0.5f * column_width / parent_width;
  rect.anchor_min.x = std::max(rect.anchor_min.x, 0.5f - half);
  rect.anchor_max.x = std::min(rect.anchor_max.x, 0.5f + half);
}

void SafeArea::ApplySafeArea(RectLayout& rect, Rect safe_area, int width, int height)
{
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  rect.anchor_min = {safe_area.x / w, safe_area.y / h};
  rect.anchor_max = {(safe_area.x + safe_area.w) / w, (safe_area.y + safe_area.h) / h};
}
