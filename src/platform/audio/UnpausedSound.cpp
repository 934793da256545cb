#include "platform/audio/UnpausedSound.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace {
// The channel after the device's, made on first use and kept (the device sets its own count once).
int ReserveChannel()
{
  static int channel = -1;
  const int count = Mix_AllocateChannels(-1);
  if (channel < 0 || channel >= count) {
    channel = count;
    Mix_AllocateChannels(count + 1);
  }
  return channel;
}
} // namespace

void UnpausedSound::Play(const AudioClip& clip, float volume, bool loop)
{
  Stop();
  AudioDevice* device = AudioDevice::Get();
  if (!clip || device == nullptr || clip.GetKind() != eAudioClipKind::TYPE_SAMPLE) {
    return;
  }
  m_clip = clip;
  m_loop = loop;
  m_playing = true;
  m_started = Time::GetUnscaledTime();
  m_silent = device->IsHeadless();
  if (m_silent) {
    return;
  }
  const int channel = ReserveChannel();
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  if (Mix_PlayChannel(channel, clip.GetChunk(), loop ? -1 : 0) != channel) {
    Log::Warning("音を鳴らせません: " + clip.GetName() + " (" + Mix_GetError() + ")");
    m_playing = false;
  }
}

void UnpausedSound::Stop()
{
  if (!m_playing) {
    return;
  }
  m_playing = false;
  if (!m_silent) {
    Mix_HaltChannel(ReserveChannel());
  }
}

bool UnpausedSound::IsPlaying() const
{
  if (!m_playing) {
    return false;
  }
  if (m_silent) {
    return m_loop || Time::GetUnscaledTime() - m_started < m_clip.GetLength();
  }
  return Mix_Playing(ReserveChannel()) != 0;
}
