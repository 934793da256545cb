// The picture folders the game loads by path: the right names and counts, pictures that can be
// decoded, and the shapes the game relies on (square balls filling their picture, faces the
// size of their ball, every creature its own figure).

#include "content/ContentFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

const fs::path IMAGE = ContentFiles::AssetDir() / "Image";

// The alpha of a picture as a string of 0/1, so that two figures can be compared by outline.
std::string Mask(const Picture& p)
{
  std::string mask(p.rgba.size() / 4, '0');
  for (size_t i = 0; i < mask.size(); ++i) {
    mask[i] = p.rgba[i * 4 + 3] > 0 ? '1' : '0';
  }
  return mask;
}

} // namespace

TEST(PictureFolders, NumberedFoldersHoldExactlyTheirPictures)
{
  struct Case
  {
    const char* folder;
    int count;
  };
  // Monsters are looked up by the number in their name; bosses are taken in the loader's order,
  // which sorts all-number names as numbers, so 1 … 155 is also boss 1 … 155.
  for (const Case& c : {Case{"Enemy", 355}, Case{"Boss", 155}, Case{"Stage", 24}}) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(ContentFiles::Stems(IMAGE / c.folder, ".png"), ContentFiles::Numbers(c.count));
    EXPECT_EQ(std::distance(fs::directory_iterator(IMAGE / c.folder), fs::directory_iterator()), c.count)
        << "only pictures belong in a sprite folder";
  }
}

TEST(PictureFolders, CreaturesAreSmallDistinctFigures)
{
  for (const auto& [folder, count] : std::map<std::string, int>{{"Enemy", 355}, {"Boss", 155}}) {
    std::map<std::string, int> outlines;
    int max_side = 0;
    for (int n = 1; n <= count; ++n) {
      const Picture p = ContentFiles::ReadPng(IMAGE / folder / (std::to_string(n) + ".png"));
      ASSERT_GT(p.width, 0) << folder << "/" << n << " does not decode";
      max_side = std::max({max_side, p.width, p.height});
      // A corner pixel must be clear: the figure stands on a transparent background.
      EXPECT_EQ(p.Alpha(0, 0), 0) << folder << "/" << n;
      const auto [it, fresh] = outlines.emplace(Mask(p), n);
      EXPECT_TRUE(fresh) << folder << "/" << n << " has the same outline as " << it->second << " (a recolour)";
    }
    // All of them stay in memory for the whole game.
    EXPECT_LE(max_side, 96) << folder;
  }
  EXPECT_GT(ContentFiles::ReadPng(IMAGE / "Boss/1.png").width, ContentFiles::ReadPng(IMAGE / "Enemy/1.png").width)
      << "bosses are drawn larger than monsters";
}

TEST(PictureFolders, StagesArePortraitBackdrops)
{
  for (int n = 1; n <= 24; ++n) {
    const Picture p = ContentFiles::ReadPng(IMAGE / "Stage" / (std::to_string(n) + ".png"));
    ASSERT_GT(p.width, 0) << n;
    EXPECT_GT(p.height, p.width) << n;
    EXPECT_EQ(p.Alpha(p.width / 2, p.height / 2), 255) << n << " must be opaque";
  }
}

TEST(PictureFolders, BallsFillTheirSquareAndFacesMatchThem)
{
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    const Picture ball = ContentFiles::ReadPng(IMAGE / "Ball" / ("ball_" + std::to_string(n) + ".png"));
    const Picture face = ContentFiles::ReadPng(IMAGE / "Chara" / ("chara_" + std::to_string(n) + ".png"));
    ASSERT_GT(ball.width, 0);
    ASSERT_EQ(ball.width, ball.height);
    EXPECT_EQ(face.width, ball.width);
    EXPECT_EQ(face.height, ball.height);
    // The collider is sized to the picture: the circle touches all four edges, corners are clear.
    const int w = ball.width, m = w / 2;
    for (const auto& [x, y] : {std::pair{m, 0}, std::pair{m, w - 1}, std::pair{0, m}, std::pair{w - 1, m}}) {
      EXPECT_GT(ball.Alpha(x, y), 64) << "edge " << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, w - 1}}) {
      EXPECT_EQ(ball.Alpha(x, y), 0) << "corner " << x << "," << y;
    }
    EXPECT_EQ(ball.Alpha(m, m), 255);
    EXPECT_EQ(face.Alpha(0, 0), 0);
  }
  EXPECT_EQ(ContentFiles::Stems(IMAGE / "Ball", ".png").size(), 10u);
  EXPECT_EQ(ContentFiles::Stems(IMAGE / "Chara", ".png").size(), 10u);
}

TEST(PictureFolders, NamedPicturesExist)
{
  std::vector<std::string> paths = {"Item/item_heal", "Item/item_bomb", "Item/item_score", "rank1",
                                    "rank2",          "rank3",          "Guide/guide",     "minisd_16"};
  // Effect textures of the pool templates, the particle dot and the shot orbs.
  for (const char* name : {"_2D_Aim_01",        "_2D_DarkMagic_01", "_2D_Firework_01",
                           "_2D_Guard_01",      "_2D_PickItem_01",  "_2D_PickItem_03",
                           "e_fire_hit_1",      "effect_up",        "EffectShield",
                           "Energy10_2",        "Energy9_2",        "flare_lv2",
                           "Flash_round_ellow", "hit_orange_2",     "punch_1",
                           "punch_2",           "scratch_1",        "scratch_3",
                           "slash_3",           "particle",         "shot",
                           "enemy_shot",        "heal_orb"}) {
    paths.push_back(std::string("Effect/") + name);
  }
  for (const char* name :
       {"panel",    "button",       "button_round",     "bar_back",   "bar_front", "white",     "icon_exp",
        "icon_atk", "icon_turn",    "icon_option",      "icon_share", "hand",      "dead_line", "launcher",
        "aim_dot",  "magic_circle", "magic_circle_big", "banner",     "lock",      "title_logo"}) {
    paths.push_back(std::string("UI/") + name);
  }
  for (const std::string& path : paths) {
    const Picture p = ContentFiles::ReadPng(IMAGE / (path + ".png"));
    EXPECT_GT(p.width, 0) << path << " is missing or broken";
  }
}

