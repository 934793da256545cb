#include "platform/engine/FrameLoop.h"

#include <utility>

bool FrameLoop::Run(std::function<bool()> frame, std::function<void()> done, std::function<bool()> unpaced)
{
  (void)unpaced; // the frames pace themselves on the desktop
  while (frame()) {
  }
  std::function<void()> last = std::move(done);
  last();
  return true;
}

bool FrameLoop::IsPacedByDisplay()
{
  return false;
}

void FrameLoop::Exit(int code)
{
  (void)code; // main returns it
}
