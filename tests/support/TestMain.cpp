#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
  // Every test runs headless: no window, no audio device.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
