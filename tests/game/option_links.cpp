// The support mail and the studio's links in the option window, and its transfer screens offline,
// through the pointer.

#include "platform/io/SystemServices.h"
#include "platform/layout/Layout.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "presentation/TextManager.h"
#include "save/SaveManager.h"
#include "services/SocialManager.h"
#include "support/GameTestUtil.h"
#include "windows/ScriptWindowOption.h"
#include "windows/WindowManager.h"

using namespace test_util;

namespace {
// Opens the option window's sub-screens by pointer and reads the results from three places: the
// last URL handed to the system, the floating note, and the error texts of the transfer screens.
// Press waits long enough for a sub-screen to arrive, so presses can follow one another directly.
class OptionLinks : public GameFixture
{
protected:
  ScriptWindowOption* Option() const
  {
    return WindowManager::Instance->window_option->GetComponent<ScriptWindowOption>();
  }
  void Press(const Button* button)
  {
    Tap(button->GetObject()->GetPosition().XY());
    StepSeconds(0.3f); // a sub-screen slides in
  }
  std::string NoteText() const
  {
    // Takes the first active child and skips inactive ones, which may still hold an old text. An
    // empty result therefore means that no note is on screen.
    DisplayObject* layer = TextManager::Instance->note_layer;
    for (size_t i = 0; i < layer->GetChildCount(); ++i) {
      if (layer->GetChild(i)->IsActiveSelf()) {
        return layer->GetChild(i)->GetComponent<Text>()->GetText();
      }
    }
    return "";
  }
};
} // namespace

// Compares opened addresses with those from SocialManager, so a changed link needs no change here.
// The name is set first because it goes into the mail address.
TEST_F(OptionLinks, TheMailAndEveryLinkOpenFromTheOptionWindowAndAFailureIsSaid)
{
  DataManager::Instance->SetPlayerName("ソラ");
  Press(Layout::Require<Button>(Layout::GetScreenRoot(), "button_option"));
  ScriptWindowOption* option = Option();
  ASSERT_TRUE(option->IsShown());
  const SocialSettings& links = SocialManager::Instance->GetLinks();

  // The button the help pages send the player to.
  EXPECT_EQ(option->button_mail->GetObject()->Find("label")->GetComponent<Text>()->GetText(), "メールで問い合わせ");
  Press(option->button_mail);
  EXPECT_EQ(SystemServices::GetLastOpenedURL(),
            SocialManager::Instance->GetMailAddress(DataManager::Instance->custom_id, "ソラ"));

  Press(option->button_links);
  ASSERT_TRUE(option->image_links->GetObject()->IsActiveSelf());
  // Pairs a button with the address it should open, which catches two buttons wired to each
  // other's page.
  const std::pair<const Button*, std::string> cases[] = {
      {option->button_hp_page, links.hp_page},
      {option->button_developer_page, links.developer_page},
      {option->button_note, links.note},
      {option->button_twitter_follow, links.twitter_follow},
      {option->button_privacy_policy, links.privacy_policy},
  };
  for (const auto& [button, url] : cases) {
    Press(button);
    EXPECT_EQ(SystemServices::GetLastOpenedURL(), url);
    EXPECT_EQ(NoteText(), "") << url << " opened: nothing to say";
  }
  // A system that cannot open the page: the player is told at the button.
  SystemServices::SetOpenOverride([](const std::string&) { return false; });
  // One frame instead of the wait in Press, so the note is read as soon as it appears.
  Tap(option->button_privacy_policy->GetObject()->GetPosition().XY());
  Step(1);
  // The override sits in SystemServices and not in this fixture, so it is taken off before the
  // check, whatever the check says.
  SystemServices::SetOpenOverride({});
  EXPECT_EQ(NoteText(), ScriptWindowOption::TEXT_LINK_FAILED);

  engine->GetInput().PushKey(eKey::TYPE_ESCAPE);
  StepSeconds(0.4f);
  EXPECT_FALSE(option->image_links->GetObject()->IsActiveSelf()) << "Escape closed the links";
  EXPECT_TRUE(option->IsShown());
}

// Goes through both halves of a transfer, issuing on screen A and applying on screen B. The id is
// filled in beforehand so that a missing one cannot be the reason for a refusal.
TEST_F(OptionLinks, IssuingAndApplyingATransferSayTheNetworkIsNeeded)
{
  // A profile that signed in once, played offline now.
  DataManager::Instance->custom_id = "AbCdEfGhJkMnPqRs";
  Press(Layout::Require<Button>(Layout::GetScreenRoot(), "button_option"));
  ScriptWindowOption* option = Option();
  ASSERT_TRUE(option->IsShown());

  Press(option->button_transfer);
  Press(option->button_transfer_A);
  EXPECT_EQ(option->A_text_error->GetText(), ScriptWindowOption::TEXT_ISSUE_OFFLINE) << "said as the screen opens";
  EXPECT_FALSE(option->A_button_output->interactable);
  Press(option->A_button_close);

  // Closing screen A leaves the transfer menu too, so the way to screen B starts from the option
  // window again.
  Press(option->button_transfer);
  Press(option->button_transfer_B);
  option->B_input_field_output_id->SetText("QrStUvWxYzAbCdEf");
  option->B_input_field_output_psw->SetText("AbCdEfGh");
  // The fields were filled by SetText and not by typing, so the check that enables the button is
  // called by hand; the press below needs it enabled.
  option->SetEnableInput();
  Press(option->B_button_input);
  Step(2);
  EXPECT_EQ(option->B_text_error->GetText(), ScriptWindowOption::TEXT_TRANSFER_OFFLINE)
      << "the data was never looked at, so it is not called invalid";
  EXPECT_TRUE(option->B_button_input->interactable) << "the player may try again once online";
  // Still 0, so the failed attempt has not used up the one transfer allowed per day.
  EXPECT_EQ(SaveManager::Instance->GetInt(SaveManager::eMainField::TRANSFER_RUN_DATE), 0);
}
