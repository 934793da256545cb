#pragma once
// An engine service that the scene steps once per frame at a fixed point of the frame
// (physics, tweens and timers, input). Systems register with the scene and stay registered
// until they remove themselves; the scene does not own them.

enum class eFramePhase
{
  TYPE_PHYSICS = 0, ///< physics step, then its contacts are delivered
  TYPE_INPUT = 1,   ///< pointer presses, drags and releases are routed
  TYPE_UPDATE = 2,  ///< (components' Update runs here, between input and timers)
  TYPE_TIMERS = 3,  ///< tweens, delayed calls and routines advance
  TYPE_LATE = 4,    ///< (components' LateUpdate runs here)
  TYPE_MAX = 5,
};

class FrameSystem
{
public:
  virtual ~FrameSystem() = default;
  /// Read once, when the system registers with the scene.
  virtual eFramePhase GetPhase() const = 0;
  virtual void Step() = 0;
};
