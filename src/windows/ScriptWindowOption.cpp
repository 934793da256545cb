/*
 * Runs the options window: sound levels, name, best floors, and the sub-screens for deleting the
 * ranking entry, moving the account and opening links. Awake binds the pointers the other methods
 * use, so it has to come first; SetData then fills the main screen at each opening. Settings are
 * written to the managers and read back from DataManager, so the controls show what is stored. The
 * network steps disable their button before the request, and the callbacks write the outcome and
 * decide whether the button comes back. IsSubScreenOpen tells the key handler which screen is in
 * front.
 */
#include "windows/ScriptWindowOption.h"

#include "game/DataManager.h"
#include "game/GameManager.h"
#include "online/ServerManager.h"
#include "platform/engine/Engine.h"
#include "platform/io/NetworkReachability.h"
#include "platform/io/SystemServices.h"
#include "platform/layout/Layout.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WindowKeys.h"
#include "presentation/AudioManager.h"
#include "presentation/ButtonExtension.h"
#include "presentation/ImageExtension.h"
#include "presentation/TextManager.h"
#include "presentation/TransformExtension.h"
#include "save/SaveManager.h"
#include "windows/ScriptWindowInputName.h"
#include "windows/WindowManager.h"

#include <cmath>

namespace {
using eMainField = SaveManager::eMainField;

void PlaySE(const char* name)
{
  AudioManager::Instance->PlaySE(name, 0.0f);
}

// The ripple a pressed button of this window leaves behind.
void SpreadButton(Button* button)
{
  // A button without an Image on its own object gets no ripple.
  if (auto* image = button->GetObject()->GetComponent<Image>()) {
    ImageExtension::Spread(image, 1.2f, 0.5f, false, false);
  }
}
} // namespace

std::string ScriptWindowOption::ToStringRanking(int val)
{
  // A floor of 0 stands for an empty rank and shows a dash; 12 becomes "12<size=30>F</size>",
  // where the markup sizes only the F.
  return val == 0 ? "-" : std::to_string(val) + "<size=30>F</size>";
}

// Decides whether a new transfer may run, given the day of the last one; 0 means that none has
// run.
bool ScriptWindowOption::IsTransferAllowed(int run_date, int today)
{
  if (run_date == 0) {
    return true;
  }
  // A stored date that is no calendar day can only be damage; it must not lock transfers out.
  if (!SystemServices::IsValidDate(SystemServices::FromDateNumber(run_date))) {
    return true;
  }
  // The day of the transfer itself is refused and the next day is allowed. AddDays is used instead
  // of adding 1 to the number, which would give no valid day at the end of a month.
  return SystemServices::AddDays(run_date, 1) <= today;
}

bool ScriptWindowOption::IsOffline()
{
  const ServerManager* server = ServerManager::Instance;
  // The null test has to stand first, because the last test goes through the pointer.
  return server == nullptr || !NetworkReachability::IsReachable() || !server->GetBackend().IsOnline();
}

