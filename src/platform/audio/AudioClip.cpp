#include "platform/audio/AudioClip.h"

#include <SDL_mixer.h>

struct AudioClip::Data
{
  std::string name;
  std::string path;
  float length = 0.0f;
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;

  Data() = default;
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;
  ~Data()
  {
    // Safe after the mixer closed too: SDL_mixer then only frees the memory.
    if (chunk != nullptr) {
      Mix_FreeChunk(chunk);
    }
    if (music != nullptr) {
      Mix_FreeMusic(music);
    }
  }
};

namespace {
const std::string& Empty()
{
  static const std::string empty;
  return empty;
}
} // namespace

AudioClip AudioClip::Make(std::string name, std::string path, float length, Mix_Chunk* chunk, _Mix_Music* music)
{
  auto data = std::make_shared<Data>();
  data->name = std::move(name);
  data->path = std::move(path);
  data->length = length;
  data->chunk = chunk;
  data->music = music;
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
  return m_data && m_data->music != nullptr ? eAudioClipKind::TYPE_STREAM : eAudioClipKind::TYPE_SAMPLE;
}

Mix_Chunk* AudioClip::GetChunk() const
{
  return m_data ? m_data->chunk : nullptr;
}

_Mix_Music* AudioClip::GetMusic() const
{
  return m_data ? m_data->music : nullptr;
}
