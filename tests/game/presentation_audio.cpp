// AudioManager over the engine's silent audio device, with WAV clips written for the test:
// the per-frame rate limits judged when a sound plays, the order in which sources are taken, the
// log lines of missing clips and the volume steps.

#include "presentation_fixture.h"
#include "support/WavFixture.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Paths.h"
#include "presentation/AudioManager.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

namespace {
namespace fs = std::filesystem;

using test_util::WriteWav;

// The rate-limited names and their frames; "se_shot" is limited but has no clip here.
const std::pair<const char*, int> LIMITS[] = {
    {"se_attack1", 3}, {"se_attack2", 3},  {"se_attack3", 3},     {"se_attack4", 3},
    {"se_attack5", 3}, {"se_damage", 3},   {"se_enemy_break", 3}, {"se_ranking", 3},
    {"se_kati", 3},    {"se_lock_off", 3}, {"se_count_down", 5},
};

class AudioManagerTest : public PresentationFixture
{
protected:
  void SetUp() override
  {
    PresentationFixture::SetUp();
    clips = test_util::MakeTempDir("presentation_audio_clips");
    fs::create_directories(clips / "Audio" / "SE");
    fs::create_directories(clips / "Audio" / "BGM");
    fs::create_directories(clips / "Audio" / "VOICE");
    for (const auto& [name, frames] : LIMITS) {
      WriteWav(clips / "Audio" / "SE" / (std::string(name) + ".wav"), CLIP_SECONDS);
    }
    WriteWav(clips / "Audio" / "SE" / "se_ok.wav", CLIP_SECONDS);
    WriteWav(clips / "Audio" / "BGM" / "bgm_play1.wav", 2.0f);
    WriteWav(clips / "Audio" / "VOICE" / "voice_hello.wav", CLIP_SECONDS);
    Paths::SetAssetDir(clips.string());
    audio = AddManager<AudioManager>();
    device = &engine->GetAudio();
    device->ClearHistory();
  }

  void TearDown() override
  {
    PresentationFixture::TearDown();
    fs::remove_all(clips);
  }

  int Plays(const std::string& name) const
  {
    int count = 0;
    for (const AudioPlayRecord& record : device->GetHistory()) {
      count += record.clip_name == name ? 1 : 0;
    }
    return count;
  }

  static constexpr float CLIP_SECONDS = 0.1f; // six frames: a burst of fifteen frames never runs out of sources
  fs::path clips;
  AudioManager* audio = nullptr;
  AudioDevice* device = nullptr;
};
} // namespace

TEST_F(AudioManagerTest, RateLimitsCountFramesFromTheLastSoundHeard)
{
  // Two "se_damage" in one frame: one is heard. Two frames later it is still blocked, three
  // frames later it plays again.
  audio->PlaySE("se_damage", 0.0f);
  audio->PlaySE("se_damage", 0.0f);
  EXPECT_EQ(Plays("se_damage"), 1);
  Frames(2);
  audio->PlaySE("se_damage", 0.0f);
  EXPECT_EQ(Plays("se_damage"), 1);
  Frames(1);
  audio->PlaySE("se_damage", 0.0f);
  EXPECT_EQ(Plays("se_damage"), 2);

  // Every limited name played every frame sounds once per its limit; other names every time.
  Frames(10);
  device->ClearHistory();
  constexpr int FRAMES = 15;
  for (int frame = 0; frame < FRAMES; ++frame) {
    for (const auto& [name, limit] : LIMITS) {
      audio->PlaySE(name, 0.0f);
    }
    audio->PlaySE("se_ok", 0.0f);
    Frames(1);
  }
  for (const auto& [name, limit] : LIMITS) {
    EXPECT_EQ(Plays(name), (FRAMES + limit - 1) / limit) << name;
  }
  EXPECT_EQ(Plays("se_ok"), FRAMES);
}

TEST_F(AudioManagerTest, DelayedSoundsAreJudgedWhenTheirDelayEnds)
{
  // Asked for in the same frame as a heard one, but due after the limit ran out: heard.
  audio->PlaySE("se_damage", 0.1f);
  audio->PlaySE("se_damage", 0.0f);
  EXPECT_EQ(Plays("se_damage"), 1);
  Frames(5);
  EXPECT_EQ(Plays("se_damage"), 1);
  Frames(3);
  EXPECT_EQ(Plays("se_damage"), 2);

  // Free when asked for, but another one is heard just before its delay ends: dropped.
  Frames(10);
  audio->PlaySE("se_damage", 0.1f);
  Frames(5);
  audio->PlaySE("se_damage", 0.0f);
  Frames(10);
  EXPECT_EQ(Plays("se_damage"), 3);

  // The delay runs on the game clock: stopped, it holds the sound.
  audio->PlaySE("se_ok", 0.1f);
  Time::SetTimeScale(0.0f);
  Frames(60);
  EXPECT_EQ(Plays("se_ok"), 0);
  Time::SetTimeScale(1.0f);
  Frames(8);
  EXPECT_EQ(Plays("se_ok"), 1);
}

