/*
 * Shows one ranking table of places and floors, and slides a new result into it. Awake binds the
 * row labels and declares their possible texts to the engine; each SetData call puts the rows back
 * at rest and fills them from DataManager. When the floor earns a place, SetData schedules
 * ShowNewRecord, which animates the spare last row into the table and hands the floor to
 * DataManager. Rows are moved on screen but never reordered in the lists, so the next SetData has
 * to undo the positions, labels and fades.
 */
#include "windows/ScriptRanking.h"

#include "game/DataManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TextAhead.h"
#include "platform/layout/Layout.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "presentation/AudioManager.h"

#include <cstdio>

void ScriptRanking::Awake()
{
  DisplayObject* root = GetObject();
  text_type = Layout::Require<Text>(root, "text_type");
  text_rank.clear();
  text_rank_value.clear();
  for (int i = 0; i < ROW_COUNT; ++i) {
    Text* rank = Layout::Require<Text>(root, "text_rank_" + std::to_string(i));
    text_rank.push_back(rank);
    // The value label is looked up beneath its rank label, so moving the rank's object carries
    // both; only the fades need a tween for each.
    text_rank_value.push_back(Layout::Require<Text>(rank->GetObject(), "text_rank_value_" + std::to_string(i)));
  }
  // Must follow the loop, because it walks the two label lists filled there.
  DeclareShownTexts();
}

namespace {
constexpr const char* RANK_FORMAT = "%d<size=30>位</size>";
constexpr const char* FLOOR_FORMAT = "%d<size=30>F</size>";

// Labels are written in place: a result window allocates nothing for its numbers.
void SetRankLabel(Text* label, int place)
{
  label->SetTextFormat(RANK_FORMAT, place);
}

void SetFloorLabel(Text* label, int floor)
{
  if (floor == 0) {
    label->SetText("-");
  } else {
    label->SetTextFormat(FLOOR_FORMAT, floor);
  }
}
} // namespace

void ScriptRanking::DeclareShownTexts() const
{
  Engine* engine = Engine::Get();
  if (engine == nullptr) {
    return;
  }
  // Every place and floor a row can show: the formats' own characters, every digit, "-".
  const auto shown = [](const Text* label, const char* format) {
    char sample[64];
    // The number supplies the digits 1 to 9 and the suffix adds 0 and the dash that stands for
    // floor 0.
    std::snprintf(sample, sizeof sample, format, 123456789);
    return ShownText{.object = label->GetObject(), .sample = std::string(sample) + "0-"};
  };
  std::vector<ShownText> texts;
  for (const Text* label : text_rank) {
    texts.push_back(shown(label, RANK_FORMAT));
  }
  for (const Text* label : text_rank_value) {
    texts.push_back(shown(label, FLOOR_FORMAT));
  }
  engine->GetTextAhead().Declare(std::move(texts));
}

std::string ScriptRanking::RankText(int place)
{
  char text[64];
  std::snprintf(text, sizeof text, RANK_FORMAT, place);
  return text;
}

std::string ScriptRanking::FloorText(int floor)
{
  char text[64];
  std::snprintf(text, sizeof text, FLOOR_FORMAT, floor);
  // Floor 12 gives "12<size=30>F</size>", while 0 gives "-", matching SetFloorLabel.
  return floor == 0 ? "-" : text;
}

