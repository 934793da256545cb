// Figures for a reviewer: how alike the creatures of each picture set look (near-duplicate
// pairs, distinct silhouettes, the closest pairs, the closest neighbours on the contact sheet),
// how every clip sounds (peak, RMS, loudness, constant offset, clipping, clicks at the ends and
// at a track's loop seam) with the loudness spread between clips, and how a busy minute of
// field sounds through the mixer's limiter (clipped samples, the loudness of music and effects
// at the starting volumes). Run `build/debug/tests/test_content --gtest_filter='ContentReport*'`
// to read them; a change that makes a set repetitive, or one clip far louder than the rest,
// shows up here first. A clip with an offset, a busy minute that clips, or music and effects
// far apart fail the report; the minute is written beside the assets (busy_minute.wav) to
// listen to.

#include "common/LookAlike.h"
#include "content/BusyMinute.h"
#include "content/ContentFiles.h"
#include "content/SoundLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fs = std::filesystem;

namespace {

// Below this distance two figures read as one creature recoloured; within the silhouette
// threshold two outlines read as the same body plan.
constexpr float NEAR_DUPLICATE = 0.12f;
constexpr float SAME_SILHOUETTE = 0.15f;
// An offset above this (−46 dBFS) is a clip rendered off centre.
constexpr double DC_LIMIT = 0.005;
// How far apart music and effects may sit at the starting volumes.
constexpr double BALANCE_LU = 3.0;

struct Set
{
  const char* folder;
  int count;
  int sheet_columns; // as the sprite generator lays out the contact sheet
};

std::string PairList(const std::vector<LookAlike::Pair>& pairs)
{
  std::string s;
  for (const LookAlike::Pair& p : pairs) {
    char item[48];
    std::snprintf(item, sizeof item, "%s%d~%d %.3f", s.empty() ? "" : ", ", p.a, p.b, p.distance);
    s += item;
  }
  return s;
}

} // namespace

TEST(ContentReport, CreaturesLookAlike)
{
  for (const Set& set : {Set{"Enemy", 355, 20}, Set{"Boss", 155, 14}}) {
    std::vector<LookAlike::Print> prints;
    for (int n = 1; n <= set.count; ++n) {
      const Picture p =
          ContentFiles::ReadPng(ContentFiles::AssetDir() / "Image" / set.folder / (std::to_string(n) + ".png"));
      ASSERT_GT(p.width, 0) << set.folder << "/" << n;
      prints.push_back(LookAlike::Of(p.width, p.height, p.rgba));
    }
    const size_t pairs = prints.size() * (prints.size() - 1) / 2;
    std::printf("[look-alike] %s: %d pictures, %d distinct silhouettes (within %.2f), %d of %zu pairs near-duplicate "
                "(below %.2f), %d near-duplicate neighbours on the sheet\n",
                set.folder, set.count, LookAlike::SilhouetteGroups(prints, SAME_SILHOUETTE), SAME_SILHOUETTE,
                LookAlike::CountBelow(prints, NEAR_DUPLICATE), pairs, NEAR_DUPLICATE,
                LookAlike::CountBelow(prints, NEAR_DUPLICATE, set.sheet_columns));
    std::printf("[look-alike] %s closest pairs: %s\n", set.folder,
                PairList(LookAlike::ClosestPairs(prints, 12)).c_str());
    std::printf("[look-alike] %s closest sheet neighbours: %s\n", set.folder,
                PairList(LookAlike::ClosestNeighbours(prints, set.sheet_columns, 12)).c_str());
  }
}

namespace {

struct Spread
{
  double low = 1e9, high = -1e9;
  std::string quietest, loudest;

  void Add(const std::string& name, double lufs)
  {
    if (!std::isfinite(lufs)) {
      return;
    }
    if (lufs < low) {
      low = lufs, quietest = name;
    }
    if (lufs > high) {
      high = lufs, loudest = name;
    }
  }
};

} // namespace

