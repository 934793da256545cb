// The engine's physics frame side by side with bare Box2D. A pile of real game balls (the game's
// "Ball" template, taken and dropped as in play, sizes 1 and 2, kept off the field's list so that
// nothing merges) lies in the game's field. Bare Box2D gets the same pile in one of two ways:
//   bare    every body, shape and material the game's world holds, copied where it lies once the
//           game's pile has settled: a pile built at rest, which no game ever holds;
//   fallen  the same walls, and the same balls dropped where and when the game dropped them
//           (the same impulse, the same growth to full size, frame by frame), falling into place
//           on Box2D's own: a pile with the history of the game's.
// Box2D keeps a pair for every two boxes that overlap in its broad phase, and a body that fell
// keeps the wider boxes of its last moves, so a fallen pile holds more pairs than one built at
// rest, and Box2D walks every pair on every step, asleep or not.
// Both are stepped for the same frames: the game through its whole frame without drawing
// (Engine::StepFrame: update, physics, late update), the bare world through b2World::Step alone.
// "awake" turns sleeping off in both (the pile just disturbed, every body solved), "asleep"
// leaves it on.
//
//   build/release/bench/bench_pile                         all piles, wall-clock figures (best of 5)
//   build/release/bench/bench_pile BALLS awake|asleep game|bare|fallen [FRAMES]
//   build/release/bench/bench_pile BALLS awake|asleep draw [FRAMES] [WxH] [exact|batch]
//
// "draw" measures the game's frame with drawing, its pixels filled by the software renderer (the
// field of BALLS balls under the game's own screen, 540x960 unless WxH), against a memcpy of the
// screen; "exact" draws every quad through the renderer's triangles, as before the direct fills;
// "batch" walks and batches without filling a pixel (the CPU side a device with a GPU pays).
//
// The second form measures one side; under callgrind only the measured frames are counted:
//   valgrind --tool=callgrind --instr-atstart=no build/release/bench/bench_pile 100 awake game
// bench/pile_callgrind.sh runs every case that way and prints instructions per frame and ratios.

#include "app/Application.h"
#include "game/BallManager.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/pool/ObjectPool.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Input.h"
#include "support/EngineTestUtil.h"

#include <box2d/box2d.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr float FRAME = 1.0f / 60.0f;
// The most frames an asleep case waits for its pile to fall asleep before it is measured.
constexpr int SETTLE_FRAMES = 6000;

enum class eSide
{
  TYPE_GAME,   ///< the game's whole frame
  TYPE_BARE,   ///< bare Box2D, the game's settled pile copied where it lies
  TYPE_FALLEN, ///< bare Box2D, the game's drops falling into place
  TYPE_DRAW,   ///< the game's whole frame drawn, its pixels filled by the software renderer
};

struct Case
{
  int balls = 100;
  bool asleep = false;
  int rounds = 1;  // measured this many times in a row; the fastest counts (wall clock on a busy machine)
  int width = 540; // the screen of a drawn case
  int height = 960;
  bool exact = false; // a drawn case through the renderer's triangles alone, as before the direct fills
  bool batch = false; // a drawn case walked and batched only, no pixel filled (a GPU device's CPU side)
};

b2BodyType ToB2(eBodyType type);
/// The bare body of a game body (or of a collider's own static body, `rb` null) where `object` lies.
b2BodyDef BodyDefOf(const DisplayObject* object, const RigidBody2D* rb);
/// The game body's own mass on the bare body, when it does not take the shapes' mass.
void SetGameMass(b2Body& body, const RigidBody2D& rb);
void CopyWorld(DisplayObject* root, b2World& world);

/// Bare Box2D dropping the game's balls as the game drops them. Synced once a frame before the
/// game's frame, so that the bare step sees what the game's step sees: the balls dropped since
/// the last frame (made where the game put them, with the drop's impulse) and the radius each
/// growing ball has now.
class FallenPile
{
public:
  explicit FallenPile(b2World& world) : m_world(world) {}

  void Drop(ScriptBall* ball, Vec2 impulse) { m_balls.push_back({ball, impulse, nullptr, 0.0f}); }

