#include "platform/physics/PhysicsWorld.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {
constexpr float FRAME = 1.0f / 60.0f;
constexpr float FIELD_HALF_WIDTH = 2.7f; // the field is 5.4 units wide inside its walls
constexpr float BALL_RADIUS = 0.3f;      // local radius of a ball; its scale gives the size
constexpr float SIZE_SCALE[5] = {0.8f, 1.0f, 1.3f, 1.6f, 1.9f};

// Writes down every contact hook call, and whether Box2D was still busy when it came.
class ContactLog : public Component
{
public:
  SORANO_COMPONENT(ContactLog)

  struct Entry
  {
    std::string other;
    bool trigger = false;
    int64_t frame = 0;
    bool world_locked = false;
    float own_y = 0.0f;
  };

  void OnCollisionEnter(DisplayObject* other) override { Add(other, false); }
  void OnTriggerEnter(DisplayObject* other) override { Add(other, true); }

  int Count(const std::string& other, bool trigger) const
  {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const Entry& e) { return e.other == other && e.trigger == trigger; }));
  }

  std::vector<Entry> entries;
  std::function<void(DisplayObject* other)> on_contact;

private:
  void Add(DisplayObject* other, bool trigger)
  {
    entries.push_back({other->GetName(), trigger, Time::GetFrameCount(), PhysicsWorld::GetCurrent()->IsLocked(),
                       GetObject()->GetPosition().y});
    if (on_contact) {
      on_contact(other);
    }
  }
};

class Physics : public ::testing::Test
{
protected:
  Physics() { Time::Reset(); }
  ~Physics() override { Time::Reset(); }

  void Frames(int count, float seconds = FRAME)
  {
    for (int i = 0; i < count; ++i) {
      Time::BeginFrame(seconds);
      scene.Tick();
    }
  }

  DisplayObject* MakeBall(const std::string& name, Vec2 position, float scale = 1.0f)
  {
    DisplayObject* ball = DisplayObject::Create(name, scene.GetRoot());
    ball->SetTag("Ball");
    ball->SetPosition(position);
    ball->SetLocalScale({scale, scale, 1});
    ball->AddComponent<RigidBody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(BALL_RADIUS);
    ball->AddComponent<ContactLog>();
    return ball;
  }

  DisplayObject* MakeWall(const std::string& name, Vec2 center, Vec2 size)
  {
    DisplayObject* wall = DisplayObject::Create(name, scene.GetRoot());
    wall->SetPosition(center);
    wall->AddComponent<BoxCollider2D>()->SetSize(size);
    wall->AddComponent<ContactLog>();
    return wall;
  }

  // Floor top at y = 0, walls inside at x = ±2.7, tall enough for any pile.
  void MakeField()
  {
    MakeWall("floor", {0, -0.5f}, {8, 1});
    MakeWall("wall_left", {-FIELD_HALF_WIDTH - 0.5f, 10}, {1, 22});
    MakeWall("wall_right", {FIELD_HALF_WIDTH + 0.5f, 10}, {1, 22});
  }

  static RigidBody2D* Body(DisplayObject* o) { return o->GetComponent<RigidBody2D>(); }
  static ContactLog* Contacts(DisplayObject* o) { return o->GetComponent<ContactLog>(); }

  Scene scene;
  PhysicsWorld world{scene};
};
} // namespace

TEST_F(Physics, ContactsArriveAfterTheStepOncePerTouch)
{
  MakeField();
  DisplayObject* ball = MakeBall("ball", {0, 2});
  Frames(120);

  const auto& ball_log = Contacts(ball)->entries;
  ASSERT_EQ(ball_log.size(), 1u) << "one landing, then resting: no repeated enters";
  EXPECT_EQ(ball_log[0].other, "floor");
  EXPECT_FALSE(ball_log[0].trigger);
  EXPECT_FALSE(ball_log[0].world_locked) << "hooks must run outside Box2D's step";
  // The pose was written back before the delivery: the ball is seen where it touched.
  EXPECT_NEAR(ball_log[0].own_y, BALL_RADIUS, 0.05f);
  const auto& floor_log = Contacts(scene.GetRoot()->Find("floor"))->entries;
  ASSERT_EQ(floor_log.size(), 1u);
  EXPECT_EQ(floor_log[0].other, "ball");
  EXPECT_EQ(floor_log[0].frame, ball_log[0].frame);
}

