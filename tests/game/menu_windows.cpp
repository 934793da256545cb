// The option, help and online ranking windows and the first-run tutorial through the player's
// pointer and keys (offline; the boards against a real server are in the online tests).

#include "platform/audio/AudioDevice.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "presentation/AudioManager.h"
#include "save/SaveManager.h"
#include "support/GameTestUtil.h"
#include "windows/ScriptRankingDetail.h"
#include "windows/ScriptTutorial.h"
#include "windows/ScriptWindowContinue.h"
#include "windows/ScriptWindowHelp.h"
#include "windows/ScriptWindowOption.h"
#include "windows/ScriptWindowRanking.h"
#include "windows/ScriptWindowResult.h"
#include "windows/WindowManager.h"

#include <algorithm>
#include <functional>

using namespace test_util;

namespace {
using eMainField = SaveManager::eMainField;

// Drives the game through pointer taps and key presses at the input level, steps frames, then
// reads back the windows, DataManager and SaveManager. The helpers look a window up through
// WindowManager::Instance on each call and keep no state, so a test can call them before or after
// a window has been shown. A tap goes to where the target stands at that moment, so a window or
// button that is still moving in has to be given frames first.
class MenuWindows : public GameFixture
{
protected:
  void SetUp() override
  {
    GameFixture::SetUp();
    // Drops whatever played while the game was starting, so Sounds counts from the beginning of
    // the test body.
    engine->GetAudio().ClearHistory();
  }
  ScriptWindowOption* Option() const
  {
    return WindowManager::Instance->window_option->GetComponent<ScriptWindowOption>();
  }
  ScriptWindowHelp* Help() const { return WindowManager::Instance->window_help->GetComponent<ScriptWindowHelp>(); }
  Button* OptionButton() const { return Layout::Require<Button>(Layout::GetScreenRoot(), "button_option"); }

  void Press(const Button* button)
  {
    // Goes through the pointer rather than calling the button directly, so a disabled button can
    // be "pressed" too and the test can check that nothing comes of it.
    Tap(button->GetObject()->GetPosition().XY());
    Step(1);
  }
  void Key(eKey key)
  {
    engine->GetInput().PushKey(key);
    Step(2); // the key is heard in one frame, its press on a button lands in the next
  }
  // The total since SetUp, not since the last action. Tests take a count first and compare against
  // it.
  int Sounds(const std::string& name) const
  {
    const auto& h = engine->GetAudio().GetHistory();
    return static_cast<int>(
        std::count_if(h.begin(), h.end(), [&](const AudioPlayRecord& r) { return r.clip_name == name; }));
  }
  // Checks `done` before each frame, so a condition that already holds costs no frame, and gives
  // up after seconds * 60 frames: 600 by default, 120 for 2.0f. The condition is evaluated once
  // more for the result, so it must not change anything itself.
  bool StepUntil(const std::function<bool()>& done, float seconds = 10.0f)
  {
    for (int f = 0; f < static_cast<int>(seconds * 60.0f) && !done(); ++f) {
      Step(1);
    }
    return done();
  }
  /// Presses the slider where its value is `value` (0 to 10).
  void SlideTo(Slider* slider, int value)
  {
    const Rect r = slider->GetObject()->GetLocalRect();
    // The value becomes a share of the slider's width in its own space, and only then a world
    // point, so the slider's place and scale in the layout do not matter. With a rect from x =
    // -100 and 200 wide, value 7 gives -100 + 200 * 0.7 = 40.
    const Vec2 world = slider->GetObject()->TransformPoint({r.x + r.w * static_cast<float>(value) / 10.0f, 0.0f});
    Tap(world);
  }
  /// Clicks the name field, clears it, types `text` and confirms with Enter.
  void TypeName(const std::string& text)
  {
    InputField* field = Option()->input_field_name;
    Tap(field->GetObject()->GetPosition().XY());
    // A failed ASSERT leaves this helper only, not the test that called it; the caller's own
    // checks then run against the unchanged name.
    ASSERT_TRUE(field->IsFocused());
    // One backspace per frame until the field reads empty, because the length is not known here:
    // the name left by an earlier call can carry padding spaces, which have to go as well.
    while (!field->GetText().empty()) {
      engine->GetInput().PushKey(eKey::TYPE_BACKSPACE);
      Step(1);
    }
    // For an empty name nothing is pushed, and Enter confirms the cleared field.
    if (!text.empty()) {
      engine->GetInput().PushText(text);
      Step(1);
    }
    engine->GetInput().PushKey(eKey::TYPE_ENTER);
    Step(2);
  }
};
} // namespace

