#pragma once
// The two clocks of a frame. The game clock follows the time scale (1 in play, 0.3 in the
// game-over slow motion, 0 while a video is on screen); the real clock ignores it.
// The engine advances both once per frame before any component runs.

#include <cstdint>

class Time
{
public:
  /// Seconds of game time in this frame (real delta × time scale).
  static float GetDeltaTime() { return s_delta_time; }
  /// Seconds of real time in this frame.
  static float GetUnscaledDeltaTime() { return s_unscaled_delta_time; }
  /// Game time since start, in seconds.
  static double GetTime() { return s_time; }
  /// Real time since start, in seconds.
  static double GetUnscaledTime() { return s_unscaled_time; }
  static float GetTimeScale() { return s_time_scale; }
  /// Takes effect from the next frame's delta on.
  static void SetTimeScale(float scale) { s_time_scale = scale < 0.0f ? 0.0f : scale; }
  /// While paused (the window lost the focus) the game clock stands still whatever the time
  /// scale; the real clock runs on. Takes effect from the next frame's delta on.
  static void SetPaused(bool paused) { s_paused = paused; }
  static bool IsPaused() { return s_paused; }
  /// Frames started since start (the first frame is 1).
  static int64_t GetFrameCount() { return s_frame_count; }

  /// Starts a frame that lasted `real_seconds`. Called by the engine only.
  static void BeginFrame(float real_seconds);
  /// Back to the state at start (tests).
  static void Reset();

private:
  inline static float s_delta_time = 0.0f;
  inline static float s_unscaled_delta_time = 0.0f;
  inline static double s_time = 0.0;
  inline static double s_unscaled_time = 0.0;
  inline static float s_time_scale = 1.0f;
  inline static bool s_paused = false;
  inline static int64_t s_frame_count = 0;
};
