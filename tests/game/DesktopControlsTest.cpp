// Desktop play through the input layer: held aim keys and the gamepad's stick (the aim axis),
// the drop keys, Escape, and the pause while the window is away.

#include "app/PauseOverlay.h"
#include "platform/audio/AudioDevice.h"
#include "platform/ui/Button.h"
#include "platform/layout/Layout.h"
#include "platform/core/Time.h"
#include "support/GameTestUtil.h"

using namespace test_util;

namespace {
class DesktopControls : public GameFixture
{
protected:
  /// Holds the aim axis for `frames` frames, then lets it rest.
  void HoldAim(float axis, int frames)
  {
    engine->GetInput().SetAimAxis(axis);
    Step(frames);
    engine->GetInput().SetAimAxis(0.0f);
  }
  void Press(eKey key)
  {
    engine->GetInput().PushKey(key);
    Step(2); // the key, then the pointer input it became
  }
  float LauncherX() const { return BallManager::Instance->m_transform_player->GetPosition().x; }
  size_t Dropped() const { return BallManager::Instance->ball_list.size(); }
};
} // namespace

TEST_F(DesktopControls, HeldAimMovesTheLauncherWithinItsRangeAndTheDropKeysDrop)
{
  StartRun();
  const size_t before = Dropped();
  struct Case
  {
    float axis;
    int frames;
    float expected_x; // where the launcher ends
    eKey drop;
  };
  // 4.5 units a second: half a second goes 2.25; three seconds hit either end of ±2.7 and stay.
  const Case cases[] = {
      // Each aim starts from where the previous ball left the launcher.
      {1.0f, 30, 2.25f, eKey::TYPE_SPACE},
      {1.0f, 180, BallManager::DRAG_RANGE, eKey::TYPE_ENTER},
      {-1.0f, 180, -BallManager::DRAG_RANGE, eKey::TYPE_SPACE},
      {0.5f, 30, -2.7f + 1.125f, eKey::TYPE_SPACE}, // a light push on the stick aims slower
  };
  size_t dropped = before;
  for (const Case& c : cases) {
    ASSERT_TRUE(BallManager::Instance->is_ready);
    HoldAim(c.axis, c.frames);
    Step(6); // the launcher's follow move ends
    EXPECT_TRUE(BallManager::Instance->is_drag);
    Press(c.drop);
    EXPECT_EQ(Dropped(), ++dropped) << "one ball per drop key";
    EXPECT_FALSE(BallManager::Instance->is_ready);
    EXPECT_NEAR(BallManager::Instance->ball_list.back()->GetObject()->GetPosition().x, c.expected_x, 0.1f);
    StepSeconds(0.5f); // the turn ends, the next ball comes into hand at the launcher
  }
}

TEST_F(DesktopControls, KeysOutsidePlayDropNothing)
{
  // In the title the aim keys do nothing and a drop key is the tap that starts the run.
  HoldAim(1.0f, 30);
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_TITLE));
  Press(eKey::TYPE_SPACE);
  ASSERT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_PLAY));
  EXPECT_EQ(Dropped(), 1u) << "like a tap, the starting press lets the first ball go at once";
  StepSeconds(0.5f);
  // During the game over: no aim, no drop, and a press held by the keys is let go of.
  HoldAim(1.0f, 10);
  GameManager::Instance->game_type = eGameType::TYPE_GAMEOVER;
  const size_t before = Dropped();
  Press(eKey::TYPE_SPACE);
  HoldAim(-1.0f, 20);
  EXPECT_EQ(Dropped(), before);
  EXPECT_FALSE(engine->GetInput().IsPressed());
}

TEST_F(DesktopControls, EscapeCallsTheAimOffAndPressesTheTopEscapeButton)
{
  StartRun();
  int option_clicks = 0;
  auto* option = Layout::Require<Button>(Layout::GetScreenRoot(), "button_option");
  option->AddOnClick([&] { ++option_clicks; });
  HoldAim(1.0f, 20);
  const size_t before = Dropped();
  Press(eKey::TYPE_ESCAPE);
  EXPECT_EQ(option_clicks, 1) << "during play Escape presses the option button";
  EXPECT_EQ(Dropped(), before) << "the aim is called off, the ball stays in hand";
  EXPECT_TRUE(BallManager::Instance->is_ready);
  // The option window answers Escape itself, closing, and the option button is not pressed again.
  Press(eKey::TYPE_ESCAPE);
  EXPECT_EQ(option_clicks, 1);
  EXPECT_TRUE(GameManager::Instance->IsGameType(eGameType::TYPE_PLAY));
  // A window shown on top takes Escape instead; the option button waits beneath it.
  DisplayObject* notice = Layout::RequireObject(Layout::GetScreenRoot(), "save_notice");
  notice->SetActive(true);
  int ok_clicks = 0;
  Layout::Require<Button>(notice, "button_save_notice_ok")->AddOnClick([&] { ++ok_clicks; });
  Press(eKey::TYPE_ESCAPE);
  EXPECT_EQ(ok_clicks, 1);
  EXPECT_EQ(option_clicks, 1);
}