// Walks the help pages by arrow button, by key and by tab, with the page index running from 0 to
// 9. The run is started first so that the last check can show that opening and closing both
// windows left it in play.
TEST_F(MenuWindows, HelpOpensOnTheFirstPageStepsToBothEndsAndReopensOnTheLastPageShown)
{
  StartRun();
  Press(OptionButton());
  ASSERT_TRUE(Option()->IsShown());
  Press(Option()->button_help);
  ScriptWindowHelp* help = Help();
  ASSERT_TRUE(help->IsShown());
  EXPECT_EQ(help->GetHelpType(), ScriptWindowHelp::eHelpType::TYPE_ROLE);
  EXPECT_FALSE(help->button_left->GetObject()->IsActiveSelf());
  EXPECT_TRUE(help->button_right->GetObject()->IsActiveSelf());
  // rfind with position 0 can match only at the very start, so a result of 0 means that the text
  // begins with this heading.
  EXPECT_EQ(help->text_help->GetText().rfind("<color=#805A30><size=35>☑ ゲームについて</size></color>\n", 0), 0u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Layout::Require<Text>(help->button_list[i]->GetObject(), "Text")->GetText(),
              ScriptWindowHelp::GetCaption(i));
  }

  // The right arrow to the last page; the long pages scroll, and every page starts at its top.
  for (int page = 1; page <= 9; ++page) {
    // Scrolled to the bottom first: without this the position could be 1 simply because nobody had
    // moved it, and the check below would prove nothing about the page change.
    help->scroll_rect->SetNormalizedPosition(0.0f);
    Press(help->button_right);
    ASSERT_EQ(static_cast<int>(help->GetHelpType()), page);
    EXPECT_FLOAT_EQ(help->scroll_rect->GetNormalizedPosition(), 1.0f);
  }
  EXPECT_FALSE(help->button_right->GetObject()->IsActiveSelf());
  EXPECT_TRUE(help->button_left->GetObject()->IsActiveSelf());
  EXPECT_EQ(help->text_help->GetText(), ScriptWindowHelp::GetPageText(9));

  // Closed and opened again: the last page, at its top.
  Press(help->button_close);
  EXPECT_FALSE(help->IsShown());
  EXPECT_TRUE(Option()->IsShown());
  Press(Option()->button_help);
  // The page reached before closing is 9, the last one, so the help window keeps its page while it
  // is closed; only the scroll position starts over.
  EXPECT_EQ(help->GetHelpType(), ScriptWindowHelp::eHelpType::TYPE_LAST);
  EXPECT_FLOAT_EQ(help->scroll_rect->GetNormalizedPosition(), 1.0f);

  // The keys: left steps back to the first page, where it does nothing more; a tab jumps.
  for (int i = 0; i < 11; ++i) {
    // Nine presses lead from page 9 to page 0. The two left over check that the key stops there
    // and does not wrap round to the end.
    Key(eKey::TYPE_LEFT);
  }
  EXPECT_EQ(help->GetHelpType(), ScriptWindowHelp::eHelpType::TYPE_ROLE);
  EXPECT_FALSE(help->button_left->GetObject()->IsActiveSelf());
  Press(help->button_list[7]);
  EXPECT_EQ(help->GetHelpType(), ScriptWindowHelp::eHelpType::TYPE_OFFLINE);
  // Goes on from the page the tab chose, which shows that tabs and keys move the same page index.
  Key(eKey::TYPE_RIGHT);
  EXPECT_EQ(help->GetHelpType(), ScriptWindowHelp::eHelpType::TYPE_DATADELETE);
  // Escape closes the help window only; a second Escape closes the option window.
  Key(eKey::TYPE_ESCAPE);
  EXPECT_FALSE(help->IsShown());
  EXPECT_TRUE(Option()->IsShown());
  Key(eKey::TYPE_ESCAPE);
  EXPECT_FALSE(Option()->IsShown());
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_PLAY));
}