  void Step()
  {
    for (Ball& b : m_balls) {
      auto* collider = b.ball->circle_collider_2d;
      const float radius = collider->GetWorldRadius();
      if (b.body == nullptr) {
        const b2BodyDef def = BodyDefOf(b.ball->GetObject(), b.ball->m_rididbody_2d);
        b.body = m_world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = radius;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.friction = collider->GetFriction();
        fixture.restitution = collider->GetRestitution();
        fixture.density = collider->GetDensity();
        b.body->CreateFixture(&fixture);
        SetGameMass(*b.body, *b.ball->m_rididbody_2d);
        b.body->ApplyLinearImpulseToCenter({b.impulse.x, b.impulse.y}, true);
      } else if (radius != b.radius) {
        // Grown in place, as the game's collider refits its shape.
        static_cast<b2CircleShape*>(b.body->GetFixtureList()->GetShape())->m_radius = radius;
        b.body->ResetMassData();
        SetGameMass(*b.body, *b.ball->m_rididbody_2d);
        b.body->SetTransform(b.body->GetPosition(), b.body->GetAngle());
        b.body->SetAwake(true);
      }
      b.radius = radius;
    }
    m_world.Step(FRAME, PhysicsWorld::VELOCITY_ITERATIONS, PhysicsWorld::POSITION_ITERATIONS);
  }

private:
  struct Ball
  {
    ScriptBall* ball;
    Vec2 impulse; // given as it is dropped
    b2Body* body; // made before the first step after the drop
    float radius; // as last fitted
  };
  b2World& m_world;
  std::vector<Ball> m_balls;
};

/// The game started as a player starts a run, with `balls` balls laid on the field. With
/// `fallen`, the bare world gets the field's walls and every drop too, and falls in step.
bool StartGame(Engine& engine, const Case& c, b2World* fallen = nullptr)
{
  if (!engine.Start() || !Application::BuildScene(engine)) {
    return false;
  }
  engine.GetInput().PushPointerDownWorld({0, 0.2f});
  engine.GetInput().PushPointerUpWorld({0, 0.2f});
  for (int i = 0; i < 30; ++i) {
    engine.StepFrame(FRAME);
  }
  // Dropped one every 10 frames at random across the field, sizes 1 and 2. They stay off the
  // field's ball list, so equal neighbours never merge and the pile stays as it fell.
  BallManager* manager = BallManager::Instance;
  const float top = GameManager::Instance->dead_line - 0.6f;
  std::unique_ptr<FallenPile> pile;
  if (fallen != nullptr) {
    fallen->SetGravity({engine.GetPhysics().GetGravity().x, engine.GetPhysics().GetGravity().y});
    CopyWorld(engine.GetScene().GetRoot(), *fallen); // the walls: no ball is on the field yet
    fallen->SetAllowSleeping(engine.GetPhysics().GetAllowSleeping());
    pile = std::make_unique<FallenPile>(*fallen);
  }
  const auto frame = [&engine, &pile] {
    if (pile != nullptr) {
      pile->Step();
    }
    engine.StepFrame(FRAME);
  };
  for (int i = 0; i < c.balls; ++i) {
    auto* ball = ObjectPool::Get()->Take("Ball")->GetComponent<ScriptBall>();
    ball->SetData(manager->id++, Random::Range(1, 3), {Random::Range(-2.3f, 2.3f), top}, false,
                  ScriptBall::eBallType::TYPE_NORMAL);
    ball->SetDrop();
    if (pile != nullptr) {
      pile->Drop(ball, ScriptBall::DROP_IMPULSE);
    }
    for (int k = 0; k < 10; ++k) {
      frame();
    }
  }
  engine.GetPhysics().SetAllowSleeping(c.asleep);
  if (fallen != nullptr) {
    fallen->SetAllowSleeping(c.asleep);
    // The last balls' growth ends within a few frames; the bare pile then settles on its own.
    for (int i = 0; i < 30; ++i) {
      frame();
    }
    return true;
  }
  // Long enough for the spawn tweens to end; an asleep case goes on until the whole pile sleeps
  // (a large pile can take tens of seconds to come to rest), so that it measures a resting pile.
  std::vector<ScriptBall*> balls;
  engine.GetScene().GetRoot()->GetComponentsInChildren<ScriptBall>(balls);
  const auto all_asleep = [&balls] {
    return std::all_of(balls.begin(), balls.end(), [](ScriptBall* b) { return b->m_rididbody_2d->IsSleeping(); });
  };
  for (int i = 0; i < 600 || (c.asleep && i < SETTLE_FRAMES && !all_asleep()); ++i) {
    engine.StepFrame(FRAME);
  }
  if (c.asleep && !all_asleep()) {
    std::fprintf(stderr, "bench_pile: the game's pile did not fall asleep in %d frames\n", SETTLE_FRAMES);
  }
  return true;
}

b2BodyType ToB2(eBodyType type)
{
  return type == eBodyType::TYPE_STATIC      ? b2_staticBody
         : type == eBodyType::TYPE_KINEMATIC ? b2_kinematicBody
                                             : b2_dynamicBody;
}

