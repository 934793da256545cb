// The monster and boss name tables: as many names as sprites, each name unique, monsters in
// katakana of 2 to 12 characters, bosses in Japanese script.

#include "content/ContentFiles.h"

#include <gtest/gtest.h>

#include <set>

namespace {

bool IsKatakana(char32_t c)
{
  // The gap at 0x30FB keeps out the middle dot, which IsJapanese accepts.
  return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC; // ァ … ヺ and the long mark ー
}

bool IsJapanese(char32_t c)
{
  // Hiragana, the whole katakana block, the common kanji block and the repeat mark 々. The
  // ideographic space 0x3000 and full-width Latin letters fall outside.
  return (c >= 0x3041 && c <= 0x309F) || (c >= 0x30A0 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || c == 0x3005;
}

std::vector<std::string> Table(const char* name)
{
  // Reads the source tree, not the built asset folder.
  return ContentFiles::ReadLines(ContentFiles::SourceDir() / "assets/data" / name);
}

} // namespace

TEST(NameTables, MonsterNamesAreUniqueKatakana)
{
  const std::vector<std::string> names = Table("monster_names.txt");
  // A wrong count ends the test here, before any name is checked.
  ASSERT_EQ(names.size(), 355u);
  std::set<std::string> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::vector<char32_t> cps = ContentFiles::CodePoints(names[i]);
    SCOPED_TRACE("monster " + std::to_string(i + 1) + " " + names[i]);
    EXPECT_GE(cps.size(), 2u);
    EXPECT_LE(cps.size(), 12u);
    EXPECT_TRUE(std::all_of(cps.begin(), cps.end(), IsKatakana)) << "not all katakana";
    // The long mark passes IsKatakana but lengthens the sound before it, so it cannot open a name.
    EXPECT_NE(cps.front(), U'ー');
    EXPECT_TRUE(seen.insert(names[i]).second) << "appears twice";
  }
}

TEST(NameTables, BossNamesAreUniqueJapanese)
{
  const std::vector<std::string> names = Table("boss_names.txt");
  ASSERT_EQ(names.size(), 155u);
  std::set<std::string> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::vector<char32_t> cps = ContentFiles::CodePoints(names[i]);
    SCOPED_TRACE("boss " + std::to_string(i + 1) + " " + names[i]);
    EXPECT_GE(cps.size(), 2u);
    // Counts code points, not bytes: twelve kana take 36 bytes in UTF-8.
    EXPECT_LE(cps.size(), 12u) << "too long for the name label";
    EXPECT_TRUE(std::all_of(cps.begin(), cps.end(), IsJapanese)) << "only Japanese script, no spaces";
    EXPECT_TRUE(seen.insert(names[i]).second) << "appears twice";
  }
  // By now seen holds every boss name, so each monster name is looked up in it without being
  // added.
  for (const std::string& monster : Table("monster_names.txt")) {
    EXPECT_EQ(seen.count(monster), 0u) << monster << " names both a monster and a boss";
  }
}