// Follows values both ways between the save, the profile and the option window: a best floor
// written beforehand shows up as text, and slider steps and names entered in the window reach the
// save.
TEST_F(MenuWindows, OptionSlidersStoreAndApplyTheVolumesTheNameIsPaddedAndBestFloorsShow)
{
  // Written to the save before LoadProfile, so that the profile read next already holds it. Place
  // 1 is shown by the label at index 0.
  SaveManager::Instance->SetTotal(1, 12);
  DataManager::Instance->LoadProfile();
  StartRun();
  Key(eKey::TYPE_ESCAPE); // Escape during play opens the option window
  ScriptWindowOption* option = Option();
  ASSERT_TRUE(option->IsShown());
  EXPECT_TRUE(option->button_giveup->GetObject()->IsActiveSelf());
  // During a run the play button stands aside at x = 200 to share the row with the give-up button;
  // in the title, where that one is hidden, it is expected at 0.
  EXPECT_FLOAT_EQ(option->button_play->GetObject()->GetLocalPosition().x, 200.0f);
  EXPECT_EQ(option->text_total_rank[0]->GetText(), "12<size=30>F</size>");
  EXPECT_EQ(option->text_daily_rank[0]->GetText(), "-");
  EXPECT_EQ(option->text_version->GetText().rfind("v.", 0), 0u);

  // Taken after the window has opened, so only the two slider changes below are counted.
  const int kati = Sounds("se_kati");
  SlideTo(option->slider_se, 7);
  Step(10); // one sound of a kind per few frames
  SlideTo(option->slider_bgm, 2);
  EXPECT_EQ(option->text_se->GetText(), "70%");
  EXPECT_EQ(option->text_bgm->GetText(), "20%");
  EXPECT_EQ(DataManager::Instance->se, 7);
  EXPECT_EQ(AudioManager::Instance->GetVolumeSE(), 7) << "heard at once";
  EXPECT_EQ(AudioManager::Instance->GetVolumeBGM(), 2);
  EXPECT_EQ(SaveManager::Instance->GetInt(eMainField::SE), 7) << "stored at once";
  EXPECT_EQ(SaveManager::Instance->GetInt(eMainField::BGM), 2);
  // Two changes, two sounds. The ten frames between the taps matter here: closer together, the
  // second sound could be held back and the count would fall short.
  EXPECT_EQ(Sounds("se_kati"), kati + 2);

  struct Case
  {
    std::string typed, stored;
  };
  // Names shorter than three characters are filled up with spaces in front: "" gets three, "ab"
  // gets one. The count goes by characters and not bytes, as "ソラ" still gets one space although it
  // takes six bytes in UTF-8. Five characters stay as they are.
  for (const Case& c : {Case{"", "   "}, Case{"ab", " ab"}, Case{"ソラ", " ソラ"}, Case{"たまご好き", "たまご好き"}}) {
    SCOPED_TRACE(c.typed);
    TypeName(c.typed);
    // The padded form has to arrive in three places: the profile in memory, the save, and the
    // field itself, which no longer shows what was typed.
    EXPECT_EQ(DataManager::Instance->player_name, c.stored);
    EXPECT_EQ(SaveManager::Instance->GetString(eMainField::NAME), c.stored);
    EXPECT_EQ(option->input_field_name->GetText(), c.stored);
  }

  // Reopened: the stored values come back on the sliders without their change sounds.
  Press(option->button_play);
  ASSERT_FALSE(option->IsShown());
  // Counted anew after the window has closed, so a sound made by closing it is not taken for one
  // made by the sliders on reopening.
  const int kati_before = Sounds("se_kati");
  Press(OptionButton());
  EXPECT_FLOAT_EQ(option->slider_se->GetValue(), 7.0f);
  EXPECT_EQ(Sounds("se_kati"), kati_before);
}