/// Every simulated collider of the game's scene, as a body of the bare world.
void CopyWorld(DisplayObject* root, b2World& world)
{
  std::vector<Collider2D*> colliders;
  root->GetComponentsInChildren<Collider2D>(colliders);
  for (Collider2D* collider : colliders) {
    if (!collider->enabled || !collider->IsInWorld()) {
      continue;
    }
    DisplayObject* object = collider->GetObject();
    RigidBody2D* rb = collider->GetAttachedBody();
    b2BodyDef def = BodyDefOf(object, rb);
    if (rb != nullptr) {
      const Vec2 v = rb->GetVelocity();
      def.linearVelocity = {v.x, v.y};
    }
    b2Body* body = world.CreateBody(&def);
    b2FixtureDef fixture;
    fixture.friction = collider->GetFriction();
    fixture.restitution = collider->GetRestitution();
    fixture.density = collider->GetDensity();
    fixture.isSensor = collider->IsTrigger();
    const Vec2 scale = object->GetLossyScale();
    const Vec2 offset = collider->GetOffset();
    b2CircleShape circle;
    b2PolygonShape box;
    if (auto* c = dynamic_cast<CircleCollider2D*>(collider)) {
      circle.m_radius = c->GetWorldRadius();
      circle.m_p = {offset.x * scale.x, offset.y * scale.y};
      fixture.shape = &circle;
    } else if (auto* b = dynamic_cast<BoxCollider2D*>(collider)) {
      const Vec2 size = b->GetSize();
      box.SetAsBox(0.5f * size.x * scale.x, 0.5f * size.y * scale.y, {offset.x * scale.x, offset.y * scale.y}, 0.0f);
      fixture.shape = &box;
    } else {
      continue;
    }
    body->CreateFixture(&fixture);
    if (rb != nullptr) {
      SetGameMass(*body, *rb);
    }
  }
}

b2BodyDef BodyDefOf(const DisplayObject* object, const RigidBody2D* rb)
{
  const Affine2 m = object->GetWorldMatrix();
  b2BodyDef def;
  def.type = rb != nullptr ? ToB2(rb->GetBodyType()) : b2_staticBody;
  def.position = {m.tx, m.ty};
  def.angle = m.RotationDegrees() * 3.14159265f / 180.0f;
  if (rb != nullptr) {
    def.gravityScale = rb->GetGravityScale();
    def.linearDamping = rb->GetLinearDamping();
    def.angularDamping = rb->GetAngularDamping();
    def.fixedRotation = rb->GetFreezeRotation();
    def.bullet = rb->GetBullet();
  }
  return def;
}

void SetGameMass(b2Body& body, const RigidBody2D& rb)
{
  if (rb.GetBodyType() != eBodyType::TYPE_DYNAMIC || rb.GetUseAutoMass()) {
    return;
  }
  b2MassData mass;
  body.GetMassData(&mass);
  mass.I *= mass.mass > 0.0f ? rb.GetMass() / mass.mass : 1.0f;
  mass.mass = rb.GetMass();
  body.SetMassData(&mass);
}

struct Result
{
  double ms_per_frame = 0.0;
  int bodies = 0;
  int awake = 0;
  int contacts = 0; // touching pairs
  int pairs = 0;    // contacts Box2D keeps, touching or not
  int balls = 0;
  int tweens_stepped = -1;  // top-level tweens the last frame advanced (the game only)
  int tweens_waiting = -1;  // endless loops waiting for their hidden object (the game only)
  double draw_ms = 0.0;     // a drawn case: drawing's wall time a frame
  double draw_cpu_ms = 0.0; // and the frame's thread CPU time less update and physics
};

double ThreadCpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

int TouchingContacts(b2Contact* list)
{
  int n = 0;
  for (b2Contact* c = list; c != nullptr; c = c->GetNext()) {
    n += c->IsTouching() ? 1 : 0;
  }
  return n;
}

