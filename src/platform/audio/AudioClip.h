#pragma once
// A decoded sound: a handle shared by everything that plays it. Copies are cheap and share the
// same sound; the sound is freed with its last copy. A default-made clip is none.
//
// Short sounds (effects, voices) are samples, decoded whole into memory when loaded. Music is a
// stream, decoded while it plays; only the music source plays streams. Both know their length
// from the moment they are loaded.

#include <memory>
#include <string>

struct MixerSample;
struct MixerStream;

enum class eAudioClipKind
{
  TYPE_SAMPLE = 0, ///< decoded into memory; any source plays it
  TYPE_STREAM = 1, ///< decoded while playing; the music source plays it
};

class AudioClip
{
public:
  AudioClip() = default;

  /// A clip that owns `sample` or `stream` (either may be null), freed with the last copy.
  /// AudioDevice makes clips; `length` is in seconds.
  static AudioClip Make(std::string name, std::string path, float length, MixerSample* sample, MixerStream* stream,
                        float pitch = 1.0f);

  bool IsNone() const { return m_data == nullptr; }
  explicit operator bool() const { return m_data != nullptr; }
  bool operator==(const AudioClip& other) const { return m_data == other.m_data; }

  /// The file name without folder and extension ("se_ok"); empty for none.
  const std::string& GetName() const;
  /// The file it was loaded from; empty for none.
  const std::string& GetPath() const;
  /// Seconds of sound; 0 for none.
  float GetLength() const;
  eAudioClipKind GetKind() const;
  /// How much faster than its file the clip plays (1: as written; a pitched copy made by
  /// AudioDevice::MakePitched plays higher and shorter above 1).
  float GetPitch() const;

  /// The mixer's data, for the audio engine only (null when not of that kind, or for none).
  MixerSample* GetSample() const;
  MixerStream* GetStream() const;

private:
  struct Data;
  std::shared_ptr<const Data> m_data;
};
