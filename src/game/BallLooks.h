#pragma once
// The balls out of the pool, stepped together once a frame right after the scene's Update walk:
// their portraits' sway and their glow (ScriptBall::StepLooks). A ball's own Update leaves the
// walk while it is out, so that a field of resting balls costs one pass down a list, not a walk
// entry and a call for every ball. Only what a ball shows is stepped here, and nothing in the
// walk reads it, so the pass may come after it.

#include "platform/scene/FrameSystem.h"

#include <cstddef>
#include <vector>

class Scene;
class ScriptBall;

class BallLooks final : public FrameSystem
{
public:
  /// A ball taken from the pool joins (again: nothing); the pass registers with the current
  /// scene when its first ball joins.
  static void Join(ScriptBall* ball);
  /// A ball going back to the pool, or destroyed, leaves; false if it was not among them. The
  /// pass leaves its scene with its last ball.
  static bool Leave(ScriptBall* ball);

  eFramePhase GetPhase() const override { return eFramePhase::TYPE_UPDATE; }
  void Step() override;

private:
  BallLooks();
  static BallLooks& Get();

  std::vector<ScriptBall*> m_balls; // in no particular order
  Scene* m_scene = nullptr;
};
