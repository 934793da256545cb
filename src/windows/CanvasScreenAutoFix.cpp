/*
 * Sets the CanvasScaler's weight to one of two extremes from the engine's screen size, once, in
 * Awake.
 */
#include "windows/CanvasScreenAutoFix.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/render/CanvasScaler.h"
#include "platform/scene/DisplayObject.h"

void CanvasScreenAutoFix::Awake()
{
  auto* scaler = GetObject()->GetComponent<CanvasScaler>();
  if (scaler == nullptr) {
    Log::Error("CanvasScreenAutoFix: \"" + GetObject()->GetName() + "\" に CanvasScaler がありません");
    return;
  }
  const Engine* engine = Engine::Get();
  scaler->match_width_or_height = GetMatch(engine->GetScreenWidth(), engine->GetScreenHeight());
}

float CanvasScreenAutoFix::GetMatch(int width, int height)
{
  // Cast before dividing: as integers, 540 / 960 would be 0. As floats it is 0.5625, not below the
  // limit, so 9:16 itself matches the height.
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  return aspect < ASPECT_9_16 ? 0.0f : 1.0f;
}
