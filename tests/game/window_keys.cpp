// A keyboard-only player: the tutorial, the windows that end a run, the share panel and the
// option window through Space, Enter, Escape, Tab and the arrows, as the desktop sends them; and
// the video buttons' answer when no video is in stock.

#include "platform/layout/Layout.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/WindowKeys.h"
#include "presentation/TextManager.h"
#include "save/SaveManager.h"
#include "services/SharePanel.h"
#include "services/SocialManager.h"
#include "support/GameTestUtil.h"
#include "windows/ScriptTutorial.h"
#include "windows/ScriptWindowContinue.h"
#include "windows/ScriptWindowInputName.h"
#include "windows/ScriptWindowOption.h"
#include "windows/ScriptWindowRanking.h"
#include "windows/ScriptWindowResult.h"
#include "windows/WindowManager.h"

#include <functional>

using namespace test_util;

namespace {
class Keys : public GameFixture
{
protected:
  void SetUp() override
  {
    settings.ads.mode = eAdMode::TYPE_NEVER; // no video in stock, ever
    GameFixture::SetUp();
  }
  void Press(const Button* button) { Tap(button->GetObject()->GetPosition().XY()); }
  void Key(eKey key)
  {
    engine->GetInput().PushKey(key);
    Step(2); // the key is heard in one frame, the press it became lands in the next
  }
  bool StepUntil(const std::function<bool()>& done, float seconds = 10.0f)
  {
    for (int f = 0; f < static_cast<int>(seconds * 60.0f) && !done(); ++f) {
      Step(1);
    }
    return done();
  }
  ScriptWindowContinue* Continue() const
  {
    return WindowManager::Instance->window_continue->GetComponent<ScriptWindowContinue>();
  }
  ScriptWindowInputName* NameWindow() const
  {
    return WindowManager::Instance->window_input_name->GetComponent<ScriptWindowInputName>();
  }
  ScriptWindowResult* Result() const
  {
    return WindowManager::Instance->window_result->GetComponent<ScriptWindowResult>();
  }
  ScriptWindowRanking* Ranking() const
  {
    return WindowManager::Instance->window_ranking->GetComponent<ScriptWindowRanking>();
  }
  ScriptWindowOption* Option() const
  {
    return WindowManager::Instance->window_option->GetComponent<ScriptWindowOption>();
  }
  SharePanel* Panel() const { return static_cast<SharePanel*>(SocialManager::Instance->GetShareSheet()); }
  /// The note shown at a video button, or null.
  DisplayObject* Note() const
  {
    DisplayObject* layer = TextManager::Instance->note_layer;
    for (size_t i = 0; i < layer->GetChildCount(); ++i) {
      if (layer->GetChild(i)->IsActiveSelf()) {
        return layer->GetChild(i);
      }
    }
    return nullptr;
  }
  /// Tab until the ring is on `target`; false when a whole round never reaches it.
  bool TabTo(const Button* target)
  {
    for (int i = 0; i < 30; ++i) {
      if (WindowKeys::GetKeyFocus() == target->GetObject()) {
        return true;
      }
      Key(eKey::TYPE_TAB);
    }
    return false;
  }
};

class KeysTutorial : public Keys
{
protected:
  KeysTutorial() { skip_tutorial = false; }
};

// Sibling indices from the root: what is drawn later is later in this order.
std::vector<int> DrawPath(const DisplayObject* object)
{
  std::vector<int> path;
  for (; object->GetParent() != nullptr; object = object->GetParent()) {
    path.insert(path.begin(), object->GetSiblingIndex());
  }
  return path;
}
} // namespace

TEST_F(Keys, AVideoButtonWithNoVideoAnswersWithinTwoFramesOverItsWindow)
{
  // The continue window's and the result window's, pressed as a finger does.
  StartRun();
  GameManager::Instance->TakeDamage(DataManager::Instance->hp);
  ASSERT_TRUE(StepUntil([&] { return Continue()->IsShown(); }));
  Step(30);
  struct Case
  {
    const char* what;
    const Button* button;
    DisplayObject* window;
  };
  const auto check = [&](const Case& c) {
    ASSERT_EQ(Note(), nullptr) << c.what;
    const Vec3 p = c.button->GetObject()->GetPosition();
    engine->GetInput().PushPointerDownWorld({p.x, p.y});
    engine->GetInput().PushPointerUpWorld({p.x, p.y});
    Step(2);
    DisplayObject* note = Note();
    ASSERT_NE(note, nullptr) << c.what << ": nothing answers the press";
    EXPECT_EQ(note->GetComponent<Text>()->GetText(), AdmobManager::NO_STOCK_TEXT);
    EXPECT_GT(DrawPath(note), DrawPath(c.window)) << c.what << ": the note is drawn under the window";
    StepSeconds(1.5f);
  };
  check({"continue", Continue()->button_movie, Continue()->GetObject()});
  DataManager::Instance->SetPlayerName("ソラ");
  Press(Continue()->button_give_up);
  ASSERT_TRUE(StepUntil([&] { return Result()->IsSequenceDone(); }, 20.0f));
  StepSeconds(0.5f);
  check({"result", Result()->button_movie, Result()->GetObject()});
}