// Opens the same window twice, first in the title and then in a run, so the second opening also
// checks that the give-up button comes back after having been hidden.
TEST_F(MenuWindows, GiveUpEndsTheRunThroughTheGameOverOutsidePlayThereIsNone)
{
  Press(OptionButton());
  ScriptWindowOption* option = Option();
  ASSERT_TRUE(option->IsShown());
  EXPECT_FALSE(option->button_giveup->GetObject()->IsActiveSelf()) << "in the title";
  EXPECT_FLOAT_EQ(option->button_play->GetObject()->GetLocalPosition().x, 0.0f);
  Press(option->button_play);
  ASSERT_FALSE(option->IsShown());

  StartRun();
  Press(OptionButton());
  ASSERT_TRUE(option->IsShown());
  Press(option->button_giveup);
  EXPECT_FALSE(option->IsShown());
  // Giving up empties the hit points and switches the game state by the frame after the press. The
  // continue window comes later, which is why it is waited for.
  EXPECT_EQ(DataManager::Instance->hp, 0);
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_GAMEOVER));
  auto* cont = WindowManager::Instance->window_continue->GetComponent<ScriptWindowContinue>();
  EXPECT_TRUE(StepUntil([&] { return cont->IsShown(); }, 2.0f)) << "the game over goes on as after a defeat";
}

TEST_F(MenuWindows, RankingDeletionWantsTheBoxTickedAndOfflineChangesNothing)
{
  // Gives the save a posted floor of 14 at index 0. Without it the check that offline deletion
  // leaves the floors alone would have nothing to lose.
  SaveManager::Instance->SetServerData(14, 0);
  Press(OptionButton());
  ScriptWindowOption* option = Option();
  Press(option->button_ranking_delete);
  StepSeconds(0.3f);
  EXPECT_TRUE(option->image_ranking_delete->GetObject()->IsActiveSelf());
  EXPECT_FALSE(option->check_ranking_delete_ok->IsOn());
  EXPECT_FALSE(option->button_ranking_delete_ok->interactable);
  // Pressed while disabled on purpose: the text is then searched for the word for communication,
  // which would show that the request had got as far as the network.
  Press(option->button_ranking_delete_ok);
  EXPECT_EQ(option->text_ranking_delete->GetText().find("通信"), std::string::npos) << "refused before anything";

  // Press takes a Button, and this is a toggle, so it is tapped by its position.
  Tap(option->check_ranking_delete_ok->GetObject()->GetPosition().XY());
  EXPECT_TRUE(option->button_ranking_delete_ok->interactable);
  Press(option->button_ranking_delete_ok);
  EXPECT_EQ(option->text_ranking_delete->GetText(), ScriptWindowOption::TEXT_DELETE_OFFLINE);
  EXPECT_EQ(SaveManager::Instance->GetServerFloor(0), 14) << "offline, the posted floors stay";

  // Closed and opened again: the box is off.
  Key(eKey::TYPE_ESCAPE);
  StepSeconds(0.3f);
  EXPECT_FALSE(option->image_ranking_delete->GetObject()->IsActiveSelf());
  EXPECT_FALSE(option->image_alpha->GetObject()->IsActiveSelf());
  EXPECT_TRUE(option->IsShown()) << "Escape closed the panel, not the window";
  // The tick from the first visit must not carry over; deleting needs a fresh confirmation after
  // the panel has been closed.
  Press(option->button_ranking_delete);
  EXPECT_FALSE(option->check_ranking_delete_ok->IsOn());
  EXPECT_FALSE(option->button_ranking_delete_ok->interactable);
}

