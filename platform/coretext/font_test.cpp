/*
 * Checks measuring, copying, glyph lookup, naming and descriptors against real font files. The
 * fixture opens one monospaced font at size 20 for each test, and tests that need another font or
 * only a descriptor make and release their own. Expected numbers follow from the units per em of
 * the fonts, so a different test font or size would change them.
 */
#include "platform/coretext/font.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

namespace orvane::coretext {
namespace {

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    descriptor_ = font_descriptor_create_for_file(PLINKET_TEST_FONT_JETBRAINS_MONO, 0, "JetBrains Mono", "Regular");
    font_ = font_create_with_descriptor(descriptor_, 20);
    ASSERT_NE(font_, nullptr);
  }
  void TearDown() override {
    font_release(font_);
    font_descriptor_release(descriptor_);
  }

  // Looks up one character through spans of length one; 0 means that the font has no glyph for it.
  uint16_t glyph(uint16_t character) {
    uint16_t g = 0;
    font_glyphs_for_characters(font_, {&character, 1}, {&g, 1});
    return g;
  }

  FontDescriptor* descriptor_ = nullptr;
  Font* font_ = nullptr;
};

TEST_F(FontTest, MeasuresUnhintedInPixels) {
  EXPECT_EQ(font_units_per_em(font_), 1000u);
  uint16_t m = glyph('M');
  ASSERT_NE(m, 0);
  // 600 × 20 / 1000 is 12 pixels. The empty span shows that the total needs no output buffer.
  EXPECT_DOUBLE_EQ(font_advances_for_glyphs(font_, {&m, 1}, {}), 12.0);  // 600 units
  EXPECT_GT(font_cap_height(font_), font_x_height(font_));
  EXPECT_GT(font_ascent(font_), 0);
  EXPECT_GT(font_descent(font_), 0);
  // The mask limits the comparison to three traits, so others may be set without failing the test.
  EXPECT_EQ(font_symbolic_traits(font_) & (kTraitMonospace | kTraitBold | kTraitItalic), kTraitMonospace);
}

TEST_F(FontTest, CopiesKeepWhatTheyAreNotGiven) {
  // Size 0 and a null matrix mean "keep what the source has", so the copy stays at 20.
  Font* same = font_create_copy_with_attributes(font_, 0, nullptr, nullptr);
  EXPECT_EQ(font_size(same), 20.0);
  uint16_t h = glyph('H');
  Rect upright = font_bounding_rects_for_glyphs(font_, {&h, 1}, {});

  // With c = 0.25 each point moves right by a quarter of its height, while y stays as it is.
  const Matrix skew{.a = 1, .b = 0, .c = 0.25, .d = 1};
  Font* slanted = font_create_copy_with_attributes(same, 40, &skew, nullptr);
  EXPECT_EQ(font_size(slanted), 40.0);
  Rect box = font_bounding_rects_for_glyphs(slanted, {&h, 1}, {});
  // Only the size changes the height, and it doubles from 20 to 40. The width also grows by the
  // slant, a quarter of the new height.
  EXPECT_DOUBLE_EQ(box.height, 2 * upright.height);
  // FreeType slants the outline in whole font units: one unit is 0.04 px here.
  EXPECT_NEAR(box.width, 2 * upright.width + 0.25 * box.height, 0.04);
  // Copies the copy, to show that a matrix is inherited like the size.
  Font* again = font_create_copy_with_attributes(slanted, 0, nullptr, nullptr);
  EXPECT_EQ(font_matrix(again).c, 0.25);
  for (Font* f : {same, slanted, again}) font_release(f);
}

