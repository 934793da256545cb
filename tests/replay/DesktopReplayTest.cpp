// Keys, the stick and the window's focus are recorded like the pointer: a session played with
// them, an Escape that calls an aim off and a pause while away included, replays exactly.

#include "ReplaySession.h"

using namespace test_util;

TEST(ReplayDesktop, KeysStickAndFocusReplayExactly)
{
  const uint64_t seed = 77;
  Random::Seed(seed);
  Paths::SetDataDir(MakeTempDir("replay_desktop"));
  {
    // A profile that has seen the first-run tutorial, so the first Space starts the run.
    Paths::SetAssetDir(AssetDir());
    SaveManager store;
    ASSERT_TRUE(store.Open(Paths::Data("sorano.db"), Paths::Asset("sorano.db")));
    store.SetData(SaveManager::eMainField::TUTORIAL, 1);
  }
  std::unique_ptr<ReplayRecorder> recorder;
  std::unique_ptr<Engine> engine = StartGame([&](Engine& e) {
    recorder = std::make_unique<ReplayRecorder>(e, seed, "", "");
    recorder->Attach();
  });
  ASSERT_NE(engine, nullptr);
  recorder->Start();
  Input& input = engine->GetInput();
  const auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      engine->StepFrame(FRAME);
      recorder->AfterFrame();
    }
  };
  const auto key = [&](eKey k) {
    input.PushKey(k);
    step(2);
  };
  step(10);
  key(eKey::TYPE_SPACE); // the run starts
  step(30);
  const float aims[] = {1.0f, -0.6f, 0.3f, -1.0f, 0.8f, -0.2f};
  for (int turn = 0; turn < 12; ++turn) {
    input.SetAimAxis(aims[turn % 6]);
    step(10 + 7 * (turn % 4));
    input.SetAimAxis(0.0f);
    if (turn == 4) {
      key(eKey::TYPE_ESCAPE); // called off, the ball stays in hand
      input.SetAimAxis(0.5f);
      step(8);
      input.SetAimAxis(0.0f);
    }
    if (turn == 7) {
      input.PushWindowFocus(false);
      step(40);
      input.PushWindowFocus(true);
      step(5);
      key(eKey::TYPE_ENTER); // resumes, drops nothing
      input.SetAimAxis(-0.4f);
      step(6);
      input.SetAimAxis(0.0f);
    }
    key(turn % 2 == 0 ? eKey::TYPE_SPACE : eKey::TYPE_ENTER);
    step(30);
  }
  step(60);
  recorder->Finish();
  ReplayFile file = recorder->MakeFile();
  recorder.reset();
  const std::string end_state = FieldSnapshot();
  const double game_time = Time::GetTime();
  EXPECT_GE(BallManager::Instance->ball_list.size(), 6u) << "the keys dropped balls";
  engine.reset();

  const PlayedSession played = PlayBack("replay_desktop_play", file);
  EXPECT_EQ(played.differences, "");
  EXPECT_EQ(played.end_state, end_state);
  EXPECT_DOUBLE_EQ(played.game_time, game_time);
}