TEST_F(DesktopControls, LostFocusStopsTheGameClockAndSoundUntilAPressAfterItsReturn)
{
  StartRun();
  Input& input = engine->GetInput();
  DisplayObject* overlay = Layout::RequireObject(Layout::GetScreenRoot(), "pause_overlay");
  HoldAim(1.0f, 10); // aiming when the player switches away
  input.PushWindowFocus(false);
  Step(1);
  const double game_time = Time::GetTime();
  const int turn_before = EnemyManager::Instance->attack_rest_count;
  Step(120);
  EXPECT_EQ(Time::GetTime(), game_time) << "no game time passes while away";
  EXPECT_TRUE(engine->GetAudio().IsPaused());
  EXPECT_TRUE(overlay->IsActiveSelf());
  EXPECT_FALSE(input.IsPressed()) << "the aim in progress is called off";
  // Back in focus the overlay waits for the player; a press on it resumes and drops nothing.
  input.PushWindowFocus(true);
  Step(30);
  EXPECT_EQ(Time::GetTime(), game_time);
  const size_t before = BallManager::Instance->ball_list.size();
  Tap(FIELD_POINT);
  Step(2);
  EXPECT_FALSE(overlay->IsActiveSelf());
  EXPECT_FALSE(engine->GetAudio().IsPaused());
  EXPECT_GT(Time::GetTime(), game_time);
  EXPECT_EQ(BallManager::Instance->ball_list.size(), before);
  EXPECT_EQ(EnemyManager::Instance->attack_rest_count, turn_before);
  // A key resumes as well; that key does nothing else.
  input.PushWindowFocus(false);
  Step(2);
  input.PushWindowFocus(true);
  input.PushKey(eKey::TYPE_SPACE);
  Step(3);
  EXPECT_FALSE(Time::IsPaused());
  EXPECT_EQ(BallManager::Instance->ball_list.size(), before);
}

TEST(WideWindow, TheHudStaysOnThePortraitColumnAndTheBackdropFillsTheRest)
{
  Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
  struct Case
  {
    int width;
    int height;
  };
  for (const Case c : {Case{540, 960}, Case{1280, 720}, Case{2560, 1080}}) {
    auto engine = MakeHeadlessEngine("wide_" + std::to_string(c.width), c.width, c.height);
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(Application::BuildScene(*engine));
    StepFrames(*engine, 2);
    const Camera& camera = engine->GetCamera();
    DisplayObject* screen = Layout::GetScreenRoot();
    // The field's walls bound the column: its width on the screen is the same share of its height
    // in every window, and the HUD's corner buttons stand just inside it.
    const float wall_left = camera.WorldToScreen(Layout::RequireObject(screen, "wall_left")->GetPosition().XY()).x;
    const float wall_right = camera.WorldToScreen(Layout::RequireObject(screen, "wall_right")->GetPosition().XY()).x;
    const float column = (wall_right - wall_left) / 1230.0f * 1080.0f; // walls 1230 layout units apart
    const float left = c.width * 0.5f - column * 0.5f;
    for (const char* name : {"button_share", "button_option", "text_floor", "image_score"}) {
      const float x = camera.WorldToScreen(Layout::RequireObject(screen, name)->GetPosition().XY()).x;
      EXPECT_GE(x, left) << name << " at " << c.width << "x" << c.height;
      EXPECT_LE(x, left + column) << name << " at " << c.width << "x" << c.height;
    }
    const float share = camera.WorldToScreen(Layout::RequireObject(screen, "button_share")->GetPosition().XY()).x;
    EXPECT_LT(share - left, column * 0.1f) << "the share button keeps its corner of the column";
    // The backdrop still covers the whole window.
    const Rect stage = Layout::RequireObject(screen, "image_stage")->GetLocalRect();
    EXPECT_GE(stage.w * Layout::RequireObject(screen, "image_stage")->GetLossyScale().x,
              camera.GetViewSize().x - 1e-3f);
  }
  Log::SetConsoleLevel(eLogLevel::TYPE_INFO);
}