TEST(PictureFolders, PortraitSheetIndexesElevenSpritesInsideTheSheet)
{
  const Picture sheet = ContentFiles::ReadPng(IMAGE / "minisd_16.png");
  ASSERT_GT(sheet.width, 0);
  std::ifstream in(IMAGE / "minisd_16.sheet.json");
  const nlohmann::json index = nlohmann::json::parse(in);
  const auto& sprites = index.at("sprites");
  ASSERT_EQ(sprites.size(), 11u);
  for (size_t i = 0; i < sprites.size(); ++i) {
    const auto& s = sprites[i];
    EXPECT_EQ(s.at("name").get<std::string>(), "minisd_16_" + std::to_string(i));
    const int x = s.at("x"), y = s.at("y"), w = s.at("w"), h = s.at("h");
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_LE(x + w, sheet.width) << s.dump();
    EXPECT_LE(y + h, sheet.height) << s.dump();
    // Something is drawn in every cell (y counts from the top).
    EXPECT_GT(sheet.Alpha(x + w / 2, y + h / 2), 0) << s.dump();
    // The pixels just past a cell's right and bottom edges are clear, so a filtered, scaled
    // portrait never shows a line of its neighbour.
    for (int k = 0; k < w && y + h < sheet.height; ++k) {
      ASSERT_EQ(sheet.Alpha(x + k, y + h), 0) << "bottom gutter of " << s.dump();
    }
    for (int k = 0; k < h && x + w < sheet.width; ++k) {
      ASSERT_EQ(sheet.Alpha(x + w, y + k), 0) << "right gutter of " << s.dump();
    }
    for (size_t j = 0; j < i; ++j) {
      const auto& o = sprites[j];
      const bool apart = x >= o.at("x").get<int>() + o.at("w").get<int>() || o.at("x").get<int>() >= x + w ||
                         y >= o.at("y").get<int>() + o.at("h").get<int>() || o.at("y").get<int>() >= y + h;
      EXPECT_TRUE(apart) << s.dump() << " overlaps " << o.dump();
    }
  }
}

TEST(PictureFolders, ShippedFilesAreCopiedUnchanged)
{
  const fs::path assets = ContentFiles::AssetDir(), source = ContentFiles::SourceDir();
  for (const char* name : {"monster_names.txt", "boss_names.txt"}) {
    EXPECT_EQ(ContentFiles::ReadBytes(assets / "Data" / name), ContentFiles::ReadBytes(source / "assets/data" / name))
        << name;
  }
  for (const char* name :
       {"Mplus1-Bold.otf", "Mplus1-Regular.otf", "LICENSE-mplus.txt", "Fallback-DejaVuSans-Bold.ttf",
        "Fallback-DejaVuSans.ttf", "LICENSE-dejavu.txt", "Wide-IPAGothic.ttf", "LICENSE-ipafont.txt"}) {
    EXPECT_GT(fs::file_size(assets / "Font" / name), 0u) << name;
  }
  const fs::path layout = source / "assets/layout";
  if (fs::is_directory(layout)) {
    for (const auto& entry : fs::recursive_directory_iterator(layout)) {
      if (entry.is_regular_file()) {
        const fs::path rel = fs::relative(entry.path(), layout);
        EXPECT_EQ(ContentFiles::ReadBytes(assets / "Layout" / rel), ContentFiles::ReadBytes(entry.path())) << rel;
      }
    }
  }
}

TEST(PictureFolders, LayeredStagesArePaintedAtTheSizeTheyAreShown)
{
  // Stages 1 … 7: the far picture at the screen's size, opaque, tall and wide; its two layers
  // along the bottom, of one size for every stage (they take each other's textures).
  for (int n = 1; n <= 7; ++n) {
    const std::string s = std::to_string(n);
    struct Case
    {
      std::string path;
      int w, h;
      bool opaque;
    };
    for (const Case& c :
         {Case{"Stage/" + s, 1080, 1920, true}, Case{"StageWide/" + s, 1280, 720, true},
          Case{"StageSmall/" + s, 540, 960, true}, Case{"StageLayer/" + s + "_mid_small", 540, 384, false},
          Case{"StageLayer/" + s + "_near_small", 540, 288, false}, Case{"StageLayer/" + s + "_mid", 1080, 768, false},
          Case{"StageLayer/" + s + "_near", 1080, 576, false}, Case{"StageLayer/" + s + "_mid_wide", 1280, 288, false},
          Case{"StageLayer/" + s + "_near_wide", 1280, 216, false}}) {
      const Picture p = ContentFiles::ReadPng(IMAGE / (c.path + ".png"));
      EXPECT_EQ(p.width, c.w) << c.path;
      EXPECT_EQ(p.height, c.h) << c.path;
      if (p.width == 0) {
        continue;
      }
      EXPECT_EQ(p.Alpha(0, 0) == 255, c.opaque) << c.path << ": the far picture is opaque, a layer clear at its top";
      EXPECT_EQ(p.Alpha(p.width / 2, p.height - 1), 255) << c.path << ": every layer stands on the bottom";
    }
  }
  EXPECT_FALSE(fs::exists(IMAGE / "StageLayer/8_mid.png")) << "the later stages are skies without layers";
}
