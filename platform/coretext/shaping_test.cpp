/*
 * Shapes short strings with real font files and checks glyph numbers and total widths. A helper
 * opens a font at 20 pixels, optionally with one variation axis set, and another takes text
 * through the whole chain of feature list, shaping font and buffer, returning plain values so that
 * the tests manage only the font. Between them the tests cover the conversion to pixels, variation
 * coordinates, features and the path without HarfBuzz.
 */
#include "platform/coretext/shaping.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

namespace orvane::coretext {
namespace {

// The caller releases the returned font.
Font* file_font(const char* path, std::string_view family, const Variation* variation = nullptr) {
  FontDescriptor* descriptor = font_descriptor_create_for_file(path, 0, family, "Regular");
  if (variation != nullptr) {
    // The copy is a descriptor of its own, so the first one is released before the copy takes its
    // place.
    FontDescriptor* varied = font_descriptor_create_copy_with_variation(descriptor, variation->axis, variation->value);
    font_descriptor_release(descriptor);
    descriptor = varied;
  }
  Font* font = font_create_with_descriptor(descriptor, 20);
  font_descriptor_release(descriptor);
  return font;
}

// The glyphs of the text and their pen advance in pixels.
struct Shaped {
  std::vector<uint32_t> glyphs;
  double width = 0;
};

Shaped shape(Font* font, std::u16string_view text, std::span<const FeatureSetting> features = {}) {
  FeatureList* list = feature_list_create(features);
  ShapingFont* shaping = shaping_font_create(font, list);
  // The shaping font holds its own reference, so the list lives on until that font is released.
  feature_list_release(list);
  EXPECT_NE(shaping, nullptr);
  ShapingBuffer* buffer = shaping_buffer_create();
  EXPECT_TRUE(shaping_buffer_shape(buffer, shaping, {reinterpret_cast<const uint16_t*>(text.data()), text.size()}));
  Shaped out;
  for (size_t k = 0; k < shaping_buffer_length(buffer); ++k) {
    const ShapedGlyph glyph = shaping_buffer_glyph(buffer, k);
    out.glyphs.push_back(glyph.glyph);
    out.width += glyph.advance;
  }
  // The buffer goes first because it points at the shaping font without owning it.
  shaping_buffer_destroy(buffer);
  shaping_font_release(shaping);
  return out;
}

TEST(ShapingTest, AdvancesArePixelsAtTheFontSize) {
  Font* font = file_font(PLINKET_TEST_FONT_JETBRAINS_MONO, "JetBrains Mono");
  ASSERT_NE(font, nullptr);
  // Each M advances 600 × 20 / 1000 = 12 pixels, and three make 36.
  EXPECT_DOUBLE_EQ(shape(font, u"MMM").width, 36.0);  // 600 units at 20 px per 1000
  font_release(font);
}

TEST(ShapingTest, TheFontsVariationCoordinatesApply) {
  const Variation heavy{font_tag("wght"), 900};
  Font* regular = file_font(PLINKET_TEST_FONT_INTER, "Inter");
  Font* bold = file_font(PLINKET_TEST_FONT_INTER, "Inter", &heavy);
  ASSERT_NE(regular, nullptr);
  ASSERT_NE(bold, nullptr);
  // Heavier letters are wider in this font, so equal widths would mean the coordinates never
  // reached HarfBuzz.
  EXPECT_GT(shape(bold, u"mmmm").width, shape(regular, u"mmmm").width);
  font_release(regular);
  font_release(bold);
}

TEST(ShapingTest, FeaturesReachTheShaper) {
  Font* font = file_font(PLINKET_TEST_FONT_INTER, "Inter");
  ASSERT_NE(font, nullptr);
  const std::array<FeatureSetting, 1> slashed_zero{{{{'z', 'e', 'r', 'o'}, 1}}};
  const Shaped plain = shape(font, u"0");
  const Shaped slashed = shape(font, u"0", slashed_zero);
  ASSERT_EQ(plain.glyphs.size(), 1u);
  ASSERT_EQ(slashed.glyphs.size(), 1u);
  // The feature replaces the zero with another glyph, so the glyph number shows it was applied
  // where the width might not.
  EXPECT_NE(plain.glyphs[0], slashed.glyphs[0]);
  font_release(font);
}

// A Type 1 font, which HarfBuzz cannot read, still sets its text: the
// font's glyph for each character, each as wide as the font says.
TEST(ShapingTest, AType1FontSetsAGlyphPerCharacter) {
  const char* path = "/usr/share/groff/current/font/devps/freeeuro.pfa";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "groff-base's Type 1 fonts are not installed";
  Font* font = file_font(path, "FreeEuro");
  ASSERT_NE(font, nullptr);
  std::array<uint16_t, 1> euro{};
  // The font's own answers are the expected values: shaping must give this glyph and this advance
  // for every character, with nothing added between them.
  ASSERT_TRUE(font_glyphs_for_characters(font, std::array<uint16_t, 1>{0x20AC}, euro));
  std::array<double, 1> advance{};
  font_advances_for_glyphs(font, euro, advance);
  EXPECT_GT(advance[0], 0);
  const Shaped shaped = shape(font, u"\u20ac\u20ac\u20ac");
  EXPECT_EQ(shaped.glyphs, (std::vector<uint32_t>(3, euro[0])));
  EXPECT_DOUBLE_EQ(shaped.width, 3 * advance[0]);
  font_release(font);
}

}  // namespace
}  // namespace orvane::coretext