void ScriptWindowOption::Awake()
{
  DisplayObject* root = GetObject();
  text_version = Layout::Require<Text>(root, "text_version");
  input_field_name = Layout::Require<InputField>(root, "input_field_name");
  slider_se = Layout::Require<Slider>(root, "slider_se");
  slider_bgm = Layout::Require<Slider>(root, "slider_bgm");
  text_se = Layout::Require<Text>(root, "text_se");
  text_bgm = Layout::Require<Text>(root, "text_bgm");
  for (int i = 0; i < 3; ++i) {
    text_daily_rank[i] = Layout::Require<Text>(root, "text_daily_rank" + std::to_string(i + 1));
    text_total_rank[i] = Layout::Require<Text>(root, "text_total_rank" + std::to_string(i + 1));
  }
  button_giveup = Layout::Require<Button>(root, "button_giveup");
  button_play = Layout::Require<Button>(root, "button_play");
  button_ranking = Layout::Require<Button>(root, "button_ranking");
  button_help = Layout::Require<Button>(root, "button_help");
  button_ranking_delete = Layout::Require<Button>(root, "button_ranking_delete");
  button_transfer = Layout::Require<Button>(root, "button_transfer");
  canvas_group = Layout::Require<CanvasGroup>(root, "image_window");
  image_alpha = Layout::Require<Image>(root, "option_alpha");

  image_ranking_delete = Layout::Require<Image>(root, "image_ranking_delete");
  DisplayObject* del = image_ranking_delete->GetObject();
  check_ranking_delete_ok = Layout::Require<Toggle>(del, "check_ranking_delete_ok");
  button_ranking_delete_ok = Layout::Require<Button>(del, "button_ranking_delete_ok");
  button_ranking_delete_close = Layout::Require<Button>(del, "button_ranking_delete_close");
  text_ranking_delete = Layout::Require<Text>(del, "text_ranking_delete");
  // The result messages of a deletion overwrite this label, so the layout's own text is kept here
  // and OnRankingDelete puts it back at each opening.
  m_ranking_delete_text = text_ranking_delete->GetText();

  image_transfer = Layout::Require<Image>(root, "image_transfer");
  button_transfer_A = Layout::Require<Button>(image_transfer->GetObject(), "button_transfer_A");
  button_transfer_B = Layout::Require<Button>(image_transfer->GetObject(), "button_transfer_B");
  button_transfer_close = Layout::Require<Button>(image_transfer->GetObject(), "button_transfer_close");

  image_transfer_A = Layout::Require<Image>(root, "image_transfer_A");
  DisplayObject* a = image_transfer_A->GetObject();
  A_button_output = Layout::Require<Button>(a, "A_button_output");
  A_button_copy_id = Layout::Require<Button>(a, "A_button_copy_id");
  A_button_copy_psw = Layout::Require<Button>(a, "A_button_copy_psw");
  A_text_output_id = Layout::Require<Text>(a, "A_text_output_id");
  A_text_output_psw = Layout::Require<Text>(a, "A_text_output_psw");
  A_text_error = Layout::Require<Text>(a, "A_text_error");
  A_button_close = Layout::Require<Button>(a, "A_button_close");

  image_transfer_B = Layout::Require<Image>(root, "image_transfer_B");
  DisplayObject* b = image_transfer_B->GetObject();
  B_input_field_output_id = Layout::Require<InputField>(b, "B_input_field_output_id");
  B_input_field_output_psw = Layout::Require<InputField>(b, "B_input_field_output_psw");
  B_button_paste_id = Layout::Require<Button>(b, "B_button_paste_id");
  B_button_paste_psw = Layout::Require<Button>(b, "B_button_paste_psw");
  B_button_input = Layout::Require<Button>(b, "B_button_input");
  B_text_error = Layout::Require<Text>(b, "B_text_error");
  B_button_close = Layout::Require<Button>(b, "B_button_close");

  button_mail = Layout::Require<Button>(root, "button_mail");
  button_links = Layout::Require<Button>(root, "button_links");
  image_links = Layout::Require<Image>(root, "image_links");
  DisplayObject* links = image_links->GetObject();
  button_hp_page = Layout::Require<Button>(links, "button_hp_page");
  button_developer_page = Layout::Require<Button>(links, "button_developer_page");
  button_note = Layout::Require<Button>(links, "button_note");
  button_twitter_follow = Layout::Require<Button>(links, "button_twitter_follow");
  button_privacy_policy = Layout::Require<Button>(links, "button_privacy_policy");
  button_links_close = Layout::Require<Button>(links, "button_links_close");

  // Both sliders share one handler, which tells them apart by the pointer passed here.
  slider_se->on_value_changed = [this](float) { OnSlider(slider_se); };
  slider_bgm->on_value_changed = [this](float) { OnSlider(slider_bgm); };
  // Only the filter runs during typing. Padding and storing wait for the end of the edit, so a
  // half-typed name is neither filled with spaces nor sent.
  input_field_name->on_value_changed = [this](const std::string& value) {
    const std::string clean = ScriptWindowInputName::CleanName(value);
    if (clean != value) {
      input_field_name->SetText(clean);
    }
  };
  input_field_name->on_end_edit = [this](const std::string&) { OnName(); };
  button_giveup->AddOnClick([this] { OnGiveUp(); });
  button_play->AddOnClick([this] { OnPlay(); });
  button_ranking->AddOnClick([this] { OnRanking(); });
  button_help->AddOnClick([this] { OnHelp(); });
  button_ranking_delete->AddOnClick([this] { OnRankingDelete(); });
  check_ranking_delete_ok->on_value_changed = [this](bool) { OnRankingDeleteCheck(); };
  button_ranking_delete_ok->AddOnClick([this] { OnRankingDeleteOk(); });
  button_ranking_delete_close->AddOnClick([this] { OnCloseRankingDelete(); });
  button_transfer->AddOnClick([this] { OnTransfer(); });
  button_transfer_close->AddOnClick([this] { OnCloseTransfer(); });
  button_transfer_A->AddOnClick([this] { OnTransferA(); });
  button_transfer_B->AddOnClick([this] { OnTransferB(); });
  A_button_output->AddOnClick([this] { OnOutput(); });
  A_button_copy_id->AddOnClick([this] { OnCopy(); });
  A_button_copy_psw->AddOnClick([this] { OnCopyPsw(); });
  A_button_close->AddOnClick([this] { OnCloseTransferA(); });
  // Each edit of either field sets the input button anew. This is also how the button comes back
  // after OnInput has refused an entry and left it disabled.
  B_input_field_output_id->on_value_changed = [this](const std::string&) { SetEnableInput(); };
  B_input_field_output_psw->on_value_changed = [this](const std::string&) { SetEnableInput(); };
  B_button_paste_id->AddOnClick([this] { OnPasteID(); });
  B_button_paste_psw->AddOnClick([this] { OnPastePsw(); });
  B_button_input->AddOnClick([this] { OnInput(); });
  B_button_close->AddOnClick([this] { OnCloseTransferB(); });
  button_mail->AddOnClick([this] { OnMail(); });
  button_links->AddOnClick([this] { OnLinks(); });
  button_links_close->AddOnClick([this] { OnCloseLinks(); });
  button_hp_page->AddOnClick([this] { OpenLink(button_hp_page, &SocialManager::HPPage, TEXT_LINK_FAILED); });
  button_developer_page->AddOnClick(
      [this] { OpenLink(button_developer_page, &SocialManager::DeveloperPage, TEXT_LINK_FAILED); });
  button_note->AddOnClick([this] { OpenLink(button_note, &SocialManager::Note, TEXT_LINK_FAILED); });
  button_twitter_follow->AddOnClick(
      [this] { OpenLink(button_twitter_follow, &SocialManager::TwitterFollow, TEXT_LINK_FAILED); });
  button_privacy_policy->AddOnClick(
      [this] { OpenLink(button_privacy_policy, &SocialManager::PrivacyPolicy, TEXT_LINK_FAILED); });

  text_version->SetText(std::string("v.") + Engine::GetVersion());
  image_alpha->GetObject()->SetActive(false);
  // The sub-screens must start inactive: IsSubScreenOpen would count an active one resting at
  // height 0 as open, and the keys would go to it.
  for (Image* screen : {image_ranking_delete, image_transfer, image_transfer_A, image_transfer_B, image_links}) {
    screen->GetObject()->SetActive(false);
  }
  WindowKeys::Add(root, [this](eKey key) { return GetKeyButton(key); });
}

