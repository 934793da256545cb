/*
 * Implements the mixer interface on SDL_mixer, with SDL's audio subsystem underneath. Open must
 * succeed before samples are loaded or played, and Close undoes both layers. Samples play on
 * numbered channels, while a stream uses SDL_mixer's single music slot, which has its own set of
 * calls. Handles given to callers are SDL_mixer's own pointers under another type, cast back on
 * the way in.
 */
#include "platform/audio/MixerBackend.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace {
Mix_Chunk* Chunk(MixerSample* sample)
{
  return reinterpret_cast<Mix_Chunk*>(sample);
}

Mix_Music* Music(MixerStream* stream)
{
  return reinterpret_cast<Mix_Music*>(stream);
}

// Maps 0 … 1 to SDL_mixer's 0 … 128, rounding to nearest: 0.5 gives 64, 0.3 gives 38 (from 38.4).
// The clamp turns 1.6 into 128 and keeps negatives out, which Mix_Volume would take as a query and
// not set.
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
    // Override priority lets the caller's driver win over one named in the environment.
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
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("ミキサーを開けません: ") + Mix_GetError());
    // Balances the successful init above, so a failed Open leaves no audio subsystem reference
    // behind.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Uint16 sample_format = 0;
  // The device may have opened with other values than those requested, so the real ones are read
  // back; a 16-bit format gives 2 bytes per sample.
  Mix_QuerySpec(&format.frequency, &sample_format, &format.channels);
  format.bytes_per_sample = SDL_AUDIO_BITSIZE(sample_format) / 8;
  return true;
}

void MixerBackend::Close()
{
  // The mixer closes its device first, while the audio subsystem is still up.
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

void MixerBackend::SetChannelCount(int count)
{
  Mix_AllocateChannels(count);
}

int MixerBackend::GetChannelCount()
{
  // A negative count changes nothing and returns the present number.
  return Mix_AllocateChannels(-1);
}

MixerSample* MixerBackend::LoadSample(const std::string& file)
{
  return reinterpret_cast<MixerSample*>(Mix_LoadWAV(file.c_str()));
}

size_t MixerBackend::GetSampleBytes(const MixerSample* sample)
{
  // Reads through the pointer, so the sample must not be null.
  return reinterpret_cast<const Mix_Chunk*>(sample)->alen;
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
  // SDL_mixer takes -1 as repeat forever and 0 as play once. It returns the channel used, or -1 on
  // failure, so any other result than the requested channel counts as not started.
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
  // Unlike Mix_PlayChannel, this returns 0 for success.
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
  Mix_Pause(-1);
  // Music is not one of the numbered channels, so it needs a call of its own.
  Mix_PauseMusic();
}

void MixerBackend::ResumeAll()
{
  Mix_Resume(-1);
  Mix_ResumeMusic();
}
