/*
 * Checks the property words, the break table and the cluster function against fixed codepoints and
 * sequences. The property test reads each field of a word through its accessor. The boundary test
 * rebuilds each sequence by stepping the break table pair by pair, as grapheme_continues does
 * inside itself, and expects its own input text back. The last test compares the widths here with
 * those of the separate SIMD routine, including the one codepoint where they differ.
 */
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/simd.h"
#include "engine/terminal/unicode/unicode_props.h"

namespace plinket::terminal {
namespace unicode_props_test {

using C = GraphemeBreakClass;

// The rows cover each break class and each width from 0 to 2. Width and the zero-in-grapheme flag
// are independent: U+0600 has width 1 alone, yet adds none to a cluster it continues.
TEST(UnicodeProps, PropertyWords) {
  const struct {
    uint32_t cp;
    int width;
    C cls;
    bool zero_in_grapheme;
    bool vs_base;
  } cases[] = {
      {0x0041, 1, C::other, false, false},
      {0x0023, 1, C::other, false, true},  // keycap base
      {0x00A9, 1, C::extended_pictographic, false, true},
      {0x00AD, 1, C::other, false, false},
      {0x0301, 0, C::extend, true, false},
      {0x0600, 1, C::prepend, true, false},
      {0x0903, 1, C::spacing_mark, false, false},
      {0x0915, 1, C::conjunct_consonant, false, false},
      {0x094D, 0, C::conjunct_linker, true, false},
      {0x1B44, 1, C::conjunct_linker, false, false},
      {0xA9C0, 1, C::conjunct_linker, false, false},
      {0x1100, 2, C::l, false, false},
      {0x115F, 0, C::l, true, false},
      {0x1160, 0, C::v, true, false},
      {0x11A8, 0, C::t, true, false},
      {0xAC00, 2, C::lv, false, false},
      {0xAC01, 2, C::lvt, false, false},
      {0x1CF5, 1, C::own_class, false, false},
      {0x11A3A, 1, C::own_class, true, false},
      {0x200B, 0, C::other, true, false},
      {0x200C, 0, C::zwnj, true, false},
      {0x200D, 0, C::zwj, true, false},
      {0x231A, 2, C::extended_pictographic, false, true},
      {0x2600, 1, C::extended_pictographic, false, true},
      {0x2614, 2, C::extended_pictographic, false, true},
      {0x261D, 1, C::emoji_modifier_base, false, true},
      {0x2764, 1, C::extended_pictographic, false, true},
      {0x4E00, 2, C::other, false, false},
      {0xD800, 0, C::other, true, false},
      {0xE000, 1, C::other, false, false},
      {0xFE0F, 0, C::extend, true, false},
      {0x1F1E6, 2, C::regional_indicator, false, false},
      {0x1F3FB, 2, C::emoji_modifier, false, false},
      {0x1F600, 2, C::extended_pictographic, false, false},
      {0x1F44D, 2, C::emoji_modifier_base, false, true},
      {0x2FFFD, 2, C::other, false, false},  // unassigned, in plane 2
      {0xFA6E, 1, C::other, false, false},   // unassigned elsewhere
      {0xE0001, 0, C::other, true, false},
      {0x10EEEE, 1, C::other, false, false},
  };
  for (const auto& c : cases) {
    const uint16_t p = codepoint_properties(c.cp);
    // Adds the codepoint to any failure message, since the expectations in the loop are the same
    // for each row.
    SCOPED_TRACE(::testing::Message() << "U+" << std::hex << c.cp);
    EXPECT_EQ(properties_width(p), c.width);
    EXPECT_EQ(properties_break_class(p), c.cls);
    EXPECT_EQ(properties_zero_width_in_grapheme(p), c.zero_in_grapheme);
    EXPECT_EQ(properties_emoji_vs_base(p), c.vs_base);
    // Emoji presentation has no column in the table; the rows that have it are listed here, so a
    // new row with that property must be added to this condition too.
    const bool emoji_presentation = c.cp == 0x231A || c.cp == 0x2614 || c.cp == 0x1F1E6 || c.cp == 0x1F3FB ||
                                    c.cp == 0x1F600 || c.cp == 0x1F44D;
    EXPECT_EQ(properties_emoji_presentation(p), emoji_presentation);
    EXPECT_EQ(p >> 10, 0);
  }
  // Only 21 bits take part in the lookup.
  EXPECT_EQ(codepoint_properties(0x4E00 | 0xFFE00000u), codepoint_properties(0x4E00));
}

// Clusters written as hex codepoints with '|' where a boundary lies.
std::string clusters(const std::string& spaced) {
  // The bars in the input are dropped, so the bars in the result come from the break table alone.
  std::vector<uint32_t> cps;
  std::istringstream in(spaced);
  std::string word;
  while (in >> word) {
    if (word != "|") cps.push_back(uint32_t(std::stoul(word, nullptr, 16)));
  }
  std::string out;
  // The state runs through the whole sequence and is not reset at a boundary; the table's own next
  // state is carried on. In "1F1E6 1F1E7 | 1F1E8 1F1E9" this is what lets the third flag letter
  // pair with the fourth.
  uint8_t state = 0;
  for (size_t i = 0; i < cps.size(); i++) {
    if (i > 0) {
      const GraphemeBreak step = grapheme_break_step(properties_break_class(codepoint_properties(cps[i - 1])),
                                                     properties_break_class(codepoint_properties(cps[i])), state);
      state = step.state;
      out += step.boundary ? " | " : " ";
    }
    // Four digits at least, zero-padded and uppercase, to match how the cases are written: 0x61
    // becomes "0061", 0x1F600 stays "1F600". A new stream each time keeps the digits of earlier
    // codepoints out.
    std::ostringstream hex;
    hex << std::uppercase << std::hex << std::setfill('0') << std::setw(4) << cps[i];
    out += hex.str();
  }
  return out;
}

// Several cases come in pairs that differ in one step. An emoji, a joiner and an emoji form one
// cluster, also with U+0308 before the joiner, but U+0300 after the joiner splits them. A skin
// tone joins U+261D directly, but not once U+0300 stands between them.
TEST(UnicodeProps, GraphemeBoundaries) {
  const char* cases[] = {
      "1100 1161",
      "11A8 | 1161",
      "1100 AC00",
      "AC00 11A8",
      "AC01 11A8 | 1161",
      "1F1E6 1F1E7 | 1F1E8",
      "1F1E6 1F1E7 | 1F1E8 1F1E9 | 1F1EA",
      "1F600 200D 1F600",
      "1F468 1F3FB 200D 1F469",
      "1F600 0308 200D 1F600",
      "0061 200D | 1F600",
      "1F600 0300 | 1F600",
      "1F600 200D 0300 | 1F600",
      "261D 1F3FB",
      "1F600 | 1F3FB",
      "261D 0300 | 1F3FB",
      "0915 094D 0915",
      "0061 094D 0915",
      "1B13 1B44 1B13",
      "0915 | 0915",
      "0600 0061",
      "0061 | 0600",
      "0061 0903",
      "0061 200C",
      "11A3A | 0061",
      "1CF5 | 0061",
      "0061 | 0062",
  };
  // Each case is both input and expected output, so its spacing must be exactly what clusters()
  // writes.
  for (const char* c : cases) EXPECT_EQ(clusters(c), c);
}

TEST(UnicodeProps, ClusterContinuation) {
  const uint32_t flags[] = {0x1F1E6, 0x1F1E7};
  // With one flag letter as the cluster the second joins; with both, the pair is complete and a
  // third starts a new cluster.
  EXPECT_TRUE(grapheme_continues(std::span(flags, 1), 0x1F1E7));
  EXPECT_FALSE(grapheme_continues(flags, 0x1F1E8));
  const uint32_t family[] = {0x1F468, 0x200D};
  EXPECT_TRUE(grapheme_continues(family, 0x1F469));
  // The joiner ties two emoji together; after a plain letter it does not pull in the emoji that
  // follows.
  const uint32_t letter_zwj[] = {0x61, 0x200D};
  EXPECT_FALSE(grapheme_continues(letter_zwj, 0x1F600));
}

// Two routines answer "how wide", each as its own design has it: the
// vectorised width gives the Hangul choseong filler U+115F width 2 (its wide
// range U+1100..U+115F), the print table 0 (a filler adds no width).
TEST(UnicodeProps, WidthOfU115FDiffersFromTheSimdWidthOnPurpose) {
  EXPECT_EQ(plinket_simd_codepoint_width(0x115F), 2);
  EXPECT_EQ(properties_width(codepoint_properties(0x115F)), 0);
  // Elsewhere the two must agree; these samples cover widths 0, 1 and 2.
  for (uint32_t cp : {0x41u, 0x301u, 0x4E00u, 0x1F1E6u, 0x1F600u, 0xE0001u}) {
    EXPECT_EQ(plinket_simd_codepoint_width(cp), properties_width(codepoint_properties(cp))) << std::hex << cp;
  }
}

}  // namespace unicode_props_test
}  // namespace plinket::terminal
