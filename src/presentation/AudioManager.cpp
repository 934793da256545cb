/*
 * Plays clips by name on a fixed set of device sources. Awake must run first: it takes the
 * sources, loads the clip maps and then builds a play record for each effect. An effect has to
 * pass PassCopyCap and PassLimit before it looks for an idle source, a voice only PassLimit, and
 * music neither. Delayed calls keep pointers into the clip maps, so loaded entries must stay in
 * place. Update runs down the waits that PassLimit starts.
 */
#include "presentation/AudioManager.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/DisplayObject.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

AudioManager::AudioManager()
{
  // Room for the eleven names of the loop and se_count_down.
  limit_list.reserve(12);
  for (const char* name : {"se_attack1", "se_attack2", "se_attack3", "se_attack4", "se_attack5", "se_damage", "se_shot",
                           "se_enemy_break", "se_ranking", "se_kati", "se_lock_off"}) {
    limit_list.emplace_back(name, 3);
  }
  limit_list.emplace_back("se_count_down", 5);
}

void AudioManager::Awake()
{
  // A component that fails to register stops here, with no sources taken and no clips loaded.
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
    // Voices follow the effects in the device's numbering, at GetSource(50) to GetSource(56); the
    // music source is fetched separately and is not among these 57.
    _voiceSourceList.push_back(&device->GetSource(SE_SOURCE_NUM + i));
  }

  // The setters write straight to the sources, so they must come after the pointer and the lists
  // are filled.
  SetVolumeBGM(START_VOLUME_BGM);
  SetVolumeSE(START_VOLUME_SE);
  SetVolumeVOICE(START_VOLUME_VOICE);

  LoadFolder(BGM_PATH, true, _bgmDic);
  LoadFolder(SE_PATH, false, _seDic);
  LoadFolder(VOICE_PATH, false, _voiceDic);

  // A fixed seed repeats the same variations on each start. It must not be zero, because xorshift
  // would then yield nothing but zeros.
  variation_state = 0x5EEDA5u;
  _sePlayDic.reserve(_seDic.size());
  for (const ClipEntry& entry : _seDic) {
    const std::string& name = entry.first;
    const AudioClip& clip = entry.second;
    SePlays& plays = _sePlayDic[name];
    // Far below every real frame number, so an unused slot never counts as recent and is the first
    // to be overwritten.
    std::fill(std::begin(plays.started), std::end(plays.started), std::numeric_limits<int64_t>::min() / 2);
    // An effect outside VARIED_SE keeps an empty pitched list, which makes PlaySENow use the
    // loaded clip at gain 1; its copies are still capped.
    if (std::find_if(std::begin(VARIED_SE), std::end(VARIED_SE), [&](const char* n) { return name == n; }) ==
        std::end(VARIED_SE)) {
      continue;
    }
    for (float cents : PITCH_CENTS) {
      // An octave is 1200 cents, so 45 cents give a ratio of 2^(45/1200), about 1.026, and -45
      // cents about 0.974.
      AudioClip copy = cents == 0.0f ? clip : device->MakePitched(clip, std::exp2(cents / 1200.0f));
      if (copy) {
        plays.pitched.push_back(std::move(copy));
      }
    }
  }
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
      return data.IsPlayOk();
    }
  }
  // Names without a record are never held back here.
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
  // The lambda uses this manager when the delay ends, so the call is bound to the life of its
  // object.
  Tweens::DelayedCall(delay, [this, entry] { PlaySENow(*entry); }).BindLife(GetObject());
}

bool AudioManager::PassCopyCap(const SePlays& plays) const
{
  const int64_t now = Time::GetFrameCount();
  int recent = 0;
  // With COPY_FRAMES 4 at frame 100, starts at 97, 98 and 99 count as recent and 96 does not; a
  // start at 100 refuses at once. Starts at 97 and 99 therefore block frame 100, but at 101 the
  // first has dropped out.
  for (int64_t frame : plays.started) {
    if (frame == now) {
      return false;
    }
    recent += frame > now - COPY_FRAMES ? 1 : 0;
  }
  return recent < COPY_CAP;
}

float AudioManager::NextVariation()
{
  uint32_t x = variation_state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  variation_state = x;
  // The upper 24 bits fit a float exactly; divided by 2^24 they give 0 up to just under 1.
  return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

void AudioManager::PlaySENow(const ClipEntry& entry)
{
  const auto plays_it = _sePlayDic.find(entry.first);
  SePlays* plays = plays_it != _sePlayDic.end() ? &plays_it->second : nullptr;
  // The cap is asked first because it changes nothing, while PassLimit starts a wait when it
  // accepts; a copy refused here leaves the wait untouched.
  if (plays != nullptr && !PassCopyCap(*plays)) {
    return;
  }
  if (!PassLimit(entry.first)) {
    return;
  }
  // One look at every source and one more at the first: a full set drops the sound.
  for (int tests = 0; tests <= SE_SOURCE_NUM; ++tests) {
    AudioSource* source = _seSourceList[static_cast<size_t>(se_source)];
    if (!source->IsPlaying()) {
      const AudioClip* clip = &entry.second;
      float gain = 1.0f;
      if (plays != nullptr && !plays->pitched.empty()) {
        // Another pitch than last time, and a gain either side of the written level.
        const int count = static_cast<int>(plays->pitched.size());
        // With five copies a draw of 0.5 picks index 2; the min keeps the index inside the list.
        int pick = std::min(count - 1, static_cast<int>(NextVariation() * static_cast<float>(count)));
        // A repeated pick moves on to the next copy, wrapping from the last to the first, so the
        // same pitch never comes twice running when there are several.
        if (pick == plays->last_pitch && count > 1) {
          pick = (pick + 1) % count;
        }
        plays->last_pitch = pick;
        clip = &plays->pitched[static_cast<size_t>(pick)];
        // A draw of 0 gives -1.5 dB, a factor of about 0.84; 0.5 gives exactly 1, and draws near 1
        // approach +1.5 dB, about 1.19.
        gain = std::pow(10.0f, (NextVariation() * 2.0f - 1.0f) * GAIN_SPREAD_DB / 20.0f);
      }
      source->PlayOneShot(*clip, gain);
      // Only a sound that really started is recorded, so one dropped for lack of a source does not
      // use up the cap.
      if (plays != nullptr) {
        // The oldest start makes room for this one.
        *std::min_element(std::begin(plays->started), std::end(plays->started)) = Time::GetFrameCount();
      }
      return;
    }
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
  // Seven sources and eight looks: the last look returns to the first source, and if that is still
  // busy the voice is dropped.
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
  // Idle sources are set too, since PlaySENow passes only the variation's gain and relies on the
  // volume already on the source.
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
