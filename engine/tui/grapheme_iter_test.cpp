/*
 * Checks UTF-8 decoding, the cluster rules, the iterator's byte offsets and the codepoint classes
 * the rules rest on. The table-driven tests turn a whole text into a list, of codepoints or of
 * cluster sizes, and compare it with the expected one. The class checks stand apart, so that a
 * wrong class shows up there as well as in a wrong split.
 */
#include "engine/tui/grapheme_iter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/tui/tui_test_util.h"
#include <vector>

namespace plinket::tui {
namespace {

using test::utf8;

// Codepoint counts of the clusters of `text`.
std::vector<int> clusters(std::string_view text) {
  // No remainder is pushed after the loop, because the last step of a non-empty text reports a
  // boundary and empties the count.
  std::vector<int> counts;
  int count = 0;
  GraphemeIterator it = grapheme_iter_init({0, text});
  while (auto step = grapheme_iter_next(it)) {
    count++;
    if (step->boundary) {
      counts.push_back(count);
      count = 0;
    }
  }
  return counts;
}

// Each call moves `position` forward, so the loop ends when the decoder has no codepoint left to
// give.
std::u32string decode(std::string_view bytes) {
  std::u32string out;
  Utf8Position position{0, bytes};
  while (auto c = utf8_next_codepoint(position)) out += *c;
  return out;
}

// An invalid sequence can give several replacement characters: the three-byte surrogate form gives
// three, while a sequence cut off after two good bytes gives one.
TEST(Utf8Test, DecodesAndReplacesInvalidSequences) {
  struct Case {
    std::string_view bytes;
    std::u32string_view codepoints;
  };
  const Case kCases[] = {
      {"a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", U"a\u00e9\u20ac\U0001F600"},
      // The byte that breaks a sequence starts the next one.
      {"\xc3\x28", U"\uFFFD("},
      {"\xe2\x82", U"\uFFFD"},            // cut off by the end
      {"\xff", U"\uFFFD"},
      {"\x80\x80", U"\uFFFD\uFFFD"},
      {"\xc0\xaf", U"\uFFFD\uFFFD"},      // overlong
      {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
      {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xf4\x8f\xbf\xbf", U"\U0010FFFF"},
      {"", U""},
  };
  for (const Case& c : kCases) EXPECT_EQ(decode(c.bytes), c.codepoints) << testing::PrintToString(c.bytes);
}

// Expected values count codepoints, not bytes, so a family of three people joined by two zwj is a
// single 5.
TEST(GraphemeIterTest, SplitsClusters) {
  struct Case {
    std::u32string_view text;
    std::vector<int> clusters;
  };
  // Many cases come in pairs that differ in one condition. A zwj joins two pictographs but not a
  // letter and a pictograph, and a modifier joins U+261D but not U+1F600. A conjunct survives a
  // zwj after the linker, giving 4, but not a zwnj, giving 3 and 1.
  const Case kCases[] = {
      {U"e\u0301", {2}},
      {U"\r\n", {2}},
      {U"\n\r", {1, 1}},
      {U"a\r\u0301", {1, 1, 1}},
      {U"\U0001F468\u200D\U0001F469", {3}},
      {U"\U0001F468\u200D\U0001F469\u200D\U0001F467", {5}},
      {U"a\u200D\U0001F469", {2, 1}},
      {U"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", {2, 2}},
      {U"\U0001F1E9\U0001F1EA\U0001F1EB", {2, 1}},
      {U"\u261D\U0001F3FB", {2}},
      {U"\U0001F600\U0001F3FB", {1, 1}},
      {U"a\U0001F3FB", {1, 1}},
      {U"\u261D\U0001F3FB\u200D\U0001F600", {4}},
      {U"\U0001F600\u0301\u200D\U0001F600", {4}},
      {U"\u0915\u094D\u0915", {3}},
      {U"a\u094D\u0915", {3}},
      {U"\u0915\u094D\u200D\u0915", {4}},
      {U"\u0915\u094D\u200C\u0915", {3, 1}},
      {U"\u1CF5\u0915", {2}},
      {U"a\u1CF5", {1, 1}},
      {U"\u1100\u1161\u11A8", {3}},
      {U"\uAC00\u11A8\u1100", {2, 1}},
      {U"\u0600a", {2}},
      {U"a\u0903", {2}},
      {U"\u1ACFa\u1ACF", {1, 2}},  // a combining mark new in 17.0
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(clusters(utf8(c.text)), c.clusters) << testing::PrintToString(utf8(c.text));
  }
}

// The three codepoints take 1, 2 and 1 bytes, so `start` should go through 0, 1 and 3.
TEST(GraphemeIterTest, TracksOffsetsAndEnds) {
  const std::string text = utf8(U"e\u0301x");
  GraphemeIterator it = grapheme_iter_init({0, text});
  EXPECT_EQ(it.start, 0u);
  ASSERT_TRUE(it.pending.has_value());
  auto step = grapheme_iter_next(it);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->codepoint, U'e');
  EXPECT_FALSE(step->boundary);
  // Although no cluster ended, `start` has moved on to the combining mark: it follows codepoints,
  // not clusters.
  EXPECT_EQ(it.start, 1u);
  step = grapheme_iter_next(it);
  EXPECT_TRUE(step->boundary);
  // Here the step did report a boundary, so `start` is also the length of the first cluster in
  // bytes.
  EXPECT_EQ(it.start, 3u);
  step = grapheme_iter_next(it);
  EXPECT_EQ(step->codepoint, U'x');
  EXPECT_TRUE(step->boundary);
  EXPECT_FALSE(grapheme_iter_next(it));

  // With nothing to decode, the iterator is finished from the start and gives no step at all, not
  // even a boundary.
  GraphemeIterator empty = grapheme_iter_init({0, ""});
  EXPECT_FALSE(empty.pending.has_value());
  EXPECT_FALSE(grapheme_iter_next(empty));
}

// The text after the cluster must not leak in: neither the exclamation mark nor the x belongs to
// the result.
TEST(GraphemeIterTest, FirstClusterOfText) {
  EXPECT_EQ(grapheme_first_cluster(utf8(U"\U0001F468\u200D\U0001F469!")), utf8(U"\U0001F468\u200D\U0001F469"));
  EXPECT_EQ(grapheme_first_cluster("\r\nx"), "\r\n");
  EXPECT_EQ(grapheme_first_cluster(""), "");
}

// U+200C needs a class apart from extend, since it breaks a conjunct but not a pictograph run.
TEST(GraphemeIterTest, ClassesComeFromUnicode17) {
  EXPECT_EQ(tui_codepoint_break_class(0x1ACF), GraphemeBreakClass::extend);
  EXPECT_EQ(tui_codepoint_break_class(0x200C), GraphemeBreakClass::zwnj);
  EXPECT_EQ(tui_codepoint_break_class(0x11F42), GraphemeBreakClass::linker);
  EXPECT_EQ(tui_codepoint_break_class(0x11A3A), GraphemeBreakClass::conjunct_starter);
  EXPECT_EQ(tui_codepoint_break_class(0x0915), GraphemeBreakClass::consonant);
  EXPECT_EQ(tui_codepoint_break_class(0x1F3FD), GraphemeBreakClass::emoji_modifier);
  EXPECT_EQ(tui_codepoint_break_class(0x261D), GraphemeBreakClass::emoji_modifier_base);
  EXPECT_EQ(tui_codepoint_break_class(0x1F600), GraphemeBreakClass::pictographic);
  EXPECT_EQ(tui_codepoint_break_class(0xAC01), GraphemeBreakClass::lvt);
  // One past the last Unicode codepoint must still give a class instead of failing.
  EXPECT_EQ(tui_codepoint_break_class(0x110000), GraphemeBreakClass::other);
}

}  // namespace
}  // namespace plinket::tui
