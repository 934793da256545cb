#pragma once
// A sound that plays through the audio device's global pause: the soundtrack of a full-screen
// video, heard while every sound of the game stands still. It plays a sample clip on a mixer
// channel of its own, after the device's channels, so pausing and resuming the device never
// touch it. Without a sound card it keeps its state on the real clock, like the device does.
//
// Main thread; needs an open AudioDevice. One plays at a time (they share the channel).

#include "platform/audio/AudioClip.h"

class UnpausedSound
{
public:
  UnpausedSound() = default;
  ~UnpausedSound() { Stop(); }
  UnpausedSound(const UnpausedSound&) = delete;
  UnpausedSound& operator=(const UnpausedSound&) = delete;

  /// Plays `clip` (a sample) from its start at `volume` (0 … 1), looping when asked.
  void Play(const AudioClip& clip, float volume, bool loop);
  void Stop();
  /// True from Play until the clip ran its length (never, for a loop) or Stop.
  bool IsPlaying() const;
  const AudioClip& GetClip() const { return m_clip; }

private:
  AudioClip m_clip;
  bool m_playing = false;
  bool m_loop = false;
  bool m_silent = true;
  double m_started = 0.0; // real clock
};
