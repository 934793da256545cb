// The end of a run through the player's pointer: the continue window after the first defeat,
// the name window for a profile without a name, the result window's sequence with the local best
// lists and the EXP conversion, the review prompt and the retry.

#include "app/SelfPlay.h"
#include "app/SelfPlayAds.h"
#include "online/HttpTransport.h"
#include "online/ServerManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Time.h"
#include "platform/layout/Layout.h"
#include "platform/render/Image.h"
#include "platform/render/Text.h"
#include "platform/render/TextRasterizer.h"
#include "platform/render/TextWarmUp.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "save/SaveManager.h"
#include "services/AdmobManager.h"
#include "services/SocialManager.h"
#include "support/GameTestUtil.h"
#include "windows/ScriptRanking.h"
#include "windows/ScriptWindowContinue.h"
#include "windows/ScriptWindowInputName.h"
#include "windows/ScriptWindowResult.h"
#include "windows/WindowManager.h"

#include <algorithm>
#include <functional>
#include <regex>

using namespace test_util;

namespace {
using eMainField = SaveManager::eMainField;

// A backend that takes every request and never answers.
class SilentTransport : public HttpTransport
{
public:
  void Send(HttpRequest, std::function<void(HttpResponse)>) override {}
  void Shutdown() override {}
};

// Runs the whole game with a ready video ad and a mute server, and drives it by taps and frame
// steps. The helpers wait on what the windows report, so a test can follow the sequence without
// knowing each delay.
class RunEnd : public GameFixture
{
protected:
  void SetUp() override
  {
    // Videos in stock at once, so a press of a video button plays one. The videos want the
    // network; the online requests go to a server that never answers, so none of them fails.
    settings.network.answer = true;
    settings.ads.mode = eAdMode::TYPE_READY;
    settings.online.offline = false;
    settings.transport = [](const BackendSettings&) { return std::make_unique<SilentTransport>(); };
    GameFixture::SetUp();
    // Sounds played while the game starts up are dropped, so Sounds() counts from the test's own
    // beginning.
    engine->GetAudio().ClearHistory();
  }

  /// Presses a video button and watches the video to its end, closing it as a player does.
  void WatchVideo(const Button* button)
  {
    // A failed ASSERT here leaves only this helper; the calling test goes on with its next line.
    ASSERT_TRUE(StepUntil([] { return AdmobManager::Instance->rewardedAd != nullptr; }, 2.0f));
    Press(button);
    ASSERT_TRUE(AdmobManager::Instance->IsShowing());
    // The condition does work as well as testing: it lets the ad player act once per frame, then
    // looks whether the video has closed.
    ASSERT_TRUE(StepUntil(
        [&] {
          SelfPlayAds::WatchVideo(*engine);
          return !AdmobManager::Instance->IsShowing();
        },
        60.0f));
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

  // Taps the place where the button stands instead of calling its handler, so the press meets the
  // same checks as a player's. Tests use this to show that a repeated or blocked press does
  // nothing.
  void Press(const Button* button) { Tap(button->GetObject()->GetPosition().XY()); }

  /// Steps frame by frame until `done` holds; false after `seconds` without it.
  bool StepUntil(const std::function<bool()>& done, float seconds = 10.0f)
  {
    // The limit counts frames, 60 to the second, so slow motion does not stretch it: 10 s is 600
    // frames. The condition is tested before each step, so one that already holds costs no frame,
    // and once more after the last step.
    for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
      if (done()) {
        return true;
      }
      Step(1);
    }
    return done();
  }

  int Sounds(const std::string& name) const
  {
    const auto& history = engine->GetAudio().GetHistory();
    return static_cast<int>(
        std::count_if(history.begin(), history.end(), [&](const AudioPlayRecord& r) { return r.clip_name == name; }));
  }

  // Takes exactly the hit points that are left, whatever they are at the time.
  void Defeat() { GameManager::Instance->TakeDamage(DataManager::Instance->hp); }

  /// A run to `floor` with `score` EXP, lost and given up, up to the end of the result sequence.
  void PlayToResult(int floor, int score)
  {
    // Needs a stored player name. Without one the name window would open and wait for a
    // confirmation that is not given here, and the wait for the result sequence would run out.
    StartRun();
    DataManager* data = DataManager::Instance;
    // Written after the run has started and before the defeat, so that the end of the run works
    // with these values.
    data->floor = floor;
    data->score = score;
    Defeat();
    ASSERT_TRUE(StepUntil([&] { return Continue()->IsShown(); }));
    Step(30);
    Press(Continue()->button_give_up);
    ASSERT_TRUE(StepUntil([&] { return Result()->IsSequenceDone(); }));
    StepSeconds(0.5f); // the retry button pops up from nothing
  }