void ScriptWindowOption::OnDestroy()
{
  // The key handler registered in Awake captures this object, so it must not outlive it.
  WindowKeys::Remove(GetObject());
}

// Picks the button that Escape or Enter stands for on the screen in front, or null when the key
// has no meaning there.
Button* ScriptWindowOption::GetKeyButton(eKey key) const
{
  const bool escape = key == eKey::TYPE_ESCAPE;
  const bool enter = key == eKey::TYPE_ENTER;
  if (IsSubScreenOpen(image_ranking_delete)) {
    return escape ? button_ranking_delete_close : enter ? button_ranking_delete_ok : nullptr;
  }
  // Screens A and B are tested before the transfer menu. When one of them replaces the menu, the
  // menu is still active and at first not yet above the height limit, so with the order reversed
  // Escape would go to the menu's close button.
  if (IsSubScreenOpen(image_transfer_A)) {
    return escape ? A_button_close : enter ? A_button_output : nullptr;
  }
  if (IsSubScreenOpen(image_transfer_B)) {
    return escape ? B_button_close : enter ? B_button_input : nullptr;
  }
  if (IsSubScreenOpen(image_transfer)) {
    // Enter does nothing here, since the menu offers two equal choices.
    return escape ? button_transfer_close : nullptr;
  }
  if (IsSubScreenOpen(image_links)) {
    return escape ? button_links_close : nullptr;
  }
  // With no sub-screen open both keys press the play button, which closes the window.
  return escape || enter ? button_play : nullptr;
}

bool ScriptWindowOption::IsShown() const
{
  return GetObject()->IsActiveSelf();
}

