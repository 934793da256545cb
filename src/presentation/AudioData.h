#pragma once
// One rate-limit record of AudioManager: after an accepted play, the named sound must wait
// max_frame frames before it may play again, so a burst of identical events in one frame (many
// shots landing together) is heard once.

#include <string>

class AudioData
{
public:
  /// A free record (frame 0) for the clip `name`.
  AudioData(std::string name, int max_frame);

  /// True when the sound may play now; it then waits max_frame frames. False changes nothing.
  bool IsPlayOk();
  /// One frame has passed: the wait shrinks by one until it is free.
  void FrameSkip();
  const std::string& GetName() const { return audio_name; }

  int max_frame = 0;      ///< frames an accepted play blocks the name
  int frame = 0;          ///< frames still to wait; 0 = free
  std::string audio_name; ///< the clip name this record governs
};