  int PlayCount() const { return SaveManager::Instance->GetInt(eMainField::PLAY_COUNT); }
};

// EXP paid point by point into (stored EXP, maximum HP), as the result window pays it.
void Pay(int& exp, int& max_hp, int points)
{
  for (int i = 0; i < points; ++i) {
    if (++exp >= GameManager::GetHpUpScore(max_hp)) {
      max_hp += 1;
      exp = 0;
    }
  }
}
} // namespace

TEST_F(RunEnd, FirstDefeatOffersTheContinueWhoseVideoResumesThePlaySecondDefeatEndsTheRun)
{
  StartRun();
  ScriptBall* a = PlaceBall(2, {-1.5f, -4.0f});
  ScriptBall* b = PlaceBall(3, {1.5f, -4.0f});
  // Both balls are locked before the defeat, so that their release by the continue can be seen
  // further down.
  a->LockOn(false);
  b->LockOn(false);
  Defeat();
  ASSERT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_GAMEOVER));

  // Slow motion: 0.2 s of game time at 0.3 speed, about 40 frames, then back to normal speed.
  Step(36);
  EXPECT_FLOAT_EQ(Time::GetTimeScale(), 0.3f);
  Step(6);
  EXPECT_FLOAT_EQ(Time::GetTimeScale(), 1.0f);
  // The window follows 0.5 s of game time after the defeat: 0.3 s after the slow motion.
  Step(10);
  EXPECT_FALSE(Continue()->IsShown());
  Step(12);
  ASSERT_TRUE(Continue()->IsShown());
  EXPECT_FALSE(Continue()->image_chara->sprite.IsNone()) << "a portrait of the sheet";
  // Finding the text at position 0 makes this a test of the name's beginning.
  EXPECT_EQ(Continue()->image_chara->sprite.name.rfind("minisd_16_", 0), 0u);
  // Presses on the field do nothing meanwhile.
  const size_t on_field = BallManager::Instance->ball_list.size();
  DropAt(0.0f);
  StepSeconds(0.5f);
  EXPECT_EQ(BallManager::Instance->ball_list.size(), on_field);

  // A second request while it is shown changes nothing.
  const std::string portrait = Continue()->image_chara->sprite.name;
  WindowManager::Instance->ShowContine();
  EXPECT_EQ(Continue()->image_chara->sprite.name, portrait);

  // The video is watched to its end: 0.3 s after it closes play resumes with everything the
  // continue gives.
  WatchVideo(Continue()->button_movie);
  EXPECT_FALSE(Continue()->button_movie->interactable);
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_GAMEOVER));
  // The two waits, 0.25 s and then 0.1 s more, stand on either side of the 0.3 s delay.
  StepSeconds(0.25f);
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_GAMEOVER));
  StepSeconds(0.1f);
  ASSERT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_PLAY));
  const DataManager* data = DataManager::Instance;
  EXPECT_EQ(data->hp, data->max_hp);
  EXPECT_EQ(data->continue_count, 1);
  ASSERT_NE(BallManager::Instance->m_ball, nullptr);
  // The ball in hand is the special continue ball, not one of the ordinary numbered ones.
  EXPECT_EQ(BallManager::Instance->m_ball->GetBallType(), eBallType::TYPE_CONTINUE);
  for (const ScriptBall* ball : BallManager::Instance->ball_list) {
    EXPECT_FALSE(ball->GetLock()) << "every lock is released";
  }
  EXPECT_EQ(Sounds("se_continue"), 1);
  StepSeconds(0.2f);
  EXPECT_FALSE(Continue()->IsShown()) << "the window has slid away";
  // The button was switched off after the video and has to work again for the next run's continue.
  EXPECT_TRUE(Continue()->button_movie->interactable);

  // The second defeat of the run goes straight to the end: no window, the name is asked.
  DataManager::Instance->SetPlayerName("");
  Defeat();
  // Checked without a single step in between: with the one continue used up, the defeat itself
  // sets the result state.
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_RESULT));
  ASSERT_TRUE(StepUntil([&] { return NameWindow()->IsShown(); }, 2.0f));
  EXPECT_FALSE(Continue()->IsShown());
}

