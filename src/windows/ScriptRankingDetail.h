#pragma once
// One row of the online ranking window: the place (with a medal for the first three), the name
// and the floor. The player's own row has a white frame, every other row a dimmed dark one.
//
// Layout (template "RankingDetail"): the row's object carries "image_frame"'s Image itself, with
// children "image_rank", "text_rank", "text_name", "text_floor".

#include "platform/scene/Component.h"

#include <string>

class Image;
class Text;

class ScriptRankingDetail : public Component
{
public:
  SORANO_COMPONENT(ScriptRankingDetail)

  void Awake() override;

  /// Fills the row; `self` marks the player's own row.
  void SetData(int rank, const std::string& name, int floor, bool self);

  Image* image_frame = nullptr;
  Image* image_rank = nullptr;
  Text* text_rank = nullptr;
  Text* text_name = nullptr;
  Text* text_floor = nullptr;
};
