#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Image.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A scene with a camera of 540x960 pixels and two overlapping touch areas: "field" below and
// "window" above it, each recording what reaches it.
struct RoutingFixture : ::testing::Test
{
  Scene scene;
  Camera camera;
  Input input{scene, camera};
  std::vector<std::string> log;

  void SetUp() override
  {
    Time::Reset();
    camera.Fit(540, 960);
  }

  DisplayObject* MakeArea(const std::string& name, Vec2 center, Vec2 size, bool raycast = true)
  {
    DisplayObject* o = DisplayObject::Create(name, scene.GetRoot());
    RectLayout r;
    r.size_delta = size;
    o->SetRect(r);
    o->SetLocalPosition({center.x, center.y, 0});
    auto* image = o->AddComponent<Image>();
    image->raycast_target = raycast;
    auto* events = o->AddComponent<PointerEvents>();
    events->on_down = [this, name](const PointerEventData&) { log.push_back(name + ":down"); };
    events->on_drag = [this, name](const PointerEventData&) { log.push_back(name + ":drag"); };
    events->on_up = [this, name](const PointerEventData&) { log.push_back(name + ":up"); };
    events->on_click = [this, name](const PointerEventData&) { log.push_back(name + ":click"); };
    return o;
  }

  void Frame()
  {
    Time::BeginFrame(1.0f / 60);
    scene.Tick();
  }
};
} // namespace

TEST_F(RoutingFixture, TopmostTakerGetsTheWholeGesture)
{
  MakeArea("field", {0, 0}, {4, 4});
  DisplayObject* window = MakeArea("window", {1, 0}, {2, 2});

  // Over both: the later sibling (drawn on top) takes it, and keeps the drag and release even
  // when the pointer leaves it.
  input.PushPointerDownWorld({1, 0});
  input.PushPointerMoveWorld({-1.5f, 0});
  input.PushPointerUpWorld({-1.5f, 0});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"window:down", "window:drag", "window:up"})); // no click: released outside

  // Over the field only.
  log.clear();
  input.PushPointerDownWorld({-1.5f, 0});
  input.PushPointerUpWorld({-1.5f, 0});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"field:down", "field:up", "field:click"}));

  // A hidden window takes nothing; a group that is not interactable swallows nothing either.
  log.clear();
  window->SetActive(false);
  input.PushPointerDownWorld({1, 0});
  input.PushPointerUpWorld({1, 0});
  Frame();
  EXPECT_EQ(log.front(), "field:down");

  log.clear();
  window->SetActive(true);
  window->AddComponent<CanvasGroup>()->interactable = false;
  input.PushPointerDownWorld({1, 0});
  input.PushPointerUpWorld({1, 0});
  Frame();
  EXPECT_TRUE(log.empty()) << "a blocked window still keeps presses off the field below it";
}

TEST_F(RoutingFixture, GraphicsThatTakeNoInputLetPressesThrough)
{
  MakeArea("field", {0, 0}, {4, 4});
  MakeArea("label", {0, 0}, {4, 4}, /*raycast=*/false);
  input.PushPointerDownWorld({0, 0});
  Frame();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "field:down");
}

TEST_F(RoutingFixture, OneTouchAtATime)
{
  MakeArea("field", {0, 0}, {4, 4});
  input.PushPointerDownWorld({0, 0});
  input.PushPointerDownWorld({1, 1}); // a second finger
  input.PushPointerUpWorld({0, 0});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"field:down", "field:up", "field:click"}));
  EXPECT_FALSE(input.IsPressed());
}

TEST_F(RoutingFixture, HandlerDestroyedMidGestureIsDropped)
{
  DisplayObject* field = MakeArea("field", {0, 0}, {4, 4});
  input.PushPointerDownWorld({0, 0});
  Frame();
  DisplayObject::Destroy(field);
  Frame();
  input.PushPointerMoveWorld({0.5f, 0});
  input.PushPointerUpWorld({0.5f, 0});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"field:down"}));
}
