/*
 * Checks the metrics on a real font whose tables are edited before it is loaded. The fixture's
 * measure reads the font, applies a case's change, writes it back, makes a face and measures it,
 * so the expected numbers follow from the few fields a case sets. Warnings are captured as text
 * and compared, and the heights the font layer reports are kept beside the metrics to show which
 * source was used.
 */
#include "engine/font/face_metrics.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "engine/font/font_test_util.h"
#include "font_test_paths.h"
#include "engine/font/sfnt_builder_test_util.h"

namespace plinket::font {
namespace {

using testing::SfntFont;
using testing::sfnt_put;

// Table offsets the cases change.
constexpr size_t kHeadUnitsPerEm = 18;
constexpr size_t kHheaAscender = 4, kHheaDescender = 6, kHheaLineGap = 8;
constexpr size_t kPostPosition = 8, kPostThickness = 10;
constexpr size_t kOs2FsSelection = 62, kOs2TypoAscender = 68, kOs2TypoDescender = 70,
                 kOs2TypoLineGap = 72, kOs2WinAscent = 74, kOs2WinDescent = 76, kOs2CapHeight = 88;

class FaceMetricsTest : public testing::FontLogTest {
 protected:
  // JetBrains Mono Regular remade by `change`, measured at `pixels`.
  FaceMetrics measure(const std::function<void(SfntFont&)>& change, float pixels = 10) {
    SfntFont font = testing::sfnt_read(testing::read_file(PLINKET_TEST_FONT_JETBRAINS_MONO));
    change(font);
    // Held by the fixture because the face uses the bytes without copying them.
    bytes_ = testing::sfnt_write(font);
    Result<Face> face = face_init_from_memory(bytes_, {.points = pixels});
    EXPECT_TRUE(face.has_value());
    // A failed EXPECT does not end the function, so the dereference below needs its own guard.
    if (!face) return {};
    FaceMetrics metrics = face_metrics_from_tables(*face);
    // Taken before face_deinit, which clears the face's font pointer.
    layer_cap_height_ = coretext::font_cap_height(face->font);
    layer_x_height_ = coretext::font_x_height(face->font);
    face_deinit(*face);
    return metrics;
  }

