// Routines: waits across frames on both clocks, owners, Stop, and failures.

#include "platform/TweenFixture.h"
#include "platform/core/Log.h"
#include "platform/tween/Routines.h"

#include <functional>
#include <stdexcept>
#include <string>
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

namespace {
Routine LogEachFrame(std::vector<char>* log, char name, int frames)
{
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame();
    log->push_back(name);
  }
}

Routine EndAfterFrames(int frames)
{
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame();
  }
}

// A counter that pays `points` one a frame, and the sequence that started it and waits for its
// end, as the result window's sequence waits for its EXP count.
Routine PayPoints(int* points, bool* running)
{
  while (*points > 0) {
    co_await NextFrame();
    (*points)--;
  }
  *running = false;
}

Routine WaitForCount(int* points, bool* running, int64_t* seen_frame)
{
  *running = true;
  Routines::Start(nullptr, PayPoints(points, running));
  co_await WaitUntil([running] { return !*running; });
  *seen_frame = Time::GetFrameCount();
}
} // namespace

// How the slots were left before the routines under test start: free slots are taken from the
// last freed, so without a rule of its own the scheduler's order would follow them.
struct SlotHistory
{
  const char* name;
  int short_lived; // routines started and ended before
  int long_lived;  // of those, how many are still running (started first, live on)
};

constexpr SlotHistory SLOT_HISTORIES[] = {
    {"fresh", 0, 0}, {"two slots freed", 2, 0}, {"five freed", 5, 0}, {"one of three lives on", 3, 1}};

// Runs `body` once after each slot history: its routines started, `frames` stepped until the
// short-lived ones ended (each a frame after the one before), the long-lived ones stopped after.
void ForEachSlotHistory(const std::function<void(int)>& frames, const std::function<void()>& body)
{
  for (const SlotHistory& h : SLOT_HISTORIES) {
    SCOPED_TRACE(h.name);
    std::vector<RoutineId> long_lived;
    for (int i = 0; i < h.short_lived; ++i) {
      const bool lives_on = i < h.long_lived;
      const RoutineId id = Routines::Start(nullptr, EndAfterFrames(lives_on ? 1000 : 1 + i));
      if (lives_on) {
        long_lived.push_back(id);
      }
    }
    frames(h.short_lived + 1);
    body();
    for (RoutineId id : long_lived) {
      Routines::Stop(id);
    }
  }
}

TEST_F(TweenFixture, RoutinesResumeInTheOrderTheyWereStarted)
{
  ForEachSlotHistory([this](int n) { Frames(n); },
                     [&] {
                       std::vector<char> log;
                       for (char name : {'a', 'b', 'c', 'd'}) {
                         Routines::Start(nullptr, LogEachFrame(&log, name, 2));
                       }
                       Frames(2);
                       EXPECT_EQ(std::string(log.begin(), log.end()), "abcdabcd");
                     });
}

TEST_F(TweenFixture, RoutineWaitingForOneItStartedSeesItsEndInTheNextFrame)
{
  ForEachSlotHistory([this](int n) { Frames(n); },
                     [&] {
                       int points = 3;
                       bool running = false;
                       int64_t seen = -1;
                       const int64_t start = Time::GetFrameCount();
                       Routines::Start(nullptr, WaitForCount(&points, &running, &seen));
                       Frames(5);
                       // Paid in the three frames after the start; the waiting routine runs before the counter it
                       // started, so it sees the end one frame later.
                       EXPECT_EQ(points, 0);
                       EXPECT_EQ(seen, start + 4);
                     });
}

TEST_F(TweenFixture, RoutineStartedDuringTheStepFirstResumesInTheNextFrame)
{
  // The starter ends as it starts its child, so the child may take the starter's own slot, one
  // before or one after the routines that are still to run in this step.
  ForEachSlotHistory([this](int n) { Frames(n); },
                     [&] {
                       std::vector<char> log;
                       auto starter = [](std::vector<char>* log) -> Routine {
                         co_await NextFrame();
                         log->push_back('s');
                         Routines::Start(nullptr, LogEachFrame(log, 'c', 1));
                       };
                       Routines::Start(nullptr, starter(&log));
                       Routines::Start(nullptr, LogEachFrame(&log, 'x', 2));
                       Frames(1);
                       EXPECT_EQ(std::string(log.begin(), log.end()), "sx");
                       Frames(1);
                       EXPECT_EQ(std::string(log.begin(), log.end()), "sxxc");
                     });
}
