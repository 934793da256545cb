// What a player reads on the field stays readable at every window size: floating numbers and the
// enemy's log keep off the readouts (the top bar, the HP bars and figures, the turn counter) and
// off one another, the enemy's picture keeps off the player's HP, and the record badges keep off
// the field's balls.

#include "enemy/ScriptEnemyLogDetail.h"
#include "game/ScriptShot.h"
#include "platform/layout/Layout.h"
#include "platform/render/Text.h"
#include "presentation/KeepOut.h"
#include "presentation/TextManager.h"
#include "support/GameTestUtil.h"

#include <algorithm>
#include <sstream>
#include <vector>

using namespace test_util;

namespace {
struct ScreenSize
{
  int width;
  int height;
};

std::string Describe(const Rect& r)
{
  std::ostringstream out;
  out << "(" << r.x << ", " << r.y << ") to (" << r.x + r.w << ", " << r.y + r.h << ")";
  return out.str();
}

class FieldReadability : public GameFixture, public ::testing::WithParamInterface<ScreenSize>
{
protected:
  void SetUp() override
  {
    width = GetParam().width;
    height = GetParam().height;
    GameFixture::SetUp();
    screen = Layout::GetScreenRoot();
    enemy_panel = Layout::RequireObject(screen, "enemy_panel");
    player_panel = Layout::RequireObject(screen, "player_panel");
  }

  DisplayObject* Find(DisplayObject* under, const char* name) { return Layout::RequireObject(under, name); }

  /// The rectangle round `object` and everything on it (a bar's buttons and figures stand out of it).
  static Rect Union(const DisplayObject& object)
  {
    Rect r = KeepOut::GetWorldRect(object);
    for (size_t i = 0; i < object.GetChildCount(); ++i) {
      const Rect c = Union(*object.GetChild(i));
      const float x0 = std::min(r.x, c.x);
      const float y0 = std::min(r.y, c.y);
      r = {x0, y0, std::max(r.x + r.w, c.x + c.w) - x0, std::max(r.y + r.h, c.y + c.h) - y0};
    }
    return r;
  }

  /// The readouts a player watches, by name, as world rectangles.
  std::vector<std::pair<std::string, Rect>> Readouts()
  {
    return {{"top bar", Union(*Find(screen, "top_bar"))},
            {"turn counter", KeepOut::GetWorldRect(*Find(enemy_panel, "turn_area"))},
            {"enemy HP bar", KeepOut::GetWorldRect(*Find(enemy_panel, "hp_bar"))},
            {"HP bar", KeepOut::GetWorldRect(*Find(player_panel, "hp_frame"))},
            {"HP figure", KeepOut::GetWorldRect(*Find(player_panel, "text_hp"))}};
  }

  /// Where a floating number's text stands now: its laid-out width and its font's size (the height
  /// of its digits and signs) around its place, at its scale of the moment.
  Rect LabelRect(Text& label)
  {
    DisplayObject* object = label.GetObject();
    const Vec2 block{label.GetPreferredSize(engine->GetCamera().GetPixelScale(*object)).x,
                     static_cast<float>(label.GetFontSize())};
    const Vec2 scale = object->GetLossyScale();
    const Vec3 p = object->GetPosition();
    const float w = block.x * scale.x;
    const float h = block.y * scale.y;
    return {p.x - w * 0.5f, p.y - h * 0.5f, w, h};
  }

  /// Checks the numbers and log lines on screen now; `when` names the moment.
  void CheckField(const std::string& when)
  {
    const auto readouts = Readouts();
    std::vector<std::pair<std::string, Rect>> numbers;
    DisplayObject* layer = TextManager::Instance->text_layer;
    for (size_t i = 0; i < layer->GetChildCount(); ++i) {
      DisplayObject* child = layer->GetChild(i);
      Text* label = child->GetComponent<Text>();
      if (!child->IsActiveSelf() || label == nullptr || label->GetAlpha() <= 0.0f) {
        continue;
      }
      numbers.emplace_back(label->text, LabelRect(*label));
    }
    for (size_t i = 0; i < numbers.size(); ++i) {
      for (const auto& [name, r] : readouts) {
        EXPECT_FALSE(KeepOut::Overlaps(numbers[i].second, r))
            << when << ": \"" << numbers[i].first << "\" " << Describe(numbers[i].second) << " covers the " << name;
      }
      for (size_t j = i + 1; j < numbers.size(); ++j) {
        EXPECT_FALSE(KeepOut::Overlaps(numbers[i].second, numbers[j].second))
            << when << ": \"" << numbers[i].first << "\" and \"" << numbers[j].first << "\" overlap";
      }
    }
    for (const ScriptEnemyLogDetail* line : EnemyManager::Instance->log_list) {
      const Rect r = KeepOut::GetWorldRect(*line->GetObject());
      for (const auto& [name, readout] : readouts) {
        EXPECT_FALSE(KeepOut::Overlaps(r, readout)) << when << ": a log line " << Describe(r) << " covers the " << name;
      }
    }
  }

