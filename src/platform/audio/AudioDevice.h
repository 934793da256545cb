#pragma once
// The game's sound output on the platform's mixer (MixerBackend): opens it, makes a fixed set
// of sound sources and one music source up front, loads clips, and pauses everything at once
// (while a video plays).
//
// Headless (asked for, or when no sound card opens) the same calls run silently: sounds are
// decoded for their length but never mixed, and each source keeps its state on the real clock,
// so tests see exactly what the game played. One device at a time.

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioHistory.h"
#include "platform/audio/AudioLimiter.h"
#include "platform/audio/AudioSource.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct AudioDeviceOptions
{
  bool headless = false;
  int source_count = 64; ///< sound sources besides the music source
  /// When set, the mixer plays into this WAV file instead of a sound card: the mixer's disk driver
  /// takes the mixed output at the pace of a real device (one buffer per buffer length of the
  /// wall clock), and the file is complete once the device is destroyed.
  std::string record_path;
};

/// One sound that started, for tests and the debug log.
struct AudioPlayRecord
{
  int source = 0; ///< AudioSource::GetIndex
  std::string clip_name;
  float volume = 0.0f; ///< effective: source volume × one-shot scale
  float pitch = 1.0f;  ///< AudioClip::GetPitch of what played
  bool one_shot = false;
  bool loop = false;
  double clock = 0.0; ///< AudioDevice::GetClock when it started
};

class AudioDevice
{
public:
  /// The most recent plays kept in the history.
  static constexpr size_t HISTORY_SIZE = 1024;

  /// Opens the mixer (the sound card unless headless) and makes the sources.
  explicit AudioDevice(const AudioDeviceOptions& options);
  /// Stops every sound and closes the mixer. Clips may outlive the device (they only free memory).
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// The open device, or null.
  static AudioDevice* Get() { return s_instance; }

  /// True when nothing is heard: asked for, or no sound card could be opened.
  bool IsHeadless() const { return m_headless; }

  /// Pauses (true) or resumes every source; sounds keep their place.
  void SetPaused(bool paused);
  /// The same pause for the window's lost focus; sound plays only when neither holds it.
  void SetFocusPaused(bool paused);
  bool IsPaused() const { return m_paused; }

  /// One clip by path without extension, under the asset folder ("Audio/SE/se_ok") or absolute;
  /// the first of .ogg, .wav, .mp3, .flac that exists. None, with a warning, when missing or
  /// unreadable.
  AudioClip LoadClip(const std::string& path, eAudioClipKind kind = eAudioClipKind::TYPE_SAMPLE);
  /// A copy of sample clip `clip` that plays `ratio` times as fast (higher and shorter), with
  /// the same name; made now, so playing it later costs nothing more. Headless it only knows its
  /// length. None for none, a stream, or when the mixer cannot make it.
  AudioClip MakePitched(const AudioClip& clip, float ratio);
  /// Every sound file directly in a folder (asset-relative like "Audio/SE", or absolute), in file
  /// name order, named by file name without extension. A file that does not decode is skipped
  /// with a warning; a missing folder gives none.
  std::vector<AudioClip> LoadClipsInFolder(const std::string& folder,
                                           eAudioClipKind kind = eAudioClipKind::TYPE_SAMPLE);

  int GetSourceCount() const { return static_cast<int>(m_sources.size()); }
  /// Sound source 0 … GetSourceCount() - 1; owned by the device.
  AudioSource& GetSource(int index);
  /// The source that plays music (streams or samples); owned by the device.
  AudioSource& GetMusicSource() { return *m_music_source; }
  void StopAll();

  /// Seconds of the real clock (Time) during which the device was not paused.
  double GetClock() const;

  /// The last HISTORY_SIZE sounds started, oldest first.
  const AudioHistory<AudioPlayRecord>& GetHistory() const { return m_history; }
  void ClearHistory() { m_history.clear(); }

private:
  friend class AudioSource;
  bool OpenMixer(const char* driver);
  void FinishRecording();
  AudioClip Decode(const std::string& file, eAudioClipKind kind);
  void Record(const AudioSource& source, const AudioClip& clip, float volume, bool one_shot, bool loop);

  inline static AudioDevice* s_instance = nullptr;
  bool m_headless = false;
  std::string m_record_path; ///< the WAV being recorded, or empty
  std::string m_record_raw;  ///< the raw samples the disk driver writes meanwhile
  bool m_mixer_open = false;
  bool m_floating = false;
  void ApplyPause();
  // Holds every mix under full scale; the mixer's thread runs it.
  std::unique_ptr<AudioLimiter> m_limiter;

  bool m_paused = false; // either reason below
  bool m_pause_requested = false;
  bool m_focus_paused = false;
  double m_paused_total = 0.0;
  double m_pause_began = 0.0;
  int m_frequency = 0;
  int m_output_channels = 0;
  int m_bytes_per_sample = 0;
  std::vector<std::unique_ptr<AudioSource>> m_sources;
  std::unique_ptr<AudioSource> m_music_source;
  AudioHistory<AudioPlayRecord> m_history{HISTORY_SIZE};
};