TEST_F(RunEnd, GivingUpAsksANameOnceAndAnEmptiedFieldStoresThreeSpaces)
{
  ASSERT_TRUE(DataManager::Instance->player_name.empty()) << "the shipped profile has no name";
  StartRun();
  Defeat();
  ASSERT_TRUE(StepUntil([&] { return Continue()->IsShown(); }));
  Step(30);
  Press(Continue()->button_give_up);
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_RESULT));
  // The closing sound is the witness: had the second press been accepted, it would have been heard
  // twice.
  Press(Continue()->button_give_up); // a second press while it slides away
  EXPECT_EQ(Sounds("se_close"), 1);

  // The name window 0.5 s later, with a default name.
  StepSeconds(0.45f);
  EXPECT_FALSE(NameWindow()->IsShown());
  StepSeconds(0.1f);
  ASSERT_TRUE(NameWindow()->IsShown());
  EXPECT_FALSE(Continue()->IsShown());
  const std::string shown = NameWindow()->text_name->GetText();
  // Six digits with no leading zero, so the number lies between 100000 and 999999.
  EXPECT_TRUE(std::regex_match(shown, std::regex("住人No\\.[1-9][0-9]{5}"))) << shown;

  // The player empties the field and confirms twice, the second time during the closing move.
  Tap(NameWindow()->text_name->GetObject()->GetPosition().XY()); // focuses the field
  ASSERT_TRUE(NameWindow()->text_name->IsFocused());
  // The default name has 11 characters: two kanji, "No." and six digits. Twelve presses empty it
  // and also send one to the already empty field.
  for (int i = 0; i < 12; ++i) {
    engine->GetInput().PushKey(eKey::TYPE_BACKSPACE);
    Step(1);
  }
  EXPECT_EQ(NameWindow()->text_name->GetText(), "");
  Press(NameWindow()->button_name_ok);
  Press(NameWindow()->button_name_ok);
  EXPECT_EQ(Sounds("se_ok"), 1) << "the name is sent once";
  // Three spaces are not an empty name, which is why the next run in this test is not asked for
  // one.
  EXPECT_EQ(DataManager::Instance->player_name, "   ");
  EXPECT_EQ(SaveManager::Instance->GetString(eMainField::NAME), "   ");

  // The result follows 1 s after the name, at the overlay's full opacity 0.5 s later.
  ASSERT_TRUE(StepUntil([&] { return Result()->IsShown(); }, 3.0f));
  EXPECT_FALSE(NameWindow()->IsShown());
  // The play is already counted when the result appears, before its sequence has finished.
  EXPECT_EQ(PlayCount(), 1);
  ASSERT_TRUE(StepUntil([&] { return Result()->IsSequenceDone(); }));
  StepSeconds(0.5f);
  Press(Result()->button_retry);

  // The next game over does not ask again.
  StartRun();
  Defeat();
  ASSERT_TRUE(StepUntil([&] { return Continue()->IsShown(); }));
  Step(30);
  Press(Continue()->button_give_up);
  ASSERT_TRUE(StepUntil([&] { return Result()->IsShown(); }, 3.0f));
  EXPECT_FALSE(NameWindow()->IsShown());
  EXPECT_EQ(PlayCount(), 2);
}

// Glyph drawing is counted across a whole run's end. The title queues glyphs ahead of time, and
// after that the count must stand still through each window.
TEST_F(RunEnd, TheWindowsThatEndARunFindEveryGlyphDrawnOnTheTitle)
{
  // Each frame laid out as drawing it lays it out.
  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      Step(1);
      engine->PrepareText(1 << 20);
    }
  };
  // Stands in for StepUntil, which only steps: text has to be laid out in each frame as well, or a
  // missing glyph would not show in the count. The limit of 1200 frames is 20 s.
  const auto frames_until = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 1200 && !done(); ++i) {
      frames(1);
    }
    return done();
  };
  ASSERT_TRUE(frames_until([] { return TextWarmUp::GetQueuedCount() == 0; })) << "the title drew them ahead";
  frames(10);
  // Both baselines are read only once the queue is empty and ten more frames have gone by, so the
  // work done ahead on the title is not charged to the run.
  const int64_t glyphs = TextRasterizer::GetGlyphRenderCount();
  const int pages = TextRasterizer::GetAtlasPageCount();

  Tap(FIELD_POINT);
  frames(30);
  EXPECT_EQ(TextRasterizer::GetGlyphRenderCount(), glyphs) << "the run's first frames, the floor's monster";
  Defeat();
  ASSERT_TRUE(frames_until([&] { return Continue()->IsShown(); }));
  frames(30);
  EXPECT_EQ(TextRasterizer::GetGlyphRenderCount(), glyphs) << "the continue window";
  Press(Continue()->button_give_up);
  ASSERT_TRUE(frames_until([&] { return NameWindow()->IsShown(); }));
  frames(30);
  EXPECT_EQ(TextRasterizer::GetGlyphRenderCount(), glyphs) << "the name window, its name offered";
  Press(NameWindow()->button_name_ok);
  ASSERT_TRUE(frames_until([&] { return Result()->IsSequenceDone(); }));
  frames(60); // the retry button grows in from nothing
  EXPECT_EQ(TextRasterizer::GetGlyphRenderCount(), glyphs) << "the result window with its lists and counts";
  // A glyph can also need room, so the number of atlas pages is compared as well as the number of
  // glyphs drawn.
  EXPECT_EQ(TextRasterizer::GetAtlasPageCount(), pages) << "play made a page";
}