TEST_F(MenuWindows, TransferAllowedOncePerCalendarDay)
{
  struct Case
  {
    // Both are calendar days packed into one number as year, month and day, so a later day is
    // always the larger number, across the end of a year too.
    int run_date, today;
    bool allowed;
  };
  // All six rows agree with "run_date is smaller than today". 0 stands for no transfer so far and
  // is allowed; the same day is refused, and so is a run date in the future, as after the clock
  // was set back. A number that is no real day, 123, is merely small and does not lock the player
  // out.
  const Case cases[] = {{0, 20261224, true},        {20261224, 20261224, false}, {20261223, 20261224, true},
                        {20261231, 20270101, true}, {20261225, 20261224, false}, {123, 20261224, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(ScriptWindowOption::IsTransferAllowed(c.run_date, c.today), c.allowed) << c.run_date << " " << c.today;
  }
}

// The same helpers with the tutorial left on. It runs in the title before any run has begun, so
// tests here start with the tutorial already on screen and must finish it before they call
// StartRun.
class Tutorial : public MenuWindows
{
protected:
  // Set in the constructor because GoogleTest constructs the fixture before it calls SetUp; the
  // test body would be too late, as the game is up by then.
  Tutorial() { skip_tutorial = false; }
  // Searched for on each call, so it gives nullptr once the tutorial has been removed. The test
  // uses that to see the end.
  ScriptTutorial* Find() const { return Layout::GetScreenRoot()->GetComponentInChildren<ScriptTutorial>(); }
  /// A tap on the message layer, once the guard of the last message is down.
  void Next()
  {
    // A little over the 0.2 s during which a new message ignores taps. With a shorter wait the tap
    // would be swallowed and the step would stay the same.
    StepSeconds(0.25f);
    Tap({0.0f, 0.0f});
  }
};

TEST_F(Tutorial, AFreshProfileIsTakenThroughTheWholeScriptAndTheRealFieldWaits)
{
  ScriptTutorial* tutorial = Find();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(tutorial->IsRunning());
  EXPECT_EQ(tutorial->GetStep(), 0);
  EXPECT_FALSE(OptionButton()->interactable);
  EXPECT_EQ(tutorial->text_message->GetText(), "ソラノタマを\n遊んでくれてありがとう！");
  // The real field's manager, kept to show that the practice balls go into the tutorial's own list
  // and leave this one empty.
  BallManager* balls = BallManager::Instance;

  // A second tap inside the guard is swallowed; after it the next message comes.
  Tap({0.0f, 0.0f});
  EXPECT_EQ(tutorial->GetStep(), 0);
  Next();
  EXPECT_EQ(tutorial->GetStep(), 1);
  Tap({0.0f, 0.0f});
  EXPECT_EQ(tutorial->GetStep(), 1) << "within 0.2 s of real time";
  Next();
  ASSERT_EQ(tutorial->GetStep(), 2);
  EXPECT_TRUE(tutorial->image_field->GetObject()->IsActiveSelf());
  Next();
  ASSERT_EQ(tutorial->GetStep(), 3);
  EXPECT_TRUE(tutorial->IsPlayOk());

  // Play mode: the message layer is gone, a release without a press drops nothing, five drops
  // advance.
  StepSeconds(0.3f);
  EXPECT_FALSE(tutorial->image_alpha->GetObject()->IsActiveSelf());
  // Only the release is sent, as when a press began on the message layer and ended after it had
  // gone.
  engine->GetInput().PushPointerUpWorld({0.0f, FIELD_POINT.y});
  Step(2);
  EXPECT_EQ(tutorial->GetStep(), 3);
  EXPECT_TRUE(tutorial->ball_list.empty());
  const int sizes[] = {1, 2, 3, 4, 5};
  for (int i = 0; i < 5; ++i) {
    // Time for the next ball to come to hand; m_ball is checked for null before it is read.
    StepSeconds(0.4f);
    ASSERT_NE(tutorial->m_ball, nullptr);
    EXPECT_EQ(tutorial->m_ball->GetValue(), sizes[i]);
    // Aims at 9, then at -1, 0, 1 and 2. The first lies far outside the field, so the ball must
    // land at DRAG_RANGE; its position is read at once, before it can roll away.
    DropAt(i == 0 ? 9.0f : -2.0f + i); // the first aim is held inside the walls
    if (i == 0) {
      EXPECT_NEAR(tutorial->ball_list[0]->GetObject()->GetPosition().x, ScriptTutorial::DRAG_RANGE, 1e-3f);
    }
    EXPECT_EQ(static_cast<int>(tutorial->ball_list.size()), i + 1);
  }
  // Step 3 plus five drops. The message is back, so playing is no longer allowed.
  EXPECT_EQ(tutorial->GetStep(), 8);
  EXPECT_FALSE(tutorial->IsPlayOk());
  EXPECT_TRUE(balls->ball_list.empty()) << "the field's own list is untouched";
  EXPECT_EQ(balls->m_ball, nullptr);
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_TITLE));
  StepSeconds(0.4f);
  ASSERT_NE(tutorial->m_ball, nullptr);
  // A 3 again, the same value as the third ball dropped, ball_list[2]. These two are the pair the
  // message points out.
  EXPECT_EQ(tutorial->m_ball->GetValue(), 3);
  // The ball in hand waits under the message: a drag over the field lands on the message layer,
  // which takes it as the tap to go on, and nothing drops.
  StepSeconds(0.25f);
  DropAt(1.0f);
  EXPECT_EQ(tutorial->ball_list.size(), 5u);
  EXPECT_EQ(tutorial->GetStep(), 9);
  // The two balls the message is about blink over the speech panel, where they lay.
  {
    // Gives an object's place in a depth-first walk, parent before children and siblings in order;
    // a higher number is drawn later and so lies on top. For a root with children A and B, where A
    // has one child, the numbers are root 0, A 1, A's child 2, B 3. An object outside the tree
    // gives -1 and fails the comparisons below.
    const auto draw_order = [](const DisplayObject* object) {
      int index = 0;
      int found = -1;
      // A std::function, because the lambda calls itself and needs a name that it can capture.
      const std::function<void(const DisplayObject*)> walk = [&](const DisplayObject* o) {
        if (o == object) {
          found = index;
        }
        ++index;
        for (size_t i = 0; i < o->GetChildCount(); ++i) {
          walk(o->GetChild(i));
        }
      };
      walk(Layout::GetScreenRoot());
      return found;
    };
    const int panel = draw_order(tutorial->image_message->GetObject());
    EXPECT_GT(draw_order(tutorial->ball_list[2]->GetObject()), panel);
    EXPECT_GT(draw_order(tutorial->m_ball->GetObject()), panel);
  }
  // A copy taken while the ball is still above the panel, to compare with after it has been moved
  // back to its old parent: changing parents must not shift it in the world.
  const Vec3 third = tutorial->ball_list[2]->GetObject()->GetPosition();

  Next(); // 10: the arrow at the dead line
  StepSeconds(0.3f);
  DisplayObject* ball_layer = Layout::RequireObject(Layout::GetScreenRoot(), "canvas");
  EXPECT_EQ(tutorial->ball_list[2]->GetObject()->GetParent(), ball_layer) << "back among the balls";
  EXPECT_EQ(tutorial->m_ball->GetObject()->GetParent(), ball_layer);
  EXPECT_NEAR(tutorial->ball_list[2]->GetObject()->GetPosition().x, third.x, 0.05f) << "it stayed where it lay";
  EXPECT_NEAR(tutorial->ball_list[2]->GetObject()->GetPosition().y, third.y, 0.05f);
  ASSERT_TRUE(tutorial->object_arrow->IsActiveSelf());
  const Vec3 line = tutorial->object_dead_line->GetPosition();
  EXPECT_NEAR(tutorial->object_arrow->GetPosition().x, line.x - 0.2f, 0.05f);
  EXPECT_NEAR(tutorial->object_arrow->GetPosition().y, line.y - 0.35f, 0.05f);
  for (int step = 11; step <= 14; ++step) {
    Next();
  }
  const eBallType items[] = {eBallType::TYPE_HEAL, eBallType::TYPE_SCORE, eBallType::TYPE_BOMB};
  for (int i = 0; i < 3; ++i) {
    // Steps 15, 16 and 17 put a heal ball of 2, a score ball of 3 and a bomb of 4 in hand. Type
    // and value are read straight after the tap, with no waiting for a new ball.
    Next();
    ASSERT_EQ(tutorial->GetStep(), 15 + i);
    EXPECT_EQ(tutorial->m_ball->GetBallType(), items[i]);
    EXPECT_EQ(tutorial->m_ball->GetValue(), 2 + i);
  }
  Next(); // 18
  Next(); // 19
  EXPECT_FALSE(tutorial->object_arrow->IsActiveSelf());
  // At step 19, the last message, the save still says that the tutorial has not been done. The
  // flag is written only when that message is tapped away.
  EXPECT_EQ(SaveManager::Instance->GetInt(eMainField::TUTORIAL), 0) << "not yet";
  Next(); // the end
  Step(2);
  // From here on `tutorial` must not be used any more, since its object has left the screen; only
  // a new search tells.
  EXPECT_EQ(Find(), nullptr) << "the tutorial is gone";
  EXPECT_EQ(SaveManager::Instance->GetInt(eMainField::TUTORIAL), 1);
  EXPECT_EQ(ActiveCount("Ball"), 0) << "its balls went back to the pool";
  EXPECT_TRUE(OptionButton()->interactable);
  EXPECT_TRUE(GameManager::Instance->image_hand->GetObject()->IsActiveSelf());

  // The first run starts with the next tap, on the real field.
  StartRun();
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_PLAY));
  // One ball: the tap that started the run also dropped it, this time into the real field's list.
  EXPECT_EQ(balls->ball_list.size(), 1u);
}

