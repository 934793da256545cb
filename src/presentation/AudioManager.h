#pragma once
// Plays every sound of the game by clip name: one looping music track, sound effects and voices.
// A fixed set of sources is taken from the audio device once; a new sound takes the next free
// source of its kind. Effects and voices may be delayed (game time), and the names in limit_list
// are rate-limited per frame, judged when the sound actually plays, so that a burst of identical
// events is heard once rather than stacked dozens of times.
//
// Everything here is made once at start and kept for the whole application: sources, clips and
// rate-limit records; playing a sound loads nothing, and nothing here allocates per sound (a
// delayed one is a tween-manager delayed call holding two pointers).

#include "platform/audio/AudioClip.h"
#include "platform/scene/Manager.h"
#include "presentation/AudioData.h"

#include <string>
#include <unordered_map>
#include <vector>

class AudioSource;

class AudioManager : public Manager<AudioManager>
{
public:
  SORANO_COMPONENT(AudioManager)

  static constexpr const char* BGM_PATH = "Audio/BGM";
  static constexpr const char* SE_PATH = "Audio/SE";
  static constexpr const char* VOICE_PATH = "Audio/VOICE";
  static constexpr int SE_SOURCE_NUM = 50;
  static constexpr int VOICE_SOURCE_NUM = 7;

  /// Builds the rate-limit table.
  AudioManager();

  /// Registers the single instance, takes the 58 sources from the engine's AudioDevice (which
  /// must be open), applies the starting volume steps and loads every clip of the three folders.
  void Awake() override;
  /// Runs every rate-limit record down by one frame.
  void Update() override;

  /// Plays the effect once, after `delay` seconds of game time (at once when 0). A name without
  /// a clip only writes a log line. Dropped silently while rate-limited or when all effect
  /// sources are busy.
  void PlaySE(const std::string& seName, float delay);
  /// The same for voices.
  void PlayVOICE(const std::string& voiceName, float delay);
  /// Starts that music from its beginning, looping (also when it is already playing).
  void PlayBGM(const std::string& bgmName);
  /// Stops the music (PlayBGM starts it again from its beginning).
  void StopBGM();

  /// Stores the step and sets every source of that kind to step ÷ 10 (10 = full, 0 = silent).
  void SetVolumeBGM(int val);
  void SetVolumeSE(int val);
  void SetVolumeVOICE(int val);
  int GetVolumeBGM() const { return volume_bgm; }
  int GetVolumeSE() const { return volume_se; }
  int GetVolumeVOICE() const { return volume_voice; }

  std::vector<AudioData> limit_list;
  int volume_bgm = 0;
  int volume_se = 0;
  int volume_voice = 0;
  AudioSource* _bgmSource = nullptr;          // owned by the AudioDevice
  std::vector<AudioSource*> _seSourceList;    // owned by the AudioDevice
  std::vector<AudioSource*> _voiceSourceList; // owned by the AudioDevice
  std::unordered_map<std::string, AudioClip> _bgmDic;
  std::unordered_map<std::string, AudioClip> _seDic;
  std::unordered_map<std::string, AudioClip> _voiceDic;
  int se_source = 0;
  int voice_source = 0;

private:
  using ClipEntry = std::pair<const std::string, AudioClip>;

  void PlaySENow(const ClipEntry& entry);
  void PlayVOICENow(const ClipEntry& entry);
  /// False when the name is rate-limited right now; an accepted name starts its wait.
  bool PassLimit(const std::string& name);
  static void LoadFolder(const char* folder, bool stream, std::unordered_map<std::string, AudioClip>& out);
};
