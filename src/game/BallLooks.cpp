/*
 * Keeps an unordered list in which each ball stores its own index, so joining and leaving need no
 * search, and drops out of the scene's systems when the list empties.
 */
#include "game/BallLooks.h"

#include "game/ScriptBall.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"

namespace {
constexpr size_t MOST_BALLS = 256; // more than a field holds: taking a ball never allocates
} // namespace

BallLooks::BallLooks()
{
  m_balls.reserve(MOST_BALLS);
}

BallLooks& BallLooks::Get()
{
  static BallLooks looks;
  return looks;
}

void BallLooks::Step()
{
  ScriptBall::StepLooksOfAll(m_balls);
}

void BallLooks::Join(ScriptBall* ball)
{
  BallLooks& looks = Get();
  if (ball->m_out_place != ScriptBall::NOT_OUT) {
    return;
  }
  Scene* scene = Scene::GetCurrent();
  if (scene != looks.m_scene) {
    looks.m_scene = scene;
    scene->AddSystem(&looks);
  }
  ball->m_out_place = looks.m_balls.size();
  looks.m_balls.push_back(ball);
}

bool BallLooks::Leave(ScriptBall* ball)
{
  const size_t place = ball->m_out_place;
  if (place == ScriptBall::NOT_OUT) {
    return false;
  }
  BallLooks& looks = Get();
  // The last ball fills the gap: if place 0 of three leaves, ball 2 moves to 0 and learns its new
  // place. NOT_OUT is written afterwards because the leaving ball may itself be the last.
  looks.m_balls[place] = looks.m_balls.back();
  looks.m_balls[place]->m_out_place = place;
  looks.m_balls.pop_back();
  ball->m_out_place = ScriptBall::NOT_OUT;
  if (looks.m_balls.empty() && looks.m_scene != nullptr) {
    looks.m_scene->RemoveSystem(&looks);
    looks.m_scene = nullptr;
  }
  return true;
}
