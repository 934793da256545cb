/*
 * Builds small JSON layouts into a scene and checks both the tree that good input gives and the
 * error text that bad input gives. Build and the Require calls report by throwing LayoutError,
 * while LoadFile and LoadTemplates report through their return value and a logged error line. A
 * table of broken layouts drives one parameterised test, which writes each row to a temporary
 * asset directory before loading it. Bind errors, the asset directory and the log listener live
 * outside the fixture, so tests set or clear what they rely on.
 */
#include "platform/layout/Layout.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {
struct LayoutFixture : ::testing::Test
{
  Scene scene;
  void SetUp() override
  {
    Layout::RegisterEngineComponents();
    // The list of bind errors outlives a single test; without clearing it, a check for an exact
    // number of entries would depend on which tests ran before.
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
  // Hex pairs are scaled by 255: the green pair CC is 204, and 204 / 255 = 0.8.
  EXPECT_NEAR(floor->color.g, 0.8f, 1e-6f);

  // The button is built inactive, so this also shows that lookup by name reaches inactive nodes.
  DisplayObject* button = Layout::RequireObject(screen, "button_ok");
  EXPECT_FALSE(button->IsActiveSelf());
  EXPECT_NE(button->GetComponent<Button>(), nullptr);
  EXPECT_TRUE(button->GetComponent<Image>()->raycast_target);

  DisplayObject* panel = screen->Find("panel");
  EXPECT_FLOAT_EQ(panel->GetLocalScale().x, 0.5f);
  // The word "top" stands for a point anchor in the middle of the upper edge: x 0.5, y 1.
  EXPECT_EQ(panel->GetRectLayout().anchor_min, (Vec2{0.5f, 1.0f}));
  EXPECT_TRUE(Layout::GetBindErrors().empty());
}

TEST_F(LayoutFixture, MissingOrMistypedElementsAreNamed)
{
  DisplayObject* screen = Layout::Build(nlohmann::json::parse(R"({"name": "screen", "children": [
    {"name": "image_stage", "components": [{"type": "Text"}]}]})"),
                                        scene.GetRoot());
  // Caught by hand instead of with EXPECT_THROW, because the message has to be read: it must name
  // the element, which exists here but carries a Text.
  try {
    Layout::Require<Image>(screen, "image_stage");
    FAIL() << "a label where an image is needed must not bind";
  } catch (const LayoutError& e) {
    EXPECT_NE(std::string(e.what()).find("image_stage"), std::string::npos);
  }
  EXPECT_THROW(Layout::RequireObject(screen, "text_hp"), LayoutError);
  // A failed bind is recorded as well as thrown, in call order: entry 0 is the mistyped
  // image_stage, entry 1 the absent text_hp.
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

namespace {
// One broken layout and the message it must produce. The test joins file_named and path_named into
// "file: path:" and searches for that as one piece, then searches for fault_named anywhere in the
// same line.
struct StrictCase
{
  const char* fault;
  const char* screen;      // Layout/screen.json
  // Rows that do not include this file pass "{}"; it is written to disk either way.
  const char* part;        // Layout/part.json, for includes
  const char* file_named;  // the file the message must name
  // Must be the whole path up to its closing colon. Inside an include it starts at the included
  // root, under the name given beside the include if there is one: "left/icon", not "part/icon".
  const char* path_named;  // and the node path in it
  const char* fault_named; // and what is wrong
};

// Misspelt keys such as "postion" are the input under test and must stay misspelt. The short hex
// colour row, for example, needs a message holding "Layout/screen.json:
// screen/components[0]/color:" and also "bad colour". A component is named by its index in the
// list, a child by its name.
const StrictCase STRICT_CASES[] = {
    {"unknown node key", R"({"name": "screen", "children": [{"name": "panel", "postion": [0, 1]}]})", "{}",
     "Layout/screen.json", "screen/panel", "\"postion\""},
    {"unknown rect key", R"({"name": "screen", "rect": {"size": [1, 1], "anchors": "top"}})", "{}",
     "Layout/screen.json", "screen/rect", "\"anchors\""},
    {"unknown component key",
     R"({"name": "screen", "children": [{"name": "label", "components": [{"type": "Text", "colour": "#FFFFFF"}]}]})",
     "{}", "Layout/screen.json", "screen/label/components[0]", "\"colour\""},
    {"short hex colour", R"({"name": "screen", "components": [{"type": "Image", "color": "#12"}]})", "{}",
     "Layout/screen.json", "screen/components[0]/color", "bad colour"},
    {"colour with no hex digits", R"({"name": "screen", "components": [{"type": "Image", "color": "#GG0000"}]})", "{}",
     "Layout/screen.json", "screen/components[0]/color", "bad colour"},
    {"colour of two numbers", R"({"name": "screen", "components": [{"type": "Text", "outline": [1, 0]}]})", "{}",
     "Layout/screen.json", "screen/components[0]/outline", "bad colour"},
    {"gradient of three colours",
     R"({"name": "screen", "components": [{"type": "Text", "gradient": ["#FFFFFF", "#FFFFFF", "#FFFFFF"]}]})", "{}",
     "Layout/screen.json", "screen/components[0]/gradient", "four colours"},
    {"position of three numbers", R"({"name": "screen", "children": [{"name": "dot", "position": [1, 2, 3]}]})", "{}",
     "Layout/screen.json", "screen/dot", "\"position\" must be [x, y]"},
    {"size of one number", R"({"name": "screen", "rect": {"size": [5]}})", "{}", "Layout/screen.json", "screen/rect",
     "\"size\" must be [x, y]"},
    {"vector of a component", R"({"name": "screen", "components": [{"type": "CanvasScaler", "reference": 1080}]})",
     "{}", "Layout/screen.json", "screen/components[0]", "\"reference\" must be [x, y]"},
    {"missing include", R"({"name": "screen", "children": [{"include": "Layout/nowhere.json"}]})", "{}",
     "Layout/screen.json", "screen", "file missing"},
    {"fault inside an include", R"({"name": "screen", "children": [{"include": "Layout/part.json", "name": "left"}]})",
     R"({"name": "part", "children": [{"name": "icon", "scale": [1, 2, 3]}]})", "Layout/part.json", "left/icon",
     "\"scale\" must be [x, y] or a number"},
    {"include cycle", R"({"name": "screen", "children": [{"include": "Layout/part.json"}]})",
     R"({"name": "part", "children": [{"include": "Layout/screen.json"}]})", "Layout/part.json", "part",
     "include cycle: Layout/screen.json > Layout/part.json > Layout/screen.json"},
    {"unknown key beside an include",
     R"({"name": "screen", "children": [{"include": "Layout/part.json", "scale": 2}]})", R"({"name": "part"})",
     "Layout/screen.json", "screen", "\"scale\""},
};

struct StrictLayout : LayoutFixture, ::testing::WithParamInterface<StrictCase>
{
};

/// Keeps the last error line written while it lives.
struct LastError
{
  // An owned copy, because the string_view given to the listener need not stay valid after the
  // call.
  std::string line;
  int count = 0;
  LastError()
  {
    // The listener captures this, so the object must stay where it was built and must remove the
    // listener before it dies.
    Log::SetListener([this](eLogLevel level, std::string_view text) {
      if (level == eLogLevel::TYPE_ERROR) {
        line = text;
        ++count;
      }
    });
  }
  // Installs an empty listener and does not bring back an earlier one, so two of these should not
  // overlap.
  ~LastError() { Log::SetListener({}); }
};
} // namespace

