/*
 * Shows one online board at a time, over the option or the result window. SetData hides the window
 * it came from and calls UpdateData, which uses the list the server object already holds or sends
 * a request. Either way the load ends in UpdateCallBack or UpdateFailed, and both stop the spinner
 * and give the board buttons back. A request number and a waiting flag, shared by UpdateData,
 * Update and the two endings, decide whether an answer still counts. The rows are made once in
 * Awake and then only refilled, shown or hidden.
 */
#include "windows/ScriptWindowRanking.h"

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "online/ServerManager.h"
#include "platform/core/Time.h"
#include "platform/io/SystemServices.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WindowKeys.h"
#include "presentation/AudioManager.h"
#include "presentation/ButtonExtension.h"
#include "presentation/TextManager.h"
#include "save/SaveManager.h"
#include "services/SocialManager.h"
#include "windows/ReplayViewer.h"
#include "windows/ScriptRankingDetail.h"
#include "windows/WindowManager.h"

namespace {
// The day a board stands for, used both in the titles and as the key for the stored server floor.
// The all-time board belongs to no day and gets 0, so callers that format a date must not pass
// that 0 on.
int BoardDate(eRankingType type, int today)
{
  switch (type) {
  case eRankingType::TYPE_DAILY: return today;
  case eRankingType::TYPE_YESTERDAY: return SystemServices::AddDays(today, -1);
  default: return 0;
  }
}
} // namespace

// The all-time board returns early because its BoardDate is 0, which is no day to format.
std::string ScriptWindowRanking::GetTitle(eRankingType type, int today)
{
  if (type == eRankingType::TYPE_TOTAL) {
    return "総合ランキング";
  }
  return "ランキング：" +
         SystemServices::FormatDate(SystemServices::FromDateNumber(BoardDate(type, today)), "yyyy／MM／dd");
}

// A place is named only when rank is above 0: the all-time board gives "総合ランキング 第3位！" for rank 3
// and "総合ランキング！" for -1. Yesterday's board has no fixed heading and falls to the default case,
// which writes its month and day.
std::string ScriptWindowRanking::GetShareText(eRankingType type, int rank, int today)
{
  std::string head;
  switch (type) {
  case eRankingType::TYPE_TOTAL: head = "総合ランキング"; break;
  case eRankingType::TYPE_DAILY: head = "デイリーランキング"; break;
  default:
    head = SystemServices::FormatDate(SystemServices::FromDateNumber(BoardDate(type, today)), "M/d") + "のランキング";
    break;
  }
  return rank <= 0 ? head + "！" : head + " 第" + std::to_string(rank) + "位！";
}

// my_rank is -1 after a failed load or without a place on the board, and the text then leaves the
// place out.
std::string ScriptWindowRanking::GetShareText() const
{
  return GetShareText(m_ranking_type, my_rank, SystemServices::GetDateNumber());
}

