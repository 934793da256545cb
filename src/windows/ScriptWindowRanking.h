#pragma once
// The online boards: yesterday's, today's or the all-time board, its top 100 rows in a scrolling
// list with medals for the first three places, the player's own row apart, and a share button
// that posts the player's place. It opens over the option window or the result window and hides
// that window while it is shown.
//
// Every opening fetches the boards afresh (today's and the all-time board first post the local
// best when it beats the posted floor). A board that cannot be had (offline, a flagged account, a
// failed request, or no answer within BOARD_TIMEOUT) shows a short note in place of the rows and
// leaves the board buttons working, so the player can try again or close.
//
// Layout, below the window's root: image_bg, text_ranking, script_ranking_detail_self (a
// ScriptRankingDetail row), image_loading, button_today, button_yesterday, button_all,
// button_close, button_twitter, scroll_ranking (a ScrollView whose "content" receives the rows),
// text_ranking_note.

#include "game/RankingType.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <string>
#include <vector>

class Button;
class DisplayObject;
class Image;
class ScrollView;
class ScriptRankingDetail;
class Text;

class ScriptWindowRanking : public Component
{
public:
  SORANO_COMPONENT(ScriptWindowRanking)

  static constexpr int VIEW_COUNT = 100;
  static constexpr float ROW_HEIGHT = 104.0f;
  /// Real seconds a board may take before the window stops waiting for it.
  static constexpr float BOARD_TIMEOUT = 15.0f;
  static constexpr const char* TEXT_NOT_LOADED =
      "ランキングを読み込めませんでした。\n通信できる場所でもう一度お試しください。";
  static constexpr const char* TEXT_REPLAY_NOT_LOADED =
      "リプレイを読み込めませんでした。\n通信できる場所でもう一度お試しください。";
  static constexpr const char* TEXT_REPLAY_GONE = "このリプレイはもう残っていません。";

  /// Binds the layout, makes the list rows and wires the buttons.
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// Opens the window; `result` is true when the result window asks. Ignored while shown.
  void SetData(bool result);
  /// A board button: 0 yesterday, 1 today, 2 all-time. The board already shown does nothing.
  void OnType(int type);
  void OnClose();
  void OnTwitter();
  /// A row's replay button: downloads the run's replay and plays it over the screen.
  void OnWatch(int index);

  void UpdateData();
  void UpdateCallBack();
  /// The board could not be had: the note replaces the rows and the buttons work again.
  void UpdateFailed();
  void UpdateButton();
  void AllButtonEnable(bool enable);

  bool IsShown() const;
  bool IsLoading() const { return m_waiting; }
  eRankingType GetRankingType() const { return m_ranking_type; }
  /// The text a share from this board carries.
  std::string GetShareText() const;
  /// The title of a board on the day `today` (a date number).
  static std::string GetTitle(eRankingType type, int today);
  /// The share text of a board for a player at place `rank` (0 or less: no place).
  static std::string GetShareText(eRankingType type, int rank, int today);

  Image* image_bg = nullptr;
  Text* text_ranking = nullptr;
  ScriptRankingDetail* script_ranking_detail_self = nullptr;
  Image* image_loading = nullptr;
  Button* button_today = nullptr;
  Button* button_yesterday = nullptr;
  Button* button_all = nullptr;
  Button* button_close = nullptr;
  Button* button_twitter = nullptr;
  ScrollView* scroll_ranking = nullptr;
  Text* text_ranking_note = nullptr;
  std::vector<ScriptRankingDetail*> ranking_detail_list;
  int m_view_count = VIEW_COUNT;
  eRankingType m_ranking_type = eRankingType::TYPE_DAILY;
  int my_rank = -1;
  int my_floor = 0;
  bool show_result = false;
  DisplayObject* window_option = nullptr;
  DisplayObject* window_result = nullptr;

private:
  bool m_waiting = false; // a board is on its way
  int m_request = 0;      // counts requests, so that a late answer to an older one is dropped
  double m_wait_started = 0.0;
  Tween m_tween_loading;
};