// Every fault stops the build (nothing half-built stays in the scene) and the message says which
// file, which node and what.
TEST_P(StrictLayout, FaultStopsTheBuildNamingFileAndNode)
{
  const StrictCase& c = GetParam();
  const auto dir = std::filesystem::temp_directory_path() / "sorano_strict_layout";
  std::filesystem::create_directories(dir / "Layout");
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before loading starts. Opening also truncates, which lets every row reuse the same two files.
  std::ofstream(dir / "Layout" / "screen.json") << c.screen;
  std::ofstream(dir / "Layout" / "part.json") << c.part;
  Paths::SetAssetDir(dir.string());

  // Must exist before LoadFile runs, or the error line would be missed.
  LastError error;
  EXPECT_EQ(Layout::LoadFile("Layout/screen.json", scene.GetRoot()), nullptr) << c.fault;
  // Exactly one line: a fault reported again on the way out of nested includes would fail here.
  // ASSERT stops the test, since the message checks below mean nothing without a line.
  ASSERT_EQ(error.count, 1) << c.fault;
  const std::string& message = error.line;
  EXPECT_NE(message.find(std::string(c.file_named) + ": " + c.path_named + ":"), std::string::npos)
      << c.fault << ": " << message;
  EXPECT_NE(message.find(c.fault_named), std::string::npos) << c.fault << ": " << message;
  // Flushed before counting, so that nodes still waiting for destruction are not taken for
  // leftovers.
  DisplayObject::FlushDestroyed();
  EXPECT_EQ(scene.GetRoot()->GetChildCount(), 0u) << c.fault << ": a half-built tree stayed";
}

// Makes one test per row, numbered from 0 in table order, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Faults, StrictLayout, ::testing::ValuesIn(STRICT_CASES));

TEST_F(LayoutFixture, TemplateFilesAreCheckedWhenRead)
{
  const auto dir = std::filesystem::temp_directory_path() / "sorano_strict_templates";
  std::filesystem::create_directories(dir / "Layout");
  std::ofstream(dir / "Layout" / "good.json") << R"({"templates": {"Spark": {"scale": 2,
    "components": [{"type": "Image", "color": [1, 0.5, 0, 1]}]}}})";
  // The rect of Dust is valid and only its colour is wrong, with five hex digits, so the check has
  // to reach into the components before the template is added.
  std::ofstream(dir / "Layout" / "bad.json") << R"({"templates": {"Dust": {"rect": {"size": [4, 4]},
    "components": [{"type": "Image", "color": "#FFFFF"}]}}})";
  Paths::SetAssetDir(dir.string());
  LastError error;
  EXPECT_TRUE(Layout::LoadTemplates("Layout/good.json"));
  EXPECT_TRUE(Layout::HasTemplate("Spark"));
  EXPECT_FALSE(Layout::LoadTemplates("Layout/bad.json"));
  EXPECT_FALSE(Layout::HasTemplate("Dust")) << "a bad template file adds nothing";
  // Same "file: path: what" form as for screens, except that the path starts with templates and
  // the template's name.
  EXPECT_NE(error.line.find("Layout/bad.json: templates/Dust/components[0]/color: bad colour"), std::string::npos)
      << error.line;
}