TEST_F(RunEnd, TheContinueVideoFindsEveryGlyphDrawnOnTheTitle)
{
  const auto frame = [&] {
    Step(1);
    engine->PrepareText(1 << 20); // laid out as drawing lays it out
  };
  // Stops as soon as the queue is empty. If it is not empty after 1200 frames, the assertion below
  // reports it instead of the loop going on.
  for (int i = 0; i < 1200 && TextWarmUp::GetQueuedCount() > 0; ++i) {
    frame();
  }
  ASSERT_EQ(TextWarmUp::GetQueuedCount(), 0u) << "the title drew them ahead";
  StartRun();
  Defeat();
  for (int i = 0; i < 600 && !Continue()->IsShown(); ++i) {
    frame();
  }
  ASSERT_TRUE(Continue()->IsShown());
  ASSERT_TRUE(StepUntil([] { return AdmobManager::Instance->rewardedAd != nullptr; }, 2.0f));
  // Read with the continue window already shown and the ad loaded, so a later rise belongs to the
  // video alone.
  const int64_t glyphs = TextRasterizer::GetGlyphRenderCount();
  Press(Continue()->button_movie);
  ASSERT_TRUE(AdmobManager::Instance->IsShowing());
  // Every caption and every second of the countdown, to the reward's line.
  for (int i = 0; i < 60 * 60 && AdmobManager::Instance->IsShowing(); ++i) {
    SelfPlayAds::WatchVideo(*engine);
    frame();
  }
  EXPECT_FALSE(AdmobManager::Instance->IsShowing());
  EXPECT_EQ(TextRasterizer::GetGlyphRenderCount(), glyphs) << "the video drew a glyph of its own";
}

// A name is padded with spaces in front until it has three UTF-16 units, not three bytes or three
// characters. "ab" has two units and gets one space; the two kanji take six bytes but are also two
// units and get one space too.
TEST(NameInput, TextIsCleanedAndPaddedToThreeUtf16Units)
{
  struct Case
  {
    std::string typed, stored;
  };
  const Case cases[] = {
      {"", "   "},
      {"ab", " ab"},
      {"abc", "abc"},
      {"住人", " 住人"},
      {"\xF0\x9F\x8C\x99", " \xF0\x9F\x8C\x99"}, // one character, two UTF-16 units
      {std::string("a\nb\r\0c", 6), "abc"},
      {std::string("\n\0", 2), "   "},
      {"x\ty\x7F\xC2\x85z\xE2\x80\xA8", "xyz"}, // tab, DEL, NEL, line separator
      {"空のたま", "空のたま"},
  };
  for (const Case& c : cases) {
    // Cleaning comes before padding. The other way round, a newline and a zero byte would count as
    // two units, get one space and then vanish, leaving one space instead of three.
    EXPECT_EQ(ScriptWindowInputName::PadName(ScriptWindowInputName::CleanName(c.typed)), c.stored) << c.typed;
  }
  // A fixed seed makes the 200 names the same in each test run.
  Random::Seed(3);
  for (int i = 0; i < 200; ++i) {
    const std::string name = ScriptWindowInputName::MakeDefaultName();
    ASSERT_TRUE(std::regex_match(name, std::regex("住人No\\.[1-9][0-9]{5}"))) << name;
  }
}

