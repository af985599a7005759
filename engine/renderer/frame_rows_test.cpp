/*
 * Builds small screens of cells by hand, computes their rows before and after a change, and checks
 * the damage band between the two. The rows come from the same screen object, so a difference in
 * keys or bands stems from the change made in between. Some checks compute into separate rows,
 * others compute again into the same rows and compare with an earlier copy. Rows own memory from
 * the allocator, so each test ends by forgetting them with that allocator.
 */
#include "engine/renderer/frame_rows.h"

#include <gtest/gtest.h>

#include <functional>

namespace plinket::renderer {
namespace {

constexpr uint32_t kCell = 10;  // cell height, pixels
constexpr uint32_t kTop = 4;    // grid padding above

// Three columns by four rows. The constructor sets the cell height and the top padding, which
// place row y at pixel 4 + 10y: row 2 covers [24, 34).
struct Screen {
  CellContents contents;
  Uniforms uniforms;

  Screen() {
    EXPECT_TRUE(cell_contents_resize(contents, c_allocator(), 3, 4));
    uniforms.cell_size[1] = kCell;
    uniforms.grid_padding[0] = kTop;
  }
  ~Screen() { cell_contents_deinit(contents, c_allocator()); }

  // The defaults fill the cell exactly. The bearing runs from the cell's bottom up to the glyph's
  // top, so 15 on row 2 starts at 24 + 10 - 15 = 19, five pixels above the cell.
  void glyph(uint16_t x, uint16_t y, int16_t bearing_y = int16_t(kCell), uint32_t height = kCell) {
    CellText text;
    text.grid_pos[0] = x;
    text.grid_pos[1] = y;
    text.bearings[1] = bearing_y;
    text.glyph_size[1] = height;
    EXPECT_TRUE(cell_contents_append(contents, c_allocator(), cell_contents_row_list(y), text));
  }
};

// Where a screen changed since another, as the rows of both say.
TEST(FrameRows, TheBandIsWhereTheRowsDiffer) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> change;
    std::optional<PixelRows> band;
  };
  // 4 + 40 + 6 = 50: the six pixels below the grid belong to the last row's band, [34, 50), as the
  // four above it belong to the first's, [0, 14).
  const uint32_t height = kTop + 4 * kCell + 6;
  const Case cases[] = {
      {"nothing", [](Screen&) {}, PixelRows{}},
      {"a background", [](Screen& s) {
         cell_contents_clear_row(s.contents, 2);
         cell_contents_bg(s.contents, 1, 2) = {1, 2, 3, 255};
       }, PixelRows{kTop + 2 * kCell, kTop + 3 * kCell}},
      {"a glyph reaching above its cell", [](Screen& s) { s.glyph(0, 2, int16_t(kCell + 5), kCell + 5); },
       PixelRows{kTop + 2 * kCell - 5, kTop + 3 * kCell}},
      {"the cursor's row", [](Screen& s) { s.uniforms.cursor_pos[0] = 1, s.uniforms.cursor_pos[1] = 1; },
       PixelRows{kTop + kCell, kTop + 2 * kCell}},
      {"the last row, down to the frame's bottom", [](Screen& s) { s.glyph(0, 3); },
       PixelRows{kTop + 3 * kCell, height}},
      {"the first row, up to the frame's top", [](Screen& s) { s.glyph(0, 0); }, PixelRows{0, kTop + kCell}},
      {"the background colour", [](Screen& s) { s.uniforms.bg_color[0] = 9; }, std::nullopt},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.glyph(2, 1);
    FrameRows before, after;
    ASSERT_TRUE(frame_rows_compute(before, c_allocator(), screen.contents, screen.uniforms, 30, height, 7));
    c.change(screen);
    ASSERT_TRUE(frame_rows_compute(after, c_allocator(), screen.contents, screen.uniforms, 30, height, 7));
    EXPECT_EQ(frame_rows_damage(before, after), c.band) << c.name;
    // Equal keys must go with an empty band. An absent band compares unequal to `PixelRows{}`, so
    // the background colour case expects different keys too.
    EXPECT_EQ(frame_rows_key(before) == frame_rows_key(after), c.band == PixelRows{}) << c.name;
    frame_rows_forget(before, c_allocator());
    frame_rows_forget(after, c_allocator());
  }
}

// Rows computed again in place look only at the rows that changed; any
// other frame, size or seed says nothing of where.
TEST(FrameRows, RowsComputedAgainFollowEveryChangeAndOtherFramesSayNothing) {
  Screen screen;
  FrameRows rows, first;
  ASSERT_TRUE(frame_rows_compute(rows, c_allocator(), screen.contents, screen.uniforms, 30, 50, 1));
  // The next compute overwrites `rows` in place, so the earlier frame has to be kept in a copy
  // with its own memory.
  ASSERT_TRUE(frame_rows_copy(first, c_allocator(), rows));
  screen.glyph(1, 2);
  ASSERT_TRUE(frame_rows_compute(rows, c_allocator(), screen.contents, screen.uniforms, 30, 50, 1));
  EXPECT_EQ(frame_rows_damage(first, rows), (PixelRows{kTop + 2 * kCell, kTop + 3 * kCell}));
  ASSERT_TRUE(frame_rows_compute(rows, c_allocator(), screen.contents, screen.uniforms, 30, 50, 2));
  EXPECT_EQ(frame_rows_damage(first, rows), std::nullopt) << "another seed";
  ASSERT_TRUE(frame_rows_compute(rows, c_allocator(), screen.contents, screen.uniforms, 30, 60, 1));
  EXPECT_EQ(frame_rows_damage(first, rows), std::nullopt) << "another size";
  // Two pixels cannot hold the four of padding: the call still succeeds, and it is `known` that
  // tells the caller.
  ASSERT_TRUE(frame_rows_compute(rows, c_allocator(), screen.contents, screen.uniforms, 30, 2, 1));
  EXPECT_FALSE(rows.known) << "a frame smaller than its padding";
  frame_rows_forget(rows, c_allocator());
  frame_rows_forget(first, c_allocator());
}

}  // namespace
}  // namespace plinket::renderer
