#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasScaler.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Trail.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-4f)
{
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}
} // namespace

TEST(SceneGraph, WorldTransformComposesScaleRotationAndPosition)
{
  Scene scene;
  DisplayObject* parent = DisplayObject::Create("parent", scene.GetRoot());
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalRotation(90.0f);
  parent->SetLocalScale({2, 2, 1});
  DisplayObject* child = DisplayObject::Create("child", parent);
  child->SetLocalPosition({1, 0, 0});

  // (1, 0) scaled by 2 and turned a quarter to the left lands 2 units above the parent.
  ExpectNear(child->GetPosition().XY(), {10, 2});
  EXPECT_NEAR(child->GetRotation(), 90.0f, 1e-3f);
  ExpectNear(child->GetLossyScale(), {2, 2});
  ExpectNear(child->InverseTransformPoint({10, 2}), {0, 0});

  child->SetPosition({10, -4, 0});
  ExpectNear(child->GetLocalPosition().XY(), {-2, 0});
}

TEST(SceneGraph, ReparentKeepsLocalOrWorldValues)
{
  Scene scene;
  DisplayObject* a = DisplayObject::Create("a", scene.GetRoot());
  a->SetLocalPosition({5, 5, 0});
  a->SetLocalScale({0.5f, 0.5f, 1});
  DisplayObject* b = DisplayObject::Create("b", scene.GetRoot());
  b->SetLocalPosition({-3, 1, 0});
  b->SetLocalRotation(30.0f);
  DisplayObject* item = DisplayObject::Create("item", a);
  item->SetLocalPosition({2, 0, 0});
  item->SetLocalScale({3, 3, 1});

  // Keeping local values (how transient objects move onto a UI layer): locals unchanged.
  item->SetParent(b, false);
  EXPECT_EQ(item->GetParent(), b);
  ExpectNear(item->GetLocalPosition().XY(), {2, 0});
  ExpectNear({item->GetLocalScale().x, item->GetLocalScale().y}, {3, 3});
  EXPECT_EQ(a->GetChildCount(), 0u);

  // Keeping world values: the object stays where it is on screen.
  const Vec2 world = item->GetPosition().XY();
  const float rotation = item->GetRotation();
  const Vec2 scale = item->GetLossyScale();
  item->SetParent(a, true);
  ExpectNear(item->GetPosition().XY(), world);
  EXPECT_NEAR(item->GetRotation(), rotation, 1e-3f);
  ExpectNear(item->GetLossyScale(), scale);
}

TEST(SceneGraph, SiblingOrderAndDeferredDestruction)
{
  Scene scene;
  DisplayObject* root = scene.GetRoot();
  DisplayObject* first = DisplayObject::Create("first", root);
  DisplayObject* second = DisplayObject::Create("second", root);
  DisplayObject* third = DisplayObject::Create("third", root);
  EXPECT_EQ(second->GetSiblingIndex(), 1);
  first->SetAsLastSibling();
  EXPECT_EQ(root->GetChild(0), second);
  EXPECT_EQ(root->GetChild(2), first);
  third->SetSiblingIndex(0);
  EXPECT_EQ(root->GetChild(0), third);
  EXPECT_EQ(root->Find("second"), second);

  DisplayObject* grandchild = DisplayObject::Create("grandchild", second);
  const ObjectId id = grandchild->GetId();
  DisplayObject::Destroy(second);
  // Gone for lookups at once, freed at the end of the frame.
  EXPECT_EQ(DisplayObject::Resolve(id), nullptr);
  EXPECT_EQ(root->GetChildCount(), 3u);
  Time::BeginFrame(1.0f / 60);
  scene.Tick();
  EXPECT_EQ(root->GetChildCount(), 2u);
  // A new object may reuse the slot; the old id still finds nothing.
  DisplayObject* fresh = DisplayObject::Create("fresh", root);
  EXPECT_EQ(DisplayObject::Resolve(id), nullptr);
  EXPECT_EQ(DisplayObject::Resolve(fresh->GetId()), fresh);
}