void ScriptWindowOption::SetData()
{
  if (IsShown()) {
    return;
  }
  GetObject()->SetActive(true);
  // The alpha is set to 0 first so that each opening fades in from nothing; the last fade left it
  // at 1.
  canvas_group->SetAlpha(0.0f);
  Tweens::DOFade(canvas_group, 1.0f, 0.2f);
  PlaySE("se_ok");

  const bool in_play = GameManager::Instance->IsGameType(GameManager::eGameType::TYPE_PLAY);
  // Giving up makes sense only during a game. The play button moves to 200 beside it, and to 0
  // when it stands alone.
  button_giveup->GetObject()->SetActive(in_play);
  TransformExtension::SetLocalPosX(button_play->GetObject(), in_play ? 200.0f : 0.0f);
  UpdateName();
  UpdateSlider();
  const DataManager* data = DataManager::Instance;
  for (int i = 0; i < 3; ++i) {
    text_daily_rank[i]->SetText(ToStringRanking(data->GetRankingFloor(eRankingType::TYPE_DAILY, i)));
    text_total_rank[i]->SetText(ToStringRanking(data->GetRankingFloor(eRankingType::TYPE_TOTAL, i)));
  }
}

void ScriptWindowOption::UpdateName()
{
  input_field_name->SetText(DataManager::Instance->player_name);
}

void ScriptWindowOption::UpdateSlider()
{
  const DataManager* data = DataManager::Instance;
  // OnSlider ends in this method, so these writes must not raise on_value_changed: that would
  // store the value and play the sound again.
  slider_se->SetValue(static_cast<float>(data->se), false);
  slider_bgm->SetValue(static_cast<float>(data->bgm), false);
  // The stored steps are shown as tens of percent, so 7 reads "70%". Rounding matters because a
  // plain cast would turn 6.99 into 6.
  text_se->SetText(std::to_string(static_cast<int>(std::lround(slider_se->GetValue())) * 10) + "%");
  text_bgm->SetText(std::to_string(static_cast<int>(std::lround(slider_bgm->GetValue())) * 10) + "%");
}

// Stores the moved slider's value as a whole step, then refreshes both sliders from the stored
// values. The store has to come before UpdateSlider, or the slider would jump back to the old
// value.
void ScriptWindowOption::OnSlider(Slider* slider)
{
  const int value = static_cast<int>(std::lround(slider->GetValue()));
  if (slider == slider_se) {
    DataManager::Instance->SetSE(value);
  } else {
    DataManager::Instance->SetBGM(value);
  }
  PlaySE("se_kati");
  UpdateSlider();
}

void ScriptWindowOption::OnName()
{
  // Filter first, then pad, so that removed characters don't count towards the minimum length: "A"
  // followed by a tab becomes "A" and then gets two spaces in front.
  const std::string name =
      ScriptWindowInputName::PadName(ScriptWindowInputName::CleanName(input_field_name->GetText()));
  if (ServerManager::Instance != nullptr) {
    ServerManager::Instance->SetName(name);
  } else {
    DataManager::Instance->SetPlayerName(name);
  }
  // Reading the name back shows the player the stored form, including any spaces put in front.
  UpdateName();
}

void ScriptWindowOption::OnGiveUp()
{
  // Adding the negative of the current value takes away exactly what is left: with 30 hp it adds
  // -30.
  DataManager::Instance->AddHp(-DataManager::Instance->hp);
  OnPlay();
}

void ScriptWindowOption::OnPlay()
{
  PlaySE("se_ng");
  // The window goes at once, without a fade; SetData resets the alpha at the next opening.
  GetObject()->SetActive(false);
}

void ScriptWindowOption::OnRanking()
{
  WindowManager::Instance->ShowRanking(false);
}

void ScriptWindowOption::OnHelp()
{
  WindowManager::Instance->ShowHelp();
}

void ScriptWindowOption::OpenSubScreen(Image* screen)
{
  DisplayObject* object = screen->GetObject();
  // A closing move may still be running. Left alive, it would pull against the new move and its
  // completion would deactivate the screen just opened.
  Tweens::KillTweensOf(object);
  object->SetActive(true);
  TransformExtension::DOLocalMoveFromToY(object, -SUB_SCREEN_SLIDE, 0.0f, SUB_SCREEN_TIME, 0.0f);
}

