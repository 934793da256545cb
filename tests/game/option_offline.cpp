// The device transfer offline: both screens say that the network is needed, and nothing changes.

#include "platform/layout/Layout.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "save/SaveManager.h"
#include "support/GameTestUtil.h"
#include "windows/ScriptWindowOption.h"
#include "windows/WindowManager.h"

using namespace test_util;

namespace {
// Reaches the transfer screens by pointer only, with a wait after each press so that the next
// button is in place before it is tapped.
class OptionOffline : public GameFixture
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
};
} // namespace

// Screen A must refuse on opening, without a press, while screen B refuses only once its button is
// pressed, since it first needs an id and a password. The profile gets an id so that the network
// is the only thing lacking.
TEST_F(OptionOffline, IssuingAndApplyingATransferSayTheNetworkIsNeeded)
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

  Press(option->button_transfer);
  Press(option->button_transfer_B);
  option->B_input_field_output_id->SetText("QrStUvWxYzAbCdEf");
  option->B_input_field_output_psw->SetText("AbCdEfGh");
  // Setting the texts from code is not typing, so the button's state is brought up to date here
  // before it is pressed.
  option->SetEnableInput();
  Press(option->B_button_input);
  Step(2);
  EXPECT_EQ(option->B_text_error->GetText(), ScriptWindowOption::TEXT_TRANSFER_OFFLINE)
      << "the data was never looked at, so it is not called invalid";
  EXPECT_TRUE(option->B_button_input->interactable) << "the player may try again once online";
  // The run date is what limits transfers to one per day; left at 0, a failed attempt costs the
  // player nothing.
  EXPECT_EQ(SaveManager::Instance->GetInt(SaveManager::eMainField::TRANSFER_RUN_DATE), 0);
}