Result MeasureGame(Engine& engine, int frames, int rounds)
{
  Result r;
  r.ms_per_frame = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    double draw_ms = 0.0;
    double draw_cpu_ms = 0.0;
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i) {
      const double cpu = ThreadCpuMs();
      engine.StepFrame(FRAME);
      const FrameTimings& t = engine.GetLastFrameTimings();
      draw_ms += t.draw_ms;
      draw_cpu_ms += ThreadCpuMs() - cpu - t.update_ms - t.physics_ms;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms / frames < r.ms_per_frame) {
      r.ms_per_frame = ms / frames;
      r.draw_ms = draw_ms / frames;
      r.draw_cpu_ms = draw_cpu_ms / frames;
    }
  }
  r.bodies = engine.GetPhysics().GetBodyCount();
  r.pairs = engine.GetPhysics().GetContactCount();
  r.contacts = engine.GetPhysics().GetTouchingCount();
  r.tweens_stepped = TweenManager::Get()->GetSteppedCount();
  r.tweens_waiting = TweenManager::Get()->GetWaitingCount();
  std::vector<ScriptBall*> balls;
  engine.GetScene().GetRoot()->GetComponentsInChildren<ScriptBall>(balls);
  r.balls = static_cast<int>(balls.size());
  for (ScriptBall* ball : balls) {
    r.awake += ball->m_rididbody_2d->IsSleeping() ? 0 : 1;
  }
  return r;
}

Result MeasureBare(b2World& world, int frames, int rounds)
{
  Result r;
  r.ms_per_frame = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < frames; ++i) {
      world.Step(FRAME, PhysicsWorld::VELOCITY_ITERATIONS, PhysicsWorld::POSITION_ITERATIONS);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    r.ms_per_frame = std::min(r.ms_per_frame, ms / frames);
  }
  r.bodies = world.GetBodyCount();
  r.contacts = TouchingContacts(world.GetContactList());
  r.pairs = world.GetContactCount();
  for (b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) {
    r.awake += b->GetType() == b2_dynamicBody && b->IsAwake() ? 1 : 0;
    r.balls += b->GetType() == b2_dynamicBody ? 1 : 0;
  }
  return r;
}

/// Lets a bare pile come to rest (and fall asleep) as the game's pile did, then measures it.
Result SettleAndMeasureBare(b2World& world, const Case& c, int frames)
{
  if (std::getenv("PILE_DIAG")) {
    for (int k = 0; k < 700; ++k) {
      if (k % 50 == 0 || k < 3)
        std::printf("copy step %d: touching %d pairs %d\n", k, TouchingContacts(world.GetContactList()),
                    world.GetContactCount());
      world.Step(FRAME, 8, 3);
    }
  }
  // Let the copy come to rest (and fall asleep) as the game's pile did.
  const auto all_asleep = [&world] {
    for (b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) {
      if (b->GetType() == b2_dynamicBody && b->IsAwake()) {
        return false;
      }
    }
    return true;
  };
  for (int i = 0; i < 600 || (c.asleep && i < SETTLE_FRAMES && !all_asleep()); ++i) {
    world.Step(FRAME, PhysicsWorld::VELOCITY_ITERATIONS, PhysicsWorld::POSITION_ITERATIONS);
  }
  if (c.asleep && !all_asleep()) {
    std::fprintf(stderr, "bench_pile: the bare pile did not fall asleep in %d frames\n", SETTLE_FRAMES);
  }
  return MeasureBare(world, frames, c.rounds);
}

/// Measures one side of one case in an engine started in `data_dir`.
Result RunIn(const Case& c, eSide side, int frames, const std::string& data_dir)
{
  Paths::SetDataDir(data_dir);
  Random::Seed(3);
  EngineOptions options;
  options.headless = true;
  if (side == eSide::TYPE_DRAW) {
    options.draw_every_frame = true;
    options.rasterize = !c.batch;
    options.width = c.width;
    options.height = c.height;
    options.direct_pixels = !c.exact;
  }
  Engine engine(options);
  std::unique_ptr<b2World> world; // gravity set by StartGame, once the game's world has its own
  if (side == eSide::TYPE_FALLEN) {
    world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    world->SetContinuousPhysics(true);
  }
  if (!StartGame(engine, c, world.get())) {
    std::fprintf(stderr, "bench_pile: the game did not start\n");
    std::exit(1);
  }
  if (side == eSide::TYPE_GAME || side == eSide::TYPE_DRAW) {
    return MeasureGame(engine, frames, c.rounds);
  }
  if (side == eSide::TYPE_BARE) {
    world = std::make_unique<b2World>(b2Vec2(engine.GetPhysics().GetGravity().x, engine.GetPhysics().GetGravity().y));
    world->SetAllowSleeping(c.asleep);
    world->SetContinuousPhysics(true);
    CopyWorld(engine.GetScene().GetRoot(), *world);
  }
  return SettleAndMeasureBare(*world, c, frames);
}

/// Measures one side of one case in a fresh engine with a save of its own.
Result Run(const Case& c, eSide side, int frames)
{
  // One folder per process: runs side by side (the callgrind script, a wall-clock run) must not
  // share a save.
  const std::string data_dir = test_util::MakeTempDir("bench_pile");
  const Result r = RunIn(c, side, frames, data_dir);
  std::filesystem::remove_all(data_dir);
  return r;
}
} // namespace

