/*
 * Checks playback by simulated time: the fixture writes short WAV files to a temporary folder,
 * loads them through one audio device and moves the clock in 10 ms frames with the game clock
 * stopped. A source takes a clip, plays it and reports position and volume, while the device keeps
 * a history of what was started. The expected ends follow from a clip's length, 0.5 s, 2 s or 3 s,
 * against the time stepped since it began. The clock is shared by the whole process, so it is
 * reset before and after each test.
 */
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

using test_util::WriteWav;

class Audio : public ::testing::Test
{
protected:
  Audio()
  {
    Time::Reset();
    // The process ID keeps test processes that run at the same time out of each other's folder.
    folder = fs::temp_directory_path() / ("sorano_audio_" + std::to_string(::getpid()));
    fs::create_directories(folder / "SE");
    fs::create_directories(folder / "BGM");
    WriteWav(folder / "SE" / "se_ok.wav", 0.5f);
    WriteWav(folder / "SE" / "se_damage.wav", 2.0f, 44100);
    // Has a sound's extension but no sound in it, so it must cost a warning; notes.txt is passed
    // over without one.
    std::ofstream(folder / "SE" / "se_broken.ogg") << "not a sound at all";
    std::ofstream(folder / "SE" / "notes.txt") << "ignored";
    WriteWav(folder / "BGM" / "bgm_play1.wav", 3.0f);
  }
  ~Audio() override
  {
    fs::remove_all(folder);
    Time::Reset();
  }

  AudioClip Clip(const std::string& name) { return device.LoadClip((folder / "SE" / name).string()); }

  // Advances the real clock; the game clock is stopped, as while a video plays.
  void RealSeconds(float seconds)
  {
    Time::SetTimeScale(0);
    // 0.21 s makes 21 frames; rounding keeps a product a hair under the whole number from losing
    // one.
    const int frames = static_cast<int>(std::lround(seconds * 100));
    for (int i = 0; i < frames; ++i) {
      Time::BeginFrame(0.01f);
    }
  }

  fs::path folder;
  // Built before the constructor's body writes the files, so nothing is loaded until a test asks
  // for it.
  AudioDevice device{{true, 8}};
};
} // namespace

TEST_F(Audio, FolderLoadsNamedClipsWithTheirLengthAndSkipsBadFiles)
{
  const int64_t warnings = Log::GetCount(eLogLevel::TYPE_WARNING);
  const std::vector<AudioClip> clips = device.LoadClipsInFolder((folder / "SE").string());
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].GetName(), "se_damage");
  EXPECT_NEAR(clips[0].GetLength(), 2.0f, 0.002f);
  EXPECT_EQ(clips[1].GetName(), "se_ok");
  EXPECT_NEAR(clips[1].GetLength(), 0.5f, 0.002f);
  EXPECT_EQ(Log::GetCount(eLogLevel::TYPE_WARNING), warnings + 1) << "the broken file is named in a warning";

  const std::vector<AudioClip> music = device.LoadClipsInFolder((folder / "BGM").string(), eAudioClipKind::TYPE_STREAM);
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].GetKind(), eAudioClipKind::TYPE_STREAM);
  EXPECT_NEAR(music[0].GetLength(), 3.0f, 0.01f);

  // By path without extension; missing files and folders give none and a warning.
  EXPECT_EQ(Clip("se_ok").GetName(), "se_ok");
  EXPECT_TRUE(Clip("se_missing").IsNone());
  EXPECT_TRUE(device.LoadClipsInFolder((folder / "VOICE").string()).empty());
  EXPECT_EQ(Log::GetCount(eLogLevel::TYPE_WARNING), warnings + 3);
}

