#pragma once
// One sound source: plays one sound at a time, a clip of its own (looping or not) or a one-shot.
// Sources belong to the AudioDevice, which makes a fixed number of them when it opens; they live
// as long as the device. The music source is the one source that can play streams.
//
// Everything observable is kept the same with or without a sound card: what the source played,
// at what volume, and whether it still plays (a clip stops after its length on the real clock,
// and stands still while the device is paused).

#include "platform/audio/AudioClip.h"

class AudioDevice;

class AudioSource
{
public:
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  /// Position among the device's sources; the music source comes after the sound sources.
  int GetIndex() const { return m_index; }
  bool IsMusic() const { return m_music; }

  /// The source's own clip, played by Play. Changing it does not stop what plays.
  void SetClip(const AudioClip& clip) { m_clip = clip; }
  const AudioClip& GetClip() const { return m_clip; }
  /// 0 (silent) to 1 (full); also changes a sound that is playing.
  void SetVolume(float volume);
  float GetVolume() const { return m_volume; }
  /// Whether Play repeats the clip until Stop; takes effect at the next Play.
  void SetLoop(bool loop) { m_loop = loop; }
  bool GetLoop() const { return m_loop; }

  /// Plays the source's clip from its start, replacing whatever this source played. Nothing
  /// happens without a clip. While the device is paused the sound starts paused.
  void Play();
  void Stop();
  /// Plays `clip` once at volume × `volume_scale`, replacing whatever this source played; the
  /// source's own clip and loop setting stay as they were.
  void PlayOneShot(const AudioClip& clip, float volume_scale = 1.0f);

  /// True from a play until the sound has run its length (never, for a loop) or was stopped.
  bool IsPlaying() const;
  /// Seconds into the sound that plays; 0 when nothing plays.
  float GetTime() const;

  /// The sound the last play started and its effective volume (kept after it ends).
  const AudioClip& GetLastPlayedClip() const { return m_playing_clip; }
  float GetLastPlayedVolume() const;
  /// Sounds started on this source so far.
  int GetPlayCount() const { return m_play_count; }

private:
  friend class AudioDevice;
  AudioSource(AudioDevice& device, int index, int channel, bool music);

  void Start(const AudioClip& clip, float volume_scale, bool loop, bool one_shot);
  void Halt();
  void ApplyVolume() const;
  bool IsStreamPlaying() const;

  AudioDevice& m_device;
  int m_index = 0;
  int m_channel = 0; // the mixer channel this source owns
  bool m_music = false;

  AudioClip m_clip;
  float m_volume = 1.0f;
  bool m_loop = false;

  // The sound started last.
  AudioClip m_playing_clip;
  float m_playing_scale = 1.0f;
  bool m_playing_loop = false;
  bool m_playing = false;
  double m_start_clock = 0.0; // the device's audio clock when it started
  int m_play_count = 0;
};