int main(int argc, char** argv)
{
  Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
  Paths::SetAssetDir(test_util::AssetDir());

  if (argc >= 4) {
    Case c;
    c.balls = std::atoi(argv[1]);
    c.asleep = std::strcmp(argv[2], "asleep") == 0;
    const eSide side = std::strcmp(argv[3], "bare") == 0     ? eSide::TYPE_BARE
                       : std::strcmp(argv[3], "fallen") == 0 ? eSide::TYPE_FALLEN
                       : std::strcmp(argv[3], "draw") == 0   ? eSide::TYPE_DRAW
                                                             : eSide::TYPE_GAME;
    if (side == eSide::TYPE_DRAW && argc >= 6 && std::sscanf(argv[5], "%dx%d", &c.width, &c.height) != 2) {
      std::fprintf(stderr, "bench_pile: the size is WxH, not %s\n", argv[5]);
      return 1;
    }
    c.exact = argc >= 7 && std::strcmp(argv[6], "exact") == 0;
    c.batch = argc >= 7 && std::strcmp(argv[6], "batch") == 0;
    const char* name = side == eSide::TYPE_BARE     ? "bare Box2D, built at rest"
                       : side == eSide::TYPE_FALLEN ? "bare Box2D, fallen into place"
                       : side == eSide::TYPE_DRAW   ? "game, drawn"
                                                    : "game";
    const int frames = argc >= 5 ? std::atoi(argv[4]) : 1200;
    const Result r = Run(c, side, frames);
    std::printf("bench_pile: %d balls %s, %s: %d frames, %.4f ms per frame, %d bodies, %d awake, %d touching, %d "
                "pairs, %d balls\n",
                c.balls, c.asleep ? "asleep" : "awake", name, frames, r.ms_per_frame, r.bodies, r.awake, r.contacts,
                r.pairs, r.balls);
    if (side == eSide::TYPE_DRAW) {
      // The least a frame's drawing can cost: writing every pixel of the screen once.
      const size_t bytes = static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 4;
      std::vector<uint8_t> from(bytes, 1);
      std::vector<uint8_t> to(bytes, 0);
      const int copies = 200;
      const double before = ThreadCpuMs();
      for (int k = 0; k < copies; ++k) {
        from[static_cast<size_t>(k)] = static_cast<uint8_t>(k);
        std::memcpy(to.data(), from.data(), bytes);
      }
      const double copy_ms = (ThreadCpuMs() - before) / copies;
      std::printf("bench_pile: %dx%d%s: drawing %.3f ms a frame (wall), %.3f ms thread CPU; a memcpy of the screen "
                  "%.3f ms (%d), so %.0fx that\n",
                  c.width, c.height,
                  c.exact   ? ", every quad through the renderer's triangles"
                  : c.batch ? ", walked and batched only (no pixel filled)"
                            : "",
                  r.draw_ms, r.draw_cpu_ms, copy_ms, to[7], r.draw_cpu_ms / copy_ms);
    }
    if (r.tweens_stepped >= 0) {
      std::printf("bench_pile: tweens per frame: %d stepped, %d endless loops waiting for their hidden object\n",
                  r.tweens_stepped, r.tweens_waiting);
    }
    return 0;
  }

  std::printf("bench_pile: the game's frame (no drawing) against a bare Box2D step of the same pile, built at rest\n"
              "and fallen into place\n");
  std::printf("  balls  state    game ms  rest ms  ratio  fallen ms  ratio  (contact pairs game/rest/fallen)\n");
  for (int balls : {30, 60, 100}) {
    for (bool asleep : {false, true}) {
      const Case c{balls, asleep, 5};
      const int frames = 1200;
      const Result game = Run(c, eSide::TYPE_GAME, frames);
      const Result rest = Run(c, eSide::TYPE_BARE, frames);
      const Result fallen = Run(c, eSide::TYPE_FALLEN, frames);
      std::printf("  %5d  %-7s  %7.4f  %7.4f  %5.2f    %7.4f  %5.2f  (%d/%d/%d)\n", balls, asleep ? "asleep" : "awake",
                  game.ms_per_frame, rest.ms_per_frame, game.ms_per_frame / rest.ms_per_frame, fallen.ms_per_frame,
                  game.ms_per_frame / fallen.ms_per_frame, game.pairs, rest.pairs, fallen.pairs);
    }
  }
  return 0;
}
