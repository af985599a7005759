/*
 * Each test scripts a terminal through TestRender, runs an update and checks what the render state
 * then holds: captured rows, dirty marks, colours, cursor, style runs and selection spans. Here
 * update() captures and then applies the row spans, while drawn() plays the renderer and clears
 * the dirty marks. The marks add up until drawn() runs, so a test calls it before the step whose
 * own marks it wants to see. Two tests go around update(): one captures single rows at a chosen
 * width, the other makes allocations fail.
 */
#include "engine/terminal/render/render_state.h"

#include <gtest/gtest.h>

#include "engine/terminal/render/render_state_capture.h"
#include "engine/terminal/render/render_state_test_util.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_test_util.h"

namespace plinket::terminal {
namespace render_state_test {

using Rows = std::vector<uint32_t>;

// Half-open range: all_rows(0, 4) gives 0, 1, 2, 3.
Rows all_rows(uint32_t from, uint32_t to) {
  Rows rows;
  for (uint32_t i = from; i < to; ++i) rows.push_back(i);
  return rows;
}

TEST(RenderStateUpdate, CapturesOnlyWhatChanged) {
  TestRender f(80, 24);
  f.update();
  EXPECT_EQ(f.state.dirty, RenderDirty::full);
  EXPECT_EQ(f.dirty_rows(), all_rows(0, 24));
  for (uint32_t i = 0; i < 24; ++i) {
    EXPECT_EQ(f.state.row_list.cells[i].count, 80u);
    EXPECT_EQ(f.state.row_list.pin[i], f.active_row(i));
  }

  // Without drawn() the marks of the first, full update would still stand and hide that the second
  // one captures nothing.
  f.drawn();
  f.update();
  EXPECT_EQ(f.state.dirty, RenderDirty::false_);
  EXPECT_EQ(f.dirty_rows(), Rows{});

  f.run({op_print(U"x")});
  f.update();
  EXPECT_EQ(f.state.dirty, RenderDirty::partial);
  EXPECT_EQ(f.dirty_rows(), Rows{0});
  EXPECT_EQ(f.row_text(0), U"x");
  EXPECT_FALSE(page_row(f.page_of(f.active_row(0)), 0).dirty) << "the update clears what it captured";

  f.drawn();
  // The index on row 23 scrolls the screen by one, so the printed y is found on row 22 afterwards.
  f.run({op_cursor(0, 23), op_print(U"y"), op_index()});
  f.update();
  EXPECT_EQ(f.state.dirty, RenderDirty::full) << "a line feed on the last row moves the viewport";
  EXPECT_EQ(f.row_text(22), U"y");
}

TEST(RenderStateUpdate, RedrawMarksForceAFullRebuildAndAreCleared) {
  struct Case {
    const char* name;
    void (*mark)(Terminal&);
  };
  // Each case raises a single mark, so a full rebuild can only come from that one.
  const Case cases[] = {
      {"palette", [](Terminal& t) { t.flags.dirty_palette = 1; }},
      {"reverse colors", [](Terminal& t) { t.flags.dirty_reverse_colors = 1; }},
      {"clear", [](Terminal& t) { t.flags.dirty_clear = 1; }},
      {"bit 25", [](Terminal& t) { t.flags.unused_25 = 1; }},
      {"glyphs", [](Terminal& t) { t.flags.dirty_glyphs = 1; }},
      {"screen", [](Terminal& t) { t.active->dirty = 2; }},
      {"screen key", [](Terminal& t) { t.active_key = ScreenKey::alternate; }},
  };
  for (const Case& c : cases) {
    TestRender f(20, 4);
    f.update();
    f.drawn();
    // This flag lies outside the group of redraw marks; it is set to show that the update clears
    // those marks alone and not the whole flag word.
    f.terminal.flags.search_dirty = 1;
    c.mark(f.terminal);
    f.update();
    EXPECT_EQ(f.state.dirty, RenderDirty::full) << c.name;
    EXPECT_EQ(f.dirty_rows(), all_rows(0, 4)) << c.name;
    // The shift binds tighter than the mask, so this looks at bits 22 to 26, the five redraw flags
    // raised by the cases above.
    EXPECT_EQ(terminal_flags_word(f.terminal.flags) >> 22 & 0x1F, 0u) << c.name;
    EXPECT_EQ(f.terminal.flags.search_dirty, 1u) << c.name << ": other flags stay";
    EXPECT_EQ(f.screen().dirty, 0) << c.name;
    // The last case changes the key but leaves `active` pointing at the same screen, so the key is
    // put back before the terminal is torn down.
    f.terminal.active_key = ScreenKey::primary;
  }
}

TEST(RenderStateUpdate, ScrollingTheViewportRebuilds) {
  TestRender f(20, 4);
  // Two indexes on the last row push two rows into history, so the active area starts at row 2 of
  // the page. Scrolling up by one then puts row 1 at the top, which is the pin expected below.
  f.run({op_cursor(0, 3), op_index(), op_index()});
  f.update();
  f.drawn();
  // The payload is unsigned, so a move up by one row is passed as -1 wrapped to 64 bits.
  viewport_scroll(f.screen(), {ScreenScrollTag::delta_row, static_cast<uint64_t>(-1)});
  f.update();
  EXPECT_EQ(f.state.dirty, RenderDirty::full);
  EXPECT_EQ(f.state.row_list.pin[0], (Pin{f.screen().pages.first, 1, 0}));
}

TEST(RenderStateUpdate, PaletteAndColours) {
  TestRender f(20, 4);
  DynamicColor& background = f.terminal.colors.background;
  DynamicColor& foreground = f.terminal.colors.foreground;
  background.default_ = config::Rgb{1, 2, 3};
  foreground.default_ = config::Rgb{4, 5, 6};
  f.terminal.colors.cursor.default_ = config::Rgb{7, 8, 9};
  f.update();
  EXPECT_EQ(f.state.background, (config::Rgb{1, 2, 3}));
  EXPECT_EQ(f.state.foreground, (config::Rgb{4, 5, 6}));
  EXPECT_EQ(f.state.cursor_color, (config::Rgb{7, 8, 9}));

  // Written straight into the palette without raising its dirty flag, so the next update has no
  // reason for a full rebuild and keeps the old entry.
  f.terminal.colors.palette.current[1] = config::Rgb{10, 11, 12};
  f.update();
  EXPECT_NE(f.state.palette[1], (config::Rgb{10, 11, 12})) << "the palette is copied on full rebuilds only";
  f.terminal.flags.dirty_palette = 1;
  f.update();
  EXPECT_EQ(f.state.palette[1], (config::Rgb{10, 11, 12}));

  // Reversing swaps the two after each is resolved: the override 20,20,20 wins over the default
  // 1,2,3 and becomes the foreground, and the default foreground 4,5,6 becomes the background. The
  // cursor colour takes no part in the swap.
  modes_set(f.terminal.modes, Mode::reverse_colors, true);
  background.override_ = config::Rgb{20, 20, 20};
  f.terminal.colors.cursor.override_ = config::Rgb{30, 30, 30};
  f.update();
  EXPECT_EQ(f.state.background, (config::Rgb{4, 5, 6}));
  EXPECT_EQ(f.state.foreground, (config::Rgb{20, 20, 20}));
  EXPECT_EQ(f.state.cursor_color, (config::Rgb{30, 30, 30}));

  // Emptying a colour drops both its default and its override. The cursor colour has no value to
  // keep and turns to none, unlike the background and foreground.
  background = {};
  f.terminal.colors.cursor = {};
  f.update();
  EXPECT_EQ(f.state.background, (config::Rgb{4, 5, 6})) << "without a background both keep their values";
  EXPECT_EQ(f.state.foreground, (config::Rgb{20, 20, 20}));
  EXPECT_EQ(f.state.cursor_color, std::nullopt);
}

TEST(RenderStateUpdate, RowsAboveAndBelowAsFarAsTheListGoes) {
  TestRender f(20, 5);
  // Two indexes on the last row leave a list of seven rows: two of history and the five active
  // ones. The a ends up on active row 2 and the c on active row 4.
  f.run({op_cursor(0, 4), op_print(U"a"), op_index(), op_print(U"b"), op_index(), op_print(U"c")});
  f.state.rows_above = 4;
  f.state.rows_below = 1;
  f.update();
  // The row list always has 4 + 5 + 1 entries, whatever history exists. Entries 0 to 3 are the
  // rows above, 4 to 8 the viewport and 9 the row below. With only two history rows, these sit
  // next to the viewport in entries 2 and 3, and entries 0 and 1 stay empty.
  EXPECT_EQ(f.state.row_list.count, 10u);
  EXPECT_EQ(f.state.rows_above_available, 2);
  EXPECT_EQ(f.state.rows_below_available, 0);
  EXPECT_EQ(f.dirty_rows(), all_rows(0, 10)) << "a fresh row list is all dirty";
  EXPECT_EQ(f.state.row_list.cells[0].count, 0u);
  EXPECT_EQ(f.state.row_list.cells[1].count, 0u);
  EXPECT_EQ(f.state.row_list.pin[2], (Pin{f.screen().pages.first, 0, 0}));
  EXPECT_EQ(f.state.row_list.pin[4], f.active_row(0));
  EXPECT_EQ(f.row_text(6), U"a");
  EXPECT_EQ(f.row_text(8), U"c");
  ASSERT_TRUE(f.state.cursor.viewport);
  // Counted from the top of the viewport, not from the start of the row list, where the same row
  // is entry 8.
  EXPECT_EQ(f.state.cursor.viewport->y, 4);

  // Scrolled up by one: the active area's last row is the row below.
  viewport_scroll(f.screen(), {ScreenScrollTag::delta_row, static_cast<uint64_t>(-1)});
  f.update();
  EXPECT_EQ(f.state.rows_above_available, 1);
  EXPECT_EQ(f.state.rows_below_available, 1);
  EXPECT_EQ(f.row_text(9), U"c");
  EXPECT_EQ(f.state.cursor.y, 4u);
  EXPECT_EQ(f.state.cursor.viewport, std::nullopt) << "a cursor on an extra row is not in the viewport";
}

TEST(RenderStateUpdate, CursorOnASpacerTail) {
  TestRender f(20, 4);
  // The wide character fills columns 0 and 1, so column 1 holds only its spacer tail. The cursor
  // keeps x = 1 there, and the last field of the viewport position tells the renderer that it
  // stands on a tail.
  f.run({op_print(U"\u4E2D"), op_cursor(1, 0)});
  f.update();
  ASSERT_TRUE(f.state.cursor.viewport);
  EXPECT_EQ(*f.state.cursor.viewport, (RenderCursorViewport{1, 0, true}));
  EXPECT_EQ(f.state.cursor.cell.wide, Wide::spacer_tail);
  f.run({op_cursor(0, 0)});
  f.update();
  EXPECT_EQ(*f.state.cursor.viewport, (RenderCursorViewport{0, 0, false}));
  // A hidden cursor still reports its position; visibility is a separate field.
  f.run({op_cursor(5, 2)});
  modes_set(f.terminal.modes, Mode::cursor_visible, false);
  f.terminal.flags.password_input = 1;
  f.update();
  EXPECT_EQ(*f.state.cursor.viewport, (RenderCursorViewport{5, 2, false}));
  EXPECT_FALSE(f.state.cursor.visible);
  EXPECT_TRUE(f.state.cursor.password_input);
}

TEST(RenderStateUpdate, StyleRunsAndGraphemes) {
  TestRender f(20, 4);
  Screen& screen = f.screen();
  screen.cursor.style = bold_style();
  // The style is only assigned above; this call has to succeed before printing for the cells to
  // take it.
  ASSERT_TRUE(screen_update_cursor_style(screen));
  f.run({op_print(U"ab")});
  screen.cursor.style = Style{};
  ASSERT_TRUE(screen_update_cursor_style(screen));
  f.run({op_print(U"c")});
  Pin row1 = f.active_row(1);
  const uint32_t accent[] = {0x301};
  // Written directly into the page instead of printed; the first update is a full one and captures
  // it anyway.
  put_grapheme(f.page_of(row1), row1.y, 3, 'e', accent);
  f.update();

  const RenderCells& cells = f.state.row_list.cells[0];
  EXPECT_TRUE(style_equal(cells.style[0], bold_style()));
  EXPECT_TRUE(style_equal(cells.style[1], bold_style()));
  EXPECT_EQ(cells.raw[2].style_id, 0u);
  // The a and b share one style and lie side by side, so they make a single run; the unstyled c
  // adds none.
  EXPECT_EQ(f.state.row_list.applied_style_runs[0].count, 1u);
  EXPECT_EQ(f.state.style_runs.count, 0u) << "applying empties the collected runs";
  const RenderCells& graphemes = f.state.row_list.cells[1];
  // The grapheme list holds only the codepoints after the base, here the accent; the e stays in
  // the raw cell.
  ASSERT_EQ(graphemes.grapheme[3].size(), 1u);
  EXPECT_EQ(graphemes.grapheme[3][0], 0x301u);
}

TEST(RenderStateCapture, ARowOfAnotherWidthGetsItsCellsAnew) {
  TestRender f(80, 4);
  Screen& screen = f.screen();
  screen.cursor.style = bold_style();
  ASSERT_TRUE(screen_update_cursor_style(screen));
  f.run({op_print(U"ab")});
  f.update();
  ASSERT_EQ(f.state.row_list.applied_style_runs[0].count, 1u);
  // The last field is the number of columns to capture, here fewer than the 80 the row was
  // captured with before.
  RenderCapture narrow{f.state, f.memory.allocator(), 40};
  Pin row = f.active_row(0);
  Page& page = f.page_of(row);
  ASSERT_TRUE(render_state_row_capture(narrow, page, page_row(page, row.y), 0));
  EXPECT_EQ(f.state.row_list.cells[0].count, 40u);
  // The record of applied runs belongs to the old cells, so it has to go with them.
  EXPECT_EQ(f.state.row_list.applied_style_runs[0].count, 0u);

  // A page narrower than the grid gives what it has and the rest is blank,
  // never the cells of the row after it.
  f.run({op_cursor(0, 1), op_print(U"next")});
  // The page has 80 columns, so 20 of the 100 have no source. If the copy ran on past the row's
  // end, the text just printed on row 1 would show up in row 0.
  RenderCapture wide{f.state, f.memory.allocator(), 100};
  ASSERT_TRUE(render_state_row_capture(wide, page, page_row(page, row.y), 0));
  EXPECT_EQ(f.state.row_list.cells[0].count, 100u);
  EXPECT_EQ(f.row_text(0), U"ab");
  // These captures were not followed by render_state_apply_row_spans, which normally empties the
  // collected runs.
  f.state.style_runs.count = 0;
}

// Points are active-area coordinates on a 20 by 5 grid, and both ends of a span are inclusive
// columns. In the first case row 1 runs from column 5 to the last column 19, row 2 is whole and
// row 3 stops at column 2.
struct SelectionCase {
  const char* name;
  Point start;
  Point end;
  bool rectangle;
  std::vector<std::optional<SelectionSpan>> spans;  // rows 0 to 4
};

TEST(RenderStateSelection, SpansOfTheCapturedRows) {
  using S = SelectionSpan;
  const std::optional<S> none;
  const SelectionCase cases[] = {
      {"plain", {5, 1}, {2, 3}, false, {none, S{5, 19}, S{0, 19}, S{0, 2}, none}},
      {"plain, dragged back", {2, 3}, {5, 1}, false, {none, S{5, 19}, S{0, 19}, S{0, 2}, none}},
      {"rectangle", {10, 1}, {3, 3}, true, {none, S{3, 10}, S{3, 10}, S{3, 10}, none}},
      {"from a spacer tail", {7, 0}, {9, 0}, false, {S{6, 9}, none, none, none, none}},
      {"to a spacer head", {3, 2}, {19, 2}, false, {none, none, S{3, 19}, S{0, 0}, none}},
  };
  for (const SelectionCase& c : cases) {
    TestRender f(20, 5);
    // The first wide character covers columns 6 and 7 of row 0, so a selection starting on the
    // tail at 7 widens to 6. The second does not fit at column 19, which becomes a spacer head
    // while the character wraps to row 3; a selection ending on the head therefore goes on to
    // column 0 there.
    f.run({op_cursor(6, 0), op_print(U"\u4E2D"), op_cursor(19, 2), op_print(U"\u4E2D")});
    PageList& list = f.screen().pages;
    Pin start = page_list_pin(list, Point{c.start.x, c.start.y, PointTag::active}).value();
    Pin end = page_list_pin(list, Point{c.end.x, c.end.y, PointTag::active}).value();
    f.screen().selection = Selection{.untracked = {start, end}, .rectangle = c.rectangle};
    f.screen().dirty = 1;
    f.update();
    for (uint32_t y = 0; y < 5; ++y) EXPECT_EQ(f.state.row_list.selection[y], c.spans[y]) << c.name << " row " << y;
  }
}

TEST(RenderStateSelection, ARowThatLosesItsSpanIsDirtyOneThatGainsOneIsNot) {
  TestRender f(20, 5);
  PageList& list = f.screen().pages;
  // Replaces the selection without raising the screen's dirty bits, so no full rebuild covers up
  // which rows the selection pass marks by itself.
  auto select = [&](uint32_t last_row) {
    f.screen().selection =
        Selection{.untracked = {f.active_row(1), page_list_pin(list, Point{4, last_row, PointTag::active}).value()}};
  };
  select(3);
  f.update();
  f.drawn();
  // Row 3 loses its span and is marked. Row 2 shrinks from the whole row to columns 0 to 4 but
  // still has a span, so it is not.
  select(2);
  f.update();
  EXPECT_EQ(f.dirty_rows(), Rows{3});
  EXPECT_EQ(f.state.dirty, RenderDirty::partial);
  EXPECT_EQ(f.state.row_list.selection[3], std::nullopt);
  EXPECT_EQ(f.state.row_list.selection[2], (SelectionSpan{0, 4}));

  f.drawn();
  select(4);
  f.update();
  EXPECT_EQ(f.dirty_rows(), Rows{});
  EXPECT_EQ(f.state.dirty, RenderDirty::false_);
  EXPECT_EQ(f.state.row_list.selection[4], (SelectionSpan{0, 4}));
}

TEST(RenderStateUpdate, ASteadyFrameAllocatesNothing) {
  TestRender f(80, 24);
  Screen& screen = f.screen();
  screen.cursor.style = bold_style();
  ASSERT_TRUE(screen_update_cursor_style(screen));
  f.run({op_print(U"styled"), op_cursor(0, 1), op_print(U"e\u0301 \u4E2D")});
  screen.selection = Selection{.untracked = {f.active_row(0), f.active_row(2)}};
  f.state.rows_above = 4;
  f.state.rows_below = 1;
  f.update();
  f.run({op_cursor(3, 0), op_print(U"x")});
  f.update();  // warms the row's memory for a second change

  // Sums the render state's memory and both of the terminal's allocators, so an allocation on
  // either side is noticed.
  auto allocations = [&] { return f.memory.allocations + f.t.general.allocations + f.t.pages.allocations; };
  size_t before = allocations();
  for (int frame = 0; frame < 3; ++frame) {
    f.update();
    f.drawn();
  }
  f.run({op_cursor(3, 0), op_print(U"y")});
  f.update();
  // Four rows above come first in the list, so viewport row 0 is entry 4.
  EXPECT_EQ(f.dirty_rows(), Rows{4});
  EXPECT_EQ(allocations(), before);
}

TEST(RenderStateUpdate, AnUpdateCutShortByMemoryIsRepeatedInFull) {
  // Fails the first allocation, then the second and so on, with a new terminal each round, until
  // the update needs fewer allocations than the index allows.
  for (size_t fail_at = 0;; ++fail_at) {
    TestRender f(20, 4);
    Screen& screen = f.screen();
    screen.cursor.style = bold_style();
    ASSERT_TRUE(screen_update_cursor_style(screen));
    f.run({op_print(U"ab"), op_cursor(0, 2), op_print(U"e\u0301"), op_cursor(0, 3)});
    f.memory.fail_index = fail_at;
    Result<void> first = f.try_update();
    f.memory.fail_index = SIZE_MAX;
    if (first) {
      // Guards against a loop that ends at once and tests nothing: at least three allocations must
      // have been made to fail.
      EXPECT_GT(fail_at, 2u) << "the first update allocates";
      break;
    }
    EXPECT_EQ(first.error(), Error::OutOfMemory);
    // The failed attempt may have collected style runs that were never applied; they must not
    // reach the retry.
    f.state.style_runs.count = 0;
    f.update();
    // The failed attempt may already have captured part of the rows, so the retry must not trust
    // the marks that are left and has to rebuild everything.
    EXPECT_EQ(f.state.dirty, RenderDirty::full) << fail_at;
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f.state.row_list.cells[i].count, 20u) << fail_at << " row " << i;
    EXPECT_EQ(f.row_text(0), U"ab") << fail_at;
    EXPECT_EQ(f.row_text(2), U"e") << fail_at;
    ASSERT_EQ(f.state.row_list.cells[2].grapheme[0].size(), 1u) << fail_at;
    EXPECT_TRUE(style_equal(f.state.row_list.cells[0].style[1], bold_style())) << fail_at;
  }
}

}  // namespace render_state_test
}  // namespace plinket::terminal
