#include "engine/runtime/grapheme_width.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/plinket.h"
#include "engine/runtime/selection_test_util.h"

namespace plinket::runtime {
namespace {

struct Case {
  std::u32string codepoints;
  size_t taken;
  uint8_t width;
};

const Case kCases[] = {
    {U"a\u0301", 2, 1},
    {U"\u2764\uFE0F", 2, 2},
    {U"\u2764\uFE0E", 2, 1},
    {U"\u2764", 1, 1},
    {U"\U0001F600\uFE0E", 2, 2},  // the base takes no selector
    {U"a\uFE0F", 2, 1},
    {U"\U0001F1E9\U0001F1EA", 2, 2},
    {U"\U0001F1E9\U0001F1EA\U0001F1EB", 2, 2},
    {U"ab", 1, 1},
    {U"\U0001F468\u200D\U0001F469", 3, 2},
    {U"\u0915\u0903", 2, 2},
    {U"\u1100\u1161\u11A8", 3, 2},
    {U"\u4E2D", 1, 2},
    {U"", 0, 0},
    {std::u32string{char32_t{0x110000}, U'a'}, 1, 1},
    {std::u32string{U'a', char32_t{0x110000}}, 1, 1},
};

TEST(GraphemeWidthTest, FirstClusterAndItsWidth) {
  for (const Case& c : kCases) {
    // Exactly as many code points as given, so a read past them shows.
    auto exact = std::make_unique<uint32_t[]>(c.codepoints.size() + 1);
    for (size_t i = 0; i < c.codepoints.size(); ++i) exact[i] = c.codepoints[i];
    uint8_t width = 99;
    EXPECT_EQ(zindle_grapheme_width(exact.get(), c.codepoints.size(), &width), c.taken) << c.taken;
    EXPECT_EQ(width, c.width) << std::hex << uint32_t(c.codepoints.empty() ? 0 : c.codepoints[0]);
  }
  uint8_t width = 99;
  EXPECT_EQ(zindle_grapheme_width(nullptr, 3, &width), 0u);
  EXPECT_EQ(width, 0u);
  const uint32_t family[] = {0x1F468, 0x200D, 0x1F469};
  EXPECT_EQ(zindle_grapheme_width(family, 3, nullptr), 3u);
  // A count short of the cluster ends it there.
  EXPECT_EQ(zindle_grapheme_width(family, 1, &width), 1u);
  EXPECT_EQ(width, 2u);
}

// The width a cluster takes when the terminal prints it, grapheme clustering
// on, is the width measured here.
TEST(GraphemeWidthTest, MatchesTheCellsTheTerminalPrints) {
  for (const Case& c : kCases) {
    if (c.codepoints.empty() || c.codepoints[0] > 0x10FFFF) continue;
    SelectionTerminal t(20, 2);
    t.feed("\x1b[?2027h");
    std::string text;
    for (size_t i = 0; i < c.taken; ++i) terminal::probe_append_utf8(text, c.codepoints[i]);
    t.feed(text);
    uint8_t width = 0;
    std::vector<uint32_t> cps(c.codepoints.begin(), c.codepoints.end());
    zindle_grapheme_width(cps.data(), cps.size(), &width);
    EXPECT_EQ(t.screen().cursor.x, width) << text;
  }
}

}  // namespace
}  // namespace plinket::runtime
