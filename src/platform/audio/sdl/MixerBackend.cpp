/*
 * Carries the engine's mixer calls to SDL_mixer, most of them one to one. Open starts SDL's audio,
 * opens the mixer and remembers the channel count and whether samples are float; the limiter hook
 * and MakePitched depend on those two values, so Open has to come first. Samples and streams are
 * SDL_mixer's own objects behind opaque pointers. Sounds play on numbered channels, while music
 * runs beside them with separate calls for volume, pause and halt.
 */
#include "platform/audio/MixerBackend.h"

#include "platform/audio/AudioLimiter.h"
#include "platform/audio/PitchShift.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace {
// MixerSample is only a label for a Mix_Chunk pointer: cast it back before use, never dereference
// it.
Mix_Chunk* Chunk(MixerSample* sample)
{
  return reinterpret_cast<Mix_Chunk*>(sample);
}

Mix_Music* Music(MixerStream* stream)
{
  return reinterpret_cast<Mix_Music*>(stream);
}

// The format Open read back. LimitOutput reads the channel count on the mixer's thread, so it must
// not change while a limiter is hooked in.
int s_channels = 2;
bool s_floating = false;

// The post-mix hook: SDL_mixer passes the finished buffer in bytes and the limiter rewrites it in
// place. 8192 bytes of stereo float are 8192 / 4 / 2 = 1024 frames.
void LimitOutput(void* user, Uint8* stream, int bytes)
{
  const int frames = bytes / static_cast<int>(sizeof(float)) / s_channels;
  static_cast<AudioLimiter*>(user)->Process(reinterpret_cast<float*>(stream), frames, s_channels);
}

