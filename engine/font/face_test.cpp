/*
 * Tests how faces are made, refused, varied and released. Real font files are used as they are or
 * with colour tables built here byte by byte, which makes it possible to reach the SVG checks with
 * exact offsets and counts. Failures are tried both on a font the test owns and on plain bytes,
 * since the two routes differ in who releases the font. The byte vectors stay alive as long as the
 * faces made from them.
 */
#include "engine/font/face.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/font/font_test_util.h"
#include "font_test_paths.h"
#include "engine/font/sfnt_builder_test_util.h"

namespace plinket::font {
namespace {

using testing::read_file;
using testing::sfnt_put;
using testing::sfnt_read;
using testing::sfnt_write;

std::vector<uint8_t> jetbrains_mono() { return read_file(PLINKET_TEST_FONT_JETBRAINS_MONO); }

// An SVG table: version, the document list's offset, then `count` and the
// records (start glyph, end glyph, no document) at that offset.
std::vector<uint8_t> svg_table(uint16_t version, std::vector<std::pair<uint16_t, uint16_t>> records,
                               std::optional<uint32_t> list_offset = std::nullopt,
                               std::optional<uint16_t> count = std::nullopt) {
  std::vector<uint8_t> t;
  sfnt_put(t, 0, 2, version);
  // The list comes right after the 10-byte header by default. Overriding the offset or the count,
  // without changing the records, is how the malformed tables are made.
  sfnt_put(t, 2, 4, list_offset.value_or(10));
  sfnt_put(t, 6, 4, 0);
  sfnt_put(t, 10, 2, count.value_or(static_cast<uint16_t>(records.size())));
  for (size_t i = 0; i < records.size(); ++i) {
    // 10 bytes of header and 2 of count come first, so record i starts at 12 + 12 × i.
    sfnt_put(t, 12 + 12 * i, 2, records[i].first);
    sfnt_put(t, 14 + 12 * i, 2, records[i].second);
    sfnt_put(t, 16 + 12 * i, 8, 0);
  }
  return t;
}

// The plain font gets no colour state, so what a face reports about colour comes from the tables
// given here.
std::vector<uint8_t> with_tables(std::vector<std::pair<std::string_view, std::vector<uint8_t>>> tables) {
  testing::SfntFont font = sfnt_read(jetbrains_mono());
  for (auto& [tag, bytes] : tables) font.set(tag, bytes);
  return sfnt_write(font);
}

// A font made by the font layer, as discovery makes them, outside any face.
coretext::Font* layer_font(std::span<const uint8_t> bytes) {
  coretext::Data* data = coretext::data_create_no_copy(bytes);
  coretext::FontDescriptor* descriptor = coretext::font_descriptor_create_from_data(data);
  coretext::Font* font = coretext::font_create_with_descriptor(descriptor, 12);
  coretext::font_descriptor_release(descriptor);
  coretext::data_release(data);
  return font;
}

TEST(FaceTest, FromMemoryTakesTheSizeFromTheVerticalResolution) {
  std::vector<uint8_t> bytes = jetbrains_mono();
  Result<Face> face = face_init_from_memory(bytes, {.points = 12, .xdpi = 72, .ydpi = 144});
  ASSERT_TRUE(face.has_value());
  // 12 × 144 / 72 is 24; the horizontal resolution of 72 would have left it at 12.
  EXPECT_EQ(coretext::font_size(face->font), 24.0);
  EXPECT_EQ(face->size.xdpi, 72);
  EXPECT_FALSE(face->color.has_value());
  EXPECT_FALSE(face->synthetic_bold.has_value());
  EXPECT_FALSE(face->disable_default_features);
  // A Face has no destructor, so a test that makes one has to release it.
  face_deinit(*face);
}

TEST(FaceTest, FromMemoryRejectsBytesThatAreNoFont) {
  const std::vector<uint8_t> bytes(4096, 0x5A);
  EXPECT_EQ(face_init_from_memory(bytes, {}).error(), Error::FontInitFailure);
}

TEST(FaceTest, ColourStateOfTablesBesideEachOther) {
  std::vector<uint8_t> bytes = with_tables({{"sbix", {}}, {"SVG ", svg_table(0, {{5, 9}})}});
  Result<Face> face = face_init_from_memory(bytes, {});
  ASSERT_TRUE(face.has_value());
  ASSERT_TRUE(face->color.has_value());
  // The sbix table was added without bytes, and an empty table does not count.
  EXPECT_FALSE(face->color->sbix);
  EXPECT_FALSE(face->color->cbdt);
  ASSERT_TRUE(face->color->svg.has_value());
  EXPECT_EQ(face->color->svg->count, 1);
  EXPECT_EQ(face->color->svg->start_glyph, 5);
  EXPECT_EQ(face->color->svg->end_glyph, 9);
  // The records begin 12 bytes into the table the face itself holds, past the header and the
  // count.
  EXPECT_EQ(face->color->svg->records, coretext::data_bytes(face->color->svg_data).data() + 12);
  face_deinit(*face);
}

// Gaps between records do not show in the bounds: 3 to 31 takes in glyph 5, which no record
// covers.
TEST(FaceTest, SvgBoundsComeFromTheFirstAndLastRecords) {
  std::vector<uint8_t> bytes = with_tables({{"SVG ", svg_table(0, {{3, 4}, {7, 8}, {20, 31}})}});
  Result<Face> face = face_init_from_memory(bytes, {});
  ASSERT_TRUE(face.has_value());
  EXPECT_EQ(face->color->svg->start_glyph, 3);
  EXPECT_EQ(face->color->svg->end_glyph, 31);
  face_deinit(*face);
}

TEST(FaceTest, InvalidSvgTablesFailAndTheCallerKeepsItsFont) {
  struct Case {
    const char* what;
    std::vector<uint8_t> svg;
  };
  // A table without records is 12 bytes long, so a list offset of 12 is exactly its end and 13 is
  // past it. The fourth case claims two records, 24 bytes, and has 12. The last has room for the
  // version but not for the offset.
  const Case cases[] = {
      {"version 1", svg_table(1, {{1, 2}})},
      {"list offset at the table's end", svg_table(0, {}, 12, 0)},
      {"list offset past the end", svg_table(0, {}, 13, 0)},
      {"more records than bytes", svg_table(0, {{1, 2}}, std::nullopt, 2)},
      {"shorter than its header", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = with_tables({{"SVG ", c.svg}});
    coretext::Font* font = layer_font(bytes);
    ASSERT_NE(font, nullptr) << c.what;
    EXPECT_EQ(face_init(font, {}).error(), Error::InvalidSVGTable) << c.what;
    // A count of 1 shows that the failed call neither kept a reference nor gave up the test's,
    // which is released below.
    EXPECT_EQ(coretext::font_retain_count(font), 1u) << c.what;
    EXPECT_EQ(coretext::font_size(font), 12.0) << c.what;
    coretext::font_release(font);
    // The same table by the other route, where the function makes the font itself and the test has
    // nothing to release.
    EXPECT_EQ(face_init_from_memory(bytes, {}).error(), Error::InvalidSVGTable) << c.what;
  }
}

TEST(FaceTest, SvgTableWithoutRecordsMatchesNoGlyph) {
  // The table is a temporary that ends with this statement, so the checks below read the index's
  // numbers and not its records.
  Result<SvgIndex> index = svg_table_parse(svg_table(0, {}));
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->count, 0);
  EXPECT_GT(index->start_glyph, index->end_glyph);
}

TEST(FaceTest, NotoColorEmojiDrawsColourFromItsCbdtTable) {
  std::vector<uint8_t> bytes = read_file(PLINKET_TEST_FONT_NOTO_EMOJI);
  Result<Face> face = face_init_from_memory(bytes, {.points = 13, .xdpi = 144, .ydpi = 144});
  ASSERT_TRUE(face.has_value());
  ASSERT_TRUE(face->color.has_value());
  EXPECT_TRUE(face->color->cbdt);
  EXPECT_FALSE(face->color->sbix);
  // No SVG table is an ordinary case and leaves the index empty instead of failing.
  EXPECT_FALSE(face->color->svg.has_value());
  face_deinit(*face);
}

TEST(FaceTest, VariationsReplaceTheFaceExceptWhenThereAreNone) {
  std::vector<uint8_t> bytes = jetbrains_mono();
  Result<Face> face = face_init_from_memory(bytes, {.points = 14});
  ASSERT_TRUE(face.has_value());
  // Set by hand, to see what becomes of the two hints when the font is swapped.
  face->synthetic_bold = 1.0;
  face->disable_default_features = true;
  coretext::Font* before = face->font;

  // An empty list returns before anything is copied, so even the font pointer is the same.
  ASSERT_TRUE(face_set_variations(*face, {}).has_value());
  EXPECT_EQ(face->font, before);
  EXPECT_EQ(face->synthetic_bold, 1.0);

  const FontVariation bold[] = {{.value = 700, .id = coretext::font_tag("wght")}};
  ASSERT_TRUE(face_set_variations(*face, bold).has_value());
  // The new face comes from face_init, so both hints are back at their defaults.
  EXPECT_FALSE(face->synthetic_bold.has_value());
  EXPECT_FALSE(face->disable_default_features);
  // The size is carried over although the copy is asked for with size 0.
  EXPECT_EQ(coretext::font_size(face->font), 14.0);
  // A static font has no weight axis to set.
  EXPECT_FALSE(coretext::font_variation(face->font, coretext::font_tag("wght")).has_value());
  face_deinit(*face);
}

TEST(FaceTest, VariationsApplyInOrderClampedToTheAxis) {
  std::vector<uint8_t> bytes = read_file(PLINKET_TEST_FONT_INTER);
  Result<Face> face = face_init_from_memory(bytes, {.points = 14});
  ASSERT_TRUE(face.has_value());
  const uint32_t wght = coretext::font_tag("wght");
  // The same axis is set twice: 5000 replaces 300 and is clamped to 900. A result of 300 would
  // mean that the first setting had won. The unknown axis at the end must neither fail the call
  // nor undo the weight.
  const FontVariation settings[] = {{.value = 300, .id = wght}, {.value = 5000, .id = wght},
                                    {.value = 1, .id = coretext::font_tag("XXXX")}};
  ASSERT_TRUE(face_set_variations(*face, settings).has_value());
  EXPECT_EQ(coretext::font_variation(face->font, wght), 900.0);
  EXPECT_EQ(coretext::font_size(face->font), 14.0);
  face_deinit(*face);
}

}  // namespace
}  // namespace plinket::font
