// The clips the sound manager loads: one for every effect name the game plays, the eighteen
// play tracks (stereo, at the mixer's rate), and the voice folder. Effects are short and start and end in silence (no
// clicks); tracks last long enough and run into their own beginning without a gap.

#include "content/ContentFiles.h"
#include "content/SoundLevels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fs = std::filesystem;

namespace {

const fs::path AUDIO = ContentFiles::AssetDir() / "Audio";

const char* const EFFECTS[] = {
    "se_attack1",     "se_attack2",      "se_attack3",   "se_attack4",  "se_attack5", "se_damage",    "se_enemy_attack",
    "se_enemy_break", "se_enemy_break2", "se_warning",   "se_warning2", "se_lock_on", "se_lock_off",  "se_count_down",
    "se_gattai",      "se_10_break",     "se_score",     "se_bomb",     "se_heal",    "se_ball_exit", "se_kati",
    "se_continue",    "se_gameover",     "se_cutin",     "se_ok",       "se_ng",      "se_close",     "se_open",
    "se_ranking",     "se_hp_up",        "se_score_get", "se_reward",   "se_shot"};

} // namespace

TEST(SoundFolders, EveryEffectIsAShortCleanClip)
{
  for (const char* name : EFFECTS) {
    SCOPED_TRACE(name);
    const Clip clip = ContentFiles::ReadOgg(AUDIO / "SE" / (std::string(name) + ".ogg"));
    ASSERT_GT(clip.rate, 0) << "missing or not Ogg Vorbis";
    EXPECT_EQ(clip.channels, 1);
    EXPECT_GT(clip.Seconds(), 0.02);
    EXPECT_LT(clip.Seconds(), 2.5);
    float peak = 0;
    for (float v : clip.samples) {
      peak = std::max(peak, std::fabs(v));
    }
    // Effects are levelled by loudness, well under the music's file level; none is lost.
    EXPECT_GT(SoundLevels::Loudness(clip), -30.0) << "too quiet to hear";
    EXPECT_LE(peak, 1.0f);
    // Fades at both ends: the first and last milliseconds are near silence.
    const size_t edge = static_cast<size_t>(clip.rate / 1000);
    EXPECT_LT(clip.Rms(0, edge), 0.05) << "clicks at the start";
    EXPECT_LT(clip.Rms(clip.samples.size() - edge, clip.samples.size()), 0.02) << "clicks at the end";
  }
}

TEST(SoundFolders, EighteenTracksLoopForAtLeastFortySeconds)
{
  std::set<std::string> expected;
  for (int n = 1; n <= 18; ++n) {
    expected.insert("bgm_play" + std::to_string(n));
  }
  EXPECT_EQ(ContentFiles::Stems(AUDIO / "BGM", ".ogg"), expected);
  std::set<long> lengths;
  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    const Clip clip = ContentFiles::ReadOgg(AUDIO / "BGM" / (name + ".ogg"));
    ASSERT_GT(clip.rate, 0);
    EXPECT_EQ(clip.rate, 44100);
    EXPECT_EQ(clip.channels, 2);
    EXPECT_GE(clip.Seconds(), 40.0);
    lengths.insert(std::lround(clip.Seconds() * 10));
    // The seam: the last and the first 50 ms are about equally loud, and the very last sample
    // leads smoothly into the first.
    const size_t w = static_cast<size_t>(clip.rate / 20), n = clip.samples.size();
    const double head = clip.Rms(0, w), tail = clip.Rms(n - w, n);
    EXPECT_GT(head, 0.01) << "silent start";
    EXPECT_GT(tail, 0.01) << "silent end";
    EXPECT_LT(std::max(head, tail) / std::min(head, tail), 4.0);
    EXPECT_LT(std::fabs(clip.samples.back() - clip.samples.front()), 0.25f);
  }
  // Different tempos and forms give the tracks different lengths.
  EXPECT_GE(lengths.size(), 8u);
}

TEST(SoundFolders, VoiceFolderExists)
{
  // The sound manager loads whatever the voice folder holds; the game plays no voices.
  EXPECT_TRUE(fs::is_directory(AUDIO / "VOICE"));
}
