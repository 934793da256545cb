#pragma once
// The settings and account window, opened from the play screen's option button: both volumes,
// the player's name, today's and the all-time three best floors, give up or play on, the online
// boards, the help pages, the removal of this player from the online boards, the version, the
// device transfer in two screens (screen A issues this device's transfer ID and a password,
// screen B applies another device's ID and password to this one), the support mail and the
// studio's links (the game's and the developer's pages, the blog, the social account, the
// privacy policy).
//
// The ranking-deletion panel, the transfer menu, screens A and B and the links are sub-screens
// over the dimmer "image_alpha"; each slides in from below and out upwards.
//
// Layout, below the window's root (names as the fields): text_version, input_field_name (an
// InputField), slider_se, slider_bgm, text_se, text_bgm, text_daily_rank1..3, text_total_rank1..3,
// button_giveup, button_play, button_ranking, button_help, button_ranking_delete, button_transfer,
// image_window (the panel; carries the CanvasGroup), option_alpha (the dimmer, field image_alpha), image_ranking_delete
// > check_ranking_delete_ok (a Toggle), button_ranking_delete_ok, button_ranking_delete_close, text_ranking_delete;
// image_transfer > button_transfer_A, button_transfer_B, button_transfer_close; image_transfer_A > A_button_output,
// A_button_copy_id, A_button_copy_psw, A_text_output_id, A_text_output_psw, A_text_error, A_button_close;
// image_transfer_B > B_input_field_output_id, B_input_field_output_psw (InputFields), B_button_paste_id,
// B_button_paste_psw, B_button_input, B_text_error, B_button_close; button_mail; button_links; image_links >
// button_hp_page, button_developer_page, button_note, button_twitter_follow, button_privacy_policy,
// button_links_close.

#include "platform/scene/Component.h"
#include "platform/ui/Input.h"
#include "services/SocialManager.h"

#include <string>

class Button;
class CanvasGroup;
class DisplayObject;
class Image;
class InputField;
class Slider;
class Text;
class Toggle;

class ScriptWindowOption : public Component
{
public:
  SORANO_COMPONENT(ScriptWindowOption)

  static constexpr float SUB_SCREEN_SLIDE = 2000.0f;
  static constexpr float SUB_SCREEN_TIME = 0.2f;

  /// Binds the layout, wires every control and writes the version label.
  void Awake() override;
  void OnDestroy() override;

  /// Opens the window with the current settings and records. Ignored while it is shown.
  void SetData();
  void UpdateName();
  /// Both sliders and their labels from the stored volumes, without raising the sliders' events.
  void UpdateSlider();

  void OnSlider(Slider* slider);
  /// The name field's edit is confirmed: padded to three characters, stored and sent.
  void OnName();
  /// Gives up the run: the HP drops to 0 and the game over runs; the window closes.
  void OnGiveUp();
  void OnPlay();
  void OnRanking();
  void OnHelp();

  void OnRankingDelete();
  void OnRankingDeleteCheck();
  /// The confirm button: removes the player's entries from the online boards.
  void OnRankingDeleteOk();
  void OnCloseRankingDelete();

  void OnTransfer();
  void OnCloseTransfer();
  void OnTransferA();
  void OnOutput();
  void OnCopy();
  void OnCopyPsw();
  void OnCloseTransferA();
  void OnTransferB();
  void SetEnableInput();
  void OnPasteID();
  void OnPastePsw();
  void OnInput();
  void OnCloseTransferB();

  /// The support mail, prepared by SocialManager in the mail program.
  void OnMail();
  void OnLinks();
  void OnCloseLinks();

  void CallBackOutputA();
  /// The issue upload failed: no password is shown, and the issue button works again.
  void CallBackOutputAFail();
  void CallBackError();
  void CallBackErrorUse();

  bool IsShown() const;

  /// 0 → "-"; otherwise the floor followed by a smaller "F".
  static std::string ToStringRanking(int val);
  /// True when a transfer may be applied today after one applied on `run_date` (0: never).
  static bool IsTransferAllowed(int run_date, int today);