void ScriptRanking::SetData(eRankingType ranking_type, int floor)
{
  // Resting places are kept in the table's own space: a window resized between two showings
  // moves the table in the world but not its rows within it.
  if (init_pos_list.empty()) {
    // Read on the first call only, before an entry has shifted the rows; later calls could find
    // them displaced.
    for (const Text* rank : text_rank) {
      const Vec3 p = rank->GetObject()->GetLocalPosition();
      init_pos_list.push_back({p.x, p.y});
    }
  }
  // Outdates the delayed call of an earlier showing, which compares its captured number with this
  // one.
  m_showing += 1;
  m_ranking_type = ranking_type;
  for (int i = 0; i < ROW_COUNT; ++i) {
    DisplayObject* row = text_rank[i]->GetObject();
    // A move of the previous showing may still be under way.
    Tweens::KillTweensOf(row);
    Tweens::KillTweensOf(text_rank_value[i]->GetObject());
    row->SetLocalPosition({init_pos_list[i].x, init_pos_list[i].y, 0.0f});
  }
  const DataManager* data = DataManager::Instance;
  for (int k = 0; k < DataManager::RANKING_COUNT; ++k) {
    // White also undoes the fade to zero that ShowNewRecord applies to the dropped row.
    text_rank[k]->color = Color::White();
    text_rank_value[k]->color = Color::White();
    SetRankLabel(text_rank[k], k + 1);
    SetFloorLabel(text_rank_value[k], data->GetRankingFloor(ranking_type, k));
  }
  text_rank[ROW_COUNT - 1]->color = Color::White();
  text_rank_value[ROW_COUNT - 1]->color = Color::White();
  // The spare row stays blank until ShowNewRecord uses it for the new entry.
  text_rank[ROW_COUNT - 1]->SetText("");
  text_rank_value[ROW_COUNT - 1]->SetText("");

  const int rank = data->GetRankingRank(ranking_type, floor);
  const bool total = ranking_type == eRankingType::TYPE_TOTAL;
  text_type->SetText(total ? "総合" : "デイリー");
  const float entry_offset = total ? 100.0f : -100.0f;
  // Ranks count from 0, so RANKING_COUNT or more means the floor missed the table: nothing is
  // animated or stored.
  if (rank >= DataManager::RANKING_COUNT) {
    return;
  }
  const uint32_t showing = m_showing;
  Tweens::DelayedCall(ENTRY_WAIT, [this, showing, rank, floor, entry_offset] {
    if (showing == m_showing) {
      ShowNewRecord(rank, floor, entry_offset);
    }
  }).BindLife(GetObject());
}

void ScriptRanking::ShowNewRecord(int rank, int floor, float entry_offset)
{
  AudioManager::Instance->PlaySE("se_ranking", 0.0f);

  // Targets are read before anything moves: every row rests where SetData put it.
  Vec3 rest[ROW_COUNT];
  for (int i = 0; i < ROW_COUNT; ++i) {
    rest[i] = text_rank[i]->GetObject()->GetLocalPosition();
  }
  const int last = DataManager::RANKING_COUNT - 1;
  const int spare = ROW_COUNT - 1;

  DisplayObject* dropped = text_rank[last]->GetObject();
  Tweens::DOLocalMove(dropped, rest[spare], MOVE_TIME);
  Tweens::DOFade(text_rank[last], 0.0f, MOVE_TIME);
  Tweens::DOFade(text_rank_value[last], 0.0f, MOVE_TIME);

  DisplayObject* entry = text_rank[spare]->GetObject();
  SetRankLabel(text_rank[spare], rank + 1);
  SetFloorLabel(text_rank_value[spare], floor);
  // The entry starts beside its final place, at x + 100 for the total ranking and x - 100 for the
  // other, then slides in.
  entry->SetLocalPosition({rest[rank].x + entry_offset, rest[rank].y, rest[rank].z});
  DisplayObject* entry_value = text_rank_value[spare]->GetObject();
  Tweens::DOLocalMove(entry, rest[rank], MOVE_TIME).OnComplete([entry_value] {
    // The position is read on completion, so the effect appears where the value label came to
    // rest.
    ObjectPool::Get()->Take("hit_orange_2", entry_value->GetPosition(), 1.0f);
  });

  // The rows from the entry's place down to place 2 move one place lower.
  for (int i = rank; i < last; ++i) {
    Text* label = text_rank[i];
    if (!label->GetText().empty()) {
      // With rank 1, row 1 changes from place 2 to 3 and moves to rest[2]. When rank equals last
      // the loop does not run, as only the dropped row gives way.
      SetRankLabel(label, i + 2);
    }
    Tweens::DOLocalMoveY(label->GetObject(), rest[i + 1].y, MOVE_TIME);
  }
  // Comes after SetData has filled the rows from the stored ranking, so they show the table as it
  // was before this result.
  DataManager::Instance->SetRankingFloor(m_ranking_type, floor);
}