void ScriptWindowOption::CloseSubScreen(Image* screen)
{
  DisplayObject* object = screen->GetObject();
  Tweens::KillTweensOf(object);
  // The screen leaves upwards, on the side opposite to where it came in, and stays active until
  // the move ends so that it can be seen. The callback captures only the screen's object, not this
  // window.
  Tweens::DOLocalMoveY(object, SUB_SCREEN_SLIDE, SUB_SCREEN_TIME).SetEase(eEase::TYPE_IN_OUT_BACK).OnComplete([object] {
    object->SetActive(false);
  });
}

bool ScriptWindowOption::IsSubScreenOpen(const Image* screen) const
{
  // A screen on its way out no longer counts: its local height is past its resting place.
  const DisplayObject* object = screen->GetObject();
  // Opening runs from -SUB_SCREEN_SLIDE to 0, so a screen counts as open from the first moment of
  // its slide in. The limit of 1.0 leaves a little room above the resting height of 0 for inexact
  // positions.
  return object->IsActiveSelf() && object->GetLocalPosition().y <= 1.0f;
}

void ScriptWindowOption::OnRankingDelete()
{
  PlaySE("se_ok");
  image_alpha->GetObject()->SetActive(true);
  check_ranking_delete_ok->SetIsOn(false, false);
  // The toggle has just been cleared, so the button starts disabled and every opening asks for a
  // new tick.
  ButtonExtension::SetEnable(button_ranking_delete_ok, check_ranking_delete_ok->IsOn() && !m_deleting);
  text_ranking_delete->SetText(m_ranking_delete_text);
  OpenSubScreen(image_ranking_delete);
}

void ScriptWindowOption::OnRankingDeleteCheck()
{
  const bool on = check_ranking_delete_ok->IsOn();
  // m_deleting outlasts the closing of the sub-screen, so a tick made after reopening can't enable
  // a second request while the first is running.
  ButtonExtension::SetEnable(button_ranking_delete_ok, on && !m_deleting);
  PlaySE(on ? "se_ok" : "se_ng");
}

void ScriptWindowOption::OnRankingDeleteOk()
{
  // The conditions are tested again here, so that a deletion doesn't depend on the button's state
  // alone.
  if (!check_ranking_delete_ok->IsOn() || m_deleting) {
    return;
  }
  PlaySE("se_ok");
  ButtonExtension::SetEnable(button_ranking_delete_ok, false);
  ServerManager* server = ServerManager::Instance;
  if (server == nullptr) {
    // The button stays disabled after this message until the toggle is cleared and ticked again.
    text_ranking_delete->SetText(TEXT_DELETE_OFFLINE);
    return;
  }
  // This must be set before the call, since a callback that ran inside DeleteRanking would
  // otherwise clear the flag first and leave it stuck at true.
  m_deleting = true;
  // The state is taken before the request, so the failure message tells how things stood when it
  // was sent. The null server has been dealt with above.
  const bool offline = !NetworkReachability::IsReachable() || !server->GetBackend().IsOnline();
  server->DeleteRanking(
      [this](int) {
        // After a success the button stays disabled and the tick is taken away, so another
        // deletion needs a new tick.
        m_deleting = false;
        text_ranking_delete->SetText(TEXT_DELETE_DONE);
        check_ranking_delete_ok->SetIsOn(false, false);
      },
      [this, offline] {
        // After a failure the tick is kept, and if it is still there the button comes back for
        // another try.
        m_deleting = false;
        text_ranking_delete->SetText(offline ? TEXT_DELETE_OFFLINE : TEXT_NETWORK_FAILED);
        ButtonExtension::SetEnable(button_ranking_delete_ok, check_ranking_delete_ok->IsOn());
      });
}

void ScriptWindowOption::OnCloseRankingDelete()
{
  PlaySE("se_close");
  image_alpha->GetObject()->SetActive(false);
  CloseSubScreen(image_ranking_delete);
}

void ScriptWindowOption::OnTransfer()
{
  PlaySE("se_ok");
  image_alpha->GetObject()->SetActive(true);
  OpenSubScreen(image_transfer);
}

void ScriptWindowOption::OnCloseTransfer()
{
  PlaySE("se_close");
  image_alpha->GetObject()->SetActive(false);
  CloseSubScreen(image_transfer);
}

