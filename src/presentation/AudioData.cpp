/*
 * Counts down the frames a sound must wait: an accepted play refills the counter and FrameSkip
 * drains it.
 */
#include "presentation/AudioData.h"

#include <utility>

AudioData::AudioData(std::string name, int max_frame_) : max_frame(max_frame_), frame(0), audio_name(std::move(name))
{
}

bool AudioData::IsPlayOk()
{
  if (frame > 0) {
    return false;
  }
  frame = max_frame;
  return true;
}

void AudioData::FrameSkip()
{
  if (frame > 0) {
    frame--;
  }
}