  static constexpr const char* TEXT_SAME_DEVICE = "同じ端末から発行された引き継ぎデータです。";
  static constexpr const char* TEXT_WAIT_DAYS = "しばらく日にちを空けてから引継ぎを実行してください。";
  static constexpr const char* TEXT_INVALID = "無効な引継ぎデータです。";
  static constexpr const char* TEXT_USED = "既に実行済みのデータです。";
  static constexpr const char* TEXT_NETWORK_FAILED = "通信に失敗しました";
  static constexpr const char* TEXT_DELETE_DONE = "オンラインランキングからあなたの記録を削除しました。";
  static constexpr const char* TEXT_LINK_FAILED = "ブラウザを開けませんでした";
  static constexpr const char* TEXT_MAIL_FAILED = "メールアプリを開けませんでした";
  static constexpr const char* TEXT_ISSUE_OFFLINE = "引継ぎIDの発行には通信が必要です";
  static constexpr const char* TEXT_TRANSFER_OFFLINE =
      "引継ぎの実行には通信が必要です。\nオンラインでもう一度お試しください。";
  static constexpr const char* TEXT_DELETE_OFFLINE =
      "ランキングの削除には通信が必要です。\nオンラインでもう一度お試しください。";

  Text* text_version = nullptr;
  InputField* input_field_name = nullptr;
  Slider* slider_se = nullptr;
  Slider* slider_bgm = nullptr;
  Text* text_se = nullptr;
  Text* text_bgm = nullptr;
  Text* text_daily_rank[3] = {};
  Text* text_total_rank[3] = {};
  Button* button_giveup = nullptr;
  Button* button_play = nullptr;
  Button* button_ranking = nullptr;
  Button* button_help = nullptr;
  Button* button_ranking_delete = nullptr;
  Button* button_transfer = nullptr;
  CanvasGroup* canvas_group = nullptr;
  Image* image_alpha = nullptr;
  Image* image_ranking_delete = nullptr;
  Toggle* check_ranking_delete_ok = nullptr;
  Button* button_ranking_delete_ok = nullptr;
  Button* button_ranking_delete_close = nullptr;
  Text* text_ranking_delete = nullptr;
  Image* image_transfer = nullptr;
  Button* button_transfer_A = nullptr;
  Button* button_transfer_B = nullptr;
  Button* button_transfer_close = nullptr;
  Image* image_transfer_A = nullptr;
  Button* A_button_output = nullptr;
  Button* A_button_copy_id = nullptr;
  Button* A_button_copy_psw = nullptr;
  Text* A_text_output_id = nullptr;
  Text* A_text_output_psw = nullptr;
  Text* A_text_error = nullptr;
  Button* A_button_close = nullptr;
  Image* image_transfer_B = nullptr;
  InputField* B_input_field_output_id = nullptr;
  InputField* B_input_field_output_psw = nullptr;
  Button* B_button_paste_id = nullptr;
  Button* B_button_paste_psw = nullptr;
  Button* B_button_input = nullptr;
  Text* B_text_error = nullptr;
  Button* B_button_close = nullptr;
  Button* button_mail = nullptr;
  Button* button_links = nullptr;
  Image* image_links = nullptr;
  Button* button_hp_page = nullptr;
  Button* button_developer_page = nullptr;
  Button* button_note = nullptr;
  Button* button_twitter_follow = nullptr;
  Button* button_privacy_policy = nullptr;
  Button* button_links_close = nullptr;

private:
  /// Opens one of the studio's links (or the mail) from `button`; when the browser or the mail
  /// program does not open, the note `failed` says so at the button.
  void OpenLink(Button* button, void (SocialManager::*open)(SocialManager::LinkDone), const char* failed);
  void OpenSubScreen(Image* screen);
  void CloseSubScreen(Image* screen);
  bool IsSubScreenOpen(const Image* screen) const;
  /// True when the online side cannot be reached now (offline, no network, no server).
  static bool IsOffline();
  /// The button a key presses now: the open sub-screen's, else the window's.
  Button* GetKeyButton(eKey key) const;

  std::string m_ranking_delete_text; // the panel's explanation from the layout
  bool m_deleting = false;           // a removal is on its way to the backend
};
