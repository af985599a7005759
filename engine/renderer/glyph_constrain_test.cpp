/*
 * Checks the constraint maths on plain numbers, without a font or an atlas. One table of boxes
 * goes through glyph_constrain with small round metrics, and a second test looks up entries of the
 * built-in symbol table. Box comparison is exact on doubles, so a changed order of arithmetic can
 * fail a case.
 */
#include <gtest/gtest.h>

#include "engine/renderer/glyph.h"

namespace plinket::renderer {
namespace {

// Face and cell 10 x 20, icons 18 (two cells) and 16 (one cell) high.
font::FontMetrics metrics() {
  font::FontMetrics m;
  m.face_width = 10;
  m.face_height = 20;
  m.cell_width = 10;
  m.cell_height = 20;
  m.icon_height = 18;
  m.icon_height_single = 16;
  return m;
}

// Vertical alignment 4 has no enumerator and takes the default branch, which centres; horizontal 4
// centres in the first cell.
constexpr GlyphConstraint kIconLike{.size = ConstraintSize::fit_cover_one,
                                    .align_vertical = 4,
                                    .align_horizontal = 4,
                                    .max_constraint_width = 2,
                                    .height_reference = 1};
constexpr GlyphConstraint kNarrowCover{.max_xy_ratio = 0.5, .size = ConstraintSize::cover};

TEST(GlyphConstrain, PlacesBoxesAsTheConstraintSays) {
  struct Case {
    const char* name;
    GlyphConstraint constraint;
    GlyphBox box;
    uint8_t cells;
    GlyphBox want;
  };
  // The colour cases by hand: over two cells the scales are 19.5 / 8 and 20 / 8, the smaller wins,
  // and the 19.5 square is centred at 0.25 both ways. In one cell the scale is 9.5 / 8, so y is
  // (20 - 9.5) / 2 = 5.25.
  const Case cases[] = {
      {"empty leaves the box", kConstraintEmpty, {7, 9, 1.5, -2}, 1, {7, 9, 1.5, -2}},
      {"fit shrinks a wide glyph into one cell", kConstraintSymbol, {20, 10, 0, 0}, 1, {10, 5, 0, 2.5}},
      {"fit never enlarges", kConstraintSymbol, {4, 4, 3, 3}, 1, {4, 4, 3, 3}},
      {"colour covers two cells less 2.5 % a side", kConstraintColor, {8, 8, 1, 2}, 2, {19.5, 19.5, 0.25, 0.25}},
      {"colour in one cell", kConstraintColor, {8, 8, 1, 2}, 1, {9.5, 9.5, 0.25, 5.25}},
      {"fit-cover-one keeps a glyph that fits one cell", kIconLike, {10, 10, 0, 0}, 2, {10, 10, 0, 5}},
      {"a ratio bound narrows the glyph", kNarrowCover, {10, 10, 0, 0}, 1, {5, 10, 2.5, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glyph_constrain(c.constraint, c.box, metrics(), c.cells), c.want) << c.name;
  }
}

TEST(GlyphConstrain, BuiltInSymbolTable) {
  EXPECT_FALSE(glyph_symbol_constraint('A'));
  EXPECT_FALSE(glyph_symbol_constraint(0x23FA));
  const auto* icon = glyph_symbol_constraint(0xF023);
  // A null entry has to end the test here, since the next lines read through the pointer.
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->size, ConstraintSize::fit_cover_one);
  EXPECT_EQ(icon->height_reference, 1);
  const auto* triangle = glyph_symbol_constraint(0xE0B0);
  ASSERT_TRUE(triangle);
  EXPECT_EQ(triangle->size, ConstraintSize::stretch);
  EXPECT_EQ(triangle->align_horizontal, uint8_t(ConstraintHorizontal::start));
  EXPECT_EQ(triangle->max_constraint_width, 1);
  // The ratio is optional, so this fails both when it is absent and when it differs.
  EXPECT_EQ(triangle->max_xy_ratio, std::optional(0.7));
  const auto* bracket = glyph_symbol_constraint(0x276D);
  ASSERT_TRUE(bracket);
  EXPECT_EQ(bracket->relative_width, 0.7142857142857143);
  EXPECT_EQ(bracket->size, ConstraintSize::cover);
}

}  // namespace
}  // namespace plinket::renderer