// Three runs in one session, each starting from EXP, HP and lists set by hand. The count, both
// lists, the saved values and the retry are checked in turn.
TEST_F(RunEnd, ResultEntersTheRunIntoBothListsAndConvertsTheScore)
{
  struct Case
  {
    int exp, max_hp, score;
    int frames; // frames the count takes
    int exp_after, max_hp_after;
    std::string hp_up, rest;
  };
  // The second row traced: 1000 points first fill the 200 needed at 20 HP, then the 460 needed at
  // 21 HP. That leaves 340 at 22 HP, where 793 are needed, so 453 remain to the next step.
  const Case cases[] = {
      {40, 20, 0, 0, 40, 20, "", "<size=30>あと</size> 160"},
      {0, 20, 1000, 48, 340, 22, "HP 20 → 22", "<size=30>あと</size> 453"},
      {150, 20, 100, 34, 50, 21, "HP 20 → 21", "<size=30>あと</size> 410"},
  };
  int plays = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("score " + std::to_string(c.score));
    DataManager* data = DataManager::Instance;
    data->SetExp(c.exp);
    // The maximum can only be given here as a difference, and the run before has raised it, so the
    // step may be negative.
    data->AddMaxHp(c.max_hp - data->max_hp);
    data->SetPlayerName("sora");
    data->ranking_daily_list = {12, 7, 0};
    data->ranking_total_list = {12, 9, 7};
    // Cleared for each case, since the sound checks below expect the counts of one run only.
    engine->GetAudio().ClearHistory();
    StartRun();
    data->floor = 9;
    data->score = c.score;
    Defeat();
    ASSERT_TRUE(StepUntil([&] { return Continue()->IsShown(); }));
    Step(30);
    Press(Continue()->button_give_up);
    ScriptWindowResult* result = Result();
    ASSERT_TRUE(StepUntil([&] { return result->IsShown() && result->group_score->IsActiveSelf(); }));
    int frames = 0;
    // The cap of 200 frames ends a count that does not finish; the comparison below then fails
    // instead of the test hanging.
    while (result->IsCounting() && frames < 200) {
      Step(1);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(data->exp, c.exp_after);
    EXPECT_EQ(data->max_hp, c.max_hp_after);
    EXPECT_EQ(SaveManager::Instance->GetInt(eMainField::EXP), c.exp_after);
    EXPECT_EQ(SaveManager::Instance->GetInt(eMainField::MAX_HP), c.max_hp_after);
    EXPECT_EQ(result->text_score_hp_up->GetText(), c.hp_up);
    EXPECT_EQ(result->text_score_rest->GetText(), c.rest);
    // The bar shows the share of the next threshold already paid: 340 of 793 is about 0.43, and 50
    // of 460 about 0.11.
    EXPECT_FLOAT_EQ(result->image_score_fill->GetLocalScale().x,
                    static_cast<float>(c.exp_after) / static_cast<float>(GameManager::GetHpUpScore(c.max_hp_after)));
    EXPECT_EQ(Sounds("se_score_get"), c.score > 0 ? 1 : 0);
    EXPECT_EQ(Sounds("se_kati") > 0, c.score > 0) << "no counting sounds for nothing";
    EXPECT_EQ(data->score, c.score) << "the run's score itself is left alone";

    ASSERT_TRUE(StepUntil([&] { return result->IsSequenceDone(); }));
    EXPECT_EQ(result->text_score->GetText(), "× " + std::to_string(c.score));
    if (c.score == 0) {
      EXPECT_EQ(result->movie_value, 500);
    } else {
      // The bonus is two to three times the score with a floor of 500. A score of 1000 gives 2000
      // to 3000, while for 100 both bounds are 500 and leave one value.
      EXPECT_GE(result->movie_value, std::max(500, 2 * c.score));
      EXPECT_LE(result->movie_value, std::max(500, 3 * c.score));
    }
    EXPECT_EQ(result->text_movie_value->GetText(), std::to_string(result->movie_value));
    // Floor 9 goes between 12 and 7 in the daily list and pushes out the 0. In the total list it
    // goes below the 9 already there and pushes out the 7.
    EXPECT_EQ(data->ranking_daily_list, (std::vector<int>{12, 9, 7}));
    EXPECT_EQ(data->ranking_total_list, (std::vector<int>{12, 9, 9})) << "an equal floor enters below";
    EXPECT_EQ(PlayCount(), ++plays);
    for (const Button* b :
         {result->button_movie, result->button_ranking, result->button_twitter, result->button_retry}) {
      EXPECT_TRUE(b->GetObject()->IsActiveSelf());
    }

    // A second request while it is shown changes nothing.
    WindowManager::Instance->ShowResult();
    // A full second is given, so a sequence started again by mistake would have time to show
    // itself.
    StepSeconds(1.0f);
    EXPECT_TRUE(result->IsSequenceDone());
    EXPECT_EQ(PlayCount(), plays);

    Press(result->button_retry);
    EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_TITLE));
    EXPECT_FALSE(result->IsShown());
    EXPECT_FALSE(result->image_bg->GetObject()->IsActiveSelf());
    EXPECT_EQ(data->floor, 1);
    EXPECT_EQ(data->score, 0);
    EXPECT_EQ(data->hp, data->max_hp) << "the new run starts with the raised maximum";
  }
}

