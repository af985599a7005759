/*
 * Checks what moving down or up a line does to the rows, the cursor, the history, tracked pins and
 * Kitty image placements. Most tests walk a table: a script of operations or escape sequences runs
 * on a small terminal, and text snapshots of the result are compared with the expected ones. Two
 * fill helpers first scroll the screen until a page ends inside the active area or the last page
 * is full. They have to run before the rows under test are printed and before scrollback is turned
 * off, because they work by scrolling. Failure tests arm the terminal's allocators around a single
 * call, and the last test drives two terminals in step and compares their contents.
 */
#include "engine/terminal/terminal_index.h"

#include <gtest/gtest.h>

#include "engine/terminal/kitty/kitty_placement_test_util.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_cursor_scroll.h"
#include "engine/terminal/stream_terminal_bench_util.h"
#include "engine/terminal/terminal_probe_test_util.h"
#include "engine/terminal/terminal_region_test_util.h"
#include "engine/terminal/terminal_words_test_util.h"

namespace plinket::terminal {
namespace terminal_index_test {

using Rows = std::vector<std::string>;

// One run on a fresh 4 × 4 terminal: the script is played from the initial state, then the rows,
// cursor and history are compared. Each expected row is text followed by two fields parted by "|";
// the middle one is where SemanticPromptContinues finds its prompt mark.
struct Case {
  std::string_view name;
  std::vector<ProbeOp> script;
  Rows expected_rows;
  // Written "x,y" and counted from 0, so "1,3" is the second column of the last row.
  std::string_view cursor;
  // History rows after the script. It tells a scroll that saves its top line (1) from one that
  // drops it (0), which the visible rows alone may not show.
  uint64_t history;
  bool no_scrollback = false;
};

std::string fmt_cursor(uint16_t x, uint16_t y) { return std::to_string(x) + "," + std::to_string(y); }

// Bounds count from 0 and are inclusive: on a 4 × 4 terminal this is the lower two rows at full
// width. Its top is not row 0, so a line scrolled out of it is dropped and history stays at 0.
constexpr ScrollRegion kRegion2To3{.top = 2, .bottom = 3, .left = 0, .right = 3};

TEST(TerminalIndex, Cases) {
  // Two cases worth tracing. With region rows 0 to 1 and a, b, c on rows 0 to 2, index on row 1
  // sends a to history, lifts b to row 0 and blanks row 1, while c stays on row 2. With column
  // margins 1 to 2, only the middle columns move: abcd over efgh becomes afgd, and the last row
  // mnop keeps just m and p.
  const Case cases[] = {
      {"moves down", {op_print(U"ab"), op_index()}, {"ab||11", "||", "||", "||"}, "2,1", 0},
      {"on the last row adds one history row",
       {op_print(U"a"), op_cursor(0, 3), op_print(U"d"), op_index()}, {"||", "||", "d||1", "||"}, "1,3", 1},
      {"clears pending wrap", {op_print(U"abcd"), op_index()}, {"abcd||1111", "||", "||", "||"}, "3,1", 0},
      {"at the bottom of a region with top 2 adds none",
       {op_print(U"a"), op_cursor(0, 1), op_print(U"b"), op_cursor(0, 2), op_print(U"c"), op_cursor(0, 3),
        op_print(U"d"), op_margins(kRegion2To3), op_cursor(1, 3), op_index()},
       {"a||1", "b||1", "d||1", "||"}, "1,3", 0},
      {"below the region moves down but not past the last row",
       {op_margins(ScrollRegion{.top = 0, .bottom = 1, .left = 0, .right = 3}), op_cursor(0, 3), op_index()},
       {"||", "||", "||", "||"}, "0,3", 0},
      {"at the bottom of a region with top 0 above the last row adds one history row",
       {op_print(U"a"), op_cursor(0, 1), op_print(U"b"), op_cursor(0, 2), op_print(U"c"),
        op_margins(ScrollRegion{.top = 0, .bottom = 1, .left = 0, .right = 3}), op_cursor(1, 1), op_index()},
       {"b||1", "||", "c||1", "||"}, "1,1", 1},
      {"at the bottom margin inside column margins scrolls only those columns",
       {op_print(U"abcd"), op_cursor(0, 1), op_print(U"efgh"), op_cursor(0, 2), op_print(U"ijkl"), op_cursor(0, 3),
        op_print(U"mnop"), op_margins(ScrollRegion{.top = 0, .bottom = 3, .left = 1, .right = 2}), op_cursor(1, 3),
        op_index()},
       {"afgd||1111", "ejkh||1111", "inol||1111", "m  p||1111"}, "1,3", 0},
      {"at the bottom margin outside column margins stays",
       {op_print(U"abcd"), op_margins(ScrollRegion{.top = 0, .bottom = 0, .left = 1, .right = 2}), op_cursor(3, 0),
        op_index()},
       {"abcd||1111", "||", "||", "||"}, "3,0", 0},
      {"without scrollback on the last row discards the top line",
       {op_print(U"a"), op_cursor(0, 1), op_print(U"b"), op_cursor(0, 3), op_print(U"d"), op_index()},
       {"b||1", "||", "d||1", "||"}, "1,3", 0, true},
      {"without scrollback at the bottom of a region with top 0 keeps the rows below",
       {op_print(U"a"), op_cursor(0, 1), op_print(U"b"), op_cursor(0, 3), op_print(U"d"),
        op_margins(ScrollRegion{.top = 0, .bottom = 1, .left = 0, .right = 3}), op_cursor(0, 1), op_index()},
       {"b||1", "||", "||", "d||1"}, "0,1", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(4, 4);
    // Set before the script runs, so that the scroll in it already discards the top line instead
    // of saving it.
    t.terminal.active->no_scrollback = c.no_scrollback;
    probe_run(t.terminal, c.script);
    ProbeState state = probe_state(t.terminal);
    EXPECT_EQ(state.rows, c.expected_rows);
    EXPECT_EQ(state.cursor, c.cursor);
    EXPECT_EQ(state.history, c.history);
  }
}

// Fills history until the active area's first `rows_in_first_page` rows end
// a page, so its rows span two pages.
void fill_until_active_spans_pages(TestTerminal& t, uint32_t rows_in_first_page) {
  // Index adds a row to the list only from the last row of a screen that keeps history, so the
  // cursor is parked there first.
  Screen& screen = *t.terminal.active;
  screen_cursor_absolute(screen, 0, uint16_t(t.terminal.rows - 1));
  while (true) {
    // Walking up cursor.y rows from the cursor's own pin gives the pin of active row 0.
    const Pin top = pin_up_overflow(*screen.cursor.page_pin, screen.cursor.y).pin;
    // Done when active row 0 lies exactly that many rows before the end of a page that has a
    // successor. For a page of N rows and a count of 2, top.y is N - 2: rows 0 and 1 are in that
    // page, and row 2 starts the next.
    if (top.node != screen.pages.last && top.y + rows_in_first_page == page_node_page(*top.node).size.rows) return;
    // Each index moves the active area one row further down the list, so the wanted offset is not
    // stepped over. A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_TRUE(terminal_index(t.terminal).has_value());
  }
}

TEST(TerminalIndex, WithoutScrollbackAcrossPages) {
  TestTerminal t(4, 4);
  // The fill needs a growing history, so scrollback is turned off only afterwards. Row 0 is then
  // the last row of one page, and rows 1 to 3 are in the next.
  fill_until_active_spans_pages(t, 1);
  t.terminal.active->no_scrollback = true;
  const uint64_t total = t.terminal.active->pages.total_rows;
  // The e printed after the index shows that the cursor names the new bottom row: it has to land
  // below d, not on a row that has moved.
  probe_run(t.terminal, {op_cursor(0, 0), op_print(U"a"), op_cursor(0, 1), op_print(U"b"), op_cursor(0, 2),
                         op_print(U"c"), op_cursor(0, 3), op_print(U"d"), op_index(), op_cursor(0, 3), op_print(U"e")});
  ProbeState state = probe_state(t.terminal);
  EXPECT_EQ(state.rows, (Rows{"b||1", "c||1", "d||1", "e||1"}));
  EXPECT_EQ(state.cursor, "1,3");
  // The discarded top line makes room for the blank one, so the list neither grows nor shrinks,
  // although the rows had to move across a page end.
  EXPECT_EQ(t.terminal.active->pages.total_rows, total);
}

TEST(TerminalIndex, RegionAcrossPages) {
  struct RegionCase {
    std::string_view name;
    // In each case the page ends right after the region's first row, so the scroll has to carry a
    // line from the top of one page to the bottom of the one before.
    uint32_t rows_in_first_page;
    bool no_scrollback;
    ScrollRegion region;
    Rows expected_rows;
  };
  const RegionCase cases[] = {
      {"top 1, the page ends after row 1", 2, false, ScrollRegion{.top = 1, .bottom = 3, .left = 0, .right = 3},
       {"a||1", "c||1", "d||1", "||"}},
      {"top 1, bottom 2", 2, false, ScrollRegion{.top = 1, .bottom = 2, .left = 0, .right = 3},
       {"a||1", "c||1", "||", "d||1"}},
      {"top 0 without scrollback", 1, true, ScrollRegion{.top = 0, .bottom = 2, .left = 0, .right = 3},
       {"b||1", "c||1", "||", "d||1"}},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(4, 4);
    fill_until_active_spans_pages(t, c.rows_in_first_page);
    Screen& screen = *t.terminal.active;
    screen.no_scrollback = c.no_scrollback;
    // Taken after the fill, which leaves many history rows behind; none of these scrolls may add
    // to them.
    const uint64_t total = screen.pages.total_rows;
    probe_run(t.terminal, {op_cursor(0, 0), op_print(U"a"), op_cursor(0, 1), op_print(U"b"), op_cursor(0, 2),
                           op_print(U"c"), op_cursor(0, 3), op_print(U"d"), op_margins(c.region),
                           op_cursor(2, c.region.bottom)});
    // A pin on the region's second row follows its content up a row.
    screen_cursor_absolute(screen, 0, uint16_t(c.region.top + 1));
    // The pinned row is the first of its page. With top 1 the pin starts on row 2 and must end on
    // row 1, which means changing its node as well as its row number.
    Pin* pin = page_list_track_pin(screen.pages, *screen.cursor.page_pin).value();
    probe_run(t.terminal, {op_cursor(2, c.region.bottom), op_index()});
    // The cursor serves as a ruler here: placed on the region's top row at column 0, its pin is
    // the position the tracked pin should have reached.
    screen_cursor_absolute(screen, 0, c.region.top);
    EXPECT_EQ(*pin, *screen.cursor.page_pin);
    page_list_untrack_pin(screen.pages, pin);
    // Put back on the bottom margin, since finding the expected pin moved the cursor away.
    probe_run(t.terminal, {op_cursor(2, c.region.bottom)});
    ProbeState state = probe_state(t.terminal);
    EXPECT_EQ(state.rows, c.expected_rows);
    EXPECT_EQ(state.cursor, fmt_cursor(2, c.region.bottom));
    EXPECT_EQ(screen.pages.total_rows, total);
  }
}

// Fills history until the last page is full, so the next row needs a page.
void fill_until_last_page_full(TestTerminal& t) {
  Screen& screen = *t.terminal.active;
  screen_cursor_absolute(screen, 0, uint16_t(t.terminal.rows - 1));
  while (true) {
    const Page& last = page_node_page(*screen.pages.last);
    // Needs at least two pages as well as a last page filled to its capacity, so a first page that
    // has just filled up does not end the loop.
    if (screen.pages.first != screen.pages.last && last.size.rows == last.capacity.rows) return;
    ASSERT_TRUE(terminal_index(t.terminal).has_value());
  }
}

// The rows at and above the cursor go up a line, the top one into history;
// the rows below keep their places, and a pin on one keeps its content.
TEST(TerminalIndex, ScrollAboveTheLastRowAcrossPages) {
  // One scroll of a region that starts on row 0 and ends above the last row. The list gains a row,
  // so the rows below the region move one row down the list to stay where they are on screen.
  struct RotateCase {
    std::string_view name;
    int rows_in_first_page;  // 0: the last page is full
    uint16_t bottom;
    Rows expected_rows;
  };
  // With two rows in the first page and bottom 1, the cursor starts on that page's last row; after
  // the scroll, active row 1 is the first row of the next page. With bottom 0 it only steps from
  // the page's second last row to its last, and b crosses into the next page instead.
  const RotateCase cases[] = {
      {"the cursor moves to the next page", 2, 1, {"b||1", "||", "c||1", "d||1"}},
      {"the cursor stays, the next page rotates", 2, 0, {"||", "b||1", "c||1", "d||1"}},
      {"the rows below need a new page", 0, 1, {"b||1", "||", "c||1", "d||1"}},
  };
  for (const RotateCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(4, 4);
    if (c.rows_in_first_page == 0) {
      fill_until_last_page_full(t);
    } else {
      fill_until_active_spans_pages(t, uint32_t(c.rows_in_first_page));
    }
    Screen& screen = *t.terminal.active;
    // The fill already left history rows, so the check at the end is for one more than this.
    const uint64_t history = probe_state(t.terminal).history;
    probe_run(t.terminal, {op_cursor(0, 0), op_print(U"a"), op_cursor(0, 1), op_print(U"b"), op_cursor(0, 2),
                           op_print(U"c"), op_cursor(0, 3), op_print(U"d"),
                           op_margins(ScrollRegion{.top = 0, .bottom = c.bottom, .left = 0, .right = 3})});
    // Row 3 holds d and is below the region in each case. Its place on screen stays the same but
    // its place in the list shifts by one row, so a pin left untouched would name the wrong line.
    screen_cursor_absolute(screen, 0, 3);
    Pin* pin = page_list_track_pin(screen.pages, *screen.cursor.page_pin).value();
    probe_run(t.terminal, {op_cursor(1, c.bottom), op_index()});
    // Checked here, because the next step moves the cursor to row 3 to get the pin to compare
    // with.
    EXPECT_EQ(fmt_cursor(screen.cursor.x, screen.cursor.y), fmt_cursor(1, c.bottom));
    screen_cursor_absolute(screen, 0, 3);
    EXPECT_EQ(*pin, *screen.cursor.page_pin);
    page_list_untrack_pin(screen.pages, pin);
    probe_run(t.terminal, {op_cursor(1, c.bottom)});
    ProbeState state = probe_state(t.terminal);
    EXPECT_EQ(state.rows, c.expected_rows);
    EXPECT_EQ(state.history, history + 1);
  }
}

// Without memory for the page the rows below the cursor need, index fails
// and leaves the screen and the cursor as they were.
TEST(TerminalIndex, ScrollAboveTheLastRowOutOfMemory) {
  TestTerminal t(4, 4);
  fill_until_last_page_full(t);
  probe_run(t.terminal, {op_cursor(0, 0), op_print(U"a"), op_cursor(0, 3), op_print(U"d"),
                         op_margins(ScrollRegion{.top = 0, .bottom = 1, .left = 0, .right = 3}), op_cursor(1, 1)});
  const ProbeState before = probe_state(t.terminal);
  // Setting the failing index to the number of allocations made so far makes the very next one
  // fail. Both allocators are armed, so the new page cannot come from either.
  t.pages.fail_index = t.pages.allocations;
  t.general.fail_index = t.general.allocations;
  Result<void> result = terminal_index(t.terminal);
  // Disarmed straight after the call, so that only the index itself runs short of memory.
  t.pages.fail_index = SIZE_MAX;
  t.general.fail_index = SIZE_MAX;
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), Error::OutOfMemory);
  const ProbeState after = probe_state(t.terminal);
  EXPECT_EQ(after.rows, before.rows);
  EXPECT_EQ(after.cursor, before.cursor);
  EXPECT_EQ(after.history, before.history);
}

// Tracked pins on the first and last rows that a scroll moves follow their
// rows whatever their column, also when it lies on the other side of the
// cursor's.
TEST(TerminalIndex, PinsFollowTheEdgeRowsOfAScrollInEveryColumn) {
  // Pins are given as active-area points and read back as "x,y" after one index. They sit in
  // columns 0 and 3 with the cursor in column 1 or 2, so each case has one pin on either side of
  // it.
  struct EdgeCase {
    std::string_view name;
    int rows_in_first_page;  // 0: the last page is full
    ScrollRegion region;
    uint16_t cursor_x;
    std::vector<Point> pins;
    Rows expected;
  };
  // In the first case the pin at 0,1 is on the region's top line, which is discarded; it still
  // goes up a row, to 0,0 above the region, while 3,3 becomes 3,2. In the other two the pinned
  // rows are below the region and keep their screen positions.
  const EdgeCase cases[] = {
      {"a region across pages", 2, ScrollRegion{.top = 1, .bottom = 3, .left = 0, .right = 3}, 2, {{0, 1}, {3, 3}},
       {"0,0", "3,2"}},
      {"the rows below the cursor across pages", 2, ScrollRegion{.top = 0, .bottom = 1, .left = 0, .right = 3}, 1,
       {{0, 2}, {3, 3}}, {"0,2", "3,3"}},
      {"the rows below the cursor into a new page", 0, ScrollRegion{.top = 0, .bottom = 1, .left = 0, .right = 3}, 1,
       {{0, 2}, {3, 3}}, {"0,2", "3,3"}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(4, 4);
    if (c.rows_in_first_page == 0) {
      fill_until_last_page_full(t);
    } else {
      fill_until_active_spans_pages(t, uint32_t(c.rows_in_first_page));
    }
    Screen& screen = *t.terminal.active;
    std::vector<Pin*> pins;
    for (Point p : c.pins) {
      pins.push_back(page_list_track_pin(screen.pages, page_list_pin(screen.pages, p).value()).value());
    }
    probe_run(t.terminal, {op_margins(c.region), op_cursor(c.cursor_x, c.region.bottom), op_index()});
    Rows at;
    for (Pin* pin : pins) {
      std::optional<Point> p = page_list_point_from_pin(screen.pages, PointTag::active, *pin);
      // A pin above the active area has no active point, so it is reported as "history" rather
      // than as a position.
      at.push_back(p ? fmt_cursor(p->x, uint16_t(p->y)) : "history");
      page_list_untrack_pin(screen.pages, pin);
    }
    EXPECT_EQ(at, c.expected);
  }
}

TEST(TerminalReverseIndex, ScrollsOnlyOnTheTopMarginInsideTheMargins) {
  // Sequences count from 1 and the expected cursor from 0, so 2;5H is "4,1". In the last case it
  // is the cursor that stays: row 0 is the top margin of the whole-screen region, so the lines
  // still move down and the e line falls off. Right of the right margin, neither the lines nor the
  // cursor move.
  const EditCase cases[] = {
      {"RI on the top margin scrolls down", "\x1b[2;4r\x1b[2;5H\x1bM",
       {"aaaaaaaaaa", "", "bbbbbbbbbb", "cccccccccc", "eeeeeeeeee"}, "4,1"},
      {"RI below it moves up", "\x1b[2;4r\x1b[3;5H\x1bM",
       {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee"}, "4,1"},
      {"RI on the top margin right of the right margin", "\x1b[2;4r\x1b[1;5s\x1b[2;8H\x1bM",
       {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee"}, "7,1", true},
      {"RI on row 0 stays", "\x1b[1;1H\x1bM",
       {"", "aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd"}, "0,0"},
  };
  check_edits(cases);
}

TEST(TerminalIndex, SemanticPromptContinues) {
  TestTerminal t(4, 3);
  // An index with this content set marks the row it enters as a continued prompt. Both moves here
  // go down within the three rows, so no scroll is involved.
  t.terminal.active->cursor.semantic_content = 1;
  probe_run(t.terminal, {op_index()});
  EXPECT_EQ(probe_state(t.terminal).rows[1], "|prompt_cont|");
  // With the flag set, the next index ends the prompt instead: the content goes back to 0 and the
  // new row gets no mark.
  t.terminal.active->cursor.semantic_flag = true;
  probe_run(t.terminal, {op_index()});
  EXPECT_EQ(t.terminal.active->cursor.semantic_content, 0);
  EXPECT_EQ(probe_state(t.terminal).rows[2], "||");
}

// Placements on a 10 × 6 terminal, image i + 1 for the i-th, of the cells
// given; where each ends up after one index or SU.
struct Placed {
  uint16_t x;
  uint16_t y;
  uint32_t cols;
  uint32_t rows;
};

// One scroll with several placements on screen. The expected strings are in the order of the
// placements: "x,y" while on screen, "history" once its row has scrolled off into history, "gone"
// when it has been removed.
struct PlacementCase {
  std::string_view name;
  ScrollRegion region;
  uint16_t cursor_x;
  uint16_t cursor_y;
  uint16_t scroll_up;  // 0: index
  std::vector<Placed> placed;
  Rows expected;
  bool spans_pages = false;
  bool no_scrollback = false;
};

TEST(TerminalIndexPlacements, FollowTheScrolledRegion) {
  constexpr ScrollRegion kRows1To4{.top = 1, .bottom = 4, .left = 0, .right = 9};
  // A placement moves only if it lies wholly within the region: the one at 0,4 that is two rows
  // tall reaches past bottom row 4 and stays, while a one-row placement at 4,4 moves to 4,3. One
  // pushed past the top is removed, even where the region's line goes to history; only a
  // full-screen scroll with scrollback carries it along.
  const PlacementCase cases[] = {
      {"index at the bottom of a region with top 1", kRows1To4, 0, 4, 0,
       {{0, 1, 2, 1}, {3, 2, 2, 1}, {0, 4, 1, 2}, {0, 5, 1, 1}, {5, 0, 1, 1}},
       {"gone", "3,1", "0,4", "0,5", "5,0"}},
      {"SU 2 in a region with top 1", kRows1To4, 0, 0, 2, {{0, 2, 1, 1}, {3, 3, 1, 1}, {6, 4, 1, 1}},
       {"gone", "3,1", "6,2"}},
      {"index inside column margins", {.top = 0, .bottom = 5, .left = 2, .right = 7}, 3, 5, 0,
       {{3, 2, 2, 1}, {0, 2, 1, 1}, {3, 0, 1, 1}}, {"3,1", "0,2", "gone"}},
      {"index at the bottom of a region at the top, which feeds history",
       {.top = 0, .bottom = 3, .left = 0, .right = 9}, 0, 3, 0, {{0, 0, 1, 1}, {2, 2, 1, 1}, {0, 5, 1, 1}}, {"gone", "2,1", "0,5"}},
      {"index on a full screen", {.top = 0, .bottom = 5, .left = 0, .right = 9}, 0, 5, 0, {{0, 0, 1, 1}, {1, 3, 1, 2}},
       {"history", "1,2"}},
      {"SU 2 on a full screen", {.top = 0, .bottom = 5, .left = 0, .right = 9}, 0, 0, 2, {{0, 1, 1, 1}, {1, 3, 1, 1}},
       {"history", "1,1"}},
      {"index in a region across pages", kRows1To4, 0, 4, 0, {{3, 2, 1, 1}, {0, 1, 1, 1}, {4, 4, 1, 1}},
       {"3,1", "gone", "4,3"}, true},
      {"index on a full screen without scrollback discards the top line's placement",
       {.top = 0, .bottom = 5, .left = 0, .right = 9}, 0, 5, 0, {{2, 0, 1, 1}, {1, 3, 1, 2}}, {"gone", "1,2"}, false,
       true},
      {"SU 2 on a full screen without scrollback", {.top = 0, .bottom = 5, .left = 0, .right = 9}, 0, 0, 2,
       {{2, 0, 1, 1}, {1, 3, 1, 1}}, {"gone", "1,1"}, false, true},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(10, 6);
    test_set_cell_size(t.terminal);
    // Comes before scrollback is turned off and before anything is placed, because it scrolls the
    // screen itself.
    if (c.spans_pages) fill_until_active_spans_pages(t, 2);
    Screen& screen = *t.terminal.active;
    screen.no_scrollback = c.no_scrollback;
    std::vector<KittyPlacementKey> keys;
    for (uint32_t i = 0; i < c.placed.size(); ++i) {
      const Placed& p = c.placed[i];
      // Images are sized to the cells they cover, 10 by 20 for each, so a placement of 2 × 1 cells
      // gets a 20 by 20 image.
      test_store_image(screen, i + 1, p.cols * 10, p.rows * 20);
      keys.push_back(test_place(screen, i + 1, 1, {p.x, p.y}, test_cells(p.cols, p.rows)));
    }
    // Counted once the placements exist; pins tracked for other purposes are in both counts and
    // cancel out.
    const size_t tracked = test_tracked_pins(screen);
    probe_run(t.terminal, {op_margins(c.region), op_cursor(c.cursor_x, c.cursor_y)});
    if (c.scroll_up == 0) {
      ASSERT_TRUE(terminal_index(t.terminal).has_value());
    } else {
      ASSERT_TRUE(terminal_scroll_up(t.terminal, c.scroll_up).has_value());
    }
    Rows at;
    size_t gone = 0;
    for (const KittyPlacementKey& key : keys) {
      at.push_back(test_placement_at(screen, key));
      gone += at.back() == "gone";
    }
    EXPECT_EQ(at, c.expected);
    // Each removed placement has to give up its pin, and each one that is left, in history too,
    // has to keep its own.
    EXPECT_EQ(test_tracked_pins(screen), tracked - gone);
  }
}

// Each placement's cell holds a marker; on a full screen the pins keep
// naming those cells while the rows go up into history.
TEST(TerminalIndexPlacements, OnAFullScreenPinsKeepTheirCells) {
  TestTerminal t(4, 3);
  test_set_cell_size(t.terminal);
  Screen& screen = *t.terminal.active;
  probe_run(t.terminal, {op_cursor(1, 0), op_print(U"a"), op_cursor(2, 2), op_print(U"b")});
  test_store_image(screen, 1, 10, 20);
  const KittyPlacementKey a = test_place(screen, 1, 1, {1, 0}, test_cells(1, 1));
  const KittyPlacementKey b = test_place(screen, 1, 2, {2, 2}, test_cells(1, 1));
  // Two indexes on the last of three rows: the row of a goes up into history and the row of b goes
  // from 2 to 0.
  probe_run(t.terminal, {op_cursor(0, 2), op_index(), op_index()});
  EXPECT_EQ(test_placement_at(screen, a), "history");
  EXPECT_EQ(test_placement_at(screen, b), "2,0");
  for (const KittyPlacementKey& key : {a, b}) {
    const Pin& pin = *kitty_placement_map_get(screen.images.placements, key)->location.pin;
    const Page& page = page_node_page(*pin.node);
    // The pin's y counts rows within its page, not on the screen, so the cell can be read the same
    // way when its row is in history.
    const Cell& cell = row_cells(page, page_row(page, pin.y))[pin.x];
    EXPECT_EQ(cell.codepoint(), key == a ? U'a' : U'b');
  }
}

TEST(TerminalIndexPlacements, CountersRiseWithEveryScrollAndMarkARemoval) {
  TestTerminal t(10, 6);
  test_set_cell_size(t.terminal);
  Screen& screen = *t.terminal.active;
  test_store_image(screen, 1, 10, 20);
  const KittyPlacementKey key = test_place(screen, 1, 1, {0, 2}, test_cells(1, 1));
  probe_run(t.terminal, {op_margins(ScrollRegion{.top = 1, .bottom = 4, .left = 0, .right = 9}), op_cursor(0, 4)});
  // A reference, so the checks below read the live counters, while revision and stamp are copies
  // from before the scrolls.
  const KittyImageStorage& storage = screen.images;
  const uint64_t revision = storage.revision;
  const uint64_t stamp = storage.change_stamp;

  probe_run(t.terminal, {op_index()});
  EXPECT_EQ(test_placement_at(screen, key), "0,1");
  // A scroll that only moves the placement, here from row 2 to row 1, raises the revision by one
  // and leaves the change stamp alone.
  EXPECT_EQ(storage.revision, revision + 1);
  EXPECT_EQ(storage.change_stamp, stamp);

  probe_run(t.terminal, {op_index()});
  EXPECT_EQ(test_placement_at(screen, key), "gone");
  // Counted from the start: one for the first scroll and two for the second, which also pushes the
  // placement off the region's top row. The removal is what changes the stamp.
  EXPECT_EQ(storage.revision, revision + 3);
  EXPECT_NE(storage.change_stamp, stamp);
  // The image stays for the program to place again.
  EXPECT_EQ(kitty_image_placement_count(*indexed_map_get(storage.images, 1u)), 0u);
}

// A scroll that fails leaves the placements' pins alone and frees the moves.
TEST(TerminalIndexPlacements, AFailedScrollMovesNoPin) {
  TestTerminal t(4, 4);
  fill_until_last_page_full(t);
  test_set_cell_size(t.terminal);
  Screen& screen = *t.terminal.active;
  test_store_image(screen, 1, 10, 20);
  const KittyPlacementKey key = test_place(screen, 1, 1, {2, 1}, test_cells(1, 1));
  probe_run(t.terminal, {op_margins(ScrollRegion{.top = 0, .bottom = 1, .left = 0, .right = 3}), op_cursor(1, 1)});
  // The moves get their memory; the page the scroll needs does not.
  t.pages.fail_index = t.pages.allocations;
  // One more than the count so far lets a single general allocation through, so the failure comes
  // after the moves have been gathered.
  t.general.fail_index = t.general.allocations + 1;
  Result<void> result = terminal_index(t.terminal);
  t.pages.fail_index = SIZE_MAX;
  t.general.fail_index = SIZE_MAX;
  ASSERT_FALSE(result.has_value());
  // Had the scroll gone through, the placement would be on row 0, as row 1 is inside the region.
  EXPECT_EQ(test_placement_at(screen, key), "2,1");
}

// A linefeed into the last page's free row leaves what the general scroll
// leaves: over page ends and recycled pages, under a background colour, and
// with a wrap pending, and under a history row limit.
TEST(TerminalIndex, IntoAFreeRowAsTheGeneralScroll) {
  for (const uint64_t row_limit : {kNoLimit, uint64_t{30}}) {
    SCOPED_TRACE(row_limit);
    // A history limit small enough that pages are recycled.
    BenchTerminal direct(200, 4, 1);
    // Both get the same input; they differ only in how a line is scrolled once the cursor is on
    // the last row.
    BenchTerminal general(200, 4, 1);
    direct.terminal.active->pages.max_history_rows = row_limit;
    general.terminal.active->pages.max_history_rows = row_limit;
    for (int line = 0; line < 2000; ++line) {
      // The colours build up over three lines: a red background, then bold green on top of it,
      // then a reset. Two lines out of three are therefore scrolled with a background set.
      std::string text = line % 3 == 0 ? "\x1b[41m" : line % 3 == 1 ? "\x1b[1;32m" : "\x1b[0m";
      // Every seventh line fills the 200 columns exactly and leaves a wrap pending; the others
      // have 0 to 49 characters, so shorter rows follow longer ones and old cells left behind
      // would show up.
      text += std::string(size_t(line % 7 == 0 ? 200 : line % 50), char('a' + line % 26));
      stream_next_slice(direct.stream, text);
      stream_next_slice(general.stream, text);
      ASSERT_TRUE(terminal_index(direct.terminal));
      Screen& screen = *general.terminal.active;
      // The first three lines only step down the four rows; from the fourth on, each one scrolls.
      if (screen.cursor.y + 1u == general.terminal.rows) {
        // Only the scroll itself is called on this side, so the rest of what an index does is done
        // by hand: the pending wrap is dropped and the image revision goes up by one.
        screen.cursor.pending_wrap = false;
        screen.images.revision += 1;
        ASSERT_TRUE(screen_cursor_scroll_above(screen));
      } else {
        ASSERT_TRUE(terminal_index(general.terminal));
      }
      stream_next_slice(direct.stream, "\r");
      stream_next_slice(general.stream, "\r");
      // Comparing along the way reports a difference within 97 lines of where it arises. The sizes
      // are checked first, so the word loop cannot read past the end of b.
      if (line % 97 == 0) {
        const std::vector<uint64_t> a = terminal_list_words(direct.terminal);
        const std::vector<uint64_t> b = terminal_list_words(general.terminal);
        ASSERT_EQ(a.size(), b.size()) << line;
        for (size_t i = 0; i < a.size(); ++i)
          ASSERT_EQ(a[i], b[i]) << line << " word " << i << " of " << a.size();
      }
    }
    // Covers the lines after 1940, the last one compared inside the loop.
    EXPECT_EQ(terminal_list_words(direct.terminal), terminal_list_words(general.terminal));
  }
}

}  // namespace terminal_index_test
}  // namespace plinket::terminal
