#pragma once
// A routine: a function that waits across frames, written as a C++20 coroutine returning Routine.
//
//   Routine CountUp(ScriptWindowResult* window)
//   {
//     for (int i = 0; i < 100; ++i) {
//       window->AddCount(1);
//       co_await NextFrame();
//     }
//     co_await WaitSeconds(0.5f);
//   }
//   Routines::Start(GetObject(), CountUp(this));
//
// Nothing runs until Routines::Start hands the routine to the scene; it then runs at once up to
// its first wait and is resumed on the main thread in the timers phase of later frames, in the
// order routines were started (Routines.h states the rule). Waits:
// NextFrame (the next frame), WaitSeconds (game clock: stops at time scale 0), WaitSecondsReal
// (real clock), WaitUntil (checked now and then once per frame). A wait never ends in the frame it
// began. The coroutine's parameters are copied into it, but what pointers and references point
// at must outlive it (or the routine must be stopped first). Starting one allocates its frame.
// An exception that leaves the routine is logged as an error and ends it.

#include <cstdint>
#include <functional>

// C++20's coroutine library as `coro`: the browser build's libc++ (14) has it under its earlier,
// experimental name.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif

enum class eRoutineWait
{
  TYPE_NEXT_FRAME = 0,
  TYPE_SECONDS = 1,      ///< game clock
  TYPE_SECONDS_REAL = 2, ///< real clock
  TYPE_UNTIL = 3,        ///< until a predicate holds
};

class Routine
{
public:
  class Wait;

  struct promise_type
  {
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    Wait* wait = nullptr; ///< what the routine is suspended on; null before its first run
  };

  /// What a routine can co_await. Made by NextFrame, WaitSeconds, WaitSecondsReal and WaitUntil.
  class Wait
  {
  public:
    Wait(eRoutineWait type, float seconds, std::function<bool()> until);

    bool await_ready() const;
    void await_suspend(coro::coroutine_handle<promise_type> handle);
    void await_resume() const {}

    /// Once per frame from Routines: counts the frame's time down, true when the wait is over.
    /// A predicate that throws propagates to the caller.
    bool Tick(float game_dt, float real_dt);

  private:
    eRoutineWait m_type;
    float m_seconds_left;
    std::function<bool()> m_until;
    int64_t m_frame = 0; ///< frame in which the wait began
  };

  Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  /// Destroys the coroutine if it was never handed to Routines::Start.
  ~Routine();

  /// Gives up the coroutine to the caller (Routines), leaving this empty.
  coro::coroutine_handle<promise_type> Release();

private:
  explicit Routine(coro::coroutine_handle<promise_type> handle) : m_handle(handle) {}

  coro::coroutine_handle<promise_type> m_handle;
};

/// Resumes the routine in the next frame.
Routine::Wait NextFrame();
/// Resumes once `seconds` of game time have passed (time scale 0 holds it).
Routine::Wait WaitSeconds(float seconds);
/// Resumes once `seconds` of real time have passed.
Routine::Wait WaitSecondsReal(float seconds);
/// Resumes at once if `predicate` holds, else in the first frame in which it does.
Routine::Wait WaitUntil(std::function<bool()> predicate);
