#include "platform/engine/FrameLoop.h"

#include <chrono>
#include <emscripten.h>
#include <utility>

namespace {
struct Loop
{
  std::function<bool()> frame;
  std::function<void()> done;
  std::function<bool()> unpaced;
  bool unpaced_timing = false; // the browser calls in at once rather than at the display's frames
  double worst_frame_ms = 0.0; // the longest frame so far, for the page's figures
};

// Frames run back to back within one call from the page for at most this long, so that an
// unpaced run (a headless check, a replay skipping ahead) still lets the page breathe.
constexpr double UNPACED_SLICE_MS = 12.0;

void Finish(Loop* loop)
{
  emscripten_cancel_main_loop();
  std::function<void()> done = std::move(loop->done);
  delete loop;
  done();
}

void Step(void* arg)
{
  Loop* loop = static_cast<Loop*>(arg);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto frame_start = std::chrono::steady_clock::now();
    if (!loop->frame()) {
      Finish(loop);
      return;
    }
    const double frame_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frame_start).count();
    if (frame_ms > loop->worst_frame_ms) {
      loop->worst_frame_ms = frame_ms;
      // The page reads it for its figures (Module.soranoWorstFrameMs).
      EM_ASM({ Module["soranoWorstFrameMs"] = $0; }, frame_ms);
    }
    const bool unpaced = loop->unpaced();
    if (unpaced != loop->unpaced_timing) {
      // Between display frames when paced; as soon as the page is free when not.
      emscripten_set_main_loop_timing(unpaced ? EM_TIMING_SETIMMEDIATE : EM_TIMING_RAF, 1);
      loop->unpaced_timing = unpaced;
    }
    const double spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!unpaced || spent >= UNPACED_SLICE_MS) {
      return;
    }
  }
}
} // namespace

bool FrameLoop::Run(std::function<bool()> frame, std::function<void()> done, std::function<bool()> unpaced)
{
  Loop* loop = new Loop{std::move(frame), std::move(done), std::move(unpaced)};
  // The page calls Step from its animation frames; this returns to the page at once (no
  // simulated endless loop: the caller's stack unwinds normally).
  emscripten_set_main_loop_arg(Step, loop, 0, 0);
  return false;
}

bool FrameLoop::IsPacedByDisplay()
{
  return true;
}

void FrameLoop::Exit(int code)
{
  // The page's own handler (sorano.js) shows the end or reports it to a test.
  EM_ASM(
      {
        if (Module["onGameExit"])
          Module["onGameExit"]($0);
      },
      code);
}
