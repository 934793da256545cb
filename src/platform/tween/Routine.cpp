/*
 * Lets a coroutine suspend on a wait and keeps one owner for its frame. When await_ready is false,
 * await_suspend publishes the Wait through the promise. Routines::Step then finds it there and
 * calls Tick once per frame until the wait is over.
 */
#include "platform/tween/Routine.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <exception>
#include <string>

void Routine::promise_type::unhandled_exception()
{
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine threw: ") + e.what());
  } catch (...) {
    Log::Error("routine threw an unknown exception");
  }
}

Routine::Wait::Wait(eRoutineWait type, float seconds, std::function<bool()> until)
    : m_type(type), m_seconds_left(seconds), m_until(std::move(until))
{
}

bool Routine::Wait::await_ready() const
{
  switch (m_type) {
  case eRoutineWait::TYPE_NEXT_FRAME: return false;
  case eRoutineWait::TYPE_SECONDS:
  // Zero or negative seconds do not suspend at all: the routine runs on within the same frame.
  case eRoutineWait::TYPE_SECONDS_REAL: return m_seconds_left <= 0.0f;
  case eRoutineWait::TYPE_UNTIL: return !m_until || m_until();
  }
  return true;
}

void Routine::Wait::await_suspend(coro::coroutine_handle<promise_type> handle)
{
  m_frame = Time::GetFrameCount();
  // The awaited Wait lives as long as the suspension, so this pointer holds until Routines::Resume
  // clears it.
  handle.promise().wait = this;
}

bool Routine::Wait::Tick(float game_dt, float real_dt)
{
  // The frame in which the wait began is already spent.
  if (Time::GetFrameCount() <= m_frame) {
    // A routine started by a tween completion is stepped later in that same frame; NextFrame would
    // otherwise end there.
    return false;
  }
  switch (m_type) {
  case eRoutineWait::TYPE_NEXT_FRAME: return true;
  // With 0.05 seconds and frames of 0.02, this leaves 0.03, 0.01, then -0.01 and ends; the
  // overshoot is dropped.
  case eRoutineWait::TYPE_SECONDS: m_seconds_left -= game_dt; return m_seconds_left <= 0.0f;
  case eRoutineWait::TYPE_SECONDS_REAL: m_seconds_left -= real_dt; return m_seconds_left <= 0.0f;
  case eRoutineWait::TYPE_UNTIL: return !m_until || m_until();
  }
  return true;
}

Routine& Routine::operator=(Routine&& other) noexcept
{
  if (this != &other) {
    if (m_handle) {
      m_handle.destroy();
    }
    m_handle = other.m_handle;
    other.m_handle = {};
  }
  return *this;
}

Routine::~Routine()
{
  if (m_handle) {
    m_handle.destroy();
  }
}

coro::coroutine_handle<Routine::promise_type> Routine::Release()
{
  const auto handle = m_handle;
  // Otherwise the destructor would destroy the frame the caller now owns.
  m_handle = {};
  return handle;
}

Routine::Wait NextFrame()
{
  return Routine::Wait(eRoutineWait::TYPE_NEXT_FRAME, 0.0f, nullptr);
}

Routine::Wait WaitSeconds(float seconds)
{
  return Routine::Wait(eRoutineWait::TYPE_SECONDS, seconds, nullptr);
}

Routine::Wait WaitSecondsReal(float seconds)
{
  return Routine::Wait(eRoutineWait::TYPE_SECONDS_REAL, seconds, nullptr);
}

Routine::Wait WaitUntil(std::function<bool()> predicate)
{
  return Routine::Wait(eRoutineWait::TYPE_UNTIL, 0.0f, std::move(predicate));
}
