/*
 * Feeds escape sequences to terminals of three or five rows and checks the text, the cursor and,
 * in one test, the image placements afterwards. Plain cases are rows of a table run by
 * check_edits, which gives each case its own terminal filled with the same five rows. Tests that
 * need a wide character, a pending wrap, a page boundary or a failing allocation build their state
 * by hand. Where screen_check is called, it looks for damage inside the pages that equal text
 * would not show.
 */
#include "engine/terminal/terminal_lines.h"

#include <gtest/gtest.h>

#include "engine/terminal/kitty/kitty_placement_test_util.h"
#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace {

using Rows = std::vector<std::string>;

// The input counts rows and columns from 1 with the row first, while cursor is column,row from 0:
// "\x1b[2;4H" leaves the cursor at "3,1". The strings in text leave out trailing blanks, so an
// emptied row is "".
struct EditCase {
  std::string_view name;
  std::string_view input;
  Rows text;
  std::string_view cursor;
  bool margins_mode = false;  // mode 69
};

// Five rows "a" to "e" of "0123456789" shapes on a 10x5 grid first.
constexpr std::string_view kFill = "aaaaaaaaaa\r\nbbbbbbbbbb\r\ncccccccccc\r\ndddddddddd\r\neeeeeeeeee";

// The mode is set before the input because "\x1b[3;6s" sets column margins only while mode 69 is
// on. A new terminal for each case keeps margins and modes from reaching the next one.
void check_edits(std::span<const EditCase> cases) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    StreamTerminalTest st(10, 5);
    modes_set(st.terminal().modes, Mode::enable_left_and_right_margin, c.margins_mode);
    st.feed(kFill);
    st.feed(c.input);
    EXPECT_EQ(st.text(), c.text);
    EXPECT_EQ(st.cursor(), c.cursor);
    std::vector<std::string> problems = screen_check(st.screen());
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