void ScriptWindowRanking::Awake()
{
  DisplayObject* root = GetObject();
  image_bg = Layout::Require<Image>(root, "image_bg");
  text_ranking = Layout::Require<Text>(root, "text_ranking");
  script_ranking_detail_self = Layout::Require<ScriptRankingDetail>(root, "script_ranking_detail_self");
  image_loading = Layout::Require<Image>(root, "image_loading");
  button_today = Layout::Require<Button>(root, "button_today");
  button_yesterday = Layout::Require<Button>(root, "button_yesterday");
  button_all = Layout::Require<Button>(root, "button_all");
  button_close = Layout::Require<Button>(root, "button_close");
  button_twitter = Layout::Require<Button>(root, "button_twitter");
  scroll_ranking = Layout::Require<ScrollView>(root, "scroll_ranking");
  text_ranking_note = Layout::Require<Text>(root, "text_ranking_note");
  DisplayObject* screen = Layout::GetScreenRoot();
  // The two windows that can open this one are not below its root, so they are looked up from the
  // screen root by the names WindowManager gives them.
  window_option = Layout::RequireObject(screen, WindowManager::GetWindowName(WindowManager::eWindow::TYPE_OPTION));
  window_result = Layout::RequireObject(screen, WindowManager::GetWindowName(WindowManager::eWindow::TYPE_RESULT));

  // The list rows, one under the other from the top of the scrolling content.
  // The scroll view wakes after this window: its content is found by name.
  DisplayObject* content = Layout::RequireObject(scroll_ranking->GetObject(), "content");
  // Height for the full list at first, 100 rows of 104 making 10400; UpdateCallBack cuts it to the
  // rows in use.
  content->GetRectLayout().size_delta.y = ROW_HEIGHT * static_cast<float>(m_view_count);
  for (int i = 0; i < m_view_count; ++i) {
    DisplayObject* row = Layout::Instantiate("RankingDetail", content);
    if (row == nullptr) {
      // A row that cannot be made ends the list early. The code that fills rows therefore goes by
      // the size of ranking_detail_list and not by m_view_count alone.
      break;
    }
    RectLayout rect = row->GetRectLayout();
    // Anchors and pivot sit at the top centre, so a row's y is simply its index times the height
    // downwards: row 0 at 0, row 1 at -104, row 2 at -208.
    rect.anchor_min = {0.5f, 1.0f};
    rect.anchor_max = {0.5f, 1.0f};
    rect.pivot = {0.5f, 1.0f};
    row->SetRect(rect);
    row->SetLocalPosition({0.0f, -ROW_HEIGHT * static_cast<float>(i), 0.0f});
    // Woken by hand while the row is still active, before the lines below hide it and reach for
    // its button_watch.
    row->AwakeComponents();
    row->SetActive(false);
    ranking_detail_list.push_back(row->GetComponent<ScriptRankingDetail>());
    // The handler keeps the row's index and not its entry, because the same row shows different
    // entries from board to board. OnWatch looks the entry up when pressed.
    ranking_detail_list.back()->button_watch->AddOnClick([this, i] { OnWatch(i); });
  }

  button_yesterday->AddOnClick([this] { OnType(0); });
  button_today->AddOnClick([this] { OnType(1); });
  button_all->AddOnClick([this] { OnType(2); });
  button_close->AddOnClick([this] { OnClose(); });
  button_twitter->AddOnClick([this] { OnTwitter(); });
  image_bg->GetObject()->SetActive(false);
  WindowKeys::Add(root, [this](eKey key) { return key == eKey::TYPE_ESCAPE ? button_close : nullptr; });
}

void ScriptWindowRanking::OnDestroy()
{
  // The key handler holds a pointer to this window and must not outlive it.
  WindowKeys::Remove(GetObject());
}

bool ScriptWindowRanking::IsShown() const
{
  return GetObject()->IsActiveSelf();
}

void ScriptWindowRanking::Update()
{
  if (m_waiting && Time::GetUnscaledTime() - m_wait_started > BOARD_TIMEOUT) {
    // Unscaled time keeps the limit in real seconds even if game time is slowed or stopped.
    // UpdateFailed clears m_waiting, so this fires once per request.
    UpdateFailed();
  }
  // The server's word on a floor it could not confirm comes after the board it was asked with;
  // the player hears it once, over the board, and nothing more of why.
  if (ServerManager::Instance != nullptr && TextManager::Instance != nullptr) {
    const std::string notice = ServerManager::Instance->TakeUnconfirmedNotice();
    if (!notice.empty()) {
      const Vec3 at = text_ranking->GetObject()->GetPosition();
      TextManager::Instance->SetTextError(notice, {at.x, at.y});
    }
  }
}

void ScriptWindowRanking::SetData(bool result)
{
  if (IsShown()) {
    return;
  }
  GetObject()->SetActive(true);
  AudioManager::Instance->PlaySE("se_ok", 0.0f);
  show_result = result;
  (result ? window_result : window_option)->SetActive(false);
  // The backdrop borrows the picture the play screen shows at this moment.
  image_bg->sprite = GameManager::Instance->image_stage->sprite;
  image_bg->GetObject()->SetActive(true);
  if (ServerManager::Instance != nullptr) {
    // Marks the held lists as out of date before UpdateData looks at them. Without this an opening
    // could show the boards of the one before; switching boards later in the same opening may
    // still use a list already fetched.
    ServerManager::Instance->RankingDataValidReset();
  }
  UpdateData();
  UpdateButton();
}

