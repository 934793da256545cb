#pragma once
// Mix-in for components that take pointer input. The input system sends a whole gesture (press,
// drags, release) to the handler found under the press: the topmost graphic that takes pointer
// input, then the first enabled handler on it or on its ancestors.

#include "platform/core/Types.h"

struct PointerEventData
{
  Vec2 screen_position;      ///< pixels, y down from the top
  Vec2 world_position;       ///< world units
  Vec2 press_world_position; ///< where the gesture began
  Vec2 world_delta;          ///< movement since the previous event of the gesture
};

class PointerHandler
{
public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) { (void)data; }
  virtual void OnDrag(const PointerEventData& data) { (void)data; }
  virtual void OnPointerUp(const PointerEventData& data) { (void)data; }
  /// Release over the object the press began on.
  virtual void OnPointerClick(const PointerEventData& data) { (void)data; }
  /// A wheel turn over the object (positive = away from the player); scroll views use it.
  virtual void OnScroll(float amount) { (void)amount; }
};
