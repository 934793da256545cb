/*
 * Checks how Markup::Parse cuts a tagged string into runs of text that share one style. Each table
 * row pairs an input with its expected runs, and one parameterised body parses it at base size 40
 * with tags on and compares run by run. A separate test covers the exact colour channels and
 * parsing with tags off.
 */
#include "platform/render/Markup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct RunExpect
{
  std::string text;
  int size;
  // Tells only whether a colour applies; the table never compares channel values.
  bool has_color;
  // Set on the run that follows a newline, not the one before it; the newline itself appears in
  // neither text.
  bool line_break;
};

struct MarkupCase
{
  const char* input;
  std::vector<RunExpect> runs;
};

class MarkupParse : public ::testing::TestWithParam<MarkupCase>
{
};
} // namespace

TEST_P(MarkupParse, SplitsIntoRuns)
{
  const MarkupCase& c = GetParam();
  std::vector<TextRun> runs;
  Markup::Parse(c.input, 40, true, runs);
  // Must be fatal: the loop indexes both lists by the same i, so differing lengths would read past
  // the shorter one.
  ASSERT_EQ(runs.size(), c.runs.size()) << c.input;
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, c.runs[i].text) << c.input << " run " << i;
    EXPECT_EQ(runs[i].size, c.runs[i].size) << c.input << " run " << i;
    EXPECT_EQ(runs[i].has_color, c.runs[i].has_color) << c.input << " run " << i;
    EXPECT_EQ(runs[i].line_break, c.runs[i].line_break) << c.input << " run " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupParse,
    ::testing::Values(
        // The HP label: a number, then a smaller " / max".
        MarkupCase{"12 <size=30>/ 20</size>", {{"12 ", 40, false, false}, {"/ 20", 30, false, false}}},
        MarkupCase{"10<size=50>F</size>", {{"10", 40, false, false}, {"F", 50, false, false}}},
        MarkupCase{"<color=#FF0000>赤</color>と白", {{"赤", 40, true, false}, {"と白", 40, false, false}}},
        // Nested tags restore the outer style when they close.
        MarkupCase{"<size=60>a<color=#00FF0080>b</color>c</size>d",
                   {{"a", 60, false, false}, {"b", 60, true, false}, {"c", 60, false, false}, {"d", 40, false, false}}},
        MarkupCase{"一行目\n二行目", {{"一行目", 40, false, false}, {"二行目", 40, false, true}}},
        // Not tags: shown as typed, so a name with "<" survives.
        MarkupCase{"a<b>c", {{"a<b>c", 40, false, false}}},
        MarkupCase{"<size=abc>x", {{"<size=abc>x", 40, false, false}}},
        MarkupCase{"<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", 40, false, false}}},
        MarkupCase{"x</size>", {{"x</size>", 40, false, false}}}));

TEST(Markup, ColorValuesAndPlainMode)
{
  std::vector<TextRun> runs;
  Markup::Parse("<color=#336699CC>x</color>", 20, true, runs);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(runs[0].color.r, 0x33 / 255.0f, 1e-6f);
  EXPECT_NEAR(runs[0].color.g, 0x66 / 255.0f, 1e-6f);
  EXPECT_NEAR(runs[0].color.b, 0x99 / 255.0f, 1e-6f);
  EXPECT_NEAR(runs[0].color.a, 0xCC / 255.0f, 1e-6f);

  // Reuses the filled vector, so the single run expected below also requires Parse to drop earlier
  // results.
  Markup::Parse("<size=30>x</size>", 20, false, runs);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "<size=30>x</size>");
}