void ScriptWindowRanking::UpdateData()
{
  image_loading->GetObject()->SetActive(true);
  // The old turn is stopped and the angle set back to 0 before a new one starts, since the
  // relative tween turns on from wherever the image stands.
  m_tween_loading.Kill();
  image_loading->GetObject()->SetLocalRotation(0.0f);
  m_tween_loading = Tweens::DOLocalRotate(image_loading->GetObject(), -360.0f, 1.0f)
                        .SetRelative()
                        .SetEase(eEase::TYPE_LINEAR)
                        .SetRealClock()
                        .SetLoops(-1);
  script_ranking_detail_self->GetObject()->SetActive(false);
  text_ranking_note->GetObject()->SetActive(false);
  ServerManager* server = ServerManager::Instance;
  if (server == nullptr) {
    UpdateFailed();
    return;
  }
  if (server->GetRankingDataValid(m_ranking_type)) {
    UpdateCallBack();
    return;
  }
  // No other board can be picked until this one is answered or given up, so m_ranking_type still
  // names the requested board when the answer arrives. The close button stays usable.
  AllButtonEnable(false);
  // Number, flag and start time are all set before the call below, so that even an answer given
  // from inside that call finds them in place.
  const int request = ++m_request;
  m_waiting = true;
  m_wait_started = Time::GetUnscaledTime();
  auto done = [this, request] {
    if (request == m_request) {
      UpdateCallBack();
    }
  };
  auto failed = [this, request] {
    // The extra look at m_waiting drops a failure reported after the same request has already
    // succeeded; the number alone would let it replace a good board with the note.
    if (request == m_request && m_waiting) {
      UpdateFailed();
    }
  };
  if (m_ranking_type == eRankingType::TYPE_YESTERDAY) {
    // Yesterday's board takes no new floor, so it is only fetched; the other two go through
    // SaveHighScore with the local best.
    server->FetchRanking(eRankingType::TYPE_YESTERDAY, done, failed);
  } else {
    server->SaveHighScore(m_ranking_type, DataManager::Instance->GetRankingFloor(m_ranking_type, 0), done, failed);
  }
}

void ScriptWindowRanking::UpdateCallBack()
{
  m_waiting = false;
  const ServerManager* server = ServerManager::Instance;
  const std::vector<RankingData>& list = server->GetRankingList(m_ranking_type);
  const std::string& master_id = DataManager::Instance->master_id;
  // The floor shown in the player's own row is the one stored for the server under this board's
  // date, with 0 as the all-time key, and not the local best.
  my_floor = SaveManager::Instance->GetServerFloor(BoardDate(m_ranking_type, SystemServices::GetDateNumber()));
  const ReplayViewer* viewer = ReplayViewer::Get();
  const bool can_watch = viewer != nullptr && viewer->CanWatch();
  bool own_waiting = false;
  for (int i = 0; i < static_cast<int>(ranking_detail_list.size()); ++i) {
    ScriptRankingDetail* row = ranking_detail_list[i];
    if (i < m_view_count && i < static_cast<int>(list.size())) {
      const RankingData& data = list[i];
      // A player without an ID yet must match nobody; without the empty check an entry with an
      // empty userid would be marked as their own.
      const bool self = !master_id.empty() && data.userid == master_id;
      // Only the player's own row may be waiting: the server shows nobody else a floor unchecked.
      const bool waiting = self && data.waiting;
      own_waiting = own_waiting || waiting;
      row->GetObject()->SetActive(true);
      row->SetData(data.rank, data.name, data.floor, self, waiting, can_watch && data.replay > 0);
    } else {
      // Rows past the end of the list may still hold another board's entries, so they are hidden.
      row->GetObject()->SetActive(false);
    }
  }
  // The scrolling height follows the rows shown: 7 entries give 728, and 150 entries are capped at
  // 100 rows, 10400.
  scroll_ranking->GetContent()->GetRectLayout().size_delta.y =
      ROW_HEIGHT * static_cast<float>(std::min<size_t>(list.size(), static_cast<size_t>(m_view_count)));
  scroll_ranking->SetNormalizedPosition(1.0f);
  my_rank = server->GetRank(m_ranking_type);
  // -1 means no place on this board. UpdateData has already hidden the player's own row, so it
  // simply stays hidden.
  if (my_rank != -1) {
    script_ranking_detail_self->GetObject()->SetActive(true);
    script_ranking_detail_self->SetData(my_rank, DataManager::Instance->player_name, my_floor, true, own_waiting);
  }
  text_ranking_note->GetObject()->SetActive(list.empty());
  if (list.empty()) {
    text_ranking_note->SetText("まだ記録がありません");
  }
  m_tween_loading.Kill();
  image_loading->GetObject()->SetActive(false);
  AllButtonEnable(true);
}

