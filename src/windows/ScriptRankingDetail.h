#pragma once
// One row of the online ranking window: the place (with a medal for the first three), the name
// and the floor. The player's own row has a white frame, every other row a dimmed dark one.
//
// A floor still being checked carries the mark "確認中" (only its own player is shown it), and a row
// whose run's replay the server keeps offers it to watch ("button_watch").
//
// Layout (template "RankingDetail"): the row's object carries "image_frame"'s Image itself, with
// children "image_rank", "text_rank", "text_name", "text_waiting", "button_watch", "text_floor".

#include "platform/scene/Component.h"

#include <string>

class Button;
class Image;
class Text;

class ScriptRankingDetail : public Component
{
public:
  SORANO_COMPONENT(ScriptRankingDetail)

  void Awake() override;

  static constexpr const char* TEXT_WAITING = "確認中";

  /// Fills the row; `self` marks the player's own row, `waiting` a floor still being checked and
  /// `can_watch` a row whose replay can be watched.
  void SetData(int rank, const std::string& name, int floor, bool self, bool waiting = false, bool can_watch = false);

  Image* image_frame = nullptr;
  Image* image_rank = nullptr;
  Text* text_rank = nullptr;
  Text* text_name = nullptr;
  Text* text_floor = nullptr;
  Text* text_waiting = nullptr;
  Button* button_watch = nullptr;
};
