/*
 * Plays one sound at a time and tells whether it still sounds and how far along it is. Play and
 * PlayOneShot both go through Start, which halts the old sound, stores the new clip, scale, loop
 * flag and start clock, and then starts the mixer. Volume changes, halting and the queries work
 * from those stored values, and the stored clip's kind picks the music stream or this source's
 * channel. In a headless run the mixer is left alone and the device clock decides when a sound
 * ends.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixerBackend.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cassert>
#include <cmath>

AudioSource::AudioSource(AudioDevice& device, int index, int channel, bool music)
    : m_device(device), m_index(index), m_channel(channel), m_music(music)
{
}

void AudioSource::SetVolume(float volume)
{
  m_volume = std::clamp(volume, 0.0f, 1.0f);
  if (m_playing) {
    ApplyVolume();
  }
}

float AudioSource::GetLastPlayedVolume() const
{
  return m_volume * m_playing_scale;
}

void AudioSource::ApplyVolume() const
{
  if (m_device.IsHeadless()) {
    return;
  }
  const float level = m_volume * m_playing_scale;
  if (m_playing_clip.GetKind() == eAudioClipKind::TYPE_STREAM) {
    MixerBackend::SetMusicVolume(level);
  } else {
    MixerBackend::SetChannelVolume(m_channel, level);
  }
}

void AudioSource::Play()
{
  if (m_clip) {
    Start(m_clip, 1.0f, m_loop, false);
  }
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volume_scale)
{
  if (clip) {
    Start(clip, std::max(volume_scale, 0.0f), false, true);
  }
}

void AudioSource::Start(const AudioClip& clip, float volume_scale, bool loop, bool one_shot)
{
  const bool stream = clip.GetKind() == eAudioClipKind::TYPE_STREAM;
  assert((!stream || m_music) && "streams (music) play on the music source only");
  if (stream && !m_music) {
    Log::Warning("音楽のクリップは音楽用のソースでしか鳴らせません: " + clip.GetName());
    return;
  }
  // Halt looks at the kind of the old clip, so it must run before m_playing_clip is replaced.
  Halt();
  m_playing_clip = clip;
  m_playing_scale = volume_scale;
  m_playing_loop = loop;
  m_playing = true;
  m_start_clock = m_device.GetClock();
  m_play_count++;
  // Recorded before the headless return, so the history is the same without a mixer; a play the
  // mixer then refuses stays recorded and counted.
  m_device.Record(*this, clip, m_volume * volume_scale, one_shot, loop);
  if (m_device.IsHeadless()) {
    return;
  }
  ApplyVolume();
  bool started = false;
  if (stream) {
    started = MixerBackend::PlayMusic(clip.GetStream(), loop);
    // A pause made earlier does not hold a sound started after it, so the new one is paused here.
    if (started && m_device.IsPaused()) {
      MixerBackend::PauseMusic();
    }
  } else {
    started = MixerBackend::PlayChannel(m_channel, clip.GetSample(), loop);
    if (started && m_device.IsPaused()) {
      MixerBackend::PauseChannel(m_channel);
    }
  }
  if (!started) {
    Log::Warning("音を鳴らせません: " + clip.GetName() + " (" + MixerBackend::GetError() + ")");
    m_playing = false;
  }
}

void AudioSource::Stop()
{
  Halt();
  m_playing = false;
}

// Leaves m_playing as it was: Stop clears it, Start sets it again.
void AudioSource::Halt()
{
  if (!m_playing || m_device.IsHeadless()) {
    return;
  }
  if (m_playing_clip.GetKind() == eAudioClipKind::TYPE_STREAM) {
    MixerBackend::HaltMusic();
  } else {
    MixerBackend::HaltChannel(m_channel);
  }
}

bool AudioSource::IsPlaying() const
{
  // The flag stays true after a sound ends by itself, so true here still needs the clock or the
  // mixer to confirm it.
  if (!m_playing) {
    return false;
  }
  if (m_device.IsHeadless()) {
    // A 2 s clip started at clock 10 still plays at 11.5 (1.5 < 2) and has ended at 12.
    return m_playing_loop || m_device.GetClock() - m_start_clock < m_playing_clip.GetLength();
  }
  // The mixer counts a paused sound as playing, as the silent path does.
  if (m_playing_clip.GetKind() == eAudioClipKind::TYPE_STREAM) {
    return MixerBackend::IsMusicPlaying();
  }
  return MixerBackend::IsChannelPlaying(m_channel);
}

float AudioSource::GetTime() const
{
  if (!IsPlaying()) {
    return 0.0f;
  }
  const double elapsed = m_device.GetClock() - m_start_clock;
  const double length = m_playing_clip.GetLength();
  // Without a usable length there is nothing to wrap or cap by; fmod by zero would give NaN.
  if (length <= 0.0) {
    return static_cast<float>(elapsed);
  }
  // At 5 s into a 2 s clip a loop gives 1 s; a single play is capped at 2 s.
  return static_cast<float>(m_playing_loop ? std::fmod(elapsed, length) : std::min(elapsed, length));
}
