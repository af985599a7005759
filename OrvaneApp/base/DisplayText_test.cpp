#include "OrvaneApp/base/DisplayText.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(DisplayTextTest, SanitizedDropsInvisibleCharactersOnly) {
  EXPECT_EQ(DisplayText::sanitized("\x1b[31mred"), "[31mred");
  EXPECT_EQ(DisplayText::sanitized("a\u200b\u202eb\u2028c"), "abc");
  EXPECT_EQ(DisplayText::sanitized("a\u00a0b "), "a\u00a0b ");
  EXPECT_EQ(DisplayText::sanitized("a\xff"), "a\ufffd");
}

TEST(DisplayTextTest, HasControls) {
  EXPECT_TRUE(DisplayText::hasControls("a\tb"));
  EXPECT_TRUE(DisplayText::hasControls("a\u200d"));
  EXPECT_TRUE(DisplayText::hasControls("\u2029"));
  EXPECT_FALSE(DisplayText::hasControls("caf\u00e9 \u00a0"));
}

TEST(DisplayTextTest, LineFoldsAndLimitsByCharacters) {
  struct Case {
    std::string_view text;
    int64_t limit;
    std::string_view line;
  };
  const Case cases[] = {
      {"  a\n\tb  ", 10, "a b"},
      {"abcdef", 4, "abc\u2026"},
      {"abcdef", 6, "abcdef"},
      {"abcdef", 0, "\u2026"},
      {"abcdef", -3, "\u2026"},
      {"", 0, ""},
      // An accented letter written with a combining mark is one character.
      {"e\u0301e\u0301e\u0301", 3, "e\u0301e\u0301e\u0301"},
      {"e\u0301e\u0301e\u0301", 2, "e\u0301\u2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayText::line(c.text, c.limit), c.line) << c.text;
}

TEST(DisplayTextTest, CommandPreviewShowsEveryCharacter) {
  struct Case {
    std::string_view text;
    std::string_view preview;
  };
  const Case cases[] = {
      {"ls\t-la", "ls\u2409-la"},
      {"echo     x", "echo\u2420\u00d75x"},
      {"a\x7f", "a\u2421"},
      {"a\u00a0b", "a\u27e8U+00A0\u27e9b"},
      {"a\u200bb", "ab"},
      {"a  ", "a  "},
      {"a\n", "a\u240a"},
      {"\x1b", "\u241b"},
      {"\u0085\u2028", "\u27e8U+0085\u27e9\u27e8U+2028\u27e9"},
      {"a    ", "a\u2420\u00d74"},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayText::commandPreview(c.text), c.preview) << c.text;
}

TEST(DisplayTextTest, NumberDropsNeedlessFraction) {
  EXPECT_EQ(DisplayText::number(3.0), "3");
  EXPECT_EQ(DisplayText::number(-0.0), "0");
  EXPECT_EQ(DisplayText::number(-42), "-42");
  EXPECT_EQ(DisplayText::number(2.5), "2.5");
  EXPECT_EQ(DisplayText::number(1.1), "1.1");
  EXPECT_EQ(DisplayText::number(1e15), "1e+15");
  EXPECT_EQ(DisplayText::number(999999999999999), "999999999999999");
}

}  // namespace
}  // namespace orvane