  std::vector<uint8_t> bytes_;
  double layer_cap_height_ = 0;
  double layer_x_height_ = 0;
};

// The cast keeps the two's complement bits, so -300 is stored as 0xFED4.
void put_i16(SfntFont& font, std::string_view table, size_t offset, int16_t value) {
  sfnt_put(font.table(table), offset, 2, static_cast<uint16_t>(value));
}

// Each case takes away the source the case before it relied on: first the selection bit, then the
// hhea values, then the typographic ones.
TEST_F(FaceMetricsTest, VerticalMetricsByTheFirstRuleThatApplies) {
  struct Case {
    const char* what;
    std::function<void(SfntFont&)> change;
    float pixels;
    double ascent, descent, line_gap;
  };
  // The two tables differ in all three values, so a result shows which was read. At 10 pixels and
  // 1000 units, hhea gives 10.2, -3 and 0, and the typographic values give 8, -2 and 1.
  auto typographic = [](SfntFont& f, uint16_t selection) {
    put_i16(f, "hhea", kHheaAscender, 1020);
    put_i16(f, "hhea", kHheaDescender, -300);
    put_i16(f, "hhea", kHheaLineGap, 0);
    put_i16(f, "OS/2", kOs2TypoAscender, 800);
    put_i16(f, "OS/2", kOs2TypoDescender, -200);
    put_i16(f, "OS/2", kOs2TypoLineGap, 100);
    sfnt_put(f.table("OS/2"), kOs2FsSelection, 2, selection);
  };
  const Case cases[] = {
      {"use-typographic bit over non-zero hhea", [&](SfntFont& f) { typographic(f, 0x80); }, 10, 8, -2, 1},
      {"non-zero hhea without the bit", [&](SfntFont& f) { typographic(f, 0); }, 10, 10.2, -3, 0},
      {"typographic values when hhea is zero",
       [&](SfntFont& f) {
         // The bit is off, so the typographic values can be reached only through the zeros in
         // hhea.
         typographic(f, 0);
         put_i16(f, "hhea", kHheaAscender, 0);
         put_i16(f, "hhea", kHheaDescender, 0);
       },
       10, 8, -2, 1},
      {"windows values when the rest is zero",
       [](SfntFont& f) {
         // 1900 × 20 / 2048 is 18.5546875 and 500 × 20 / 2048 is 4.8828125; dividing by a power of
         // two keeps both exact.
         sfnt_put(f.table("head"), kHeadUnitsPerEm, 2, 2048);
         for (size_t offset : {kHheaAscender, kHheaDescender}) put_i16(f, "hhea", offset, 0);
         for (size_t offset : {kOs2TypoAscender, kOs2TypoDescender, kOs2TypoLineGap}) put_i16(f, "OS/2", offset, 0);
         sfnt_put(f.table("OS/2"), kOs2FsSelection, 2, 0);
         sfnt_put(f.table("OS/2"), kOs2WinAscent, 2, 1900);
         sfnt_put(f.table("OS/2"), kOs2WinDescent, 2, 500);
       },
       20, 18.5546875, -4.8828125, 0},
  };
  for (const Case& c : cases) {
    FaceMetrics m = measure(c.change, c.pixels);
    EXPECT_DOUBLE_EQ(m.ascent, c.ascent) << c.what;
    EXPECT_DOUBLE_EQ(m.descent, c.descent) << c.what;
    EXPECT_DOUBLE_EQ(m.line_gap, c.line_gap) << c.what;
    EXPECT_DOUBLE_EQ(m.px_per_em, c.pixels) << c.what;
  }
}

TEST_F(FaceMetricsTest, UnderlineWithoutThicknessKeepsItsPosition) {
  FaceMetrics m = measure([](SfntFont& f) {
    // -100 units of 1000 at 10 pixels make -1.
    put_i16(f, "post", kPostPosition, -100);
    put_i16(f, "post", kPostThickness, 0);
  });
  EXPECT_DOUBLE_EQ(m.underline_position.value_or(0), -1.0);
  EXPECT_FALSE(m.underline_thickness.has_value());

  m = measure([](SfntFont& f) {
    // Now the position is 0 as well, and the table counts as giving no underline at all.
    put_i16(f, "post", kPostPosition, 0);
    put_i16(f, "post", kPostThickness, 0);
  });
  EXPECT_FALSE(m.underline_position.has_value());
}

TEST_F(FaceMetricsTest, CapAndXHeightFromOs2VersionTwoOnElseFromTheGlyphs) {
  // 500 units of 1000 at 10 pixels make 5, a value taken from the table and not measured from
  // glyphs.
  FaceMetrics m = measure([](SfntFont& f) { put_i16(f, "OS/2", kOs2CapHeight, 500); });
  EXPECT_DOUBLE_EQ(m.cap_height.value_or(0), 5.0);

  std::string log = logged([&] {
    m = measure([](SfntFont& f) {
      // A version 1 table is 86 bytes long and ends before the two height fields. It is complete
      // for its version, so nothing is logged and the strikeout values are still read.
      f.table("OS/2").resize(86);
      sfnt_put(f.table("OS/2"), 0, 2, 1);
    });
  });
  EXPECT_EQ(log, "");
  // Without this, the comparison below would also pass with 0 on both sides.
  EXPECT_GT(layer_cap_height_, 0);
  EXPECT_DOUBLE_EQ(m.cap_height.value_or(0), layer_cap_height_);
  EXPECT_DOUBLE_EQ(m.ex_height.value_or(0), layer_x_height_);
  EXPECT_TRUE(m.strikethrough_position.has_value());
}

TEST_F(FaceMetricsTest, TablesThatDoNotParseAreLoggedAndLeftOut) {
  struct Case {
    const char* what;
    std::function<void(SfntFont&)> change;
    const char* line;
  };
  const Case cases[] = {
      {"OS/2 version 6", [](SfntFont& f) { sfnt_put(f.table("OS/2"), 0, 2, 6); },
       "warning(font_face): error parsing OS/2 table: error.OS2VersionNotSupported\n"},
      {"OS/2 version 2 cut short", [](SfntFont& f) {
         // Version 2 needs 96 bytes. These 90 end just after the cap height, which shows that a
         // table cut short is dropped whole, including values that are still there.
         f.table("OS/2").resize(90);
         sfnt_put(f.table("OS/2"), 0, 2, 2);
       },
       "warning(font_face): error parsing OS/2 table: error.EndOfStream\n"},
      {"post cut short", [](SfntFont& f) { f.table("post").resize(31); },
       "warning(font_face): error parsing post table: error.EndOfStream\n"},
  };
  for (const Case& c : cases) {
    FaceMetrics m;
    EXPECT_EQ(logged([&] { m = measure(c.change); }), c.line) << c.what;
    // The post case leaves OS/2 alone, so only the OS/2 cases lose the strikethrough and fall back
    // to the layer's cap height.
    if (std::string_view(c.what).starts_with("OS/2")) {
      EXPECT_FALSE(m.strikethrough_position.has_value()) << c.what;
      EXPECT_DOUBLE_EQ(m.cap_height.value_or(0), layer_cap_height_) << c.what;
    }
  }
}

TEST_F(FaceMetricsTest, JetBrainsMonoHasNoIdeographAndLogsNothing) {
  FaceMetrics m;
  EXPECT_EQ(logged([&] { m = measure([](SfntFont&) {}, 20); }), "");
  EXPECT_FALSE(m.ic_width.has_value());
  EXPECT_DOUBLE_EQ(m.cell_width, 12.0);  // 600 units of 1000 at 20 px
  // The box around the ASCII glyphs also covers what hangs below the baseline, so it is taller
  // than the ascent.
  EXPECT_GT(m.ascii_height.value_or(0), m.ascent);
  EXPECT_TRUE(m.underline_thickness.has_value());
  EXPECT_TRUE(m.strikethrough_thickness.has_value());
}

TEST_F(FaceMetricsTest, AnIdeographWiderThanItsAdvanceIsLoggedAndLeftOut) {
  std::vector<uint8_t> original = testing::read_file(PLINKET_TEST_FONT_JETBRAINS_MONO);
  Result<Face> plain = face_init_from_memory(original, {});
  ASSERT_TRUE(plain.has_value());
  const uint16_t w = 'W';
  uint16_t glyph = 0;
  ASSERT_TRUE(coretext::font_glyphs_for_characters(plain->font, {&w, 1}, {&glyph, 1}));
  // Only the glyph number is needed from here on. It still fits the changed font, because the
  // change replaces cmap and one advance and moves no glyph.
  face_deinit(*plain);

  // U+6C34 mapped to the glyph of W, whose advance shrinks to 100 units.
  auto change = [glyph](SfntFont& f) {
    // One subtable for platform 3, encoding 10, at offset 12. It has format 12, is 28 bytes long
    // and holds a single group that runs from U+6C34 to U+6C34.
    std::vector<uint8_t> cmap;
    for (auto [offset, size, value] : std::initializer_list<std::tuple<size_t, size_t, uint32_t>>{
             {0, 2, 0}, {2, 2, 1}, {4, 2, 3}, {6, 2, 10}, {8, 4, 12},
             {12, 2, 12}, {14, 2, 0}, {16, 4, 28}, {20, 4, 0}, {24, 4, 1},
             {28, 4, 0x6C34}, {32, 4, 0x6C34}, {36, 4, glyph}}) {
      sfnt_put(cmap, offset, size, value);
    }
    f.set("cmap", cmap);
    // An hmtx record is 4 bytes with the advance in the first two, so the left side bearing stays
    // as it was.
    sfnt_put(f.table("hmtx"), 4 * size_t{glyph}, 2, 100);
  };
  FaceMetrics m;
  std::string log = logged([&] { m = measure(change); });
  EXPECT_TRUE(log.starts_with("warning(font_face): (getMetrics) Width of glyph '水' for font \"JetBrains Mono\" "
                              "is greater than its advance ("))
      << log;
  // The advance is 100 units of 1000 at 10 pixels, which is 1. The ink width printed before it is
  // left out of the comparison.
  EXPECT_TRUE(log.ends_with(" > 1), discarding ic_width metric.\n")) << log;
  EXPECT_FALSE(m.ic_width.has_value());
}

}  // namespace
}  // namespace plinket::font
