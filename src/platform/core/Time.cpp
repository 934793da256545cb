/*
 * Sums each frame's length into a game clock and a real clock.
 */
#include "platform/core/Time.h"

void Time::BeginFrame(float real_seconds)
{
  s_unscaled_delta_time = real_seconds;
  s_delta_time = s_paused ? 0.0f : real_seconds * s_time_scale;
  // Adds the delta set just above, scaled or zero.
  s_time += s_delta_time;
  s_unscaled_time += real_seconds;
  s_frame_count++;
}

void Time::Reset()
{
  s_delta_time = 0.0f;
  s_unscaled_delta_time = 0.0f;
  s_time = 0.0;
  s_unscaled_time = 0.0;
  s_time_scale = 1.0f;
  s_paused = false;
  s_frame_count = 0;
}