// The count is cut to the rows left in the region: IL 3 on the bottom margin has one row to blank.
// With column margins 3 to 6 only columns 2 to 5 move, so row 1 becomes "bb    bbbb" and row 2
// takes the four b's in its middle. The cursor then goes to column 2, the left margin, and not to
// column 0. When IL does nothing, the cursor stays as well.
TEST(TerminalInsertLines, Cases) {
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

// The wide character fills columns 2 and 3, and the left margin at column 3 cuts it in half.
// Moving one half down would leave two broken halves, so both cells must be blank before the
// shift. Columns 3 to 5 then carry a blank, c and d to row 1, while e, f and g stay at columns 6
// to 8.
TEST(TerminalInsertLines, WideCharacterAcrossAMarginIsClearedFirst) {
  StreamTerminalTest st(10, 3);
  modes_set(st.terminal().modes, Mode::enable_left_and_right_margin, true);
  st.feed("ab\u4e00cdefg\x1b[4;6s\x1b[1;5H\x1b[L");
  EXPECT_EQ(st.rows(), (Rows{"ab    efg||111111111", "    cd||111111", "||"}));
  EXPECT_TRUE(screen_check(st.screen()).empty());
}

// Writing ten d's again over row 3 leaves the text as it was but puts the cursor on column 9 with
// a wrap pending. Scrolling rows 1 to 3 down by two moves the b's to row 3 and drops the c's and
// d's.
TEST(TerminalScrollDown, KeepsTheCursorAndPendingWrap) {
  StreamTerminalTest st(10, 5);
  st.feed(kFill);
  st.feed("\x1b[2;4r\x1b[4;1Hdddddddddd\x1b[2T");
  EXPECT_EQ(st.text(), (Rows{"aaaaaaaaaa", "", "", "bbbbbbbbbb", "eeeeeeeeee"}));
  EXPECT_EQ(st.cursor(), "9,3 pending");
}

// The region is rows 1 to 3. The placement on row 1 follows its text to row 2, the one on the
// bottom row 3 is pushed out and removed, and the one on row 0 lies above the region and stays.
TEST(TerminalScrollDown, PlacementsInTheRegionMoveWithTheText) {
  StreamTerminalTest st(10, 5);
  test_set_cell_size(st.terminal());
  Screen& screen = st.screen();
  test_store_image(screen, 1, 10, 20);
  const KittyPlacementKey inside = test_place(screen, 1, 1, Point{2, 1, PointTag::active}, test_cells(1, 1));
  const KittyPlacementKey pushed = test_place(screen, 1, 2, Point{4, 3, PointTag::active}, test_cells(1, 1));
  const KittyPlacementKey above = test_place(screen, 1, 3, Point{6, 0, PointTag::active}, test_cells(1, 1));
  st.feed("\x1b[2;4r\x1b[T");
  EXPECT_EQ(test_placement_at(screen, inside), "2,2");
  EXPECT_EQ(test_placement_at(screen, pushed), "gone");
  EXPECT_EQ(test_placement_at(screen, above), "6,0");
}

// The active area of a terminal with history straddles two pages once
// enough lines went by; the rows that cross the boundary are copied rather
// than swapped.
TEST(TerminalInsertLines, AcrossAPageBoundary) {
  // Each split puts the boundary between another pair of active rows. With 1 it lies just above
  // the first row that moves, and with 2 to 4 it falls among the rows being moved.
  for (uint16_t split = 1; split < 5; ++split) {
    SCOPED_TRACE(split);
    StreamTerminalTest st(10, 5);
    Screen& screen = st.screen();
    auto node_of = [&](uint16_t y) { return page_list_pin(screen.pages, Point{0, y, PointTag::active})->node; };
    // Scroll until the page boundary lies just above active row `split`.
    for (int i = 0; i < 100000 && !(node_of(uint16_t(split - 1)) != node_of(split)); ++i) st.feed("\n");
    // The loop above also ends when its count runs out, so this stops the test if no boundary
    // reached the wanted place.
    ASSERT_NE(node_of(uint16_t(split - 1)), node_of(split));
    // The line feeds left the cursor on the last row. Without going home first, the fill would
    // scroll and carry the boundary away from the split.
    st.feed("\x1b[H\x1b[2J");
    st.feed(kFill);
    st.feed("\x1b[2;3H\x1b[2L");
    EXPECT_EQ(st.text(), (Rows{"aaaaaaaaaa", "", "", "bbbbbbbbbb", "cccccccccc"}));
    // Each edit works on the result of the one before. DL 2 takes out the two blank rows IL put
    // in, which moves rows up across the boundary instead of down; the d's and e's are already
    // gone, so blanks follow at the bottom.
    st.feed("\x1b[2;5H\x1b[2M");
    EXPECT_EQ(st.text(), (Rows{"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "", ""}));
    // The region is now rows 2 and 3 alone: the c's move from row 2 to row 3 and push out the
    // blank row there.
    st.feed("\x1b[3;4r\x1b[T");
    EXPECT_EQ(st.text(), (Rows{"aaaaaaaaaa", "bbbbbbbbbb", "", "cccccccccc", ""}));
    std::vector<std::string> problems = screen_check(screen);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

// Right of the right margin nothing scrolls, and the top margin also holds the cursor, so it stays
// on row 1. In the last case it is only the cursor that stays: row 0 is the top margin of the full
// screen, so the text moves down.
TEST(TerminalReverseIndex, ScrollsOnlyOnTheTopMarginInsideTheMargins) {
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

// The literals are split before the digit because a hex escape takes every hex digit after it:
// "\x1b9" would be one escape and not ESC followed by 9. A shift leaves the cursor on the margin,
// and the column opened there is blank, as in "bbbbb bbbb" for columns 2 to 5.
TEST(TerminalForwardAndBackIndex, Cases) {
  const EditCase cases[] = {
      {"DECFI moves right", "\x1b[2;5H\x1b" "9", {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd",
       "eeeeeeeeee"}, "5,1"},
      {"DECFI on the right margin shifts the region left", "\x1b[2;4r\x1b[3;6s\x1b[3;6H\x1b" "9",
       {"aaaaaaaaaa", "bbbbb bbbb", "ccccc cccc", "ddddd dddd", "eeeeeeeeee"}, "5,2", true},
      {"DECFI on the right margin outside the rows changes nothing", "\x1b[2;3r\x1b[3;6s\x1b[5;6H\x1b" "9",
       {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee"}, "5,4", true},
      {"DECBI on the left margin shifts the region right", "\x1b[2;4r\x1b[3;6s\x1b[3;3H\x1b" "6",
       {"aaaaaaaaaa", "bb bbbbbbb", "cc ccccccc", "dd ddddddd", "eeeeeeeeee"}, "2,2", true},
      {"DECBI in column 0 on the left margin shifts the screen", "\x1b[2;1H\x1b" "6",
       {" aaaaaaaaa", " bbbbbbbbb", " ccccccccc", " ddddddddd", " eeeeeeeee"}, "0,1"},
      {"DECBI left of the margin moves left", "\x1b[3;6s\x1b[2;2H\x1b" "6",
       {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee"}, "0,1", true},
  };
  check_edits(cases);
}

// The cursor is on row 2, yet rows 1 to 3 all change at its column 2, and it does not move.
// DECDC's rows read as eight letters because the two blanks that enter at the right end are
// trailing.
TEST(TerminalInsertDeleteColumns, Cases) {
  const EditCase cases[] = {
      {"DECIC 2", "\x1b[2;4r\x1b[3;3H\x1b[2'}",
       {"aaaaaaaaaa", "bb  bbbbbb", "cc  cccccc", "dd  dddddd", "eeeeeeeeee"}, "2,2"},
      {"DECDC 2", "\x1b[2;4r\x1b[3;3H\x1b[2'~",
       {"aaaaaaaaaa", "bbbbbbbb", "cccccccc", "dddddddd", "eeeeeeeeee"}, "2,2"},
      {"outside the region", "\x1b[2;4r\x1b[5;3H\x1b[2'~",
       {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee"}, "2,4"},
  };
  check_edits(cases);
}

using TerminalInsertLinesLog = StreamTerminalLogTest;

// IL needs a temporary pin before it moves rows. When that fails it must log and return with
// nothing changed, and even the move to the left margin does not happen: the cursor stays at
// "3,1".
TEST_F(TerminalInsertLinesLog, UntrackablePinLogsAndLeavesTheScreen) {
  StreamTerminalTest st(10, 5);
  st.feed(kFill);
  st.feed("\x1b[2;4H");
  // Use up the pin pool so that the temporary pin needs a new record.
  std::vector<Pin*> held;
  while (st.screen().pages.pools.pins.free_count > 0) {
    held.push_back(page_list_track_pin(st.screen().pages, *st.screen().cursor.page_pin).value());
  }
  // Allocations count from 0, so the number made so far is the index of the next one, which then
  // fails. This has to follow the loop, whose own calls must succeed.
  st.t.general.fail_index = st.t.general.allocations;
  ::testing::internal::CaptureStderr();
  st.feed("\x1b[L");
  std::string log = ::testing::internal::GetCapturedStderr();
  st.t.general.fail_index = SIZE_MAX;
  EXPECT_EQ(log, "error(terminal): insertLines trackPin error err=error.OutOfMemory\n");
  EXPECT_EQ(st.text(), (Rows{"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "eeeeeeeeee"}));
  EXPECT_EQ(st.cursor(), "3,1");
  for (Pin* pin : held) page_list_untrack_pin(st.screen().pages, pin);
}

}  // namespace
}  // namespace plinket::terminal
