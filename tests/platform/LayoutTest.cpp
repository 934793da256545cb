#include "platform/Layout.h"
#include "platform/Button.h"
#include "platform/DisplayObject.h"
#include "platform/Image.h"
#include "platform/Scene.h"
#include "platform/Text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
struct LayoutFixture : ::testing::Test
{
  Scene scene;
  void SetUp() override
  {
    Layout::RegisterEngineComponents();
    Layout::ClearBindErrors();
  }
};
} // namespace

TEST_F(LayoutFixture, BuildsTreeWithComponentsAndBindsByName)
{
  const auto node = nlohmann::json::parse(R"({
    "name": "screen", "rect": {"size": [1080, 1920]},
    "children": [
      {"name": "panel", "position": [0, 300], "scale": 0.5,
       "rect": {"anchor": "top", "size": [600, 200], "pivot": [0.5, 1]},
       "children": [
         {"name": "text_floor", "components": [{"type": "Text", "text": "1<size=50>F</size>", "size": 80,
                                                 "color": "#FFCC00", "align": "left"}]},
         {"name": "button_ok", "active": false, "components": [{"type": "Image", "color": [1, 1, 1, 0.5], "raycast": true},
                                                {"type": "Button"}]}
       ]}
    ]})");
  DisplayObject* screen = Layout::Build(node, scene.GetRoot());
  ASSERT_NE(screen, nullptr);

  Text* floor = Layout::Require<Text>(screen, "text_floor");
  EXPECT_EQ(floor->text, "1<size=50>F</size>");
  EXPECT_EQ(floor->font_size, 80);
  EXPECT_EQ(floor->alignment, eTextAlign::TYPE_LEFT);
  EXPECT_NEAR(floor->color.g, 0.8f, 1e-6f);

  DisplayObject* button = Layout::RequireObject(screen, "button_ok");
  EXPECT_FALSE(button->IsActiveSelf());
  EXPECT_NE(button->GetComponent<Button>(), nullptr);
  EXPECT_TRUE(button->GetComponent<Image>()->raycast_target);

  DisplayObject* panel = screen->Find("panel");
  EXPECT_FLOAT_EQ(panel->GetLocalScale().x, 0.5f);
  EXPECT_EQ(panel->GetRectLayout().anchor_min, (Vec2{0.5f, 1.0f}));
  EXPECT_TRUE(Layout::GetBindErrors().empty());
}

TEST_F(LayoutFixture, MissingOrMistypedElementsAreNamed)
{
  DisplayObject* screen = Layout::Build(nlohmann::json::parse(R"({"name": "screen", "children": [
    {"name": "image_stage", "components": [{"type": "Text"}]}]})"),
                                        scene.GetRoot());
  try {
    Layout::Require<Image>(screen, "image_stage");
    FAIL() << "a label where an image is needed must not bind";
  } catch (const LayoutError& e) {
    EXPECT_NE(std::string(e.what()).find("image_stage"), std::string::npos);
  }
  EXPECT_THROW(Layout::RequireObject(screen, "text_hp"), LayoutError);
  ASSERT_EQ(Layout::GetBindErrors().size(), 2u);
  EXPECT_NE(Layout::GetBindErrors()[1].find("text_hp"), std::string::npos);
}

TEST_F(LayoutFixture, BadEntriesReportWhereTheyAre)
{
  const auto bad = nlohmann::json::parse(R"({"name": "screen", "children": [
    {"name": "panel", "children": [{"name": "icon", "components": [{"type": "Sparkle"}]}]}]})");
  try {
    Layout::Build(bad, scene.GetRoot());
    FAIL() << "an unknown component type must stop the build";
  } catch (const LayoutError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Sparkle"), std::string::npos) << what;
    EXPECT_NE(what.find("icon"), std::string::npos) << what;
  }
  EXPECT_THROW(
      Layout::Build(nlohmann::json::parse(R"({"name": "x", "components": [{"type": "Image", "color": "#12"}]})"),
                    scene.GetRoot()),
      LayoutError);
}
