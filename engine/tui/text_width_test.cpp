/*
 * Measures the same texts by all three methods, side by side, so that a change to one shows where
 * they part. Separate tests pin down malformed bytes and the wrap of the 16-bit sum.
 */
#include "engine/tui/text_width.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/tui/tui_test_util.h"

namespace plinket::tui {
namespace {

using test::utf8;

TEST(TextWidthTest, EachMethod) {
  struct Case {
    std::u32string_view text;
    uint16_t unicode, wcwidth, no_zwj;
  };
  // The family of three shows the widest spread: one cluster of 2 columns for unicode, but 2 for
  // each person, 6 in all, for the others. The heart with U+FE0F is 2 by cluster and 1 by
  // codepoint, where the selector adds nothing.
  const Case kCases[] = {
      {U"", 0, 0, 0},
      {U"a", 1, 1, 1},
      {U"\u4E00", 2, 2, 2},
      {U"e\u0301", 1, 1, 1},
      {U"\u0301", 0, 0, 0},
      {U"\t", 0, 0, 0},
      {U"\u0085", 0, 0, 0},
      {U"\u2764", 1, 1, 1},
      {U"\u2764\uFE0F", 2, 1, 2},
      {U"\u2600\uFE0E", 1, 1, 1},
      {U"\U0001F600\uFE0E", 2, 2, 2},
      {U"\U0001F1E9\U0001F1EA", 2, 2, 2},
      {U"\U0001F468\u200D\U0001F469\u200D\U0001F467", 2, 6, 6},
      {U"\U0001F3FB", 2, 2, 2},
      {U"\U0001F600\U0001F3FB", 4, 4, 4},
      {U"\u00AD", 0, 0, 0},
      {U"\u0600", 1, 1, 1},
      {U"\u2630", 2, 2, 2},  // wide since Unicode 16
      {U"\U0001FAE9", 2, 2, 2},  // an emoji of Unicode 16
      {U"\U000E0100", 0, 0, 0},
      {U"ab\u4E00", 4, 4, 4},
  };
  for (const Case& c : kCases) {
    const std::string text = utf8(c.text);
    EXPECT_EQ(text_display_width(text, TuiWidthMethod::unicode), c.unicode) << testing::PrintToString(text);
    EXPECT_EQ(text_display_width(text, TuiWidthMethod::wcwidth), c.wcwidth) << testing::PrintToString(text);
    EXPECT_EQ(text_display_width(text, TuiWidthMethod::no_zwj), c.no_zwj) << testing::PrintToString(text);
  }
}

TEST(TextWidthTest, InvalidBytesCountAsReplacementCharacters) {
  for (auto method : {TuiWidthMethod::unicode, TuiWidthMethod::wcwidth, TuiWidthMethod::no_zwj}) {
    EXPECT_EQ(text_display_width("\xff", method), 1);
  }
}

TEST(TextWidthTest, SumWrapsAround) {
  // One column for each letter makes 65,537, which is 1 more than the 16-bit sum can count round.
  std::string text(65537, 'x');
  EXPECT_EQ(text_display_width(text, TuiWidthMethod::wcwidth), 1);
}

}  // namespace
}  // namespace plinket::tui
