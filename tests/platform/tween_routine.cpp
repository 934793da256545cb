// Routines: waits across frames on both clocks, owners, Stop, and failures.

#include "platform/TweenFixture.h"
#include "platform/core/Log.h"
#include "platform/tween/Routines.h"

#include <stdexcept>
#include <vector>

namespace {
/// Sets a flag when the routine's locals are destroyed (it ended or was stopped).
struct Sentinel
{
  bool* destroyed;
  ~Sentinel() { *destroyed = true; }
};

Routine CountFrames(int* count, int limit, bool* destroyed)
{
  Sentinel sentinel{destroyed};
  for (int i = 0; i < limit; ++i) {
    (*count)++;
    co_await NextFrame();
  }
}

Routine Waits(std::vector<const char*>* log, const bool* ready)
{
  co_await WaitSeconds(0.25f);
  log->push_back("game");
  co_await WaitSecondsReal(0.25f);
  log->push_back("real");
  co_await WaitUntil([ready] { return *ready; });
  log->push_back("until");
}

Routine Throws(int* steps)
{
  (*steps)++;
  co_await NextFrame();
  throw std::runtime_error("broken routine");
}
} // namespace

TEST_F(TweenFixture, RoutineRunsAtOnceThenOnceAFrame)
{
  int count = 0;
  bool destroyed = false;
  const RoutineId id = Routines::Start(nullptr, CountFrames(&count, 3, &destroyed));
  EXPECT_EQ(count, 1); // up to its first wait, before Start returns
  Frames(1);
  EXPECT_EQ(count, 2);
  Frames(1);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(Routines::IsRunning(id));
  Frames(1);
  EXPECT_FALSE(Routines::IsRunning(id));
  EXPECT_TRUE(destroyed);
  Routines::Stop(id); // harmless once finished
}

TEST_F(TweenFixture, RoutineWaitsOnTheGameAndRealClocks)
{
  std::vector<const char*> log;
  bool ready = false;
  Routines::Start(nullptr, Waits(&log, &ready));
  Time::SetTimeScale(0.0f);
  Frames(100);
  EXPECT_TRUE(log.empty()); // the game clock stands still
  Time::SetTimeScale(0.5f);
  Frames(31);
  EXPECT_TRUE(log.empty());
  Frames(1); // 32 frames at half speed: 0.25 s of game time
  EXPECT_EQ(log.size(), 1u);
  Time::SetTimeScale(0.0f);
  Frames(16); // 0.25 s of real time, game clock stopped
  EXPECT_EQ(log.size(), 2u);
  Frames(5);
  EXPECT_EQ(log.size(), 2u);
  ready = true;
  Frames(1);
  EXPECT_EQ(log, (std::vector<const char*>{"game", "real", "until"}));
}

TEST_F(TweenFixture, RoutineStopsWithItsOwnerOrOnStop)
{
  const struct
  {
    const char* name;
    int how; // 0: owner destroyed, 1: owner handed out for a new life, 2: Stop, 3: StopAll
  } cases[] = {{"destroyed", 0}, {"new life", 1}, {"stop", 2}, {"stop all", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayObject* owner = MakeObject("owner");
    int count = 0;
    bool destroyed = false;
    const RoutineId id = Routines::Start(owner, CountFrames(&count, 1000, &destroyed));
    Frames(3);
    switch (c.how) {
    case 0: DisplayObject::Destroy(owner); break;
    case 1: owner->StartNewLife(); break;
    case 2: Routines::Stop(id); break;
    case 3: EXPECT_EQ(Routines::StopAll(owner), 1); break;
    }
    Frames(3);
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(Routines::IsRunning(id));
  }
}

TEST_F(TweenFixture, ThrowingRoutineIsLoggedAndOthersGoOn)
{
  Log::SetConsoleLevel(eLogLevel::TYPE_ERROR);
  const int64_t errors = Log::GetCount(eLogLevel::TYPE_ERROR);
  int steps = 0;
  int count = 0;
  bool destroyed = false;
  const RoutineId broken = Routines::Start(nullptr, Throws(&steps));
  const RoutineId other = Routines::Start(nullptr, CountFrames(&count, 5, &destroyed));
  Frames(3);
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(Routines::IsRunning(broken));
  EXPECT_EQ(Log::GetCount(eLogLevel::TYPE_ERROR), errors + 1);
  EXPECT_EQ(count, 4);
  // Its locals point at this test's: stop it while they exist.
  Routines::Stop(other);
  EXPECT_TRUE(destroyed);
  Log::SetConsoleLevel(eLogLevel::TYPE_INFO);
}

TEST_F(TweenFixture, RoutineCanStopItself)
{
  RoutineId self;
  int steps = 0;
  auto body = [](RoutineId* id, int* steps) -> Routine {
    for (;;) {
      (*steps)++;
      if (*steps == 3) {
        Routines::Stop(*id);
      }
      co_await NextFrame();
    }
  };
  self = Routines::Start(nullptr, body(&self, &steps));
  Frames(10);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(Routines::IsRunning(self));
}
