#pragma once
// Plays every sound of the game by clip name: one looping music track, sound effects and voices.
// A fixed set of sources is taken from the audio device once; a new sound takes the next free
// source of its kind. Effects and voices may be delayed (game time), and the names in limit_list
// are rate-limited per frame, judged when the sound actually plays, so that a burst of identical
// events is heard once rather than stacked dozens of times.
//
// A sound the field plays all the time (a drop, a merge, a hit) comes a little higher or lower
// and a little louder or softer each time, from pitched copies made at load and a gain drawn
// from the sound's own generator (never the game's, so sound never changes what a seeded run
// plays). And however many events ask for one effect at once, only a couple of copies of it
// start close together: stacked copies of one clip only sound louder and phasier.
//
// Everything here is made once at start and kept for the whole application: sources, clips,
// pitched copies and rate-limit records; playing a sound loads nothing, and nothing here
// allocates per sound (a delayed one is a tween-manager delayed call holding two pointers).

#include "platform/audio/AudioClip.h"
#include "platform/scene/Manager.h"
#include "presentation/AudioData.h"

#include <cstdint>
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
  /// The volume steps at creation, before the stored ones are applied.
  static constexpr int START_VOLUME_BGM = 3, START_VOLUME_SE = 5, START_VOLUME_VOICE = 10;
  /// At most COPY_CAP copies of one effect start within COPY_FRAMES frames, and never two in
  /// one frame.
  static constexpr int COPY_CAP = 2;
  static constexpr int COPY_FRAMES = 4;
  /// The effects varied at each play: their pitched copies, in cents around the written pitch,
  /// and the gain's spread either way, in dB.
  static constexpr const char* VARIED_SE[] = {"se_kati",    "se_ball_exit", "se_gattai",      "se_attack1",
                                              "se_attack2", "se_attack3",   "se_attack4",     "se_attack5",
                                              "se_damage",  "se_heal",      "se_enemy_break", "se_score",
                                              "se_lock_on", "se_lock_off",  "se_count_down",  "se_shot"};
  static constexpr float PITCH_CENTS[] = {-45.0f, -22.0f, 0.0f, 22.0f, 45.0f};
  static constexpr float GAIN_SPREAD_DB = 1.5f;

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

  /// What one effect keeps between plays: its pitched copies (empty for an effect heard as
  /// written) and the frames its latest copies started at.
  struct SePlays
  {
    std::vector<AudioClip> pitched;
    int last_pitch = -1;
    int64_t started[COPY_CAP]; ///< Time::GetFrameCount of each
  };
  std::unordered_map<std::string, SePlays> _sePlayDic;
  uint32_t variation_state = 0; ///< the variations' own generator (xorshift32)

private:
  using ClipEntry = std::pair<const std::string, AudioClip>;

  void PlaySENow(const ClipEntry& entry);
  void PlayVOICENow(const ClipEntry& entry);
  /// False when the name is rate-limited right now; an accepted name starts its wait.
  bool PassLimit(const std::string& name);
  /// False when COPY_CAP copies of the effect started within COPY_FRAMES frames, or one this frame.
  bool PassCopyCap(const SePlays& plays) const;
  /// A draw 0 … 1 from the variations' generator.
  float NextVariation();
  static void LoadFolder(const char* folder, bool stream, std::unordered_map<std::string, AudioClip>& out);
};