TEST(ContentReport, SoundLevels)
{
  const fs::path audio = ContentFiles::AssetDir() / "Audio";
  std::vector<double> all;
  for (const char* folder : {"SE", "BGM"}) {
    const bool tracks = std::string(folder) == "BGM";
    Spread spread;
    int clipped_clips = 0, clicking = 0;
    double worst_dc = 0;
    for (const std::string& name : ContentFiles::Stems(audio / folder, ".ogg")) {
      const Clip clip = ContentFiles::ReadOgg(audio / folder / (name + ".ogg"));
      ASSERT_GT(clip.rate, 0) << folder << "/" << name;
      const double lufs = SoundLevels::Loudness(clip);
      const int clipped = SoundLevels::ClippedSamples(clip);
      const double dc = SoundLevels::DcOffset(clip);
      EXPECT_LE(std::fabs(dc), DC_LIMIT) << folder << "/" << name << " carries an offset";
      worst_dc = std::fabs(dc) > std::fabs(worst_dc) ? dc : worst_dc;
      spread.Add(name, lufs);
      all.push_back(lufs);
      clipped_clips += clipped > 0 ? 1 : 0;
      // A jump bigger than nearly every step the sound itself takes is heard as a click.
      const double typical = SoundLevels::StepQuantile(clip, 0.999);
      double ends;
      std::string where;
      if (tracks) {
        ends = SoundLevels::SeamStep(clip);
        where = "seam";
      } else {
        ends = std::max(std::fabs(clip.samples.front()), std::fabs(clip.samples.back()));
        where = "ends";
      }
      const bool click = ends > std::max(typical, 0.02);
      clicking += click ? 1 : 0;
      std::printf(
          "[sound] %s/%-16s %5.2f s %dch %5d Hz  peak %6.1f dBFS  rms %6.1f dBFS  loudness %6.1f LUFS  dc %+.4f  "
          "clipped %d  %s step %.4f (0.1%% of steps exceed %.4f)%s\n",
          folder, name.c_str(), clip.Seconds(), clip.channels, clip.rate, SoundLevels::PeakDb(clip),
          SoundLevels::RmsDb(clip), lufs, dc, clipped, where.c_str(), ends, typical, click ? "  CLICK" : "");
    }
    std::printf("[sound] %s: loudness from %.1f LUFS (%s) to %.1f LUFS (%s), a spread of %.1f LU; %d clips clip, %d "
                "click at their %s; the largest offset %+.4f\n",
                folder, spread.low, spread.quietest.c_str(), spread.high, spread.loudest.c_str(),
                spread.high - spread.low, clipped_clips, clicking, tracks ? "loop seam" : "ends", worst_dc);
  }
  std::sort(all.begin(), all.end());
  if (!all.empty()) {
    std::printf("[sound] all clips: median loudness %.1f LUFS\n", all[all.size() / 2]);
  }
}

TEST(ContentReport, BusyMinute)
{
  const BusyMinute minute = BusyMinute::Render(ContentFiles::AssetDir() / "Audio");
  ASSERT_FALSE(minute.track.empty()) << "no track to mix";
  const Clip mix = BusyMinute::AsClip(minute.mix, minute.rate);
  const double music = SoundLevels::Loudness(BusyMinute::AsClip(minute.music, minute.rate));
  const double effects = SoundLevels::Loudness(BusyMinute::AsClip(minute.effects, minute.rate));
  const int clipped = SoundLevels::ClippedSamples(mix);
  const fs::path wav = ContentFiles::AssetDir().parent_path() / "busy_minute.wav";
  BusyMinute::WriteWav(wav, minute.mix, minute.rate);
  std::printf("[mix] a busy minute over %s: %d effects started; unlimited sum %d samples at full scale; through the "
              "limiter peak %.1f dBFS, rms %.1f dBFS, %d samples at full scale, loudness %.1f LUFS; at the starting "
              "volumes music %.1f LUFS, effects %.1f LUFS (%+.1f LU); written to %s\n",
              minute.track.c_str(), minute.sounds, minute.clipped_unlimited, SoundLevels::PeakDb(mix),
              SoundLevels::RmsDb(mix), clipped, SoundLevels::Loudness(mix), music, effects, effects - music,
              wav.c_str());
  EXPECT_EQ(clipped, 0) << "the busy minute clips";
  EXPECT_LE(std::fabs(effects - music), BALANCE_LU) << "music and effects sit too far apart";

  // Both sliders at full: the plain sum goes well past full scale, the limiter holds it.
  const BusyMinute loudest = BusyMinute::Render(ContentFiles::AssetDir() / "Audio", 60.0, 10, 10);
  const Clip loud_mix = BusyMinute::AsClip(loudest.mix, loudest.rate);
  const int loud_clipped = SoundLevels::ClippedSamples(loud_mix);
  std::printf("[mix] the same minute with music and effects at 10: unlimited sum %d samples at full scale; through "
              "the limiter peak %.1f dBFS, %d samples at full scale, loudness %.1f LUFS\n",
              loudest.clipped_unlimited, SoundLevels::PeakDb(loud_mix), loud_clipped, SoundLevels::Loudness(loud_mix));
  EXPECT_EQ(loud_clipped, 0) << "the busy minute clips at full volume";
}