// Maps 0 … 1 onto SDL_mixer's integer steps, 0 to MIX_MAX_VOLUME (128): 0.5 gives 64, and values
// outside the range are clamped.
int Level(float volume)
{
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

bool MixerBackend::Open(const char* driver, const std::string& disk_file, MixerFormat& format)
{
  if (!disk_file.empty()) {
    // The disk driver reads its file name from the environment only.
    SDL_setenv("SDL_DISKAUDIOFILE", disk_file.c_str(), 1);
  }
  if (driver != nullptr) {
    // SDL reads the hint while the audio subsystem starts, so it has to be set before the init
    // call; override priority puts it above an environment variable.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  }
  const int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (driver != nullptr) {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER); // later devices choose their driver afresh
  }
  if (init != 0) {
    Log::Warning(std::string("SDL の音声を起動できません: ") + SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
    Log::Warning(std::string("ミキサーを開けません: ") + Mix_GetError());
    // Balances the init above, so a failed Open leaves no audio subsystem reference behind and
    // Close is not needed.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Uint16 sample_format = 0;
  // The device may settle on another rate or channel count than was asked for, so callers and the
  // statics get what was really opened.
  Mix_QuerySpec(&format.frequency, &sample_format, &format.channels);
  format.bytes_per_sample = SDL_AUDIO_BITSIZE(sample_format) / 8;
  format.floating = SDL_AUDIO_ISFLOAT(sample_format) && format.bytes_per_sample == 4;
  s_channels = format.channels;
  s_floating = format.floating;
  return true;
}

void MixerBackend::Close()
{
  // Unhooked first, so the mixer's thread no longer calls the limiter while the output shuts down.
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* MixerBackend::GetDriverName()
{
  return SDL_GetCurrentAudioDriver();
}

const char* MixerBackend::GetError()
{
  return Mix_GetError();
}

void MixerBackend::SetOutputLimiter(AudioLimiter* limiter)
{
  // LimitOutput treats the buffer as floats, so another format is refused and the current hook
  // stays as it was. Null passes in either case, to unhook.
  if (limiter != nullptr && !s_floating) {
    Log::Warning("ミキサーが浮動小数で開かれていないため、出力のリミッターを使えません");
    return;
  }
  Mix_SetPostMix(limiter != nullptr ? LimitOutput : nullptr, limiter);
}

void MixerBackend::SetChannelCount(int count)
{
  Mix_AllocateChannels(count);
}

int MixerBackend::GetChannelCount()
{
  // A count of -1 changes nothing and only returns the current number.
  return Mix_AllocateChannels(-1);
}

MixerSample* MixerBackend::LoadSample(const std::string& file)
{
  return reinterpret_cast<MixerSample*>(Mix_LoadWAV(file.c_str()));
}

size_t MixerBackend::GetSampleBytes(const MixerSample* sample)
{
  return reinterpret_cast<const Mix_Chunk*>(sample)->alen;
}

MixerSample* MixerBackend::MakePitched(const MixerSample* sample, float ratio)
{
  const auto* chunk = reinterpret_cast<const Mix_Chunk*>(sample);
  if (!s_floating || chunk == nullptr || ratio <= 0.0f) {
    return nullptr;
  }
  // alen counts bytes over all channels, while PitchShift works in frames.
  const size_t frames = chunk->alen / sizeof(float) / static_cast<size_t>(s_channels);
  const size_t out_frames = PitchShift::OutputFrames(frames, ratio);
  // Made as the mixer makes a loaded chunk, so Mix_FreeChunk frees it the same way.
  auto* copy = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  // Room for at least one float, since an allocation of zero bytes may return null and an empty
  // sample would then look like a failure.
  auto* buffer = static_cast<float*>(SDL_malloc(std::max<size_t>(1, out_frames * s_channels) * sizeof(float)));
  if (copy == nullptr || buffer == nullptr) {
    // Either one may have succeeded; SDL_free accepts null for the other.
    SDL_free(copy);
    SDL_free(buffer);
    return nullptr;
  }
  PitchShift::Resample(reinterpret_cast<const float*>(chunk->abuf), frames, s_channels, ratio, buffer);
  // Marks the buffer as owned by the chunk; without it Mix_FreeChunk would free the struct and
  // leak the samples.
  copy->allocated = 1;
  copy->abuf = reinterpret_cast<Uint8*>(buffer);
  copy->alen = static_cast<Uint32>(out_frames * s_channels * sizeof(float));
  copy->volume = chunk->volume;
  return reinterpret_cast<MixerSample*>(copy);
}

void MixerBackend::FreeSample(MixerSample* sample)
{
  Mix_FreeChunk(Chunk(sample));
}

MixerStream* MixerBackend::LoadStream(const std::string& file)
{
  return reinterpret_cast<MixerStream*>(Mix_LoadMUS(file.c_str()));
}

double MixerBackend::GetStreamLength(MixerStream* stream)
{
  return Mix_MusicDuration(Music(stream));
}

void MixerBackend::FreeStream(MixerStream* stream)
{
  Mix_FreeMusic(Music(stream));
}

bool MixerBackend::PlayChannel(int channel, MixerSample* sample, bool loop)
{
  // SDL_mixer counts extra repeats: -1 loops without end, 0 plays once. It returns the channel
  // used, or -1 on failure.
  return Mix_PlayChannel(channel, Chunk(sample), loop ? -1 : 0) == channel;
}

void MixerBackend::SetChannelVolume(int channel, float volume)
{
  Mix_Volume(channel, Level(volume));
}

void MixerBackend::PauseChannel(int channel)
{
  Mix_Pause(channel);
}

void MixerBackend::HaltChannel(int channel)
{
  Mix_HaltChannel(channel);
}

bool MixerBackend::IsChannelPlaying(int channel)
{
  return Mix_Playing(channel) != 0;
}

bool MixerBackend::PlayMusic(MixerStream* stream, bool loop)
{
  return Mix_PlayMusic(Music(stream), loop ? -1 : 0) == 0;
}

void MixerBackend::SetMusicVolume(float volume)
{
  Mix_VolumeMusic(Level(volume));
}

void MixerBackend::PauseMusic()
{
  Mix_PauseMusic();
}

void MixerBackend::HaltMusic()
{
  Mix_HaltMusic();
}

bool MixerBackend::IsMusicPlaying()
{
  return Mix_PlayingMusic() != 0;
}

void MixerBackend::PauseAll()
{
  // -1 addresses every channel; music is not a channel and needs its own call.
  Mix_Pause(-1);
  Mix_PauseMusic();
}

void MixerBackend::ResumeAll()
{
  Mix_Resume(-1);
  Mix_ResumeMusic();
}
