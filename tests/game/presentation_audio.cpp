// AudioManager over the engine's silent audio device, with WAV clips written for the test:
// the per-frame rate limits judged when a sound plays, the cap on stacked copies of one clip,
// the pitch and gain a frequent effect varies by, the order in which sources are taken, the log
// lines of missing clips and the volume steps.

#include "presentation_fixture.h"
#include "support/WavFixture.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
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
    WriteWav(clips / "Audio" / "SE" / "se_ball_exit.wav", CLIP_SECONDS);
    for (int i = 0; i < FILL_CLIPS; ++i) {
      WriteWav(clips / "Audio" / "SE" / ("se_fill" + std::to_string(i) + ".wav"), CLIP_SECONDS);
    }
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
  static constexpr int FILL_CLIPS = 60;       // different effects, to fill every source in one frame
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
  // An unlimited name still meets the cap on stacked copies: two in every four frames.
  EXPECT_EQ(Plays("se_ok"), 8);
}

TEST_F(AudioManagerTest, CopiesOfOneClipStartedCloseTogetherAreCapped)
{
  struct Case
  {
    const char* what;
    std::vector<int> asks; // how many times "se_ok" is asked for in each frame
    int heard;
  };
  const Case cases[] = {
      {"twice in one frame", {2}, 1},
      {"sixty times in one frame", {60}, 1},
      {"every frame for eight frames", {1, 1, 1, 1, 1, 1, 1, 1}, 4},
      {"every other frame", {1, 0, 1, 0, 1, 0, 1}, 4},
      {"three in a row, then after the window", {1, 1, 1, 0, 0, 1}, 3},
  };
  for (const Case& c : cases) {
    Frames(30);
    device->ClearHistory();
    for (int asks : c.asks) {
      for (int i = 0; i < asks; ++i) {
        audio->PlaySE("se_ok", 0.0f);
      }
      Frames(1);
    }
    EXPECT_EQ(Plays("se_ok"), c.heard) << c.what;
  }

  // The cap is per clip: different effects in one frame all start.
  Frames(30);
  device->ClearHistory();
  for (const char* name : {"se_ok", "se_ball_exit", "se_damage", "se_kati", "se_attack1"}) {
    audio->PlaySE(name, 0.0f);
    audio->PlaySE(name, 0.0f);
  }
  EXPECT_EQ(device->GetHistory().size(), 5u);

  // Judged when a delayed copy plays: two asked for apart, due in the same frame, start once.
  Frames(30);
  device->ClearHistory();
  audio->PlaySE("se_ok", 0.1f);
  Frames(3);
  audio->PlaySE("se_ok", 0.05f);
  Frames(10);
  EXPECT_EQ(Plays("se_ok"), 1);
}

TEST_F(AudioManagerTest, FrequentEffectsVaryInPitchAndGainWithoutTouchingTheGamesDraws)
{
  // A field's worth of drops; the game's generator is seeded before and drawn from after, as a
  // seeded run would be.
  Random::Seed(20261223);
  std::vector<AudioPlayRecord> drops, clicks;
  for (int i = 0; i < 40; ++i) {
    audio->PlaySE("se_ball_exit", 0.0f);
    drops.push_back(device->GetHistory().back());
    audio->PlaySE("se_ok", 0.0f);
    clicks.push_back(device->GetHistory().back());
    Frames(5);
  }
  const int drawn = Random::Range(0, 1 << 30);
  Random::Seed(20261223);
  EXPECT_EQ(Random::Range(0, 1 << 30), drawn) << "sound drew from the game's generator";

  std::set<float> pitches, gains;
  const float widest = std::exp2(AudioManager::PITCH_CENTS[4] / 1200.0f);
  const float loudest = std::pow(10.0f, AudioManager::GAIN_SPREAD_DB / 20.0f);
  for (size_t i = 0; i < drops.size(); ++i) {
    const AudioPlayRecord& r = drops[i];
    ASSERT_EQ(r.clip_name, "se_ball_exit");
    pitches.insert(r.pitch);
    gains.insert(r.volume);
    EXPECT_LE(r.pitch, widest * 1.0001f);
    EXPECT_GE(r.pitch, 1.0f / widest / 1.0001f);
    EXPECT_LE(r.volume, 0.5f * loudest * 1.0001f);
    EXPECT_GE(r.volume, 0.5f / loudest / 1.0001f);
    if (i > 0) {
      EXPECT_NE(r.pitch, drops[i - 1].pitch) << "the same pitch twice in a row";
    }
  }
  EXPECT_EQ(pitches.size(), std::size(AudioManager::PITCH_CENTS));
  EXPECT_GT(gains.size(), 20u);
  // A menu click is heard as written every time.
  for (const AudioPlayRecord& r : clicks) {
    EXPECT_EQ(r.pitch, 1.0f);
    EXPECT_FLOAT_EQ(r.volume, 0.5f);
  }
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
  // 60 different effects in one frame: every one of the 50 effect sources starts one, the rest
  // are dropped.
  for (int i = 0; i < FILL_CLIPS; ++i) {
    audio->PlaySE("se_fill" + std::to_string(i), 0.0f);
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