// The wait returns on the very frame the window is shown, so the frames counted from there are
// exact.
TEST_F(RunEnd, TheResultBackdropArrivesAFixedNumberOfFramesInAndFadesInFromTheShade)
{
  DataManager::Instance->SetPlayerName("sora");
  StartRun();
  Defeat();
  ASSERT_TRUE(StepUntil([&] { return Continue()->IsShown(); }));
  Step(30);
  Press(Continue()->button_give_up);
  ScriptWindowResult* result = Result();
  ASSERT_TRUE(StepUntil([&] { return result->IsShown(); }));
  Image* backdrop = result->image_bg;
  const Color shade = Layout::Require<Image>(result->GetObject(), "result_shade")->GetColor();
  // The opening frame decodes nothing: the window's shade colour stands in, opaque.
  EXPECT_TRUE(backdrop->GetObject()->IsActiveSelf());
  // A plain white sprite tinted with the shade's colour, so the window has a backdrop before the
  // stage picture is taken.
  EXPECT_EQ(std::string(backdrop->sprite.path), "Image/UI/white");
  EXPECT_FLOAT_EQ(backdrop->GetColor().b, shade.b);
  EXPECT_FLOAT_EQ(backdrop->GetColor().a, 1.0f);
  Step(ScriptWindowResult::BACKDROP_TAKE_FRAMES - 1);
  EXPECT_EQ(std::string(backdrop->sprite.path), "Image/UI/white");
  Step(1);
  EXPECT_TRUE(std::string(backdrop->sprite.path).starts_with("Image/Stage/")) << backdrop->sprite.path;
  EXPECT_GT(backdrop->sprite.source.w, 0.0f);
  EXPECT_LT(backdrop->GetColor().r, 0.5f) << "fading in, not yet bright";
  // The extra 0.05 s is slack, so the last step of the fade is surely done. White then shows the
  // picture in its own colours.
  StepSeconds(ScriptWindowResult::BACKDROP_FADE_TIME + 0.05f);
  EXPECT_FLOAT_EQ(backdrop->GetColor().r, 1.0f);
  EXPECT_FLOAT_EQ(backdrop->GetColor().g, 1.0f);
  EXPECT_FLOAT_EQ(backdrop->GetColor().b, 1.0f);
}

TEST_F(RunEnd, TheResultWaitsForADefeatPictureStillBeingRasterisedBeforeShowingIt)
{
  DataManager::Instance->SetPlayerName("sora");
  StartRun();
  Defeat();
  ASSERT_TRUE(StepUntil([&] { return Continue()->IsShown(); }));
  Press(Continue()->button_give_up);
  ScriptWindowResult* result = Result();
  ASSERT_TRUE(StepUntil([&] { return result->IsShown(); }));
  // A picture taken again now is still in its bands when the window comes to it (a busy field's
  // defeat met by a window opened at once).
  SocialManager::Instance->ScreenShotResult();
  ASSERT_FALSE(result->image_screen_shot->GetObject()->IsActiveSelf());
  ASSERT_TRUE(StepUntil([&] { return result->image_screen_shot->GetObject()->IsActiveSelf(); }));
  EXPECT_FALSE(SocialManager::Instance->IsDefeatShotComing());
  Texture2D* shot = SocialManager::Instance->GetTextureScreenShot();
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(result->rawimage_screen_shot->enabled);
  // The window must show the very texture the social manager holds, not the one of an earlier
  // picture.
  EXPECT_EQ(result->rawimage_screen_shot->sprite.texture, shot->GetSprite().texture);
  ASSERT_TRUE(StepUntil([&] { return result->IsSequenceDone(); }));
}

TEST_F(RunEnd, TheVideoBonusIsPaidInFullEvenWhenTheRetryCutsItsCountShort)
{
  DataManager* data = DataManager::Instance;
  data->SetPlayerName("sora");
  PlayToResult(5, 1000);
  ScriptWindowResult* result = Result();
  // The expected totals are worked out before the video, from the balance after the run's own
  // conversion and the bonus on offer. The window's own payment is then held against them.
  int exp = data->exp;
  int max_hp = data->max_hp;
  Pay(exp, max_hp, result->movie_value);

  WatchVideo(result->button_movie);
  StepSeconds(0.35f);
  EXPECT_FALSE(result->button_movie->GetObject()->IsActiveSelf()) << "the bonus is had once";
  // For the first moments of the bonus the retry is locked. The press below must therefore leave
  // the window open.
  EXPECT_FALSE(result->button_retry->interactable);
  EXPECT_TRUE(result->IsCounting());
  Press(result->button_retry);
  EXPECT_TRUE(result->IsShown()) << "the retry waits while the bonus starts";
  StepSeconds(0.5f);
  ASSERT_TRUE(result->button_retry->interactable);
  // The score of 1000 makes the bonus at least 2000, so its count is still running when the retry
  // unlocks. That is the state this test needs.
  ASSERT_TRUE(result->IsCounting()) << "a bonus of 2000 or more counts for over 0.8 s";
  // Leaving in mid-count has to pay what is still outstanding at once, in memory and in the save.
  Press(result->button_retry);
  EXPECT_FALSE(result->IsShown());
  EXPECT_EQ(data->exp, exp);
  EXPECT_EQ(data->max_hp, max_hp);
  EXPECT_EQ(SaveManager::Instance->GetInt(eMainField::EXP), exp);
  EXPECT_EQ(data->score, 0);
  // Time passes after the retry so that a count still running in the background would change the
  // total.
  StepSeconds(1.0f);
  EXPECT_EQ(data->exp, exp) << "nothing is paid twice";
}

