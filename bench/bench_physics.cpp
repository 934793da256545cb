// Prints the cost of one physics frame with 100 balls resting in the 5.4-unit-wide field: once
// as the pile normally is (asleep), once with sleeping off (the pile just disturbed, every body
// solved). Figures only; nothing is asserted.

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
constexpr int BALLS = 100;
constexpr int FRAMES = 3000;
constexpr float FRAME = 1.0f / 60.0f;
// Scale factors for the 0.3 collider radius, so balls range from 0.24 to 0.57 units in radius. The
// random index must stay within 0 to 4.
constexpr float SIZE_SCALE[5] = {0.8f, 1.0f, 1.3f, 1.6f, 1.9f};

void Wall(Scene& scene, Vec2 center, Vec2 size)
{
  DisplayObject* wall = DisplayObject::Create("wall", scene.GetRoot());
  wall->SetPosition(center);
  wall->AddComponent<BoxCollider2D>()->SetSize(size);
}

struct Figures
{
  double mean_ms = 0.0;
  double p99_ms = 0.0;
  double solve_mean_ms = 0.0;
  // Bodies not sleeping once the last frame is done, not an average over the run.
  int awake = 0;
};

// Times world.Step() directly instead of scene.Tick(), so the rest of a scene tick stays out of
// the figures. It goes on from the pile as it stands and leaves it changed for the next call.
Figures Measure(PhysicsWorld& world, const std::vector<RigidBody2D*>& bodies)
{
  std::vector<double> frame_ms;
  frame_ms.reserve(FRAMES);
  double solve_total = 0.0;
  for (int i = 0; i < FRAMES; ++i) {
    // The clock moves on before the timed span opens, so its cost is not measured.
    Time::BeginFrame(FRAME);
    const auto start = std::chrono::steady_clock::now();
    world.Step();
    frame_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    solve_total += world.GetLastSolveMs();
  }
  Figures f;
  for (double ms : frame_ms) {
    f.mean_ms += ms;
  }
  f.mean_ms /= FRAMES;
  std::sort(frame_ms.begin(), frame_ms.end());
  // Needs the ascending sort above: 3000 * 0.99 gives index 2970, leaving 29 slower or equal
  // frames after it.
  f.p99_ms = frame_ms[static_cast<size_t>(FRAMES * 0.99)];
  f.solve_mean_ms = solve_total / FRAMES;
  for (RigidBody2D* b : bodies) {
    f.awake += b->IsSleeping() ? 0 : 1;
  }
  return f;
}
} // namespace

int main()
{
  Time::Reset();
  Scene scene;
  PhysicsWorld world(scene);
  Wall(scene, {0, -0.5f}, {8, 1});
  // Centred at 3.2 and 1 wide, the side walls have their inner faces at -2.7 and 2.7, which makes
  // the 5.4 width. They reach up to y = 31, above the drop height of 28.
  Wall(scene, {-3.2f, 15}, {1, 32});
  Wall(scene, {3.2f, 15}, {1, 32});

  // Drop the balls as play would (one every 10 frames, random size 1 to 5), then let them rest.
  Random::Seed(1);
  std::vector<RigidBody2D*> bodies;
  for (int i = 0; i < BALLS; ++i) {
    const float scale = SIZE_SCALE[Random::Range(0, 5)];
    // Keeps the whole ball between the walls: at scale 1.9 the radius is 0.57, so its centre stays
    // within 2.13 of the middle.
    const float half = 2.7f - 0.3f * scale;
    DisplayObject* ball = DisplayObject::Create("ball", scene.GetRoot());
    ball->SetTag("Ball");
    ball->SetPosition(Vec2{Random::Range(-half, half), 28.0f});
    ball->SetLocalScale({scale, scale, 1});
    RigidBody2D* body = ball->AddComponent<RigidBody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    body->AddImpulse({0, -12});
    bodies.push_back(body);
    for (int k = 0; k < 10; ++k) {
      Time::BeginFrame(FRAME);
      scene.Tick();
    }
  }
  // 900 frames are 15 simulated seconds for the pile to settle after the last drop.
  for (int k = 0; k < 900; ++k) {
    Time::BeginFrame(FRAME);
    scene.Tick();
  }

  // The sleeping run has to come first, since sleeping is not turned back on afterwards.
  const Figures asleep = Measure(world, bodies);
  world.SetAllowSleeping(false);
  const Figures awake = Measure(world, bodies);

  std::printf("physics frame, %d resting balls in a 5.4-wide field, %d frames each (steps %d/%d iterations)\n", BALLS,
              FRAMES, PhysicsWorld::VELOCITY_ITERATIONS, PhysicsWorld::POSITION_ITERATIONS);
  std::printf("  asleep (normal rest): mean %.4f ms  p99 %.4f ms  (Box2D solve %.4f ms)  awake bodies %d\n",
              asleep.mean_ms, asleep.p99_ms, asleep.solve_mean_ms, asleep.awake);
  std::printf("  sleeping off        : mean %.4f ms  p99 %.4f ms  (Box2D solve %.4f ms)  awake bodies %d\n",
              awake.mean_ms, awake.p99_ms, awake.solve_mean_ms, awake.awake);
  return 0;
}
