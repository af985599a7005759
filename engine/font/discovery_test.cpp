/*
 * Exercises discovery, scoring and hashing on real font files. Several expectations name exact
 * families, styles and counts, so they hold for the set of fonts in the test folder and change
 * with it. Some tests go through font_discover and must deinit the iterator; others build a
 * descriptor from a file to score it alone and release it themselves.
 */
#include "engine/font/discovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/font/font_test_util.h"
#include "font_test_paths.h"
#include "platform/coretext/font_descriptor.h"

namespace plinket::font {
namespace {

struct Listed {
  std::string family;
  std::string style;
  friend bool operator==(const Listed&, const Listed&) = default;
};

// Keeps the iterator's order, so a position in this list is also an index into its descriptors.
std::vector<Listed> listed(const DiscoveryIterator& iterator) {
  std::vector<Listed> out;
  for (coretext::FontDescriptor* d : iterator.descriptors) {
    out.push_back({coretext::font_descriptor_family_name(d).value_or(""),
                   coretext::font_descriptor_style_name(d).value_or("")});
  }
  return out;
}

// Returns the size of the list when nothing matches, so tests check the result against the size
// before using it as an index.
size_t position(const std::vector<Listed>& fonts, const Listed& wanted) {
  return static_cast<size_t>(std::find(fonts.begin(), fonts.end(), wanted) - fonts.begin());
}

class DiscoveryTest : public testing::FontLogTest {};

// An empty query wants the style "regular". Inter Regular earns the exact-style bit, 26, while
// DejaVu Sans Mono Book misses it but has the monospace bit, 27, and so comes first.
TEST_F(DiscoveryTest, MonospaceOutranksAnExactStyleName) {
  Result<DiscoveryIterator> found = font_discover(c_allocator(), {});
  ASSERT_TRUE(found.has_value());
  std::vector<Listed> fonts = listed(*found);
  size_t mono = position(fonts, {"DejaVu Sans Mono", "Book"});
  size_t inter = position(fonts, {"Inter", "Regular"});
  ASSERT_LT(mono, fonts.size());
  ASSERT_LT(inter, fonts.size());
  EXPECT_LT(mono, inter);
  EXPECT_NE(coretext::font_descriptor_symbolic_traits(found->descriptors[0]) & coretext::kTraitMonospace, 0u);
  // The whole-font pattern of Inter is not offered beside its instances,
  // which stand at their own axis values.
  EXPECT_EQ(position(fonts, {"Inter", ""}), fonts.size());
  size_t bold = position(fonts, {"Inter", "Bold"});
  ASSERT_LT(bold, fonts.size());
  EXPECT_EQ(coretext::font_descriptor_variation(found->descriptors[bold], coretext::font_tag("wght")), 700.0);
  for (const Listed& font : fonts) {
    EXPECT_TRUE(font.family == "JetBrains Mono" || font.family == "DejaVu Sans Mono" ||
                font.family == "DejaVu Sans" || font.family == "Inter" || font.family == "Noto Color Emoji" ||
                font.family == "WenQuanYi Micro Hei" || font.family == "WenQuanYi Micro Hei Mono")
        << font.family << " is not in the test folder";
  }
  discovery_iterator_deinit(*found);
}

// Finding no font is a success with an empty list, and the first step then yields none instead of
// an error.
TEST_F(DiscoveryTest, ACodepointNoFontCoversFindsNothing) {
  Result<DiscoveryIterator> found = font_discover(c_allocator(), {.codepoint = 0xF0000});
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->descriptors.empty());
  Result<std::optional<DeferredFace>> next = discovery_iterator_next(*found);
  ASSERT_TRUE(next.has_value());
  EXPECT_FALSE(next->has_value());
  discovery_iterator_deinit(*found);
}

TEST_F(DiscoveryTest, WantedTraitsAndFamilyNarrowTheList) {
  Result<DiscoveryIterator> found =
      font_discover(c_allocator(), {.family = "JetBrains Mono", .codepoint = 'A', .bold = true, .italic = true});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(listed(*found), (std::vector<Listed>{{"JetBrains Mono", "Bold Italic"}}));

  Result<std::optional<DeferredFace>> next = discovery_iterator_next(*found);
  ASSERT_TRUE(next.has_value() && next->has_value());
  // A copy of the face the iterator yielded. Its font is released once, through this copy.
  DeferredFace face = **next;
  char buffer[256];
  EXPECT_EQ(deferred_face_family_name(face, buffer).value_or(""), "JetBrains Mono");
  EXPECT_EQ(deferred_face_name(face, buffer).value_or(""), "JetBrains Mono Bold Italic");
  // The full name has 26 characters and cannot fit in 8 bytes.
  char small[8];
  EXPECT_EQ(deferred_face_name(face, small).error(), Error::OutOfMemory);
  // The query gave no size; 12 is what discovery_iterator_next creates fonts at.
  EXPECT_EQ(coretext::font_size(face.font), 12.0);
  deferred_face_deinit(face);
  // The fallback "x" would show up if the call failed, so this also checks that asking a face for
  // its name after deinit still succeeds.
  EXPECT_EQ(deferred_face_name(face, buffer).value_or("x"), "");
  discovery_iterator_deinit(*found);
}

// The font file stays the same and the style name varies, so differences come from the name alone.
// "Heavy Italic" has 12 characters, "italic" explains 6, and 255 less the other 6 is 249.
TEST_F(DiscoveryTest, StyleNamesScoredAgainstTheWantedNames) {
  struct Case {
    const char* style;
    bool exact;
    int fuzzy;
  };
  const Case cases[] = {
      {"Bold Italic", true, 255},
      {"BOLD ITALIC", true, 255},
      {"Bold Oblique", false, 254},
      {"Heavy Italic", false, 249},
      {"Semibold Italic", false, 255},
  };
  const DiscoveryQuery query{.bold = true, .italic = true};
  for (const Case& c : cases) {
    coretext::FontDescriptor* descriptor =
        coretext::font_descriptor_create_for_file(PLINKET_TEST_FONT_JETBRAINS_MONO, 0, "JetBrains Mono", c.style);
    DiscoveryScore score = discovery_score(query, descriptor);
    EXPECT_EQ(score.exact_style, c.exact) << c.style;
    EXPECT_EQ(score.fuzzy_style, c.fuzzy) << c.style;
    EXPECT_GT(score.glyph_count, 0) << c.style;
    coretext::font_descriptor_release(descriptor);
  }

  coretext::FontDescriptor* named = coretext::font_descriptor_create_for_file(
      PLINKET_TEST_FONT_JETBRAINS_MONO, 0, "JetBrains Mono", "Condensed Bold");
  // The query sets no bold flag, yet all 14 characters are explained, because a named style is
  // used in place of the names derived from flags.
  DiscoveryScore score = discovery_score({.style = "condensed bold"}, named);
  EXPECT_TRUE(score.exact_style);
  EXPECT_EQ(score.fuzzy_style, 255);
  coretext::font_descriptor_release(named);
}

// Both descriptors carry the style name "Regular" and share one file, so the axis value makes the
// difference: 700 is above the limit of 600.
TEST_F(DiscoveryTest, AWeightAxisAt700ScoresBold) {
  coretext::FontDescriptor* regular =
      coretext::font_descriptor_create_for_file(PLINKET_TEST_FONT_INTER, 0, "Inter", "Regular");
  coretext::FontDescriptor* heavy =
      coretext::font_descriptor_create_copy_with_variation(regular, coretext::font_tag("wght"), 700);
  const DiscoveryQuery query{.bold = true};
  EXPECT_FALSE(discovery_score(query, regular).bold);
  EXPECT_TRUE(discovery_score(query, heavy).bold);
  coretext::font_descriptor_release(heavy);
  coretext::font_descriptor_release(regular);
}

TEST_F(DiscoveryTest, ADescriptorWithoutAFontScoresZeroAndLogsNothing) {
  coretext::FontDescriptor* missing = coretext::font_descriptor_create_for_file("/nonexistent.ttf", 0, "X", "Y");
  // Starts at 1 so that the zero checked below must come from the call.
  uint32_t packed = 1;
  EXPECT_EQ(logged([&] { packed = discovery_score_packed(discovery_score({}, missing)); }), "");
  EXPECT_EQ(packed, 0u);
  coretext::font_descriptor_release(missing);
}

TEST_F(DiscoveryTest, APartlyUsedIteratorReleasesEachDescriptorOnce) {
  Result<DiscoveryIterator> found = font_discover(c_allocator(), {.family = "JetBrains Mono"});
  ASSERT_TRUE(found.has_value());
  // Takes a second reference to each descriptor, which keeps them readable after the iterator is
  // gone. A count of 1 at the end means the iterator gave up its own reference once, both for the
  // descriptor already handed out and for the three not reached.
  std::vector<coretext::FontDescriptor*> held(found->descriptors.begin(), found->descriptors.end());
  ASSERT_EQ(held.size(), 4u);
  for (coretext::FontDescriptor* d : held) coretext::font_descriptor_retain(d);

  Result<std::optional<DeferredFace>> first = discovery_iterator_next(*found);
  ASSERT_TRUE(first.has_value() && first->has_value());
  EXPECT_EQ(found->index, 1u);
  deferred_face_deinit(**first);
  discovery_iterator_deinit(*found);

  for (coretext::FontDescriptor* d : held) {
    EXPECT_EQ(coretext::font_descriptor_retain_count(d), 1u);
    coretext::font_descriptor_release(d);
  }
}

// Distinct values in each field reveal a wrong shift: the result is 0x15AB1234, with bits 27 and
// 25 clear for monospace and italic.
TEST_F(DiscoveryTest, ScorePacking) {
  DiscoveryScore score{.codepoint = true, .monospace = false, .exact_style = true, .italic = false,
                       .bold = true, .fuzzy_style = 0xAB, .glyph_count = 0x1234};
  EXPECT_EQ(discovery_score_packed(score), (1u << 28) | (1u << 26) | (1u << 24) | (0xABu << 16) | 0x1234u);
}

TEST_F(DiscoveryTest, QueriesHashByEveryField) {
  const FontVariation bold[] = {{.value = 700, .id = coretext::font_tag("wght")}};
  const DiscoveryQuery base{.family = "Inter", .variations = bold, .size = 12.5f};
  // Each copy differs from the base in one respect, apart from the last, which changes two.
  std::vector<DiscoveryQuery> others(7, base);
  others[0].family.reset();
  others[1].style = "Bold";
  others[2].codepoint = 'a';
  others[3].size = 13;
  others[4].italic = true;
  others[5].variations = {};
  // The same five letters split over family and style, told apart by the lengths hashed after each
  // text.
  others[6].family = "Inte";
  others[6].style = "r";
  DiscoveryQuery same = base;
  // The same text in other storage must hash alike, which shows that contents are hashed and not
  // pointers.
  const std::string family = "Inter";
  same.family = family;
  EXPECT_EQ(discovery_query_hash(same), discovery_query_hash(base));
  for (const DiscoveryQuery& other : others) EXPECT_NE(discovery_query_hash(other), discovery_query_hash(base));
}

}  // namespace
}  // namespace plinket::font