TEST_F(MenuWindows, BoardTitlesAndShareTextsFollowTheDay)
{
  using eType = eRankingType;
  // The day is passed in, so the results do not depend on the clock of the machine running the
  // test.
  struct Case
  {
    eType type;
    int today;
    int rank;
    const char* title;
    const char* share;
  };
  // Yesterday is worked out over month and year ends: 1 March 2027 gives 28 February, 1 January
  // gives 31 December of the year before. Titles write month and day with two digits, share texts
  // without the zero, 02／28 against 2/28. A rank of 0 or -1 means no place, and the share text
  // then leaves it out.
  const Case cases[] = {
      {eType::TYPE_DAILY, 20270305, 3, "ランキング：2027／03／05", "デイリーランキング 第3位！"},
      {eType::TYPE_YESTERDAY, 20270301, 12, "ランキング：2027／02／28", "2/28のランキング 第12位！"},
      {eType::TYPE_YESTERDAY, 20270101, -1, "ランキング：2026／12／31", "12/31のランキング！"},
      {eType::TYPE_TOTAL, 20270101, 0, "総合ランキング", "総合ランキング！"},
      {eType::TYPE_TOTAL, 20270101, 100, "総合ランキング", "総合ランキング 第100位！"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScriptWindowRanking::GetTitle(c.type, c.today), c.title);
    EXPECT_EQ(ScriptWindowRanking::GetShareText(c.type, c.rank, c.today), c.share);
  }
}