TEST_F(Physics, SwitchedOffCollidersAndInactiveObjectsTakeNoPart)
{
  MakeField();
  DisplayObject* ghost = MakeBall("ghost", {-1, 1});
  ghost->GetComponent<CircleCollider2D>()->enabled = false;
  DisplayObject* parked = MakeBall("parked", {1, 1});
  parked->SetActive(false);
  Frames(60);

  EXPECT_LT(ghost->GetPosition().y, -1.0f) << "a ball without its collider falls through the floor";
  EXPECT_TRUE(Contacts(ghost)->entries.empty());
  EXPECT_EQ(parked->GetPosition().y, 1.0f) << "an inactive object does not move";
  EXPECT_TRUE(Contacts(scene.GetRoot()->Find("floor"))->entries.empty());

  // Back on: the collider takes part again and the ball lands.
  parked->SetActive(true);
  Frames(90);
  EXPECT_NEAR(parked->GetPosition().y, BALL_RADIUS, 0.02f);
  EXPECT_EQ(Contacts(parked)->Count("floor", false), 1);
}

// Two balls touch the floor in the same step. The floor's hook, on its first contact, takes the
// other ball out of play in one of the ways the game does; that ball's pair must then be skipped.
TEST(PhysicsBatch, PairsWhoseObjectLeftDuringTheBatchAreSkipped)
{
  struct Case
  {
    const char* name;
    std::function<void(DisplayObject*)> remove;
  };
  const Case cases[] = {
      {"deactivated", [](DisplayObject* o) { o->SetActive(false); }},
      {"collider off", [](DisplayObject* o) { o->GetComponent<CircleCollider2D>()->enabled = false; }},
      {"destroyed", [](DisplayObject* o) { DisplayObject::Destroy(o); }},
      {"new life from the pool", [](DisplayObject* o) { o->StartNewLife(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Time::Reset();
    Scene scene;
    PhysicsWorld world(scene);
    DisplayObject* floor = DisplayObject::Create("floor", scene.GetRoot());
    floor->SetPosition({0, -0.5f});
    floor->AddComponent<BoxCollider2D>()->SetSize({8, 1});
    auto* floor_log = floor->AddComponent<ContactLog>();
    DisplayObject* balls[2];
    for (int i = 0; i < 2; ++i) {
      balls[i] = DisplayObject::Create(i == 0 ? "a" : "b", scene.GetRoot());
      balls[i]->SetPosition({i == 0 ? -1.0f : 1.0f, 0.29f}); // already touching the floor
      balls[i]->AddComponent<RigidBody2D>();
      balls[i]->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
      balls[i]->AddComponent<ContactLog>();
    }
    floor_log->on_contact = [&](DisplayObject* other) {
      if (floor_log->entries.size() == 1) {
        c.remove(other == balls[0] ? balls[1] : balls[0]);
      }
    };
    Time::BeginFrame(FRAME);
    scene.Tick();

    ASSERT_EQ(floor_log->entries.size(), 1u);
    const std::string first = floor_log->entries[0].other;
    DisplayObject* kept = first == "a" ? balls[0] : balls[1];
    EXPECT_EQ(kept->GetComponent<ContactLog>()->Count("floor", false), 1);
    if (c.name != std::string("destroyed")) {
      DisplayObject* removed = kept == balls[0] ? balls[1] : balls[0];
      EXPECT_TRUE(removed->GetComponent<ContactLog>()->entries.empty());
    }
  }
  Time::Reset();
}

TEST_F(Physics, TriggerReportsEveryBallOfThePileItPassesThrough)
{
  MakeField();
  Random::Seed(7);
  std::vector<DisplayObject*> pile;
  for (int i = 0; i < 12; ++i) {
    pile.push_back(MakeBall("pile" + std::to_string(i), {Random::Range(-2.2f, 2.2f), 1.0f + i * 0.8f},
                            SIZE_SCALE[Random::Range(0, 5)]));
  }
  Frames(300);
  std::vector<Vec2> rest;
  for (DisplayObject* b : pile) {
    rest.push_back(b->GetPosition().XY());
  }

  // Wide enough to sweep the whole field; it falls through the pile and the floor.
  DisplayObject* piercer = MakeBall("piercer", {0, 14}, FIELD_HALF_WIDTH / BALL_RADIUS);
  piercer->SetTag("");
  piercer->GetComponent<CircleCollider2D>()->SetTrigger(true);
  Body(piercer)->AddImpulse({0, -12});
  Frames(150);

  EXPECT_LT(piercer->GetPosition().y, -3.0f) << "a trigger passes through the floor as well";
  for (size_t i = 0; i < pile.size(); ++i) {
    const std::string name = pile[i]->GetName();
    EXPECT_EQ(Contacts(piercer)->Count(name, true), 1) << name;
    EXPECT_EQ(Contacts(pile[i])->Count("piercer", true), 1) << name;
    EXPECT_EQ(Contacts(pile[i])->Count("piercer", false), 0) << name;
    // Overlaps push nothing: the pile stays as it lay.
    EXPECT_NEAR(pile[i]->GetPosition().x, rest[i].x, 0.01f) << name;
    EXPECT_NEAR(pile[i]->GetPosition().y, rest[i].y, 0.01f) << name;
  }
  EXPECT_EQ(Contacts(piercer)->Count("floor", true), 1);
}

TEST_F(Physics, ForceActsOverOneStepOfGameTimeImpulseAtOnce)
{
  // Velocity change of a force of 12 on a mass of 2: 12 × step / 2, the step being the frame's
  // game time (1/60 s at time scale 1, 0.3 of it in slow motion); an impulse of 12 gives 6.
  struct Case
  {
    float time_scale;
    float expected_speed;
  };
  for (const Case c : {Case{1.0f, 12.0f * FRAME / 2.0f}, Case{0.3f, 12.0f * FRAME * 0.3f / 2.0f}}) {
    SCOPED_TRACE(c.time_scale);
    DisplayObject* pushed = MakeBall("pushed", {0, 5});
    DisplayObject* struck = MakeBall("struck", {0, 8});
    for (DisplayObject* o : {pushed, struck}) {
      Body(o)->SetGravityScale(0);
      Body(o)->SetMass(2);
    }
    Frames(1);
    Time::SetTimeScale(0);
    Body(pushed)->AddForce({12, 0});
    Body(struck)->AddImpulse({12, 0});
    EXPECT_FLOAT_EQ(Body(struck)->GetVelocity().x, 6.0f) << "an impulse acts at once";
    Frames(3);
    EXPECT_EQ(Body(pushed)->GetVelocity().x, 0.0f) << "a stopped clock runs no step";
    EXPECT_EQ(pushed->GetPosition().x, 0.0f);
    Time::SetTimeScale(c.time_scale);
    Frames(10);
    EXPECT_NEAR(Body(pushed)->GetVelocity().x, c.expected_speed, 1e-5f) << "the force acted in one step only";
    EXPECT_NEAR(Body(struck)->GetVelocity().x, 6.0f, 1e-5f);
    DisplayObject::Destroy(pushed);
    DisplayObject::Destroy(struck);
    Time::SetTimeScale(1);
    Frames(1);
  }
}

TEST_F(Physics, MotionAskedForBeforeTheBodyExistsIsKept)
{
  DisplayObject* ball = MakeBall("ball", {0, 0});
  Body(ball)->SetGravityScale(0);
  Body(ball)->AddImpulse({0, 3}); // no body yet: it is made at the first step
  EXPECT_FALSE(Body(ball)->IsSimulated());
  Frames(60);
  EXPECT_NEAR(Body(ball)->GetVelocity().y, 3.0f, 1e-5f);
  EXPECT_NEAR(ball->GetPosition().y, 3.0f, 1e-3f);
}

TEST_F(Physics, FortyBallsSettleStillInTheField)
{
  MakeField();
  Random::Seed(2024);
  std::vector<DisplayObject*> balls;
  // One drop every 10 frames at a random x, as a player drops them, then time to settle.
  for (int i = 0; i < 40; ++i) {
    const float scale = SIZE_SCALE[Random::Range(0, 5)];
    const float half = FIELD_HALF_WIDTH - BALL_RADIUS * scale;
    DisplayObject* ball = MakeBall("ball" + std::to_string(i), {Random::Range(-half, half), 16.0f}, scale);
    Body(ball)->AddImpulse({0, -12});
    balls.push_back(ball);
    Frames(10);
  }
  Frames(600);

  std::vector<Vec2> settled;
  for (DisplayObject* b : balls) {
    settled.push_back(b->GetPosition().XY());
  }
  float max_speed = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    Frames(1);
    for (DisplayObject* b : balls) {
      max_speed = std::max(max_speed, Body(b)->GetVelocity().Length());
    }
  }
  EXPECT_LT(max_speed, 0.02f) << "the pile still moves";
  for (size_t i = 0; i < balls.size(); ++i) {
    const Vec2 p = balls[i]->GetPosition().XY();
    const float r = balls[i]->GetComponent<CircleCollider2D>()->GetWorldRadius();
    EXPECT_LT(std::fabs(p.x - settled[i].x) + std::fabs(p.y - settled[i].y), 0.005f) << "ball " << i << " crept";
    // Nothing pushed through a wall or the floor.
    EXPECT_GE(p.x - r, -FIELD_HALF_WIDTH - 0.02f) << i;
    EXPECT_LE(p.x + r, FIELD_HALF_WIDTH + 0.02f) << i;
    EXPECT_GE(p.y - r, -0.02f) << i;
  }
}

TEST_F(Physics, ColliderFollowsTheScaleWithoutANewContact)
{
  MakeField();
  DisplayObject* a = MakeBall("a", {-0.31f, 0.3f});
  DisplayObject* b = MakeBall("b", {0.31f, 0.3f});
  Frames(30);
  // a grows from 1 to 2 over 30 frames (a merged ball's grow tween does the same).
  for (int i = 1; i <= 30; ++i) {
    const float s = 1.0f + i / 30.0f;
    a->SetLocalScale({s, s, 1});
    Frames(1);
  }
  Frames(120);
  EXPECT_NEAR(a->GetPosition().y, 2 * BALL_RADIUS, 0.02f) << "the grown ball rests on its new radius";
  const float gap = (b->GetPosition().XY() - a->GetPosition().XY()).Length();
  EXPECT_GE(gap, 3 * BALL_RADIUS - 0.02f) << "the neighbour was pushed out of the grown ball";
  EXPECT_EQ(Contacts(a)->Count("b", false), 1) << "growing in place keeps the same contact";
  EXPECT_EQ(Contacts(b)->Count("a", false), 1);
}

TEST_F(Physics, MovedObjectsTeleportAndANewLifeStartsAtRest)
{
  MakeField();
  DisplayObject* ball = MakeBall("ball", {0, 6});
  Frames(30); // falling
  const float fall_speed = Body(ball)->GetVelocity().y;
  ASSERT_LT(fall_speed, -3.0f);

  // Code moves the object: the body jumps there and keeps falling at its speed.
  ball->SetPosition({1.5f, 8.0f});
  Frames(1);
  EXPECT_NEAR(ball->GetPosition().x, 1.5f, 1e-4f);
  EXPECT_NEAR(ball->GetPosition().y, 8.0f + (fall_speed - 9.81f * FRAME) * FRAME, 1e-3f);

  // The pool hands the object out again in the same frame it was returned: no inactive frame
  // in between, yet the new life must not inherit the old one's fall.
  ball->StartNewLife();
  ball->SetPosition({-1.0f, 5.0f});
  Body(ball)->SetGravityScale(0);
  Body(ball)->AddImpulse({0, 1});
  Frames(1);
  EXPECT_NEAR(Body(ball)->GetVelocity().y, 1.0f, 1e-5f);
  EXPECT_NEAR(ball->GetPosition().x, -1.0f, 1e-4f);

  // Returned (inactive for a frame), then taken again.
  ball->SetActive(false);
  Frames(1);
  ball->SetActive(true);
  ball->SetPosition({0.5f, 3.0f});
  Frames(1);
  EXPECT_EQ(Body(ball)->GetVelocity().y, 0.0f);
  EXPECT_NEAR(ball->GetPosition().y, 3.0f, 1e-4f);
}

TEST_F(Physics, FastSmallBallDoesNotTunnelThroughABall)
{
  DisplayObject* target = MakeBall("target", {3.5f, 0}, 0.7f); // radius 0.21
  DisplayObject* pellet = MakeBall("pellet", {0, 0}, 0.17f);   // radius 0.05
  for (DisplayObject* o : {target, pellet}) {
    Body(o)->SetGravityScale(0);
  }
  // 60 units per second: one unit per step, far more than either ball is wide.
  Body(pellet)->SetVelocity({60, 0});
  Frames(10);
  EXPECT_EQ(Contacts(pellet)->Count("target", false), 1);
  EXPECT_GT(Body(target)->GetVelocity().x, 1.0f) << "the hit pushed the target";
}

TEST_F(Physics, BodiesAreMadeLazilyAndGoWithTheirObjects)
{
  DisplayObject* ball = MakeBall("ball", {0, 0});
  EXPECT_EQ(world.GetBodyCount(), 0) << "nothing is made before the first step";
  MakeWall("floor", {0, -2}, {4, 1});
  Frames(1);
  EXPECT_EQ(world.GetBodyCount(), 2);
  EXPECT_TRUE(Body(ball)->IsSimulated());
  DisplayObject::Destroy(ball);
  Frames(1);
  EXPECT_EQ(world.GetBodyCount(), 1);
}

TEST_F(Physics, SleepingBallMovedByCodeOrWithItsParentIsSimulatedAgain)
{
  MakeField();
  DisplayObject* holder = DisplayObject::Create("holder", scene.GetRoot());
  DisplayObject* ball = MakeBall("ball", {0, BALL_RADIUS});
  ball->SetParent(holder, true);
  DisplayObject* other = MakeBall("other", {2, BALL_RADIUS});
  Frames(240);
  ASSERT_TRUE(Body(ball)->IsSleeping());
  ASSERT_TRUE(Body(other)->IsSleeping());

  // Lifted by code: the body jumps there, wakes and falls; the object follows it from the frame on.
  ball->SetPosition({1.0f, 2.0f});
  Frames(1);
  EXPECT_FALSE(Body(ball)->IsSleeping());
  EXPECT_NEAR(ball->GetPosition().x, 1.0f, 1e-4f);
  EXPECT_LT(ball->GetPosition().y, 2.0f) << "written back after the step";
  Frames(240);
  ASSERT_TRUE(Body(ball)->IsSleeping());
  EXPECT_NEAR(ball->GetPosition().y, BALL_RADIUS, 0.02f);

  // Its parent moves: the ball's own values stay, its world pose does not.
  const float rest_y = ball->GetPosition().y;
  holder->SetPosition({-1.0f, 1.5f});
  Frames(1);
  EXPECT_FALSE(Body(ball)->IsSleeping());
  EXPECT_NEAR(ball->GetPosition().x, 0.0f, 1e-3f);
  EXPECT_LT(ball->GetPosition().y, rest_y + 1.5f) << "falls from where its parent took it";
  EXPECT_GT(ball->GetPosition().y, rest_y + 1.4f);
  Frames(240);
  EXPECT_NEAR(ball->GetPosition().y, BALL_RADIUS, 0.02f) << "fell back onto the floor";

  // Grown by code while asleep: re-fitted and woken, it rests on its new radius.
  ASSERT_TRUE(Body(other)->IsSleeping());
  other->SetLocalScale({2, 2, 1});
  Frames(240);
  EXPECT_NEAR(other->GetPosition().y, 2 * BALL_RADIUS, 0.02f);

  // Switched off and on while the whole field sleeps: out of the world, then back in it.
  ASSERT_TRUE(Body(other)->IsSleeping());
  ASSERT_TRUE(Body(ball)->IsSleeping());
  Body(other)->enabled = false;
  Frames(1);
  EXPECT_FALSE(Body(other)->IsSimulated());
  Body(other)->enabled = true;
  Frames(1);
  EXPECT_TRUE(Body(other)->IsSimulated());

  // Woken by a touch: a ball dropped onto its right side pushes it, and the object follows.
  const Vec3 rest = ball->GetPosition();
  MakeBall("dropped", {rest.x + 0.25f, rest.y + 1.5f});
  Frames(60);
  EXPECT_LT(ball->GetPosition().x, rest.x - 0.02f) << "the woken ball's moves reach its object";

  // A force for a sleeping ball wakes it for the step.
  ASSERT_TRUE(Body(other)->IsSleeping());
  const float x = other->GetPosition().x;
  Body(other)->AddForce({-600, 0});
  Frames(2);
  EXPECT_LT(other->GetPosition().x, x - 0.05f);

  // Tossed up by code while no body of the world is awake: a velocity, then an impulse, moves
  // the live ball at once, and its object follows from the next step on.
  std::vector<RigidBody2D*> bodies;
  scene.GetRoot()->GetComponentsInChildren<RigidBody2D>(bodies);
  const auto all_asleep = [&bodies] {
    return std::all_of(bodies.begin(), bodies.end(), [](RigidBody2D* b) { return b->IsSleeping(); });
  };
  for (const bool impulse : {false, true}) {
    for (int i = 0; i < 1200 && !all_asleep(); ++i) {
      Frames(1);
    }
    ASSERT_TRUE(all_asleep());
    Frames(2);
    const float before = other->GetPosition().y;
    if (impulse) {
      Body(other)->AddImpulse({0, 3});
    } else {
      Body(other)->SetVelocity({0, 3});
    }
    Frames(2);
    EXPECT_GT(other->GetPosition().y, before + 0.05f) << (impulse ? "impulse" : "velocity");
  }
}

// The room every world takes when it is made must not change the simulation by a bit: shapes
// get their ids in the broad phase from a free list, and those ids order the pairs and contacts.
// A world given the room and a fresh Box2D world play the same rough game: balls dropped into a
// walled field, pairs of them merged (two bodies go, one bigger comes), balls put aside and
// brought back as the pool does, until the field holds more shapes than a fresh world's first
// buffers.
TEST(PhysicsRoom, AWorldWithItsRoomSimulatesAsAFreshOne)
{
  struct Field
  {
    b2World world{b2Vec2(0.0f, -9.81f)};
    std::vector<b2Body*> balls;

    explicit Field(bool reserve)
    {
      if (reserve) {
        PhysicsWorld::ReserveRoom(world);
      }
      b2BodyDef wall_def;
      b2Body* walls = world.CreateBody(&wall_def);
      b2PolygonShape box;
      box.SetAsBox(4.0f, 0.5f, b2Vec2(0.0f, -0.5f), 0.0f);
      walls->CreateFixture(&box, 0.0f);
      for (const float x : {-FIELD_HALF_WIDTH - 0.5f, FIELD_HALF_WIDTH + 0.5f}) {
        box.SetAsBox(0.5f, 11.0f, b2Vec2(x, 10.0f), 0.0f);
        walls->CreateFixture(&box, 0.0f);
      }
    }

    void Drop(float x, float y, float radius)
    {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(x, y);
      b2Body* ball = world.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = radius;
      ball->CreateFixture(&circle, 1.0f);
      balls.push_back(ball);
    }
  };
  Field fresh(false);
  Field reserved(true);
  Random::Seed(99);
  for (int frame = 0; frame < 1500; ++frame) {
    if (frame % 8 == 0 && frame < 1100) {
      const float radius = BALL_RADIUS * SIZE_SCALE[Random::Range(0, 5)];
      const float x = Random::Range(-FIELD_HALF_WIDTH + radius, FIELD_HALF_WIDTH - radius);
      fresh.Drop(x, 16.0f, radius);
      reserved.Drop(x, 16.0f, radius);
    }
    if (frame % 45 == 30 && fresh.balls.size() > 6) {
      // Two balls merge where the first was; another goes to the pool and comes back.
      const size_t a = static_cast<size_t>(Random::Range(0, static_cast<int>(fresh.balls.size()) - 1));
      const size_t parked = static_cast<size_t>(Random::Range(0, static_cast<int>(fresh.balls.size()) - 2));
      const bool back = frame % 90 == 30;
      for (Field* f : {&fresh, &reserved}) {
        const b2Vec2 at = f->balls[a]->GetPosition();
        const float radius = f->balls[a]->GetFixtureList()->GetShape()->m_radius * 1.2f;
        f->world.DestroyBody(f->balls[a + 1]);
        f->world.DestroyBody(f->balls[a]);
        f->balls.erase(f->balls.begin() + static_cast<std::ptrdiff_t>(a),
                       f->balls.begin() + static_cast<std::ptrdiff_t>(a) + 2);
        f->Drop(at.x, at.y, radius);
        f->balls[parked]->SetEnabled(back);
      }
    }
    fresh.world.Step(FRAME, PhysicsWorld::VELOCITY_ITERATIONS, PhysicsWorld::POSITION_ITERATIONS);
    reserved.world.Step(FRAME, PhysicsWorld::VELOCITY_ITERATIONS, PhysicsWorld::POSITION_ITERATIONS);
    ASSERT_EQ(fresh.world.GetContactCount(), reserved.world.GetContactCount()) << "frame " << frame;
    for (size_t i = 0; i < fresh.balls.size(); ++i) {
      const b2Transform& f = fresh.balls[i]->GetTransform();
      const b2Transform& r = reserved.balls[i]->GetTransform();
      ASSERT_TRUE(f.p.x == r.p.x && f.p.y == r.p.y && f.q.s == r.q.s && f.q.c == r.q.c)
          << "ball " << i << " of " << fresh.balls.size() << " parted in frame " << frame;
    }
  }
  EXPECT_GT(fresh.world.GetProxyCount(), 64) << "the field should outgrow a fresh world's first tree";
}