TEST_F(Audio, PlayingEndsAfterTheClipsLengthOnTheRealClock)
{
  AudioSource& source = device.GetSource(3);
  source.SetClip(Clip("se_ok"));
  source.SetVolume(0.5f);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  RealSeconds(0.3f);
  EXPECT_TRUE(source.IsPlaying()) << "the stopped game clock does not stop sound";
  EXPECT_NEAR(source.GetTime(), 0.3f, 1e-3f);
  // 0.3 + 0.21 = 0.51 s, a frame past the 0.5 s clip, so small errors in the sum of float steps do
  // not decide the result.
  RealSeconds(0.21f);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.GetTime(), 0.0f);

  ASSERT_EQ(device.GetHistory().size(), 1u);
  const AudioPlayRecord& played = device.GetHistory().back();
  EXPECT_EQ(played.source, 3);
  EXPECT_EQ(played.clip_name, "se_ok");
  EXPECT_FLOAT_EQ(played.volume, 0.5f);
  EXPECT_FALSE(played.one_shot);

  // Stop ends a sound early.
  source.Play();
  RealSeconds(0.1f);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(Audio, OneShotLeavesTheSourcesOwnClipAlone)
{
  AudioSource& source = device.GetSource(0);
  const AudioClip long_clip = Clip("se_damage");
  source.SetClip(long_clip);
  source.SetVolume(0.5f);
  source.PlayOneShot(Clip("se_ok"), 0.4f);

  EXPECT_EQ(source.GetLastPlayedClip().GetName(), "se_ok");
  // The source's volume times the one-shot's own scale: 0.5 x 0.4 = 0.2.
  EXPECT_FLOAT_EQ(source.GetLastPlayedVolume(), 0.2f);
  EXPECT_TRUE(source.GetClip() == long_clip);
  EXPECT_TRUE(device.GetHistory().back().one_shot);
  // Longer than the 0.5 s one-shot and shorter than the 2 s clip: had the source's own clip been
  // started, it would still be playing.
  RealSeconds(0.6f);
  EXPECT_FALSE(source.IsPlaying());

  source.Play();
  EXPECT_EQ(source.GetLastPlayedClip().GetName(), "se_damage");
  EXPECT_FLOAT_EQ(source.GetLastPlayedVolume(), 0.5f);
  EXPECT_EQ(source.GetPlayCount(), 2);
  EXPECT_FALSE(device.GetSource(1).IsPlaying()) << "other sources are untouched";

  // Nothing to play: nothing happens.
  device.GetSource(1).Play();
  device.GetSource(1).PlayOneShot(AudioClip(), 1.0f);
  EXPECT_EQ(device.GetSource(1).GetPlayCount(), 0);
  EXPECT_EQ(device.GetHistory().size(), 2u);
}

TEST_F(Audio, PauseHoldsEverySoundInPlace)
{
  AudioSource& source = device.GetSource(0);
  source.SetClip(Clip("se_ok"));
  source.Play();
  RealSeconds(0.2f);
  device.SetPaused(true);
  RealSeconds(1.0f);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.GetTime(), 0.2f, 1e-3f);

  // A sound started during the pause waits for its end as well.
  AudioSource& late = device.GetSource(1);
  late.SetClip(Clip("se_ok"));
  late.Play();
  RealSeconds(1.0f);
  EXPECT_TRUE(late.IsPlaying());
  EXPECT_EQ(late.GetTime(), 0.0f);

  device.SetPaused(false);
  // Only unpaused time counts: 0.2 + 0.29 = 0.49 s leaves the first sound a frame to go, and 0.02
  // s more ends it. The late one starts from 0 here, stands at 0.31 s by then and ends after
  // another 0.2 s, at 0.51 s.
  RealSeconds(0.29f);
  EXPECT_TRUE(source.IsPlaying());
  RealSeconds(0.02f);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(late.IsPlaying());
  RealSeconds(0.2f);
  EXPECT_FALSE(late.IsPlaying());
}

TEST_F(Audio, MusicLoopsUntilStopped)
{
  AudioSource& music = device.GetMusicSource();
  EXPECT_TRUE(music.IsMusic());
  EXPECT_TRUE(music.GetLoop());
  music.SetClip(device.LoadClipsInFolder((folder / "BGM").string(), eAudioClipKind::TYPE_STREAM).at(0));
  music.SetVolume(0.3f);
  music.Play();
  RealSeconds(7.5f);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_NEAR(music.GetTime(), 1.5f, 0.02f) << "two and a half times through the 3 s track";
  EXPECT_TRUE(device.GetHistory().back().loop);
  // The other sources are numbered from 0, so the count itself is the first number past them and
  // stands for the music source.
  EXPECT_EQ(device.GetHistory().back().source, device.GetSourceCount());

  music.SetVolume(1.0f);
  EXPECT_FLOAT_EQ(music.GetLastPlayedVolume(), 1.0f) << "volume changes reach a playing sound";
  music.Stop();
  EXPECT_FALSE(music.IsPlaying());
}
