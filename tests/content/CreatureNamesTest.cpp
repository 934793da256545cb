// Creatures look as their names say: the words of a name settle the body plan and the colour
// before a build is drawn, and the drawn pictures show it.

#include "art/NameWords.h"
#include "content/ContentFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fs = std::filesystem;

TEST(CreatureNames, SpeciesAndColourWordsSettleTheBuild)
{
  struct Case
  {
    const char* name;
    const char* family;
    bool boss;
    const char* choices; // the settled choices, "name=value;…" in name order
    float hue;           // below 0: none
    eTone tone;
  };
  const Case cases[] = {
      {"ネズミン", "beast", false, "build=0;ears=2;pattern=0;tail=3;wings=0;", 30, eTone::TYPE_GREY},
      {"フクロン", "bird", false, "build=1;", 30, eTone::TYPE_EARTH},
      {"ミミズクン", "bird", false, "build=1;", 28, eTone::TYPE_EARTH},
      {"トビウオン", "fish", false, "fins=1;kind=5;", -1, eTone::TYPE_FREE},
      {"ユラクラゲ", "fish", false, "kind=2;", -1, eTone::TYPE_FREE},
      // The longer word wins over the word it holds.
      {"ミミギツネ", "beast", false, "build=0;ears=3;pattern=1;tail=1;", 26, eTone::TYPE_VIVID},
      // A species word of another family is not taken: the bat keeps its own ears.
      {"ハネネコ", "beast", false, "build=0;ears=0;", -1, eTone::TYPE_FREE},
      {"ハネネコ", "bat", false, "ear=0;", -1, eTone::TYPE_FREE},
      {"ハネネコ", "bird", false, "", -1, eTone::TYPE_FREE},
      {"紅蓮竜アグニラ", "dragon", true, "", 356, eTone::TYPE_VIVID},
      {"氷晶竜フロスタ", "dragon", true, "", 192, eTone::TYPE_PALE},
      {"月影竜ルナール", "dragon", true, "", 262, eTone::TYPE_DARK},
      {"天狼ソウガ", "celestial", true, "ears=0;mane=2;snout=1;", 214, eTone::TYPE_GREY},
      {"月兎ツキウサギ", "celestial", true, "ears=2;mane=3;snout=0;", 54, eTone::TYPE_PALE},
      {"大鯨ソラクジラ", "serpent", true, "kind=2;", -1, eTone::TYPE_FREE},
      {"プルルン", "jelly", false, "", -1, eTone::TYPE_FREE},
  };
  // A species that allows several builds gives them in turn.
  const NameLook dog = NameWords::Monster("ワンコロ", "beast");
  EXPECT_EQ(NameWords::Settle(dog, 0).at("build"), 0);
  EXPECT_EQ(NameWords::Settle(dog, 1).at("build"), 1);
  EXPECT_EQ(NameWords::Settle(dog, 2).at("build"), 3);
  EXPECT_EQ(NameWords::Settle(dog, 3).at("build"), 0);
  for (const Case& c : cases) {
    const NameLook look = c.boss ? NameWords::Boss(c.name, c.family) : NameWords::Monster(c.name, c.family);
    std::string choices;
    for (const auto& [what, value] : NameWords::Settle(look, 0)) {
      choices += what + "=" + std::to_string(value) + ";";
    }
    EXPECT_EQ(choices, c.choices) << c.name << " as " << c.family;
    EXPECT_EQ(look.hue, c.hue) << c.name;
    EXPECT_EQ(look.tone, c.tone) << c.name;
  }
}

namespace {

// The mean hue (degrees, by vector sum) and lightness of a picture's coloured, opaque pixels.
void MeanColour(const Picture& p, float* hue, float* light)
{
  double x = 0, y = 0, l = 0;
  int n = 0;
  for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
    if (p.rgba[i + 3] < 250) {
      continue;
    }
    const float r = p.rgba[i] / 255.0f, g = p.rgba[i + 1] / 255.0f, b = p.rgba[i + 2] / 255.0f;
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    l += (hi + lo) * 0.5f;
    ++n;
    if (hi - lo < 0.15f) {
      continue;
    }
    float h = hi == r ? (g - b) / (hi - lo) : hi == g ? 2 + (b - r) / (hi - lo) : 4 + (r - g) / (hi - lo);
    h *= 60.0f * 3.14159265f / 180.0f;
    x += std::cos(h) * (hi - lo), y += std::sin(h) * (hi - lo);
  }
  *hue = std::fmod(static_cast<float>(std::atan2(y, x) * 180 / 3.14159265) + 360.0f, 360.0f);
  *light = n > 0 ? static_cast<float>(l / n) : 0;
}

float HueGap(float a, float b)
{
  const float d = std::fabs(a - b);
  return std::min(d, 360 - d);
}

} // namespace

TEST(CreatureNames, DrawnCreaturesWearTheirNamesColours)
{
  struct Case
  {
    const char* path;
    float hue;
    float min_light; // the figure on the whole at least this light (0 … 1)
  };
  // 紅蓮竜 crimson, 氷晶竜 icy and light, 黄金竜 gold, 翠嵐竜 green.
  for (const Case& c : {Case{"Boss/1.png", 356, 0}, Case{"Boss/5.png", 192, 0.6f}, Case{"Boss/9.png", 46, 0},
                        Case{"Boss/4.png", 140, 0}}) {
    float hue = 0, light = 0;
    MeanColour(ContentFiles::ReadPng(ContentFiles::AssetDir() / "Image" / c.path), &hue, &light);
    EXPECT_LT(HueGap(hue, c.hue), 45) << c.path << " hue " << hue;
    EXPECT_GE(light, c.min_light) << c.path;
  }
}
