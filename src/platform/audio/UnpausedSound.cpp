/*
 * Plays a sample on one extra mixer channel and keeps its own record of whether it runs. Play
 * stops the previous sound, then starts either the mixer or, when headless, just the unscaled
 * clock that IsPlaying measures against.
 */
#include "platform/audio/UnpausedSound.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixerBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
// The channel after the device's, made on first use and kept (the device sets its own count once).
int ReserveChannel()
{
  static int channel = -1;
  const int count = MixerBackend::GetChannelCount();
  // With 16 channels this picks index 16 and grows the mixer to 17; later calls return 16 again.
  // Should the count fall back to 16, the index is out of range and the channel is made anew.
  if (channel < 0 || channel >= count) {
    channel = count;
    MixerBackend::SetChannelCount(count + 1);
  }
  return channel;
}
} // namespace

void UnpausedSound::Play(const AudioClip& clip, float volume, bool loop)
{
  // Comes first because Stop needs the m_silent of the old sound; it also means a refused clip
  // leaves nothing playing.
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
  MixerBackend::SetChannelVolume(channel, volume);
  if (!MixerBackend::PlayChannel(channel, clip.GetSample(), loop)) {
    Log::Warning("音を鳴らせません: " + clip.GetName() + " (" + MixerBackend::GetError() + ")");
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
    MixerBackend::HaltChannel(ReserveChannel());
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
  return MixerBackend::IsChannelPlaying(ReserveChannel());
}