TEST_F(FontTest, GlyphLookupDecodesSurrogatesAndFailsOnAMissingGlyph) {
  const std::array<uint16_t, 3> text = {'a', 0xD83D, 0xDE00};  // a, U+1F600
  std::array<uint16_t, 3> glyphs{};
  // The font has the letter but not the emoji. The lookup reports failure for the whole text and
  // still fills in the glyph it found.
  EXPECT_FALSE(font_glyphs_for_characters(font_, text, glyphs));
  EXPECT_NE(glyphs[0], 0);

  FontDescriptor* emoji = font_descriptor_create_for_file(PLINKET_TEST_FONT_NOTO_EMOJI, 0, "Noto Color Emoji", "Regular");
  Font* font = font_create_with_descriptor(emoji, 20);
  ASSERT_NE(font, nullptr);
  // Drops the letter, so that the surrogate pair starts at index 0 and both slots belong to it.
  EXPECT_TRUE(font_glyphs_for_characters(font, std::span(text).subspan(1), std::span(glyphs).first(2)));
  EXPECT_NE(glyphs[0], 0);
  EXPECT_EQ(glyphs[1], 0);
  EXPECT_NE(font_symbolic_traits(font) & kTraitColorGlyphs, 0u);
  // A font of bitmap strikes is measured at the wanted size too.
  EXPECT_NEAR(font_advances_for_glyphs(font, {glyphs.data(), 1}, {}), 20 * 2550 / 2048.0, 0.5);
  font_release(font);
  font_descriptor_release(emoji);
}

TEST_F(FontTest, NamesAndDescriptorsFromTheFont) {
  EXPECT_EQ(font_copy_name(font_, FontName::family), "JetBrains Mono");
  EXPECT_EQ(font_copy_name(font_, FontName::style), "Regular");
  EXPECT_EQ(font_copy_name(font_, FontName::display), "JetBrains Mono Regular");
  EXPECT_EQ(font_copy_name(font_, FontName::postscript), "JetBrainsMono-Regular");
  FontDescriptor* described = font_copy_font_descriptor(font_);
  EXPECT_EQ(font_descriptor_family_name(described), "JetBrains Mono");
  // Compared without a mask, so the descriptor must carry no trait besides monospace.
  EXPECT_EQ(font_descriptor_symbolic_traits(described), kTraitMonospace);
  EXPECT_TRUE(font_descriptor_variation_axes(described).empty());
  font_descriptor_release(described);
}

// groff's FreeEuro, a monospaced Type 1 font of Debian's groff-base.
std::string type1_font_path() {
  std::error_code error;
  // The directory's version part varies, so each entry is tried. With the error code, a missing
  // directory gives an empty loop instead of an exception, and the function returns an empty path.
  for (const auto& version : std::filesystem::directory_iterator("/usr/share/groff", error)) {
    const auto path = version.path() / "font" / "devps" / "freeeuro.pfa";
    if (std::filesystem::exists(path, error)) return path.string();
  }
  return {};
}

// Covers the branch for faces without a name table, where the display name is put together from
// family and style.
TEST(FontNamesTest, AType1FontIsNamedFromItsOwnRecords) {
  const std::string path = type1_font_path();
  if (path.empty()) GTEST_SKIP() << "groff-base's freeeuro.pfa is not installed; scripts/setup installs it";
  FontDescriptor* descriptor = font_descriptor_create_for_file(path, 0, "FreeEuro", "Regular");
  Font* font = font_create_with_descriptor(descriptor, 12);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font_copy_name(font, FontName::family), "FreeEuro");
  EXPECT_EQ(font_copy_name(font, FontName::style), "Regular");
  EXPECT_EQ(font_copy_name(font, FontName::display), "FreeEuro Regular");
  EXPECT_EQ(font_copy_name(font, FontName::postscript), "FreeEuro");
  font_release(font);
  font_descriptor_release(descriptor);
}

TEST(FontDescriptorTest, QueryAttributes) {
  FontDescriptor* query = font_descriptor_create_with_attributes(
      {.family = "Inter", .style = "Bold", .size = 13, .symbolic_traits = kTraitBold | kTraitItalic});
  EXPECT_EQ(font_descriptor_family_name(query), "Inter");
  EXPECT_EQ(font_descriptor_style_name(query), "Bold");
  EXPECT_EQ(font_descriptor_size(query), 13);
  // The traits make a round trip: they are stored as slant and weight and worked out again from
  // those.
  EXPECT_EQ(font_descriptor_symbolic_traits(query), kTraitBold | kTraitItalic);
  // A query names no file or data, so no font can be opened from it directly; it has to be matched
  // first.
  EXPECT_EQ(font_create_with_descriptor(query, 12), nullptr);
  font_descriptor_release(query);
}

}  // namespace
}  // namespace orvane::coretext
