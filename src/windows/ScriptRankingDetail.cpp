/*
 * Fills one ranking row: Awake binds the parts and hides the optional ones, and SetData then sets
 * every part's state, so a row can be refilled with another player's data.
 */
#include "windows/ScriptRankingDetail.h"

#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/ui/Button.h"

void ScriptRankingDetail::Awake()
{
  DisplayObject* row = GetObject();
  image_frame = row->GetComponent<Image>();
  image_rank = Layout::Require<Image>(row, "image_rank");
  text_rank = Layout::Require<Text>(row, "text_rank");
  text_name = Layout::Require<Text>(row, "text_name");
  text_floor = Layout::Require<Text>(row, "text_floor");
  text_waiting = Layout::Require<Text>(row, "text_waiting");
  button_watch = Layout::Require<Button>(row, "button_watch");
  text_waiting->SetText(TEXT_WAITING);
  // Hidden here so that the mark and the button don't show before the first SetData.
  text_waiting->GetObject()->SetActive(false);
  button_watch->GetObject()->SetActive(false);
}

void ScriptRankingDetail::SetData(int rank, const std::string& name, int floor, bool self, bool waiting, bool can_watch)
{
  text_waiting->GetObject()->SetActive(waiting);
  // A floor still being checked offers no replay, even when can_watch is true.
  button_watch->GetObject()->SetActive(can_watch && !waiting);
  // Place 2 loads "Image/rank2"; place 4 hides the medal, which an earlier fill may have left
  // showing.
  if (rank >= 1 && rank <= 3) {
    image_rank->sprite = Resources::LoadSprite("Image/rank" + std::to_string(rank));
    image_rank->GetObject()->SetActive(true);
  } else {
    image_rank->GetObject()->SetActive(false);
  }
  text_rank->SetText(std::to_string(rank) + "<size=15>位</size>");
  text_name->SetText(name);
  text_floor->SetText(std::to_string(floor));
  image_frame->SetColor(self ? Color(1.0f, 1.0f, 1.0f, 1.0f) : Color(0.0f, 0.0f, 0.0f, 0.2f));
}
