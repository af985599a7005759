/*
 * Checks the cell grid's helpers on hand-built values, without a terminal or a renderer: clipping,
 * the packing of text scales, comparison with the last written cell, and colour equality.
 */
#include "engine/tui/tui_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace plinket::tui {
namespace {

TEST(TuiScreenTest, WriteCellClipsToTheScreen) {
  std::vector<TuiCell> cells(6);
  TuiScreen screen;
  screen.cells = cells;
  screen.width = 3;
  screen.height = 2;
  TuiCell x;
  x.grapheme = "x";
  // Lands at index 1 * 3 + 2 = 5. Without the clipping, the next write would wrap to index 3 and
  // the one after would hit index 6, past the end.
  tui_screen_write_cell(screen, 2, 1, x);
  tui_screen_write_cell(screen, 3, 0, x);
  tui_screen_write_cell(screen, 0, 2, x);
  for (size_t i = 0; i < cells.size(); i++) EXPECT_EQ(cells[i].grapheme, i == 5 ? "x" : " ") << i;
}

TEST(TuiScreenTest, TextScalePacking) {
  // Scale, numerator and denominator of 1 give 1 + (1 << 3) + (1 << 7) = 137.
  EXPECT_EQ(TuiTextScale{}.packed, 137);
  EXPECT_EQ(tui_text_scale(1, 1, 1, 0), TuiTextScale{});
  const TuiTextScale half = tui_text_scale(1, 2, 1, 0);
  EXPECT_FALSE(half.is_default());
  // Differing values in all four fields would show up any bits that spill into a neighbour.
  const TuiTextScale s = tui_text_scale(7, 15, 9, 3);
  EXPECT_EQ(s.scale(), 7);
  EXPECT_EQ(s.numerator(), 15);
  EXPECT_EQ(s.denominator(), 9);
  EXPECT_EQ(s.vertical_alignment(), 3);
}

TEST(TuiScreenTest, LastCellComparison) {
  config::Arena arena;
  const Allocator allocator = config::arena_allocator(arena);
  TuiLastCell last;
  ASSERT_TRUE(tui_byte_list_assign(last.grapheme, allocator, "a"));
  ASSERT_TRUE(tui_byte_list_assign(last.uri, allocator, "https://x"));
  TuiCell cell;
  cell.grapheme = "a";
  cell.link.uri = "https://x";
  EXPECT_TRUE(tui_last_cell_matches(last, cell));
  cell.link.params = "id=1";
  EXPECT_FALSE(tui_last_cell_matches(last, cell));
  cell.link.params = "";
  cell.style.fg = tui_color_index(3);
  EXPECT_FALSE(tui_last_cell_matches(last, cell));
  // Two default cells match whatever else they hold.
  last.is_default = true;
  cell.is_default = true;
  cell.grapheme = "zz";
  EXPECT_TRUE(tui_last_cell_matches(last, cell));

  // Emptying keeps the capacity; a longer text grows in the arena.
  const char* before = last.grapheme.data;
  ASSERT_TRUE(tui_byte_list_assign(last.grapheme, allocator, ""));
  ASSERT_TRUE(tui_byte_list_assign(last.grapheme, allocator, "b"));
  // The capacity of 1 left by "a" is enough for "b", so the block is reused; "longer" needs 6
  // bytes and gets a new one.
  EXPECT_EQ(last.grapheme.data, before);
  ASSERT_TRUE(tui_byte_list_assign(last.grapheme, allocator, "longer"));
  EXPECT_EQ(last.grapheme.view(), "longer");
  // Releases the lists' blocks together; they are not freed one by one.
  config::arena_deinit(arena);
}

TEST(TuiScreenTest, ColorEquality) {
  EXPECT_EQ(TuiColor{}, TuiColor{});
  EXPECT_EQ(tui_color_index(12), tui_color_index(12));
  // Both hold 12 in `r`, so the kind alone tells them apart.
  EXPECT_NE(tui_color_index(12), tui_color_rgb(12, 0, 0));
  EXPECT_NE(tui_color_rgb(1, 2, 3), tui_color_rgb(1, 2, 4));
  EXPECT_EQ(tui_mouse_shape_name(TuiMouseShape::ew_resize), "ew-resize");
}

}  // namespace
}  // namespace plinket::tui