// Replaces the transfer menu with the screen that shows this account's identifier and password.
// image_alpha isn't touched, because OnTransfer has already switched it on and a sub-screen stays
// open.
void ScriptWindowOption::OnTransferA()
{
  PlaySE("se_ok");
  CloseSubScreen(image_transfer);
  OpenSubScreen(image_transfer_A);
  const std::string& custom_id = DataManager::Instance->custom_id;
  A_text_output_id->SetText(custom_id);
  A_text_error->SetText("");
  ButtonExtension::SetEnable(A_button_copy_id, !custom_id.empty());
  // A password issued earlier is shown again; the issue button below is then disabled.
  const std::string psw = ServerManager::Instance != nullptr ? ServerManager::Instance->GetTransferPsw() : "";
  A_text_output_psw->SetText(psw);
  ButtonExtension::SetEnable(A_button_copy_psw, !psw.empty());
  // Without an identifier there is no account to issue a password for; offline nothing can be
  // issued, and the screen says so at once.
  const bool offline = IsOffline();
  ButtonExtension::SetEnable(A_button_output, psw.empty() && !custom_id.empty() && !offline);
  // An existing password can still be read and copied offline, so the message appears only when
  // there is none.
  if (psw.empty() && offline) {
    A_text_error->SetText(TEXT_ISSUE_OFFLINE);
  }
}

void ScriptWindowOption::OnOutput()
{
  SpreadButton(A_button_output);
  // Disabled before the request so that a second press can't send another while the first is under
  // way. CallBackOutputA leaves it so, as the password is then there; CallBackOutputAFail enables
  // it again.
  ButtonExtension::SetEnable(A_button_output, false);
  A_text_error->SetText("");
  // The instance is used without a null test: OnTransferA enables the button only when IsOffline
  // is false, which needs a server manager.
  ServerManager::Instance->MakeTransferData([this] { CallBackOutputA(); }, [this] { CallBackOutputAFail(); });
}

void ScriptWindowOption::CallBackOutputA()
{
  PlaySE("se_ok");
  A_text_output_psw->SetText(ServerManager::Instance->GetTransferPsw());
  ButtonExtension::SetEnable(A_button_copy_id, !A_text_output_id->GetText().empty());
  ButtonExtension::SetEnable(A_button_copy_psw, true);
}

void ScriptWindowOption::CallBackOutputAFail()
{
  A_text_output_psw->SetText("");
  // Here the connection is looked at when the failure arrives, unlike in the deletion, which
  // remembers the state from before its request.
  A_text_error->SetText(IsOffline() ? TEXT_ISSUE_OFFLINE : TEXT_NETWORK_FAILED);
  ButtonExtension::SetEnable(A_button_copy_psw, false);
  ButtonExtension::SetEnable(A_button_output, true);
}

void ScriptWindowOption::OnCopy()
{
  // With nothing to copy, the player's clipboard keeps what it holds.
  if (A_text_output_id->GetText().empty()) {
    return;
  }
  SpreadButton(A_button_copy_id);
  PlaySE("se_ok");
  SystemServices::SetClipboardText(A_text_output_id->GetText());
}

void ScriptWindowOption::OnCopyPsw()
{
  if (A_text_output_psw->GetText().empty()) {
    return;
  }
  SpreadButton(A_button_copy_psw);
  PlaySE("se_ok");
  SystemServices::SetClipboardText(A_text_output_psw->GetText());
}

void ScriptWindowOption::OnCloseTransferA()
{
  PlaySE("se_close");
  image_alpha->GetObject()->SetActive(false);
  CloseSubScreen(image_transfer_A);
}

void ScriptWindowOption::OnTransferB()
{
  PlaySE("se_ok");
  CloseSubScreen(image_transfer);
  OpenSubScreen(image_transfer_B);
  B_text_error->SetText("");
  // The two fields keep what was entered at an earlier opening, so the button has to be set from
  // their present contents.
  SetEnableInput();
}

// One filled field is enough to enable the button; OnInput makes its own test of the identifier.
void ScriptWindowOption::SetEnableInput()
{
  const bool any = !B_input_field_output_id->GetText().empty() || !B_input_field_output_psw->GetText().empty();
  ButtonExtension::SetEnable(B_button_input, any);
}

void ScriptWindowOption::OnPasteID()
{
  SpreadButton(B_button_paste_id);
  PlaySE("se_ok");
  B_input_field_output_id->SetText(SystemServices::GetClipboardText());
  // Called directly, so the button is right whether or not SetText raises the field's change
  // event.
  SetEnableInput();
}