TEST_F(MenuWindows, TheBoardsOpenOverTheResultWindowAndOfflineSayTheyCannotLoad)
{
  DataManager::Instance->SetPlayerName("ソラ");
  StartRun();
  // Damage equal to all remaining hit points ends the run as a defeat, whatever the starting value
  // is.
  GameManager::Instance->TakeDamage(DataManager::Instance->hp);
  auto* cont = WindowManager::Instance->window_continue->GetComponent<ScriptWindowContinue>();
  ASSERT_TRUE(StepUntil([&] { return cont->IsShown(); }));
  Step(30);
  Press(cont->button_give_up);
  auto* result = WindowManager::Instance->window_result->GetComponent<ScriptWindowResult>();
  // The result plays out step by step and takes longer than the default wait allows for, so it
  // gets up to 20 s, or 1200 frames.
  ASSERT_TRUE(StepUntil([&] { return result->IsSequenceDone(); }, 20.0f));
  StepSeconds(0.5f); // the last buttons pop up from nothing
  Press(result->button_ranking);
  auto* ranking = WindowManager::Instance->window_ranking->GetComponent<ScriptWindowRanking>();
  ASSERT_TRUE(ranking->IsShown());
  EXPECT_FALSE(result->IsShown()) << "the result window steps aside";
  EXPECT_FALSE(ranking->IsLoading()) << "offline there is nothing to wait for";
  EXPECT_EQ(ranking->text_ranking_note->GetText(), ScriptWindowRanking::TEXT_NOT_LOADED);
  EXPECT_TRUE(ranking->button_all->interactable);
  // The rows exist even with nothing loaded, so they have to be hidden, or empty lines would stand
  // beside the note.
  for (const ScriptRankingDetail* row : ranking->ranking_detail_list) {
    ASSERT_FALSE(row->GetObject()->IsActiveSelf());
  }
  Key(eKey::TYPE_ESCAPE);
  EXPECT_FALSE(ranking->IsShown());
  EXPECT_TRUE(result->IsShown()) << "and comes back";
}