TEST_F(AudioManagerTest, SourcesAreTakenInTurnAndABusySetDropsTheSound)
{
  // 60 in one frame: every one of the 50 effect sources starts one copy, the rest are dropped.
  for (int i = 0; i < 60; ++i) {
    audio->PlaySE("se_ok", 0.0f);
  }
  std::set<int> used;
  for (const AudioPlayRecord& record : device->GetHistory()) {
    used.insert(record.source);
    EXPECT_TRUE(record.one_shot);
  }
  EXPECT_EQ(device->GetHistory().size(), 50u);
  ASSERT_EQ(used.size(), 50u);
  EXPECT_EQ(*used.begin(), 0);
  EXPECT_EQ(*used.rbegin(), 49);

  // Once they are quiet, an effect goes to the source where the search stands; a voice moves on
  // to the next voice source after it started.
  Frames(40);
  device->ClearHistory();
  audio->PlaySE("se_ok", 0.0f);
  const int se_first = device->GetHistory().back().source;
  Frames(40);
  audio->PlaySE("se_ok", 0.0f);
  EXPECT_EQ(device->GetHistory().back().source, se_first);

  audio->PlayVOICE("voice_hello", 0.0f);
  EXPECT_EQ(device->GetHistory().back().source, 50);
  Frames(40);
  audio->PlayVOICE("voice_hello", 0.0f);
  EXPECT_EQ(device->GetHistory().back().source, 51);

  // Eight voices at once: the seven voice sources take seven.
  Frames(40);
  device->ClearHistory();
  for (int i = 0; i < 8; ++i) {
    audio->PlayVOICE("voice_hello", 0.0f);
  }
  used.clear();
  for (const AudioPlayRecord& record : device->GetHistory()) {
    used.insert(record.source);
  }
  EXPECT_EQ(device->GetHistory().size(), 7u);
  EXPECT_EQ(used, (std::set<int>{50, 51, 52, 53, 54, 55, 56}));
}

TEST_F(AudioManagerTest, MissingClipsOnlyWriteTheirLogLine)
{
  struct Case
  {
    void (*play)(AudioManager*);
    const char* line;
  };
  const Case cases[] = {
      {[](AudioManager* a) { a->PlaySE("se_shot", 0.0f); }, "se_shotという名前のSEがありません"},
      {[](AudioManager* a) { a->PlaySE("se_nothing", 0.5f); }, "se_nothingという名前のSEがありません"},
      {[](AudioManager* a) { a->PlayVOICE("voice_none", 0.0f); }, "voice_noneという名前のVOICEがありません"},
      {[](AudioManager* a) { a->PlayBGM("bgm_play19"); }, "bgm_play19という名前のBGMがありません"},
  };
  for (const Case& c : cases) {
    log_lines.clear();
    c.play(audio);
    Frames(40);
    ASSERT_EQ(log_lines.size(), 1u) << c.line;
    EXPECT_EQ(log_lines[0], c.line);
  }
  EXPECT_TRUE(device->GetHistory().empty());
  EXPECT_FALSE(audio->_bgmSource->IsPlaying());
  // The limit of a name without a clip was not taken either.
  for (const AudioData& data : audio->limit_list) {
    EXPECT_EQ(data.frame, 0) << data.GetName();
  }
}

TEST_F(AudioManagerTest, VolumeStepsSetEverySourceOfTheirKind)
{
  EXPECT_EQ(audio->GetVolumeBGM(), 3);
  EXPECT_EQ(audio->GetVolumeSE(), 5);
  EXPECT_EQ(audio->GetVolumeVOICE(), 10);
  EXPECT_FLOAT_EQ(audio->_bgmSource->GetVolume(), 0.3f);
  audio->PlaySE("se_ok", 0.0f);
  EXPECT_FLOAT_EQ(device->GetHistory().back().volume, 0.5f);

  audio->SetVolumeSE(0);
  audio->SetVolumeBGM(10);
  EXPECT_EQ(audio->GetVolumeSE(), 0);
  ASSERT_EQ(audio->_seSourceList.size(), 50u);
  for (const AudioSource* source : audio->_seSourceList) {
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.0f);
  }
  ASSERT_EQ(audio->_voiceSourceList.size(), 7u);
  for (const AudioSource* source : audio->_voiceSourceList) {
    EXPECT_FLOAT_EQ(source->GetVolume(), 1.0f);
  }
  EXPECT_FLOAT_EQ(audio->_bgmSource->GetVolume(), 1.0f);
  EXPECT_TRUE(audio->_bgmSource->IsMusic());

  // Music loops and starts over when asked for again, even while it plays.
  audio->PlayBGM("bgm_play1");
  Frames(30);
  audio->PlayBGM("bgm_play1");
  EXPECT_EQ(audio->_bgmSource->GetPlayCount(), 2);
  EXPECT_TRUE(device->GetHistory().back().loop);
  EXPECT_FLOAT_EQ(device->GetHistory().back().volume, 1.0f);
  EXPECT_LT(audio->_bgmSource->GetTime(), 0.05f);
  Frames(300);
  EXPECT_TRUE(audio->_bgmSource->IsPlaying());
}
