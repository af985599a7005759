/*
 * Runs the line operations on small terminals and compares the resulting rows, cursor, history
 * length and image placements with fixed expectations. The insertion and scroll-down tests feed
 * escape sequences through a stream terminal, the deletion tests run scripts of probe operations,
 * and scroll-up is called directly so that its result can be checked. In the probe format a row's
 * text comes before the first bar and its wrap state between the bars. Two tests also ask
 * screen_check for problems in the screen's structure.
 */
#include "engine/terminal/terminal_lines.h"

#include <gtest/gtest.h>

#include "engine/terminal/kitty/kitty_placement_test_util.h"
#include "engine/terminal/terminal_probe_test_util.h"
#include "engine/terminal/terminal_region_test_util.h"

namespace plinket::terminal {
namespace terminal_lines_test {

using Rows = std::vector<std::string>;

// One deletion scenario, run on a fresh 6 by 4 terminal; history must stay empty in each.
struct Case {
  std::string_view name;
  std::vector<ProbeOp> script;
  Rows expected_rows;
  std::string_view cursor;
};

TEST(TerminalInsertLines, Cases) {
  // Sequence coordinates are 1-based, the expected cursor is 0-based x,y. In the region case 2;4r
  // gives rows 1 to 3: inserting 2 at row 1 moves the b row to row 3, drops c and d, and takes the
  // cursor from column 3 to column 0. The two column-margin cases end in `true`; there 3;6s
  // confines the shift to columns 2 to 5.
  const EditCase cases[] = {
      {"IL 1 in the middle", "\x1b[2;4H\x1b[L", {"aaaaaaaaaa", "", "bbbbbbbbbb", "cccccccccc", "dddddddddd"}, "0,1"},
      {"IL 2 inside a region", "\x1b[2;4r\x1b[2;4H\x1b[2L",
       {"aaaaaaaaaa", "", "", "bbbbbbbbbb", "eeeeeeeeee"}, "0,1"},
      {"IL 3 on the bottom margin blanks only that row", "\x1b[2;4r\x1b[4;5H\x1b[3L",
       {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "", "eeeeeeeeee"}, "0,3"},
      {"IL outside the region does nothing", "\x1b[2;3r\x1b[5;5H\x1b[L",
       {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee"}, "4,4"},
      {"IL between column margins", "\x1b[3;6s\x1b[2;4H\x1b[L",
       {"aaaaaaaaaa", "bb    bbbb", "ccbbbbcccc", "ddccccdddd", "eeddddeeee"}, "2,1", true},
      {"IL left of the left margin does nothing", "\x1b[3;6s\x1b[2;1H\x1b[L",
       {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee"}, "0,1", true},
  };
  check_edits(cases);
}

TEST(TerminalInsertLines, WideCharacterAcrossAMarginIsClearedFirst) {
  StreamTerminalTest st(10, 3);
  modes_set(st.terminal().modes, Mode::enable_left_and_right_margin, true);
  // The wide character fills columns 2 and 3, and the left margin falls on column 3, between its
  // halves. Both are blanked first, so the row below receives a blank at column 3 followed by c
  // and d at 4 and 5.
  st.feed("ab\u4e00cdefg\x1b[4;6s\x1b[1;5H\x1b[L");
  EXPECT_EQ(st.rows(), (Rows{"ab    efg||111111111", "    cd||111111", "||"}));
  EXPECT_TRUE(screen_check(st.screen()).empty());
}

TEST(TerminalScrollDown, KeepsTheCursorAndPendingWrap) {
  StreamTerminalTest st(10, 5);
  st.feed(kFill);
  // Ten d's fill row 3 and leave the cursor at column 9 with a pending wrap. Scrolling rows 1 to 3
  // down by 2 then keeps only the b row of the region, now on row 3.
  st.feed("\x1b[2;4r\x1b[4;1Hdddddddddd\x1b[2T");
  EXPECT_EQ(st.text(), (Rows{"aaaaaaaaaa", "", "", "bbbbbbbbbb", "eeeeeeeeee"}));
  EXPECT_EQ(st.cursor(), "9,3 pending");
}

TEST(TerminalScrollDown, PlacementsInTheRegionMoveWithTheText) {
  StreamTerminalTest st(10, 5);
  test_set_cell_size(st.terminal());
  Screen& screen = st.screen();
  test_store_image(screen, 1, 10, 20);
  const KittyPlacementKey inside = test_place(screen, 1, 1, Point{2, 1, PointTag::active}, test_cells(1, 1));
  const KittyPlacementKey pushed = test_place(screen, 1, 2, Point{4, 3, PointTag::active}, test_cells(1, 1));
  const KittyPlacementKey above = test_place(screen, 1, 3, Point{6, 0, PointTag::active}, test_cells(1, 1));
  // The region is rows 1 to 3. The placement on row 1 moves to row 2, the one on row 3 would pass
  // the bottom margin and is removed, and the one on row 0 is outside and stays.
  st.feed("\x1b[2;4r\x1b[T");
  EXPECT_EQ(test_placement_at(screen, inside), "2,2");
  EXPECT_EQ(test_placement_at(screen, pushed), "gone");
  EXPECT_EQ(test_placement_at(screen, above), "6,0");
}

// The active area of a terminal with history straddles two pages once
// enough lines went by; the rows that cross the boundary are copied rather
// than swapped.
TEST(TerminalInsertLines, AcrossAPageBoundary) {
  // The boundary lies above rows 1 to 4 in turn. Inserting 2 lines at row 1 moves row 1 to 3 and
  // row 2 to 4, so with split 3 both moves cross pages, with 2 or 4 one does, and with 1 none
  // does.
  for (uint16_t split = 1; split < 5; ++split) {
    SCOPED_TRACE(split);
    StreamTerminalTest st(10, 5);
    Screen& screen = st.screen();
    auto node_of = [&](uint16_t y) { return page_list_pin(screen.pages, Point{0, y, PointTag::active})->node; };
    // Scroll until the page boundary lies just above active row `split`.
    for (int i = 0; i < 100000 && !(node_of(uint16_t(split - 1)) != node_of(split)); ++i) st.feed("\n");
    ASSERT_NE(node_of(uint16_t(split - 1)), node_of(split));
    st.feed("\x1b[H\x1b[2J");
    st.feed(kFill);
    st.feed("\x1b[2;3H\x1b[2L");
    EXPECT_EQ(st.text(), (Rows{"aaaaaaaaaa", "", "", "bbbbbbbbbb", "cccccccccc"}));
    st.feed("\x1b[2;5H\x1b[2M");
    EXPECT_EQ(st.text(), (Rows{"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "", ""}));
    st.feed("\x1b[3;4r\x1b[T");
    EXPECT_EQ(st.text(), (Rows{"aaaaaaaaaa", "bbbbbbbbbb", "", "cccccccccc", ""}));
    std::vector<std::string> problems = screen_check(screen);
    // front() needs a non-empty vector. The streamed message is evaluated only when the
    // expectation fails, and then there is at least one problem.
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

// Puts one letter in column 0 of each row; op_cursor takes the column first, then the row.
std::vector<ProbeOp> four_rows() {
  return {op_print(U"a"), op_cursor(0, 1), op_print(U"b"), op_cursor(0, 2), op_print(U"c"), op_cursor(0, 3),
          op_print(U"d")};
}


std::vector<ProbeOp> with(std::vector<ProbeOp> script, std::initializer_list<ProbeOp> more) {
  script.insert(script.end(), more);
  return script;
}


TEST(TerminalDeleteLines, Cases) {
  // The column-margin case prints 24 letters, which fill all four rows as one soft-wrapped line.
  // Columns 1 and 2 move up, so hi replaces bc, while the wrap flags stay with their rows. In the
  // last case the second of three wrapped rows is deleted, and the rows on both sides of the cut
  // must lose their wrap flags.
  const Case cases[] = {
      {"on the top row blanks the last row", with(four_rows(), {op_cursor(1, 0), op_delete_lines(1)}),
       {"b||1", "c||1", "d||1", "||"}, "0,0"},
      {"larger than the rows to the bottom blanks them all", with(four_rows(), {op_cursor(0, 2), op_delete_lines(9)}),
       {"a||1", "b||1", "||", "||"}, "0,2"},
      {"inside a region", with(four_rows(), {op_margins(ScrollRegion{.top = 1, .bottom = 2, .left = 0, .right = 5}),
                                             op_cursor(0, 1), op_delete_lines(1)}),
       {"a||1", "c||1", "||", "d||1"}, "0,1"},
      {"outside the region does nothing",
       with(four_rows(), {op_margins(ScrollRegion{.top = 1, .bottom = 2, .left = 0, .right = 5}), op_cursor(0, 3),
                          op_delete_lines(1)}),
       {"a||1", "b||1", "c||1", "d||1"}, "0,3"},
      {"with column margins only the columns between them move",
       {op_print(U"abcdefghijklmnopqrstuvwx"), op_margins(ScrollRegion{.top = 0, .bottom = 3, .left = 1, .right = 2}),
        op_cursor(1, 0), op_delete_lines(1)},
       {"ahidef|wrap|111111", "gnojkl|wrap cont|111111", "mtupqr|wrap cont|111111", "s  vwx|cont|111111"}, "1,0"},
      {"no soft-wrap chain crosses the moved block",
       {op_print(U"abcdefghijklmnopqr"), op_cursor(0, 1), op_delete_lines(1)},
       {"abcdef||111111", "mnopqr||111111", "||", "||"}, "0,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(6, 4);
    probe_run(t.terminal, c.script);
    ProbeState state = probe_state(t.terminal);
    EXPECT_EQ(state.rows, c.expected_rows);
    EXPECT_EQ(state.cursor, c.cursor);
    EXPECT_EQ(state.history, 0u);
  }
}

// Deleting lines moves the text under the placements, which keep their cells
// on screen; the change counter tells the renderer to look again.
TEST(TerminalDeleteLines, PlacementsKeepTheirCellsAndTheCounterRises) {
  TestTerminal t(6, 4);
  test_set_cell_size(t.terminal);
  Screen& screen = *t.terminal.active;
  test_store_image(screen, 1, 10, 20);
  const KittyPlacementKey inside = test_place(screen, 1, 1, {2, 2}, test_cells(1, 1));
  const KittyPlacementKey at_cursor = test_place(screen, 1, 2, {0, 1}, test_cells(1, 1));
  const uint64_t revision = screen.images.revision;
  const uint64_t stamp = screen.images.change_stamp;
  probe_run(t.terminal, with(four_rows(), {op_margins(ScrollRegion{.top = 1, .bottom = 3, .left = 0, .right = 5}),
                                           op_cursor(0, 1), op_delete_lines(2)}));
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"a||1", "d||1", "||", "||"}));
  EXPECT_EQ(test_placement_at(screen, inside), "2,2");
  EXPECT_EQ(test_placement_at(screen, at_cursor), "0,1");
  EXPECT_EQ(screen.images.revision, revision + 1);
  EXPECT_EQ(screen.images.change_stamp, stamp);
}

TEST(TerminalScrollUp, Cases) {
  struct ScrollCase {
    std::string_view name;
    ScrollRegion region;
    uint16_t n;
    bool no_scrollback;
    Rows expected_rows;
    uint64_t history;
  };
  constexpr ScrollRegion kFull{.top = 0, .bottom = 3, .left = 0, .right = 3};
  // A count of 9 is cut to the region's height: 2 rows in the region with top 1, 4 on the whole
  // screen. The last case feeds history although its region ends above the last row, and rows c
  // and d stay put.
  const ScrollCase cases[] = {
      {"three lines into history", kFull, 3, false, {"d||1", "||", "||", "||"}, 3},
      {"zero does nothing", kFull, 0, false, {"a||1", "b||1", "c||1", "d||1"}, 0},
      {"more than a region with top 1 blanks it", ScrollRegion{.top = 1, .bottom = 2, .left = 0, .right = 3}, 9, false,
       {"a||1", "||", "||", "d||1"}, 0},
      {"more than the screen without scrollback blanks it", kFull, 9, true, {"||", "||", "||", "||"}, 0},
      {"a region with top 0 above the last row", ScrollRegion{.top = 0, .bottom = 1, .left = 0, .right = 3}, 1, false,
       {"b||1", "||", "c||1", "d||1"}, 1},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(4, 4);
    t.terminal.active->no_scrollback = c.no_scrollback;
    // The cursor ends on row 2 with a pending wrap, which the scroll keeps.
    probe_run(t.terminal, {op_print(U"a"), op_cursor(0, 1), op_print(U"b"), op_cursor(0, 3), op_print(U"d"),
                           op_margins(c.region), op_cursor(0, 2), op_print(U"c   ")});
    ASSERT_TRUE(terminal_scroll_up(t.terminal, c.n).has_value());
    ProbeState state = probe_state(t.terminal);
    EXPECT_EQ(state.cursor, "3,2 pending");
    EXPECT_EQ(state.history, c.history);
    for (std::string& row : state.rows) {
      // The row the cursor printed on holds spaces; compare its text only.
      if (row.starts_with("c   ")) row = "c||1";
    }
    EXPECT_EQ(state.rows, c.expected_rows);
  }
}

using TerminalInsertLinesLog = StreamTerminalLogTest;

TEST_F(TerminalInsertLinesLog, UntrackablePinLogsAndLeavesTheScreen) {
  StreamTerminalTest st(10, 5);
  st.feed(kFill);
  st.feed("\x1b[2;4H");
  // Use up the pin pool so that the temporary pin needs a new record.
  std::vector<Pin*> held;
  while (st.screen().pages.pools.pins.free_count > 0) {
    held.push_back(page_list_track_pin(st.screen().pages, *st.screen().cursor.page_pin).value());
  }
  // The number of allocations so far becomes the failing index, so the next one, needed for the
  // temporary pin, fails.
  st.t.general.fail_index = st.t.general.allocations;
  ::testing::internal::CaptureStderr();
  st.feed("\x1b[L");
  std::string log = ::testing::internal::GetCapturedStderr();
  st.t.general.fail_index = SIZE_MAX;
  EXPECT_EQ(log, "error(terminal): insertLines trackPin error err=error.OutOfMemory\n");
  EXPECT_EQ(st.text(), (Rows{"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee"}));
  // A successful insertion would have moved the cursor to column 0.
  EXPECT_EQ(st.cursor(), "3,1");
  for (Pin* pin : held) page_list_untrack_pin(st.screen().pages, pin);
}

}  // namespace terminal_lines_test
}  // namespace plinket::terminal