  DisplayObject* screen = nullptr;
  DisplayObject* enemy_panel = nullptr;
  DisplayObject* player_panel = nullptr;
};
} // namespace

TEST_P(FieldReadability, NumbersAndTheLogKeepOffTheReadoutsAndOneAnother)
{
  StartRun();
  DataManager* data = DataManager::Instance;
  EnemyManager* enemy = EnemyManager::Instance;
  data->max_hp = data->hp = 999;
  // A pile to shoot from, held in place.
  std::vector<ScriptBall*> pile;
  for (int i = 0; i < 6; ++i) {
    pile.push_back(PlaceBall(1 + i % 5, {-2.0f + 0.8f * static_cast<float>(i), -3.5f}));
  }
  for (int frame = 0; frame < 480 && !testing::Test::HasFailure(); ++frame) {
    if (frame % 4 == 0) {
      // A volley of shots, as a big merge or a bomb fires.
      for (int s = 0; s < 4; ++s) {
        ObjectPool::Get()->Take("Shot")->GetComponent<ScriptShot>()->SetShot(pile[(frame / 4 + s) % pile.size()],
                                                                             false);
      }
    }
    if (frame % 20 == 0) {
      enemy->attack_rest_count = 1;
      enemy->NextTurn(); // a hit on the player or a lock-on, with its log line
      TextManager::Instance->SetText(5, GameManager::Instance->GetPlayerPosition().XY(),
                                     TextManager::eTextType::TYPE_HEAL);
    }
    if (frame % 120 == 60 && !enemy->is_dead) {
      enemy->TakeDamage(enemy->hp); // the kill's EXP items burst out and count in
    }
    Step(1);
    data->hp = 999;
    CheckField("frame " + std::to_string(frame));
  }
}

TEST_P(FieldReadability, TheEnemyKeepsOffThePlayersHpAndTheRecordsOffTheBalls)
{
  const auto readouts = Readouts();
  EnemyManager* enemy = EnemyManager::Instance;
  for (const int floor : {1, 5, 10}) {
    DataManager::Instance->floor = floor;
    enemy->Init();
    StepSeconds(2.0f); // the cut-ins are over, the picture stands
    const Rect picture = KeepOut::GetWorldRect(*enemy->image_enemy->GetObject());
    for (DisplayObject* circle : {enemy->magic_circle1, enemy->magic_circle2}) {
      if (circle->IsActiveSelf()) {
        // The circle's picture is round: its box's corners are empty.
        const Rect box = KeepOut::GetWorldRect(*circle);
        const Vec2 centre{box.x + box.w * 0.5f, box.y + box.h * 0.5f};
        for (const char* name : {"hp_frame", "text_hp"}) {
          const Rect r = KeepOut::GetWorldRect(*Find(player_panel, name));
          const float nx = std::clamp(centre.x, r.x, r.x + r.w) - centre.x;
          const float ny = std::clamp(centre.y, r.y, r.y + r.h) - centre.y;
          EXPECT_GE(nx * nx + ny * ny, box.w * box.w * 0.25f) << "floor " << floor << ": the circle reaches " << name;
        }
      }
    }
    for (const auto& [panel, name] : {std::pair{player_panel, "hp_frame"}, std::pair{player_panel, "text_hp"},
                                      std::pair{enemy_panel, "turn_area"}, std::pair{enemy_panel, "atk_area"}}) {
      EXPECT_FALSE(KeepOut::Overlaps(picture, KeepOut::GetWorldRect(*Find(panel, name))))
          << "floor " << floor << ": the picture " << Describe(picture) << " covers " << name;
    }
  }

  GameManager* game = GameManager::Instance;
  game->SetRecord(eRankingType::TYPE_DAILY);
  game->SetRecord(eRankingType::TYPE_TOTAL);
  Step(30);
  const Rect field = KeepOut::GetWorldRect(*Find(screen, "field_back"));
  const Rect daily = KeepOut::GetWorldRect(*game->transform_daily_record);
  const Rect total = KeepOut::GetWorldRect(*game->transform_total_record);
  EXPECT_TRUE(game->transform_daily_record->IsActiveSelf() && game->transform_total_record->IsActiveSelf());
  EXPECT_FALSE(KeepOut::Overlaps(daily, total));
  for (const Rect& badge : {daily, total}) {
    EXPECT_FALSE(KeepOut::Overlaps(badge, field)) << "a record badge " << Describe(badge) << " lies over the balls";
    for (const auto& [name, r] : readouts) {
      EXPECT_FALSE(KeepOut::Overlaps(badge, r)) << "a record badge " << Describe(badge) << " covers the " << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, FieldReadability,
                         ::testing::Values(ScreenSize{360, 640}, ScreenSize{540, 960}, ScreenSize{1080, 1920},
                                           ScreenSize{1280, 720}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });
