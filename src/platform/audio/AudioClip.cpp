/*
 * Keeps a sound's name, path, length, pitch and mixer data in one block that Make fills once and
 * that copies of the clip then share. The getters read through that block, and a clip without one
 * answers with neutral values instead of failing. When the last copy lets go, the block's
 * destructor hands the sample or stream back to the mixer.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/MixerBackend.h"

struct AudioClip::Data
{
  std::string name;
  std::string path;
  float length = 0.0f;
  float pitch = 1.0f;
  MixerSample* sample = nullptr;
  MixerStream* stream = nullptr;

  Data() = default;
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;
  ~Data()
  {
    // Safe after the mixer closed too: then only the memory is freed.
    if (sample != nullptr) {
      MixerBackend::FreeSample(sample);
    }
    if (stream != nullptr) {
      MixerBackend::FreeStream(stream);
    }
  }
};

namespace {
// GetName and GetPath return references, so a none clip needs a string that outlives the call.
const std::string& Empty()
{
  static const std::string empty;
  return empty;
}
} // namespace

AudioClip AudioClip::Make(std::string name, std::string path, float length, MixerSample* sample, MixerStream* stream,
                          float pitch)
{
  // Filled while still mutable; the move into m_data below makes it const for every holder.
  auto data = std::make_shared<Data>();
  data->name = std::move(name);
  data->path = std::move(path);
  data->length = length;
  data->pitch = pitch;
  data->sample = sample;
  data->stream = stream;
  AudioClip clip;
  clip.m_data = std::move(data);
  return clip;
}

const std::string& AudioClip::GetName() const
{
  return m_data ? m_data->name : Empty();
}

const std::string& AudioClip::GetPath() const
{
  return m_data ? m_data->path : Empty();
}

float AudioClip::GetLength() const
{
  return m_data ? m_data->length : 0.0f;
}

eAudioClipKind AudioClip::GetKind() const
{
  // Derived from the stream pointer alone, so a none clip and a clip with neither pointer set both
  // count as samples.
  return m_data && m_data->stream != nullptr ? eAudioClipKind::TYPE_STREAM : eAudioClipKind::TYPE_SAMPLE;
}

float AudioClip::GetPitch() const
{
  return m_data ? m_data->pitch : 1.0f;
}

MixerSample* AudioClip::GetSample() const
{
  return m_data ? m_data->sample : nullptr;
}

MixerStream* AudioClip::GetStream() const
{
  return m_data ? m_data->stream : nullptr;
}