TEST_F(Keys, TheWindowsThatEndARunAnswerEnterEscapeAndTab)
{
  StartRun();
  GameManager::Instance->TakeDamage(DataManager::Instance->hp);
  ASSERT_TRUE(StepUntil([&] { return Continue()->IsShown(); }));
  Step(30);
  // Continue: Enter asks for the video (none in stock: the note), Escape gives up.
  Key(eKey::TYPE_ENTER);
  EXPECT_NE(Note(), nullptr) << "Enter pressed the video button";
  StepSeconds(1.2f);
  Key(eKey::TYPE_TAB);
  EXPECT_EQ(WindowKeys::GetKeyFocus(), Continue()->button_movie->GetObject());
  Key(eKey::TYPE_TAB);
  EXPECT_EQ(WindowKeys::GetKeyFocus(), Continue()->button_give_up->GetObject());
  Key(eKey::TYPE_BACK_TAB);
  EXPECT_EQ(WindowKeys::GetKeyFocus(), Continue()->button_movie->GetObject());
  Key(eKey::TYPE_ESCAPE);
  EXPECT_TRUE(Continue()->IsClosing());

  // Name: the field is ready for typing with its caret; Enter confirms what was typed.
  ASSERT_TRUE(StepUntil([&] { return NameWindow()->IsShown(); }));
  Step(20);
  InputField* field = NameWindow()->text_name;
  EXPECT_TRUE(field->IsFocused());
  DisplayObject* caret = field->GetObject()->Find("caret");
  ASSERT_NE(caret, nullptr);
  bool blinked_on = false;
  bool blinked_off = false;
  for (int i = 0; i < 70; ++i) {
    Step(1);
    (caret->IsActiveSelf() ? blinked_on : blinked_off) = true;
  }
  EXPECT_TRUE(blinked_on && blinked_off) << "the caret blinks";
  while (!field->GetText().empty()) {
    engine->GetInput().PushKey(eKey::TYPE_BACKSPACE);
    Step(1);
  }
  engine->GetInput().PushText("キーの人");
  Step(1);
  Key(eKey::TYPE_ENTER);
  EXPECT_EQ(DataManager::Instance->player_name, "キーの人");
  EXPECT_FALSE(caret->IsActiveSelf());

  // Result: Tab walks the buttons in their order and round again; Enter presses the ring's.
  ASSERT_TRUE(StepUntil([&] { return Result()->IsSequenceDone(); }, 20.0f));
  StepSeconds(0.5f);
  const Button* order[] = {Result()->button_movie, Result()->button_ranking, Result()->button_twitter,
                           Result()->button_retry, Result()->button_movie};
  for (const Button* b : order) {
    Key(eKey::TYPE_TAB);
    EXPECT_EQ(WindowKeys::GetKeyFocus(), b->GetObject());
  }
  ASSERT_TRUE(TabTo(Result()->button_ranking));
  Key(eKey::TYPE_SPACE);
  ASSERT_TRUE(Ranking()->IsShown()) << "Space pressed the focused ranking button";
  EXPECT_EQ(WindowKeys::GetKeyFocus(), nullptr) << "the ring left with its window";
  Key(eKey::TYPE_ESCAPE);
  ASSERT_TRUE(Result()->IsShown());

  // The share panel over the result window: Tab reaches "SNSに投稿", Escape closes the panel.
  ASSERT_TRUE(TabTo(Result()->button_twitter));
  Key(eKey::TYPE_ENTER);
  ASSERT_TRUE(StepUntil([&] { return Panel()->IsOpen(); }, 3.0f));
  EXPECT_EQ(WindowKeys::GetTopWindow(), Panel()->GetView());
  auto* web = Layout::Require<Button>(Panel()->GetView(), "button_share_web");
  ASSERT_TRUE(TabTo(web));
  Key(eKey::TYPE_ENTER);
  Step(1);
  EXPECT_EQ(Panel()->GetStatus(), SharePanel::TEXT_WEB_OPENED);
  Key(eKey::TYPE_ESCAPE);
  EXPECT_FALSE(Panel()->IsOpen());
  EXPECT_TRUE(Result()->IsShown()) << "only the panel closed";

  // Escape retries: a new run waits in the title.
  Key(eKey::TYPE_ESCAPE);
  EXPECT_FALSE(Result()->IsShown());
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_TITLE));
}