TEST_F(RunEnd, TheReviewIsAskedFromTheFifthRunForTodaysBestAndItsAnswersAreKept)
{
  DataManager* data = DataManager::Instance;
  data->SetPlayerName("sora");
  // Sets today's best before the run, then plays to the given floor and tells whether the review
  // prompt is showing.
  auto run = [&](int floor, int todays_best) {
    data->ranking_daily_list = {todays_best, 0, 0};
    PlayToResult(floor, 10);
    return Result()->image_review->GetObject()->IsActiveSelf();
  };
  auto retry = [&] { Press(Result()->button_retry); };
  // The floor equals today's best in these runs, so the play count alone keeps the prompt away.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(run(6, 6)) << "run " << PlayCount() << " is before the fifth";
    retry();
  }
  int asked = 0;
  // Each round has one run below today's best, which must not ask, and one equal to it, which may.
  // "Later" closes the prompt and leaves the stored answer at 0.
  for (int i = 0; i < 8; ++i) {
    EXPECT_FALSE(run(5, 6)) << "below today's best";
    retry();
    asked += run(6, 6) ? 1 : 0; // equal to today's best: a coin toss
    if (Result()->image_review->GetObject()->IsActiveSelf()) {
      Press(Result()->button_review_later);
      StepSeconds(0.2f);
      EXPECT_FALSE(Result()->image_review->GetObject()->IsActiveSelf());
      EXPECT_EQ(data->review, 0) << "later asks again another time";
    }
    retry();
  }
  // The two bounds rule out both a prompt that stays away and one that comes each time.
  EXPECT_GT(asked, 0);
  EXPECT_LT(asked, 8);

  // The prompt comes by chance, so runs are repeated until it is on screen and can be refused.
  while (!run(6, 6)) {
    retry();
  }
  Press(Result()->button_review_ng);
  EXPECT_EQ(data->review, 1);
  EXPECT_EQ(SaveManager::Instance->GetInt(eMainField::REVIEW), 1);
  StepSeconds(0.2f);
  EXPECT_FALSE(Result()->image_review->GetObject()->IsActiveSelf());
  retry();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(run(6, 6)) << "never again once refused";
    retry();
  }
}