TEST(SceneGraph, AnchoredRectanglesFollowTheirParent)
{
  Scene scene;
  DisplayObject* panel = DisplayObject::Create("panel", scene.GetRoot());
  RectLayout panel_rect;
  panel_rect.size_delta = {400, 200};
  panel->SetRect(panel_rect);

  DisplayObject* top_right = DisplayObject::Create("corner", panel);
  RectLayout corner;
  corner.anchor_min = corner.anchor_max = {1, 1};
  corner.size_delta = {20, 20};
  top_right->SetRect(corner);
  top_right->SetLocalPosition({-10, -10, 0});
  ExpectNear(top_right->GetPosition().XY(), {190, 90});

  DisplayObject* fill = DisplayObject::Create("fill", panel);
  fill->StretchToParent();
  ExpectNear(fill->GetRectSize(), {400, 200});
  fill->GetRectLayout().size_delta = {-40, -20};
  ExpectNear(fill->GetRectSize(), {360, 180});
}

struct ScreenCase
{
  int width;
  int height;
  float expected_scale; // world units per layout unit
};

class CanvasScalerFit : public ::testing::TestWithParam<ScreenCase>
{
};

TEST_P(CanvasScalerFit, ReferenceAreaStaysVisibleAndUiScaleIsStable)
{
  const ScreenCase c = GetParam();
  Camera camera;
  camera.Fit(c.width, c.height);
  const Vec2 view = camera.GetViewSize();
  EXPECT_GE(view.x + 1e-4f, camera.reference_size.x);
  EXPECT_GE(view.y + 1e-4f, camera.reference_size.y);

  Scene scene;
  DisplayObject* canvas = DisplayObject::Create("canvas", scene.GetRoot());
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  // The weight that the screen-fit rule picks: match height from 9:16 on, width below.
  scaler->match_width_or_height = static_cast<float>(c.width) / c.height < 0.5625f ? 0.0f : 1.0f;
  scaler->Apply(camera);
  EXPECT_NEAR(scaler->GetScaleFactor(), c.expected_scale, 1e-6f);
  // The canvas covers the whole screen.
  EXPECT_NEAR(canvas->GetRectSize().x * scaler->GetScaleFactor(), view.x, 1e-3f);
  EXPECT_NEAR(canvas->GetRectSize().y * scaler->GetScaleFactor(), view.y, 1e-3f);
  // Screen corners map back and forth.
  const Vec2 corner = camera.ScreenToWorld({0, 0});
  ExpectNear(camera.WorldToScreen(corner), {0, 0}, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScalerFit,
                         ::testing::Values(ScreenCase{1080, 1920, 11.0f / 1920},   // exactly 9:16
                                           ScreenCase{1081, 1920, 11.0f / 1920},   // a hair wider
                                           ScreenCase{1079, 1920, 6.1875f / 1080}, // a hair narrower
                                           ScreenCase{1080, 2400, 6.1875f / 1080},
                                           ScreenCase{1536, 2048, 11.0f / 1920}));

namespace {
class Thrower : public Component
{
public:
  SORANO_COMPONENT(Thrower)
  void Update() override
  {
    ++updates;
    throw std::runtime_error("broken save");
  }
  int updates = 0;
};

class Counter : public Component
{
public:
  SORANO_COMPONENT(Counter)
  void Update() override { ++updates; }
  int updates = 0;
};
} // namespace

TEST(SceneGraph, ThrowingComponentIsLoggedAndTheFrameGoesOn)
{
  Scene scene;
  auto* thrower = DisplayObject::Create("bad", scene.GetRoot())->AddComponent<Thrower>();
  auto* counter = DisplayObject::Create("good", scene.GetRoot())->AddComponent<Counter>();
  const int64_t errors_before = Log::GetCount(eLogLevel::TYPE_ERROR);
  for (int i = 0; i < 3; ++i) {
    Time::BeginFrame(1.0f / 60);
    scene.Tick();
  }
  EXPECT_EQ(thrower->updates, 3);
  EXPECT_EQ(counter->updates, 3);
  EXPECT_EQ(Log::GetCount(eLogLevel::TYPE_ERROR) - errors_before, 3);
}

namespace {
// Moves its own object elsewhere in the tree during Update, as a pooled effect does when it
// returns itself to the pool.
struct Leaver : Component
{
  SORANO_COMPONENT(Leaver)
  void Update() override
  {
    ++updates;
    if (destination != nullptr) {
      GetObject()->SetParent(destination, false);
      destination = nullptr;
    }
  }
  DisplayObject* destination = nullptr;
  int updates = 0;
};

struct Reorderer : Component
{
  SORANO_COMPONENT(Reorderer)
  void Update() override
  {
    ++updates;
    GetObject()->SetAsLastSibling();
  }
  int updates = 0;
};
} // namespace

TEST(SceneGraph, ObjectLeavingItsParentDuringUpdateSkipsNoSibling)
{
  Scene scene;
  DisplayObject* layer = DisplayObject::Create("layer", scene.GetRoot());
  DisplayObject* away = DisplayObject::Create("away", scene.GetRoot());
  away->SetActive(false);
  auto* leaver = DisplayObject::Create("leaver", layer)->AddComponent<Leaver>();
  leaver->destination = away;
  auto* next = DisplayObject::Create("next", layer)->AddComponent<Counter>();
  auto* reorderer = DisplayObject::Create("reorderer", layer)->AddComponent<Reorderer>();
  auto* last = DisplayObject::Create("last", layer)->AddComponent<Counter>();

  Time::BeginFrame(1.0f / 60);
  scene.Tick();
  EXPECT_EQ(leaver->updates, 1);
  EXPECT_EQ(next->updates, 1) << "the sibling after an object that left was skipped";
  EXPECT_EQ(reorderer->updates, 1) << "an object moved to the end ran twice or never";
  EXPECT_EQ(last->updates, 1) << "the sibling after an object moved to the end was skipped";
  EXPECT_EQ(leaver->GetObject()->GetParent(), away);
}

// World matrices are cached; every kind of change must reach the objects below it, including
// after they were read (a read cleans the cache along the chain).
TEST(SceneGraph, CachedWorldMatricesFollowEveryChange)
{
  Scene scene;
  DisplayObject* panel = DisplayObject::Create("panel", scene.GetRoot());
  panel->SetRect({{200, 100}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
  DisplayObject* corner = DisplayObject::Create("corner", panel);
  corner->SetRect({{10, 10}, {0.5f, 0.5f}, {1, 1}, {1, 1}}); // anchored top-right
  DisplayObject* dot = DisplayObject::Create("dot", corner);
  dot->SetLocalPosition({1, 0, 0});
  ExpectNear(dot->GetPosition().XY(), {101, 50});

  panel->SetLocalPosition({10, 0, 0});
  ExpectNear(dot->GetPosition().XY(), {111, 50});
  panel->SetLocalScale({2, 2, 1});
  ExpectNear(dot->GetPosition().XY(), {212, 100});
  panel->SetLocalRotation(90.0f);
  ExpectNear(dot->GetPosition().XY(), {-90, 202});
  panel->SetLocalRotation(0.0f);
  panel->SetLocalScale({1, 1, 1});
  ExpectNear(dot->GetPosition().XY(), {111, 50});

  // The parent's rectangle places anchored children, through SetRect or an in-place change.
  panel->SetRect({{400, 100}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}});
  ExpectNear(dot->GetPosition().XY(), {211, 50});
  panel->GetRectLayout().size_delta = {400, 300};
  ExpectNear(dot->GetPosition().XY(), {211, 150});

  // Another parent, keeping local values.
  DisplayObject* other = DisplayObject::Create("other", scene.GetRoot());
  other->SetLocalPosition({0, -1000, 0});
  corner->SetParent(other, false);
  ExpectNear(dot->GetPosition().XY(), {1, -1000}); // the new parent has no rectangle: no anchor offset

  // Writing the world position of a child whose ancestor is dirty.
  other->SetLocalPosition({5, 5, 0});
  dot->SetPosition({0, 0, 0});
  ExpectNear(dot->GetPosition().XY(), {0, 0});
  ExpectNear(dot->GetLocalPosition().XY(), {-5, -5});
}

// Each object counts the work below it; activation, re-parenting and destruction must keep the
// counts in step, or the frame would skip a component or walk into nothing.
TEST(SceneGraph, UpdatesFollowActivationReparentingAndDestruction)
{
  Scene scene;
  const uint32_t base = scene.GetRoot()->GetHookCount(eHook::TYPE_UPDATE);
  DisplayObject* a = DisplayObject::Create("a", scene.GetRoot());
  DisplayObject* b = DisplayObject::Create("b", scene.GetRoot());
  a->SetActive(false);
  DisplayObject* item = DisplayObject::Create("item", a);
  auto* counter = item->AddComponent<Counter>();
  auto frame = [&] {
    Time::BeginFrame(1.0f / 60);
    scene.Tick();
  };

  frame();
  EXPECT_EQ(counter->updates, 0) << "below an inactive object";
  a->SetActive(true);
  frame();
  EXPECT_EQ(counter->updates, 1);
  item->SetActive(false);
  frame();
  EXPECT_EQ(counter->updates, 1);
  item->SetActive(true);
  item->SetParent(b, true);
  a->SetActive(false);
  frame();
  EXPECT_EQ(counter->updates, 2) << "moved under an active parent";
  b->SetActive(false);
  item->SetParent(a, false);
  a->SetActive(true);
  frame();
  EXPECT_EQ(counter->updates, 3);

  DisplayObject::Destroy(a);
  frame();
  EXPECT_EQ(scene.GetRoot()->GetHookCount(eHook::TYPE_UPDATE), base);
  EXPECT_EQ(scene.GetRoot()->GetHookCount(eHook::TYPE_AWAKE), 0u);
}

TEST(SceneGraph, AStreamSparksAtItsRateOnTheGameClockAndMakesNothingUpAfterATimeOff)
{
  Time::Reset();
  Scene scene;
  DisplayObject* glow = DisplayObject::Create("glow", scene.GetRoot());
  auto* effect = glow->AddComponent<ParticleEffect>();
  effect->loop = true;
  effect->burst_count = 0;
  effect->emission_rate = 10.0f;
  effect->lifetime = 100.0f; // every spark stays: the count is the number emitted
  effect->max_particles = 64;
  const auto frames = [&scene](int n) {
    for (int i = 0; i < n; ++i) {
      Time::BeginFrame(1.0f / 60.0f);
      scene.Tick();
    }
  };

  frames(64); // a little over a second
  EXPECT_EQ(effect->GetLiveCount(), 10);
  Time::SetTimeScale(0.0f); // a video: the game clock stands, and so does the stream
  frames(30);
  EXPECT_EQ(effect->GetLiveCount(), 10);
  Time::SetTimeScale(1.0f);
  glow->SetActive(false); // two seconds off: twenty sparks' time
  frames(120);
  glow->SetActive(true);
  frames(1);
  EXPECT_LE(effect->GetLiveCount(), 12) << "back on, the stream goes on from now";
  frames(30);
  EXPECT_GE(effect->GetLiveCount(), 14) << "and keeps its rate";
  EXPECT_LE(effect->GetLiveCount(), 17);
  Time::Reset();
}

TEST(SceneGraph, IdleEffectsLeaveTheWalkAndComeBackWhenPlayed)
{
  Time::Reset();
  Scene scene;
  DisplayObject* ball = DisplayObject::Create("ball", scene.GetRoot());
  auto* trail = ball->AddComponent<Trail>();
  auto* effect = ball->AddComponent<ParticleEffect>();
  effect->play_on_awake = false;
  effect->burst_count = 4;
  effect->lifetime = 0.2f;
  const auto frames = [&scene](int n) {
    for (int i = 0; i < n; ++i) {
      Time::BeginFrame(1.0f / 60.0f);
      scene.Tick();
    }
  };
  const auto walked = [&scene] { return scene.GetRoot()->GetHookCount(eHook::TYPE_UPDATE); };

  frames(2);
  EXPECT_EQ(walked(), 0u) << "an effect not playing and a trail not emitting have no work";

  effect->Play();
  trail->SetEmitting(true);
  EXPECT_EQ(walked(), 2u);
  EXPECT_EQ(effect->GetLiveCount(), 4);
  frames(5);
  ball->SetPosition({1, 0, 0});
  frames(5);
  trail->SetEmitting(false);
  frames(30); // the burst's lives end, the trail's samples fade
  EXPECT_EQ(effect->GetLiveCount(), 0) << "the burst was stepped to its end";
  EXPECT_EQ(walked(), 0u);

  // Played again: stepped again, to its end again.
  effect->Play();
  EXPECT_EQ(walked(), 1u);
  frames(30);
  EXPECT_EQ(effect->GetLiveCount(), 0);
  EXPECT_EQ(walked(), 0u);
  Time::Reset();
}

namespace {
// Takes part in Update only while told to; on its turn it may wake another one or add a counter.
class Switcher : public Component
{
public:
  SORANO_COMPONENT(Switcher)
  void Update() override
  {
    ++updates;
    if (wake != nullptr) {
      wake->Join(true);
      wake = nullptr;
    }
    if (add_counter) {
      add_counter = false;
      GetObject()->AddComponent<Counter>();
    }
    if (leave) {
      Join(false);
    }
  }
  void Join(bool on) { SetHook(eHook::TYPE_UPDATE, on); }
  int updates = 0;
  Switcher* wake = nullptr;
  bool add_counter = false;
  bool leave = false;
};
} // namespace

TEST(SceneGraph, ComponentsJoiningOrLeavingDuringTheWalkKeepTheirTurns)
{
  Scene scene;
  DisplayObject* object = DisplayObject::Create("object", scene.GetRoot());
  auto* first = object->AddComponent<Switcher>();
  auto* second = object->AddComponent<Switcher>();
  auto* third = object->AddComponent<Switcher>();
  const auto frame = [&scene] {
    Time::BeginFrame(1.0f / 60);
    scene.Tick();
  };
  second->Join(false);
  third->Join(false);
  frame();
  EXPECT_EQ(first->updates, 1);
  EXPECT_EQ(third->updates, 0) << "left the walk";

  // Woken by an earlier component: its turn comes in the same frame. A counter added meanwhile
  // is called at once too, as the walk reaches the end of the list.
  first->wake = third;
  first->add_counter = true;
  frame();
  EXPECT_EQ(third->updates, 1);
  auto* counter = object->GetComponent<Counter>();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->updates, 1);

  // Woken by a later one: from the next frame on. All leave: nothing below the root has work.
  third->wake = second;
  frame();
  EXPECT_EQ(second->updates, 0);
  frame();
  EXPECT_EQ(second->updates, 1);
  first->leave = second->leave = third->leave = true;
  frame();
  object->GetComponent<Counter>()->enabled = false;
  frame();
  EXPECT_EQ(first->updates, 5);
  EXPECT_EQ(object->GetHookCount(eHook::TYPE_UPDATE), 1u) << "only the switched-off counter is left";
  EXPECT_EQ(counter->updates, 4);
}

namespace {
// Writes its name into the frame's log on its turn, then does what it is told once.
class Recorder : public Component
{
public:
  SORANO_COMPONENT(Recorder)
  Recorder(std::vector<std::string>* log_, std::string name_) : log(log_), name(std::move(name_)) {}
  void Update() override
  {
    log->push_back(name);
    if (action) {
      std::function<void()> once = std::move(action);
      action = nullptr;
      once();
    }
  }
  std::vector<std::string>* log;
  std::string name;
  std::function<void()> action;
};
} // namespace

// Once the tree has settled, the frame calls down a list of its components instead of descending
// the tree: the list must follow every change between frames and hand over to the tree when a
// component changes it during the walk, calling each component once and in tree order.
TEST(SceneGraph, SettledTreeKeepsItsOrderThroughChangesBetweenAndDuringFrames)
{
  Scene scene;
  std::vector<std::string> log;
  DisplayObject* layer_a = DisplayObject::Create("a", scene.GetRoot());
  DisplayObject* layer_b = DisplayObject::Create("b", scene.GetRoot());
  std::map<std::string, DisplayObject*> objects;
  std::map<std::string, Recorder*> recorders;
  for (const char* name : {"a0", "a1", "a2", "a3", "b0", "b1"}) {
    objects[name] = DisplayObject::Create(name, name[0] == 'a' ? layer_a : layer_b);
    recorders[name] = objects[name]->AddComponent<Recorder>(&log, name);
  }
  const auto frame = [&] {
    log.clear();
    Time::BeginFrame(1.0f / 60);
    scene.Tick();
    std::string order;
    for (const std::string& name : log) {
      order += (order.empty() ? "" : " ") + name;
    }
    return order;
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(frame(), "a0 a1 a2 a3 b0 b1");
  }

  // During a1's turn: a later object is switched off, one that has not had its turn moves in front
  // of a1, one that has moves behind, and a later object gets another component.
  recorders["a1"]->action = [&] {
    objects["a2"]->SetActive(false);
    objects["b0"]->SetParent(layer_a, false);
    objects["b0"]->SetAsFirstSibling();
    objects["a0"]->SetAsLastSibling();
    objects["b1"]->AddComponent<Recorder>(&log, "b1+");
  };
  EXPECT_EQ(frame(), "a0 a1 b0 a3 b1 b1+");
  EXPECT_EQ(frame(), "b0 a1 a3 a0 b1 b1+");
  EXPECT_EQ(frame(), "b0 a1 a3 a0 b1 b1+");

  // A component added during the walk to an object the walk has passed waits for the next frame.
  recorders["a1"]->action = [&] { objects["b0"]->AddComponent<Recorder>(&log, "b0+"); };
  EXPECT_EQ(frame(), "b0 a1 a3 a0 b1 b1+");
  EXPECT_EQ(frame(), "b0 b0+ a1 a3 a0 b1 b1+");

  // Between frames: a move among siblings, a switch, a component switched off and on.
  objects["a3"]->SetAsFirstSibling();
  EXPECT_EQ(frame(), "a3 b0 b0+ a1 a0 b1 b1+");
  objects["a2"]->SetActive(true);
  layer_b->SetActive(false);
  EXPECT_EQ(frame(), "a3 b0 b0+ a1 a2 a0");
  recorders["a1"]->enabled = false;
  EXPECT_EQ(frame(), "a3 b0 b0+ a2 a0");
  recorders["a1"]->enabled = true;
  layer_b->SetActive(true);
  EXPECT_EQ(frame(), "a3 b0 b0+ a1 a2 a0 b1 b1+");

  // A component that left the walk stays in the list until the list is made again; its object,
  // freed meanwhile, must not be reached (the sanitizer build sees it).
  DisplayObject* spent = DisplayObject::Create("spent", layer_b);
  auto* leaver = spent->AddComponent<Switcher>();
  EXPECT_EQ(frame(), "a3 b0 b0+ a1 a2 a0 b1 b1+");
  EXPECT_EQ(frame(), "a3 b0 b0+ a1 a2 a0 b1 b1+");
  EXPECT_EQ(leaver->updates, 2);
  leaver->leave = true;
  frame();
  DisplayObject::Destroy(spent);
  EXPECT_EQ(frame(), "a3 b0 b0+ a1 a2 a0 b1 b1+");
  EXPECT_EQ(frame(), "a3 b0 b0+ a1 a2 a0 b1 b1+");
}
