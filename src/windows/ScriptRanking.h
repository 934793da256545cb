#pragma once
// The small top-3 table of the result window, shown once for today's best floors and once for
// the all-time best. When the finished run earns a place, the new row slides in from the side,
// the rows below it move down one place and are renumbered, the old third row drops out and
// fades, and only then is the run written into DataManager's list. The rows are never reordered:
// the next showing puts every label back where it rests and refills it from the stored list.
//
// Layout, below the table's object: "text_type" (the heading), rows "text_rank_0" to
// "text_rank_3" (Text; 0 to 2 are places 1 to 3, 3 is the spare row used only by an entering run),
// each carrying its floor label "text_rank_value_0" … "text_rank_value_3" as a child, so moving a
// rank label moves the whole row.

#include "game/RankingType.h"
#include "platform/core/Types.h"
#include "platform/scene/Component.h"

#include <string>
#include <vector>

class Text;

class ScriptRanking : public Component
{
public:
  SORANO_COMPONENT(ScriptRanking)

  static constexpr int ROW_COUNT = 4; ///< the three places and the spare row
  static constexpr float ENTRY_WAIT = 0.3f;
  static constexpr float MOVE_TIME = 0.2f;

  /// Binds the heading and the four rows, and declares every place and floor they can show
  /// (Engine::GetTextAhead).
  void Awake() override;

  /// Shows the list of `ranking_type` (TYPE_DAILY or TYPE_TOTAL) and enters `floor` with the
  /// animation when it earns a place; the list is written 0.3 s later, when the rows start to
  /// move. Call right after the table was made visible; a call while an entry is still waiting
  /// for its 0.3 s starts over and the earlier entry is dropped (never written twice).
  void SetData(eRankingType ranking_type, int floor);

  /// "n<size=30>位</size>" for place n.
  static std::string RankText(int place);
  /// "floor<size=30>F</size>", or "-" for an empty place (floor 0).
  static std::string FloorText(int floor);

  Text* text_type = nullptr;
  std::vector<Text*> text_rank;       ///< four rank labels, each the parent of its floor label
  std::vector<Text*> text_rank_value; ///< the four matching floor labels
  eRankingType m_ranking_type = eRankingType::TYPE_DAILY;
  std::vector<Vec2> init_pos_list; ///< resting positions of the four rank labels, in the table

private:
  void DeclareShownTexts() const;
  void ShowNewRecord(int rank, int floor, float entry_offset);

  uint32_t m_showing = 0; // counts showings, so a late entry of an earlier one is dropped
};
