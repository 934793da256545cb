// Figures for a reviewer, printed and never asserted: how alike the creatures of each picture set
// look (near-duplicate pairs, distinct silhouettes, the closest pairs, the closest neighbours on
// the contact sheet). Run `build/debug/tests/test_content --gtest_filter='ContentReport*'` to
// read them; a change that makes a set repetitive shows up here first.

#include "content/LookAlike.h"

#include <gtest/gtest.h>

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
      prints.push_back(LookAlike::Of(p));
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