TEST_F(RunEnd, ALocalListAnimatesTheEntryAndStoresItOnlyAfterItsWait)
{
  struct Case
  {
    std::vector<int> before;
    int floor;
    // The place counted from 0, so 1 is second place. 3 means that the floor does not enter the
    // list.
    int rank;
    std::vector<int> after;
  };
  // An equal floor goes below the one already listed. So 7 against 12, 7, 0 takes index 2, and
  // against 12, 9, 7 it falls off the end and the list stays as it was.
  const Case cases[] = {
      {{12, 7, 0}, 9, 1, {12, 9, 7}},
      {{12, 7, 0}, 7, 2, {12, 7, 7}},
      {{12, 9, 7}, 7, 3, {12, 9, 7}},
      {{0, 0, 0}, 4, 0, {4, 0, 0}},
  };
  ScriptWindowResult* result = Result();
  ScriptRanking* list = result->script_ranking_daily;
  // The window is switched on directly, without its sequence, so that the list can be driven
  // alone.
  result->GetObject()->SetActive(true);
  for (const Case& c : cases) {
    SCOPED_TRACE("floor " + std::to_string(c.floor));
    DataManager::Instance->ranking_daily_list = c.before;
    const int effects = ActiveCount("hit_orange_2");
    list->SetData(eRankingType::TYPE_DAILY, c.floor);
    EXPECT_EQ(list->text_type->GetText(), "デイリー");
    EXPECT_EQ(list->text_rank[0]->GetText(), "1<size=30>位</size>");
    EXPECT_EQ(list->text_rank_value[2]->GetText(), ScriptRanking::FloorText(c.before[2]));
    EXPECT_EQ(list->text_rank[3]->GetText(), "");
    // The resting heights are noted before the rows move. They are the measure for where each row
    // ends up, including the fourth one, which is blank until an entry is made.
    std::vector<float> rest_y;
    for (const Text* row : list->text_rank) {
      rest_y.push_back(row->GetObject()->GetLocalPosition().y);
    }
    // At 0.25 s the stored list is still the old one, and at 0.6 s the new one is in and the rows
    // have arrived.
    StepSeconds(0.25f);
    EXPECT_EQ(DataManager::Instance->ranking_daily_list, c.before) << "written only when the rows move";
    StepSeconds(0.35f);
    EXPECT_EQ(DataManager::Instance->ranking_daily_list, c.after);
    if (c.rank == 3) {
      EXPECT_EQ(list->text_rank[3]->GetText(), "") << "no place, no animation";
      EXPECT_EQ(ActiveCount("hit_orange_2"), effects);
      continue;
    }
    // The entry row at its place, the rows below it one place lower, the old third row gone.
    EXPECT_EQ(list->text_rank[3]->GetText(), ScriptRanking::RankText(c.rank + 1));
    EXPECT_EQ(list->text_rank_value[3]->GetText(), ScriptRanking::FloorText(c.floor));
    EXPECT_NEAR(list->text_rank[3]->GetObject()->GetLocalPosition().y, rest_y[c.rank], 0.01f);
    // For an entry at index 1, the old second row now reads third and stands at the third height.
    // An entry at index 2 moves no row here, as the old third is checked separately below.
    for (int i = c.rank; i < 2; ++i) {
      EXPECT_EQ(list->text_rank[i]->GetText(), ScriptRanking::RankText(i + 2));
      EXPECT_NEAR(list->text_rank[i]->GetObject()->GetLocalPosition().y, rest_y[i + 1], 0.01f);
    }
    // The old third row slides to the fourth height and turns fully transparent there.
    EXPECT_NEAR(list->text_rank[2]->GetObject()->GetLocalPosition().y, rest_y[3], 0.01f);
    EXPECT_FLOAT_EQ(list->text_rank[2]->color.a, 0.0f);
    EXPECT_EQ(ActiveCount("hit_orange_2"), effects + 1) << "one effect where the entry landed";
    StepSeconds(1.0f); // the effect returns to the pool
  }
  // The next showing puts every row back and reads the stored list.
  list->SetData(eRankingType::TYPE_TOTAL, 0);
  EXPECT_EQ(list->text_type->GetText(), "総合");
  EXPECT_FLOAT_EQ(list->text_rank[2]->color.a, 1.0f);
}

// The self-playing bot goes through two whole runs, and what it leaves in the profile is compared
// with the runs it reports.
TEST_F(RunEnd, TheBotContinuesByVideoThenPlaysThroughTheWindowsToTheNextRun)
{
  SelfPlay bot(*engine);
  bot.measure_wall_time = false;
  int continues = 0;
  int most_in_a_run = 0;
  // The limit is 72000 frames, 20 minutes of game time. A second finished run or a failure
  // reported by the bot ends the loop earlier.
  for (int f = 0; f < 60 * 60 * 20 && bot.GetRuns().size() < 2 && !bot.IsFailed(); ++f) {
    const int before = DataManager::Instance->continue_count;
    engine->StepFrame(FRAME);
    bot.AfterFrame();
    // Only a rise of the counter is added, so its return to 0 for a new run does not disturb the
    // sum.
    continues += DataManager::Instance->continue_count > before ? 1 : 0;
    most_in_a_run = std::max(most_in_a_run, DataManager::Instance->continue_count);
  }
  ASSERT_FALSE(bot.IsFailed()) << bot.GetFailure();
  ASSERT_EQ(bot.GetRuns().size(), 2u);
  EXPECT_EQ(continues, 2) << "each run continues once by video";
  EXPECT_EQ(most_in_a_run, 1) << "the second defeat of a run ends it";
  Step(2); // the retry press of the second run
  const DataManager* data = DataManager::Instance;
  EXPECT_FALSE(data->player_name.empty()) << "the default name was confirmed";
  EXPECT_EQ(PlayCount(), 2);
  const int best = std::max(bot.GetRuns()[0].floor, bot.GetRuns()[1].floor);
  EXPECT_EQ(data->GetRankingFloor(eRankingType::TYPE_TOTAL, 0), best);
  EXPECT_EQ(data->GetRankingFloor(eRankingType::TYPE_DAILY, 0), best);
  // EXP alone can fall, because it goes back to 0 when the maximum HP rises. Weighting each HP
  // with 1000 covers that: 21 HP and 0 EXP give 21000, above the 20000 the profile starts from.
  EXPECT_GT(data->max_hp * 1000 + data->exp, 20 * 1000) << "the runs' EXP was converted";
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_TITLE) ||
              GameManager::Instance->IsGameType(eGameType::TYPE_PLAY));
}