TEST_F(Keys, EscapeClosesTheSharePanelOpenedFromTheBoardsThenTheBoards)
{
  StartRun();
  Key(eKey::TYPE_ESCAPE); // the option button
  ASSERT_TRUE(Option()->IsShown());
  ASSERT_TRUE(TabTo(Option()->button_ranking));
  Key(eKey::TYPE_ENTER);
  ASSERT_TRUE(Ranking()->IsShown());
  Press(Ranking()->button_twitter);
  ASSERT_TRUE(StepUntil([&] { return Panel()->IsOpen(); }, 3.0f));
  Key(eKey::TYPE_ESCAPE);
  EXPECT_FALSE(Panel()->IsOpen());
  EXPECT_TRUE(Ranking()->IsShown());
  Key(eKey::TYPE_ESCAPE);
  EXPECT_FALSE(Ranking()->IsShown());
  EXPECT_TRUE(Option()->IsShown());
}

TEST_F(Keys, TheArrowsStepAFocusedSliderAndTabLeavesATextField)
{
  StartRun();
  Key(eKey::TYPE_ESCAPE);
  ASSERT_TRUE(Option()->IsShown());
  StepSeconds(0.3f);
  // The name field first: Enter opens it for typing, Tab leaves it for the next control.
  Key(eKey::TYPE_TAB);
  ASSERT_EQ(WindowKeys::GetKeyFocus(), Option()->input_field_name->GetObject());
  Key(eKey::TYPE_ENTER);
  EXPECT_TRUE(Option()->input_field_name->IsFocused());
  Key(eKey::TYPE_TAB);
  EXPECT_FALSE(Option()->input_field_name->IsFocused());
  ASSERT_EQ(WindowKeys::GetKeyFocus(), Option()->slider_se->GetObject());
  const int se = DataManager::Instance->se;
  Key(eKey::TYPE_RIGHT);
  EXPECT_EQ(DataManager::Instance->se, std::min(se + 1, 10));
  Key(eKey::TYPE_LEFT);
  Key(eKey::TYPE_LEFT);
  EXPECT_EQ(DataManager::Instance->se, std::max(std::min(se + 1, 10) - 2, 0));
}

TEST_F(KeysTutorial, SpaceEnterAndEscapeTakeAKeyboardPlayerThroughTheTutorial)
{
  // The tutorial goes with its object once it is over: it is looked up afresh after each key.
  const auto current = [] {
    DisplayObject* object = Layout::GetScreenRoot()->FindDeep("Tutoirial");
    return object != nullptr ? object->GetComponent<ScriptTutorial>() : nullptr;
  };
  ScriptTutorial* tutorial = current();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(tutorial->IsRunning());
  const eKey keys[] = {eKey::TYPE_SPACE, eKey::TYPE_ENTER, eKey::TYPE_ESCAPE};
  int k = 0;
  const auto next = [&] {
    StepSeconds(0.25f); // past the guard
    const int before = current()->GetStep();
    Key(keys[k++ % 3]);
    if (ScriptTutorial* after = current(); after != nullptr && after->IsRunning()) {
      EXPECT_EQ(after->GetStep(), before + 1);
    }
  };
  next();
  next();
  next();
  ASSERT_TRUE(tutorial->IsPlayOk());
  // Five balls, aimed with the held aim and dropped with Space or Enter.
  for (int i = 0; i < 5; ++i) {
    StepSeconds(0.4f);
    engine->GetInput().SetAimAxis(i % 2 == 0 ? 1.0f : -1.0f);
    Step(10);
    engine->GetInput().SetAimAxis(0.0f);
    Key(i % 2 == 0 ? eKey::TYPE_SPACE : eKey::TYPE_ENTER);
    ASSERT_EQ(static_cast<int>(tutorial->ball_list.size()), i + 1);
  }
  EXPECT_GT(tutorial->ball_list[0]->GetObject()->GetPosition().x, 0.3f) << "the first aimed right";
  EXPECT_FALSE(tutorial->IsPlayOk());
  for (ScriptTutorial* t = current(); t != nullptr && t->IsRunning() && t->GetStep() < ScriptTutorial::LAST_STEP;
       t = current()) {
    next();
  }
  Step(2);
  EXPECT_EQ(SaveManager::Instance->GetInt(SaveManager::eMainField::TUTORIAL), 1);
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_TITLE)) << "no key started a run meanwhile";
}
