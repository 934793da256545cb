// Where wrapped lines break: never before closing punctuation, small kana or the long vowel mark,
// never after an opening bracket, never inside a word of Latin letters; markup runs and the
// text's own line breaks kept. Every character is one unit wide here, so the expected lines can
// be written out.

#include "platform/render/LineBreak.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
size_t CharacterLength(unsigned char c)
{
  return c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
}

size_t CountCharacters(std::string_view text)
{
  size_t n = 0;
  for (size_t i = 0; i < text.size(); i += CharacterLength(static_cast<unsigned char>(text[i]))) {
    ++n;
  }
  return n;
}

class OneUnitEach : public LineMeasure
{
public:
  float Width(const TextRun&, std::string_view text) const override
  {
    return static_cast<float>(CountCharacters(text));
  }
  size_t Fit(const TextRun&, std::string_view text, float room) const override
  {
    size_t i = 0;
    for (float used = 1.0f; i < text.size() && used <= room; used += 1.0f) {
      i += CharacterLength(static_cast<unsigned char>(text[i]));
    }
    return i;
  }
};

struct BreakCase
{
  const char* text;
  float width;       // characters per line
  const char* lines; // the lines joined by "|"
};

class LineBreaking : public ::testing::TestWithParam<BreakCase>
{
};
} // namespace

TEST_P(LineBreaking, BreaksWhereTheRulesAllow)
{
  const BreakCase& c = GetParam();
  std::vector<TextRun> runs;
  Markup::Parse(c.text, 40, true, runs);
  std::vector<TextRun> lines;
  LineBreak::Wrap(runs, c.width, OneUnitEach(), lines);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && lines[i].line_break) {
      joined += "|";
    }
    joined += lines[i].text;
  }
  EXPECT_EQ(joined, c.lines) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Japanese, LineBreaking,
    ::testing::Values(
        // The full stop would begin the second line: the character before it goes along.
        BreakCase{"ありがとうございます。", 10, "ありがとうございま|す。"},
        BreakCase{"HPを回復することができるわ。", 14, "HPを回復することができる|わ。"},
        BreakCase{"はい、そうです", 2, "は|い、|そう|です"}, BreakCase{"ボタン！？です", 4, "ボタ|ン！？で|す"},
        // Small kana and the long vowel mark stay with the character before them.
        BreakCase{"きょうはいっしょ", 5, "きょうは|いっしょ"}, BreakCase{"ゲームオーバー", 3, "ゲーム|オー|バー"},
        BreakCase{"ジャンプしてチェック", 8, "ジャンプして|チェック"},
        // An opening bracket goes to the next line with what it opens; a closing one stays.
        BreakCase{"詳しくは「遊び方」を", 5, "詳しくは|「遊び方」|を"},
        BreakCase{"画面の（右上）から", 4, "画面の|（右上）|から"},
        // Digits and letters are one word.
        BreakCase{"まずは10F撃破", 4, "まずは|10F撃|破"},
        // Across markup runs: the rule looks past the end of a coloured word.
        BreakCase{"<color=#FF0000>回復</color>。", 2, "回|復。"},
        BreakCase{"敵の<size=50>「HP」</size>を見る", 4, "敵の|「HP」|を見る"},
        // The text's own line breaks and empty lines stay.
        BreakCase{"あいうえお\nかきくけこさ", 5, "あいうえお|かきくけこ|さ"}, BreakCase{"あ\n\nい", 5, "あ||い"},
        // A line with no place to break breaks where it is full.
        BreakCase{"「「「「「「", 3, "「「「|「「「"}, BreakCase{"。。。。", 3, "。。。|。"}));

INSTANTIATE_TEST_SUITE_P(Latin, LineBreaking,
                         ::testing::Values(BreakCase{"Drop balls to merge them", 10, "Drop balls|to merge|them"},
                                           BreakCase{"ab  cd", 3, "ab|cd"},
                                           // A word longer than the line is cut where the line is full.
                                           BreakCase{"Supercalifragilistic", 8, "Supercal|ifragili|stic"},
                                           BreakCase{"Hello, world!", 6, "Hello,|world!"},
                                           BreakCase{"fits", 10, "fits"}));

TEST(LineBreakRules, ClosingMarksAndSmallKanaNeverStartALineAndOpeningBracketsNeverEndOne)
{
  for (const char32_t cp : std::u32string(U"。、）」』】〕！？ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶー・…")) {
    EXPECT_FALSE(LineBreak::CanStartLine(cp)) << static_cast<uint32_t>(cp);
    EXPECT_TRUE(LineBreak::CanEndLine(cp)) << static_cast<uint32_t>(cp);
  }
  for (const char32_t cp : std::u32string(U"（「『【〔［｛(")) {
    EXPECT_FALSE(LineBreak::CanEndLine(cp)) << static_cast<uint32_t>(cp);
    EXPECT_TRUE(LineBreak::CanStartLine(cp)) << static_cast<uint32_t>(cp);
  }
  for (const char32_t cp : std::u32string(U"あアか漢Aa0「")) {
    EXPECT_TRUE(LineBreak::CanStartLine(cp)) << static_cast<uint32_t>(cp);
  }
}
