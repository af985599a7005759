/*
 * Calls the decoration functions on small test canvases with fixed metrics and checks the pixels.
 * Shapes made of rectangles are compared as whole pictures, so stray pixels fail too, while the
 * dotted and curly underlines are sampled at chosen points because their edges are antialiased.
 * Further tests cover zero thickness and failed allocations.
 */
#include "engine/font/sprite/sprite_decoration.h"

#include <gtest/gtest.h>

#include "engine/font/sprite/sprite_test_util.h"

namespace plinket::font {
namespace {

// The base values that cases adjust. In a cell 20 high the underline covers rows 16 and 17.
FontMetrics decoration_metrics(uint32_t w, uint32_t h) {
  FontMetrics m = sprite_test_metrics(w, h);
  m.underline_position = 16;
  m.underline_thickness = 2;
  m.strikethrough_position = 9;
  m.strikethrough_thickness = 2;
  m.overline_position = 0;
  m.overline_thickness = 2;
  m.cursor_thickness = 2;
  m.cursor_height = h;
  return m;
}

// The rectangles are x0, x1, y0, y1 with the ends excluded, in cell coordinates, so negative
// values lie in the padding.
struct DecorationCase {
  const char* what;
  SpecialSprite code;
  uint32_t w, h;
  void (*adjust)(FontMetrics&);
  // The list does not own its elements. They live as long as the array of cases it is written in,
  // so a case must not be kept beyond the test.
  std::initializer_list<SpriteRect> rects;
};

TEST(SpriteDecoration, RowsAndColumnsAsPlaced) {
  const DecorationCase cases[] = {
      {"underline", SpecialSprite::underline, 10, 20, [](FontMetrics& m) { m.underline_position = 18; },
       {{0, 10, 18, 20}}},
      {"underline into the padding", SpecialSprite::underline, 10, 20,
       [](FontMetrics& m) { m.underline_position = 24; }, {{0, 10, 23, 25}}},
      {"double underline", SpecialSprite::underline_double, 10, 20, [](FontMetrics&) {},
       {{0, 10, 14, 16}, {0, 10, 18, 20}}},
      {"double underline at the top", SpecialSprite::underline_double, 10, 20,
       [](FontMetrics& m) { m.underline_position = 1; }, {{0, 10, 0, 2}, {0, 10, 3, 5}}},
      {"dashed underline", SpecialSprite::underline_dashed, 10, 20, [](FontMetrics&) {},
       {{0, 4, 16, 18}, {8, 12, 16, 18}}},
      {"strikethrough", SpecialSprite::strikethrough, 10, 20, [](FontMetrics&) {}, {{0, 10, 9, 11}}},
      {"overline stops at the canvas top", SpecialSprite::overline, 10, 20,
       [](FontMetrics& m) { m.overline_position = -7; }, {{0, 10, -5, -3}}},
      {"overline above the cell", SpecialSprite::overline, 10, 20,
       [](FontMetrics& m) { m.overline_position = -3; }, {{0, 10, -3, -1}}},
      {"cursor underline", SpecialSprite::cursor_underline, 10, 20,
       [](FontMetrics& m) { m.cursor_thickness = 3; }, {{0, 10, 16, 19}}},
      {"hollow cursor too thick to hollow", SpecialSprite::cursor_hollow_rect, 8, 16,
       [](FontMetrics& m) { m.cursor_thickness = 4; }, {{0, 8, 0, 16}}},
      {"hollow cursor with a one-column hole", SpecialSprite::cursor_hollow_rect, 9, 16,
       [](FontMetrics& m) { m.cursor_thickness = 4; }, {{0, 9, 0, 4}, {0, 9, 12, 16}, {0, 4, 4, 12}, {5, 9, 4, 12}}},
      {"bar of one", SpecialSprite::cursor_bar, 10, 20, [](FontMetrics& m) { m.cursor_thickness = 1; },
       {{-1, 0, 0, 20}}},
      {"bar of three", SpecialSprite::cursor_bar, 10, 20, [](FontMetrics& m) { m.cursor_thickness = 3; },
       {{-2, 1, 0, 20}}},
      {"block cursor", SpecialSprite::cursor_rect, 10, 20, [](FontMetrics&) {}, {{0, 10, 0, 20}}},
  };
  for (const DecorationCase& c : cases) {
    // Each case gets fresh metrics and a fresh canvas, so an adjustment or a drawn pixel cannot
    // reach the next one.
    FontMetrics m = decoration_metrics(c.w, c.h);
    c.adjust(m);
    SpriteTestCanvas canvas(c.w, c.h);
    const uint32_t code = uint32_t(c.code);
    ASSERT_TRUE(kSpecialSpriteDraw[code - kSpecialSpriteFirst](code, canvas.c, c.w, c.h, m)) << c.what;
    EXPECT_EQ(canvas.picture(), sprite_rects_picture(c.w, c.h, c.rects)) << c.what;
  }
}

TEST(SpriteDecoration, DottedUnderlineSpacesItsDots) {
  SpriteTestCanvas canvas(10, 20);
  ASSERT_TRUE(sprite_draw_underline_dotted(0x200002, canvas.c, 10, 20, decoration_metrics(10, 20)));
  // Two dots of radius √2 centred at x 2.5 and 7.5 on row 17.
  EXPECT_EQ(canvas.at(2, 16), 255);
  EXPECT_EQ(canvas.at(7, 17), 255);
  // The dots span about x 1.09 to 3.91 and 6.09 to 8.91, so these columns stay empty. Row 20 is
  // already below the cell.
  for (int64_t x : {0, 4, 5, 9}) {
    for (int64_t y = 14; y < 21; y++) EXPECT_EQ(canvas.at(x, y), 0) << x << "," << y;
  }
  // These columns are only partly covered by a dot's rim, hence a test for more than zero and not
  // for 255.
  for (int64_t x : {1, 3, 6, 8}) EXPECT_GT(canvas.at(x, 17), 0) << x;
}

TEST(SpriteDecoration, CurlyUnderlineIsOneWaveAcrossTheCell) {
  SpriteTestCanvas canvas(10, 20);
  ASSERT_TRUE(sprite_draw_underline_curly(0x200004, canvas.c, 10, 20, decoration_metrics(10, 20)));
  // A = 10 / π: the crest at x 5 near row 16, the ends near row 19.
  EXPECT_GT(canvas.at(5, 16), 0);
  // The stroke is 2 thick and covers about rows 15 and 16 at the crest. An empty row 19 there,
  // with ink in row 19 at both ends, shows that the line rises and is not flat.
  EXPECT_EQ(canvas.at(5, 19), 0);
  EXPECT_GT(canvas.at(0, 19), 0);
  EXPECT_GT(canvas.at(9, 19), 0);
  EXPECT_EQ(canvas.at(5, 12), 0);
}

// Zero thickness must succeed and leave the canvas blank, not fall back to a one-pixel line. The
// lock is outside this table and does have such a minimum.
TEST(SpriteDecoration, ThicknessZeroDrawsNothing) {
  FontMetrics m = decoration_metrics(10, 20);
  m.underline_thickness = m.strikethrough_thickness = m.overline_thickness = m.cursor_thickness = 0;
  for (uint32_t i = 0; i < kSpecialSpriteCount; i++) {
    // The block cursor has no thickness; the hollow one clears all it filled.
    if (SpecialSprite(kSpecialSpriteFirst + i) == SpecialSprite::cursor_rect) continue;
    SpriteTestCanvas canvas(10, 20);
    ASSERT_TRUE(kSpecialSpriteDraw[i](kSpecialSpriteFirst + i, canvas.c, 10, 20, m)) << i;
    EXPECT_EQ(canvas.nonzero(), 0u) << i;
  }
}

TEST(SpriteDecoration, VectorDecorationsReportMemoryFailures) {
  for (SpriteDrawFn fn : {SpriteDrawFn(sprite_draw_underline_dotted), SpriteDrawFn(sprite_draw_underline_curly)}) {
    SpriteTestCanvas canvas(10, 20);
    // Set after the canvas has made its own allocations, so the next one, inside the draw call, is
    // the one to fail.
    canvas.counting.fail_index = canvas.counting.allocations;
    const size_t live = canvas.counting.live_bytes;
    EXPECT_EQ(fn(0x200002, canvas.c, 10, 20, decoration_metrics(10, 20)).error(), Error::OutOfMemory);
    // An unchanged byte count shows that the failing call released its context and partial path.
    EXPECT_EQ(canvas.counting.live_bytes, live);
  }
}

}  // namespace
}  // namespace plinket::font