void ScriptWindowOption::OnPastePsw()
{
  SpreadButton(B_button_paste_psw);
  PlaySE("se_ok");
  B_input_field_output_psw->SetText(SystemServices::GetClipboardText());
  SetEnableInput();
}

// Checks the entry in order, from what can be decided on the device to what needs the network, and
// starts the transfer only when nothing stands against it. Each refusal writes its reason and
// returns.
void ScriptWindowOption::OnInput()
{
  const std::string id = ServerManager::TrimInput(B_input_field_output_id->GetText());
  // This return comes before the button is disabled, so an entry without an identifier leaves it
  // usable.
  if (id.empty()) {
    return;
  }
  SpreadButton(B_button_input);
  // The refusals for the same device and for the waiting time leave the button disabled until a
  // field changes; only the offline case below enables it again at once.
  ButtonExtension::SetEnable(B_button_input, false);
  const int run_date = SaveManager::Instance->GetInt(eMainField::TRANSFER_RUN_DATE);
  const bool allowed = IsTransferAllowed(run_date, SystemServices::GetDateNumber());
  // Tested before the waiting time, so a player who enters this device's own identifier is told so
  // even on a day when no transfer is allowed.
  if (id == DataManager::Instance->custom_id) {
    B_text_error->SetText(TEXT_SAME_DEVICE);
    return;
  }
  if (!allowed) {
    B_text_error->SetText(TEXT_WAIT_DAYS);
    return;
  }
  if (IsOffline()) {
    // Nothing was looked at: the data may well be good once the network is back.
    B_text_error->SetText(TEXT_TRANSFER_OFFLINE);
    ButtonExtension::SetEnable(B_button_input, true);
    return;
  }
  B_text_error->SetText("");
  // Both callbacks report failures. IsOffline has returned false by now, so the server manager
  // exists.
  ServerManager::Instance->Transfer(
      id, B_input_field_output_psw->GetText(), [this] { CallBackError(); }, [this] { CallBackErrorUse(); });
}

// Tells an outage from a refusal. After an outage the same entry may still be good, so the button
// comes back; a refused entry must be changed first, which enables the button through
// SetEnableInput.
void ScriptWindowOption::CallBackError()
{
  if (ServerManager::Instance != nullptr && ServerManager::Instance->TakeTransferOutage()) {
    B_text_error->SetText(TEXT_TRANSFER_OFFLINE);
    ButtonExtension::SetEnable(B_button_input, true);
    return;
  }
  B_text_error->SetText(TEXT_INVALID);
}

void ScriptWindowOption::CallBackErrorUse()
{
  B_text_error->SetText(TEXT_USED);
}

void ScriptWindowOption::OnCloseTransferB()
{
  PlaySE("se_close");
  image_alpha->GetObject()->SetActive(false);
  CloseSubScreen(image_transfer_B);
}

void ScriptWindowOption::OnMail()
{
  OpenLink(button_mail, &SocialManager::OpenMailer, TEXT_MAIL_FAILED);
}

void ScriptWindowOption::OnLinks()
{
  PlaySE("se_ok");
  image_alpha->GetObject()->SetActive(true);
  OpenSubScreen(image_links);
}

void ScriptWindowOption::OnCloseLinks()
{
  PlaySE("se_close");
  image_alpha->GetObject()->SetActive(false);
  CloseSubScreen(image_links);
}

// Gives the button's feedback and calls the SocialManager method that `open` points to, so the
// links and the mail button share one path. `failed` is kept as a bare pointer until the answer
// comes, so it must be text that lives that long, such as a constant.
void ScriptWindowOption::OpenLink(Button* button, void (SocialManager::*open)(SocialManager::LinkDone),
                                  const char* failed)
{
  SpreadButton(button);
  PlaySE("se_ok");
  // Without a social manager the press gives only the ripple and the sound.
  if (SocialManager::Instance == nullptr) {
    return;
  }
  // The position is copied now because the answer may come later. The callback holds neither the
  // button nor this window, so it doesn't need them to exist by then.
  const Vec3 at = button->GetObject()->GetPosition();
  (SocialManager::Instance->*open)([at, failed](bool opened) {
    // Only a failure is reported, as a text at the place of the pressed button.
    if (!opened && TextManager::Instance != nullptr) {
      TextManager::Instance->SetTextError(failed, {at.x, at.y});
    }
  });
}