void ScriptWindowRanking::UpdateFailed()
{
  m_waiting = false;
  ++m_request; // an answer that comes later is for a request given up
  for (ScriptRankingDetail* row : ranking_detail_list) {
    row->GetObject()->SetActive(false);
  }
  // Forgets the place from the board before, so that a share made now names none.
  my_rank = -1;
  text_ranking_note->SetText(TEXT_NOT_LOADED);
  text_ranking_note->GetObject()->SetActive(true);
  m_tween_loading.Kill();
  image_loading->GetObject()->SetActive(false);
  AllButtonEnable(true);
}

void ScriptWindowRanking::UpdateButton()
{
  // All three are dimmed first and the chosen one lit afterwards, so no button needs to know which
  // board was shown before.
  for (Button* button : {button_today, button_yesterday, button_all}) {
    ButtonExtension::SetColor(button, false, 0.5f);
  }
  text_ranking->SetText(GetTitle(m_ranking_type, SystemServices::GetDateNumber()));
  Button* selected = m_ranking_type == eRankingType::TYPE_TOTAL   ? button_all
                     : m_ranking_type == eRankingType::TYPE_DAILY ? button_today
                                                                  : button_yesterday;
  ButtonExtension::SetColor(selected, true, 0.5f);
}

void ScriptWindowRanking::AllButtonEnable(bool enable)
{
  for (Button* button : {button_today, button_yesterday, button_all}) {
    button->interactable = enable;
  }
}

void ScriptWindowRanking::OnType(int type)
{
  // The number is cast straight to eRankingType, so the wiring in Awake and the order of the enum
  // must agree.
  if (type < 0 || type > 2 || static_cast<eRankingType>(type) == m_ranking_type) {
    return;
  }
  AudioManager::Instance->PlaySE("se_ok", 0.0f);
  // Set before the two calls below, which both read it to choose the list, the title and the lit
  // button.
  m_ranking_type = static_cast<eRankingType>(type);
  UpdateData();
  UpdateButton();
}

// A request on its way is not cancelled here. The next opening that sends one takes a higher
// number, and the late answer to the old one is then dropped.
void ScriptWindowRanking::OnClose()
{
  (show_result ? window_result : window_option)->SetActive(true);
  image_bg->GetObject()->SetActive(false);
  AudioManager::Instance->PlaySE("se_ng", 0.0f);
  GetObject()->SetActive(false);
}

void ScriptWindowRanking::OnWatch(int index)
{
  ReplayViewer* viewer = ReplayViewer::Get();
  ServerManager* server = ServerManager::Instance;
  if (viewer == nullptr || server == nullptr || viewer->IsOpen() || index < 0) {
    return;
  }
  const std::vector<RankingData>& list = server->GetRankingList(m_ranking_type);
  // The index is checked against the list as it is now, because the row may have been filled from
  // an earlier one. An entry with a replay of 0 or less has nothing to download.
  if (index >= static_cast<int>(list.size()) || list[index].replay <= 0) {
    return;
  }
  AudioManager::Instance->PlaySE("se_ok", 0.0f);
  // The ticket ties the download to this one opening of the viewer. The callbacks carry only the
  // ticket and look the viewer up again, so they touch neither this window nor a viewer that has
  // gone in the meantime.
  const int ticket = viewer->Open();
  server->DownloadReplay(
      list[index].replay,
      [ticket](const std::string& bytes) {
        if (ReplayViewer* v = ReplayViewer::Get()) {
          v->Play(ticket, bytes);
        }
      },
      [ticket](bool gone) {
        if (ReplayViewer* v = ReplayViewer::Get()) {
          v->Refuse(ticket, gone ? TEXT_REPLAY_GONE : TEXT_REPLAY_NOT_LOADED);
        }
      });
}

void ScriptWindowRanking::OnTwitter()
{
  if (SocialManager::Instance != nullptr) {
    SocialManager::Instance->Twitter(SocialManager::eTwitterType::TYPE_RANKING, GetShareText());
  }
}
