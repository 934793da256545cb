// Figures for a reviewer, printed and never asserted: how alike the creatures of each picture set
// look (near-duplicate pairs, distinct silhouettes, the closest pairs, the closest neighbours on
// the contact sheet), and how every clip sounds (peak, RMS, loudness, clipping, clicks at the
// ends and at a track's loop seam) with the loudness spread between clips. Run
// `build/debug/tests/test_content --gtest_filter='ContentReport*'` to read them; a change that
// makes a set repetitive, or one clip far louder than the rest, shows up here first.

#include "common/LookAlike.h"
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
    for (const std::string& name : ContentFiles::Stems(audio / folder, ".ogg")) {
      const Clip clip = ContentFiles::ReadOgg(audio / folder / (name + ".ogg"));
      ASSERT_GT(clip.rate, 0) << folder << "/" << name;
      const double lufs = SoundLevels::Loudness(clip);
      const int clipped = SoundLevels::ClippedSamples(clip);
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
      std::printf("[sound] %s/%-16s %5.2f s %dch  peak %6.1f dBFS  rms %6.1f dBFS  loudness %6.1f LUFS  clipped %d  "
                  "%s step %.4f (0.1%% of steps exceed %.4f)%s\n",
                  folder, name.c_str(), clip.Seconds(), clip.channels, SoundLevels::PeakDb(clip),
                  SoundLevels::RmsDb(clip), lufs, clipped, where.c_str(), ends, typical, click ? "  CLICK" : "");
    }
    std::printf("[sound] %s: loudness from %.1f LUFS (%s) to %.1f LUFS (%s), a spread of %.1f LU; %d clips clip, %d "
                "click at their %s\n",
                folder, spread.low, spread.quietest.c_str(), spread.high, spread.loudest.c_str(),
                spread.high - spread.low, clipped_clips, clicking, tracks ? "loop seam" : "ends");
  }
  std::sort(all.begin(), all.end());
  if (!all.empty()) {
    std::printf("[sound] all clips: median loudness %.1f LUFS\n", all[all.size() / 2]);
  }
}
