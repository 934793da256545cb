/*
 * Finds a clip by name, and for effects and voices checks the rate limit and looks for an idle
 * source. An immediate play and a delayed one end in the same PlaySENow or PlayVOICENow, so the
 * limit is judged at the moment of playing. Both kinds share limit_list, while each keeps its own
 * position in its ring of sources. Update runs the waits down once per frame.
 */
#include "presentation/AudioManager.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"

#include <cassert>

AudioManager::AudioManager()
{
  limit_list.reserve(12);
  for (const char* name : {"se_attack1", "se_attack2", "se_attack3", "se_attack4", "se_attack5", "se_damage", "se_shot",
                           "se_enemy_break", "se_ranking", "se_kati", "se_lock_off"}) {
    // An accepted play sets the wait to 3, and three Updates bring it back to 0; requests in
    // between are dropped.
    limit_list.emplace_back(name, 3);
  }
  limit_list.emplace_back("se_count_down", 5);
}

void AudioManager::Awake()
{
  // When registration is refused, nothing below runs and this object holds no sources or clips.
  if (!RegisterInstance()) {
    return;
  }
  AudioDevice* device = AudioDevice::Get();
  assert(device != nullptr && "AudioManager needs the engine's AudioDevice: start the Engine first");
  assert(device->GetSourceCount() >= SE_SOURCE_NUM + VOICE_SOURCE_NUM &&
         "open the AudioDevice with at least 57 sound sources");

  // Source 0 is the music, then 50 effect sources and 7 voice sources.
  _bgmSource = &device->GetMusicSource();
  _bgmSource->SetLoop(true);
  _seSourceList.reserve(SE_SOURCE_NUM);
  for (int i = 0; i < SE_SOURCE_NUM; ++i) {
    _seSourceList.push_back(&device->GetSource(i));
  }
  _voiceSourceList.reserve(VOICE_SOURCE_NUM);
  for (int i = 0; i < VOICE_SOURCE_NUM; ++i) {
    // Effects use device indices 0 to 49, voices 50 to 56.
    _voiceSourceList.push_back(&device->GetSource(SE_SOURCE_NUM + i));
  }

  // The source lists must be filled by now, because the setters reach only the sources already in
  // them.
  SetVolumeBGM(3);
  SetVolumeSE(5);
  SetVolumeVOICE(10);

  LoadFolder(BGM_PATH, true, _bgmDic);
  LoadFolder(SE_PATH, false, _seDic);
  LoadFolder(VOICE_PATH, false, _voiceDic);
}

void AudioManager::LoadFolder(const char* folder, bool stream, std::unordered_map<std::string, AudioClip>& out)
{
  const eAudioClipKind kind = stream ? eAudioClipKind::TYPE_STREAM : eAudioClipKind::TYPE_SAMPLE;
  for (AudioClip& clip : AudioDevice::Get()->LoadClipsInFolder(folder, kind)) {
    // Files come in name order, so of two files with one name the later wins.
    out.insert_or_assign(clip.GetName(), std::move(clip));
  }
}

void AudioManager::Update()
{
  for (AudioData& data : limit_list) {
    data.FrameSkip();
  }
}

bool AudioManager::PassLimit(const std::string& name)
{
  for (AudioData& data : limit_list) {
    if (data.GetName() == name) {
      // Asking has an effect: an accepted answer starts the wait, so call this only when the sound
      // is about to play. A name without a record always passes.
      return data.IsPlayOk();
    }
  }
  return true;
}

void AudioManager::PlaySE(const std::string& seName, float delay)
{
  const auto it = _seDic.find(seName);
  if (it == _seDic.end()) {
    Log::Warning(seName + "という名前のSEがありません");
    return;
  }
  if (delay <= 0.0f) {
    PlaySENow(*it);
    return;
  }
  // The map's entries never move after loading, so the delayed call holds a pointer to one.
  const ClipEntry* entry = &*it;
  // The call holds this manager and a pointer into its map, so BindLife ties the wait to the
  // manager's object. Rehashing an unordered_map leaves pointers to its entries valid.
  Tweens::DelayedCall(delay, [this, entry] { PlaySENow(*entry); }).BindLife(GetObject());
}

void AudioManager::PlaySENow(const ClipEntry& entry)
{
  // The wait starts here even if the search below finds no idle source.
  if (!PassLimit(entry.first)) {
    return;
  }
  // One look at every source and one more at the first: a full set drops the sound.
  for (int tests = 0; tests <= SE_SOURCE_NUM; ++tests) {
    AudioSource* source = _seSourceList[static_cast<size_t>(se_source)];
    if (!source->IsPlaying()) {
      // The position stays on this source, so the next effect tests it first and moves on only
      // while it is still playing.
      source->PlayOneShot(entry.second);
      return;
    }
    // With all 50 sources busy, the 51 steps leave the position one past where it began.
    se_source = (se_source + 1) % SE_SOURCE_NUM;
  }
}

void AudioManager::PlayVOICE(const std::string& voiceName, float delay)
{
  const auto it = _voiceDic.find(voiceName);
  if (it == _voiceDic.end()) {
    Log::Warning(voiceName + "という名前のVOICEがありません");
    return;
  }
  if (delay <= 0.0f) {
    PlayVOICENow(*it);
    return;
  }
  const ClipEntry* entry = &*it;
  Tweens::DelayedCall(delay, [this, entry] { PlayVOICENow(*entry); }).BindLife(GetObject());
}

void AudioManager::PlayVOICENow(const ClipEntry& entry)
{
  if (!PassLimit(entry.first)) {
    return;
  }
  // Eight tests go round the seven sources and look at the first one again.
  for (int tests = 0; tests <= VOICE_SOURCE_NUM; ++tests) {
    AudioSource* source = _voiceSourceList[static_cast<size_t>(voice_source)];
    if (!source->IsPlaying()) {
      source->PlayOneShot(entry.second);
      // Unlike effects, the next voice looks at the following source first.
      voice_source = (voice_source + 1) % VOICE_SOURCE_NUM;
      return;
    }
    voice_source = (voice_source + 1) % VOICE_SOURCE_NUM;
  }
}

void AudioManager::PlayBGM(const std::string& bgmName)
{
  const auto it = _bgmDic.find(bgmName);
  if (it == _bgmDic.end()) {
    // An unknown name leaves the current music as it was.
    Log::Warning(bgmName + "という名前のBGMがありません");
    return;
  }
  _bgmSource->SetClip(it->second);
  _bgmSource->Play();
}

void AudioManager::StopBGM()
{
  _bgmSource->Stop();
}

void AudioManager::SetVolumeBGM(int val)
{
  volume_bgm = val;
  _bgmSource->SetVolume(static_cast<float>(val) / 10.0f);
}

void AudioManager::SetVolumeSE(int val)
{
  volume_se = val;
  // Before Awake fills the list, this only stores the step.
  for (AudioSource* source : _seSourceList) {
    source->SetVolume(static_cast<float>(val) / 10.0f);
  }
}

void AudioManager::SetVolumeVOICE(int val)
{
  volume_voice = val;
  for (AudioSource* source : _voiceSourceList) {
    source->SetVolume(static_cast<float>(val) / 10.0f);
  }
}
