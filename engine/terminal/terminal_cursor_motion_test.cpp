/*
 * Drives a terminal with raw escape sequences and checks where the cursor ends up, along with the
 * margins, tab stops, saved cursor and cursor style behind it. Table cases run through
 * check_motion, each on a fresh terminal so that none depends on another. Tests that need several
 * steps or look at other state build their own terminal. Modes are set directly by bit before the
 * input that relies on them.
 */
#include "engine/terminal/terminal_cursor_motion.h"

#include <gtest/gtest.h>

#include "engine/terminal/stream_terminal_test_util.h"

namespace plinket::terminal {
namespace terminal_cursor_motion_test {

// `input` is fed as it stands. `cursor` is the expected "column,row", both 0-based, with "
// pending" appended when a wrap is pending, so a plain value also asserts that no wrap is.
struct MotionCase {
  std::string_view input;
  std::string_view cursor;
  std::vector<Mode> modes = {};
};

// Each case on a fresh 80x24 terminal with the modes set first.
void check_motion(std::span<const MotionCase> cases, uint16_t cols = 80, uint16_t rows = 24) {
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
    StreamTerminalTest st(cols, rows);
    // Modes go in before the input, since left and right margins are accepted only with their mode
    // on.
    for (Mode mode : c.modes) modes_set(st.terminal().modes, mode, true);
    st.feed(c.input);
    EXPECT_EQ(st.cursor(), c.cursor);
  }
}

TEST(TerminalCursorMotion, AbsolutePositions) {
  // Origin mode is set by its bit; its sequence belongs to the modes.
  const std::vector<Mode> origin = {Mode::enable_left_and_right_margin, Mode::origin};
  // Input positions are 1-based, expected ones 0-based. Rows 5 to 10 and columns 3 to 20 in origin
  // mode make 1;1 land on "2,4" and 99;99 on "19,9"; without origin mode the same kind of region
  // leaves 0;0 at the grid corner.
  const MotionCase cases[] = {
      {"\x1b[5;7H\x1b[0;0H", "0,0"},
      {"\x1b[5;7H\x1b[1;1H", "0,0"},
      {"\x1b[999;999H", "79,23"},
      {"\x1b[5;10r\x1b[3;20s\x1b[1;1H", "2,4", origin},
      {"\x1b[5;10r\x1b[3;20s\x1b[99;99H", "19,9", origin},
      {"\x1b[5;10r\x1b[3;20s", "2,4", origin},  // the margins home the cursor
      {"\x1b[5;10r\x1b[0;0H", "0,0", {Mode::enable_left_and_right_margin}},
      {"\x1b[3;4H\x1b[10G", "9,2"},
      {"\x1b[3;4H\x1b[10d", "3,9"},
      {"\x1b[3;4H\x1b[5a", "8,2"},
      {"\x1b[3;4H\x1b[5e", "3,7"},
      {"\x1b[3;4H\x1b[999a\x1b[999e", "79,23"},
      {"\x1b[5;10r\x1b[3;20s\x1b[99d\x1b[99G", "19,9", origin},
  };
  check_motion(cases);
}

TEST(TerminalCursorMotion, RelativeMovesStopAtTheMargins) {
  const MotionCase cases[] = {
      {"\x1b[5;20r\x1b[3;1H\x1b[5A", "0,0"},   // above the region: up to row 0
      {"\x1b[5;20r\x1b[7;1H\x1b[5A", "0,4"},   // inside: stops on the top margin
      {"\x1b[5;20r\x1b[18;1H\x1b[9B", "0,19"},  // stops on the bottom margin
      {"\x1b[5;20r\x1b[22;1H\x1b[9B", "0,23"},  // below it: to the last row
      {"\x1b[5C\x1b[0C", "6,0"},
      {"\x1b[1;70H\x1b[99C", "79,0"},
      {"\x1b[1;10H\x1b[3D", "6,0"},
      {"\x1b[1;3H\x1b[9D", "0,0"},
      {"\x1b[2;10H\r", "0,1"},
      {"\x1b[2;10H\b\b", "7,1"},
  };
  check_motion(cases);
}

TEST(TerminalCursorMotion, CursorForwardRightOfTheRightMarginGoesAtMostToTheLastColumn) {
  StreamTerminalTest st(80, 24);
  modes_set(st.terminal().modes, Mode::enable_left_and_right_margin, true);
  // The right margin is column 39 and the cursor starts at 59, already past it, so the move runs
  // to the grid's edge at 79.
  st.feed("\x1b[1;40s\x1b[1;60H\x1b[99C");
  EXPECT_EQ(st.cursor(), "79,0");
  // Starting inside the margins, the same count stops at 39.
  st.feed("\x1b[1;20H\x1b[99C");
  EXPECT_EQ(st.cursor(), "39,0");
  st.feed("\x1b[1;30H\r");
  EXPECT_EQ(st.cursor(), "0,0");
}

TEST(TerminalCursorMotion, ReverseWrap) {
  const std::vector<Mode> reverse = {Mode::reverse_wrap};
  const std::vector<Mode> extended = {Mode::reverse_wrap_extended};
  // In the first case "k" wraps softly to row 1, so backspace from its column 0 returns to column
  // 9 of row 0. After an explicit line break the same key stays put. In the extended case with
  // rows 3 to 5, backspace at the top margin's first column goes to the last column of the bottom
  // margin, "9,4".
  const MotionCase cases[] = {
      // Ten letters on ten columns wrap the second row onto the first.
      {"abcdefghijk\r\b", "9,0", reverse},
      {"abcdefghij\r\n\b", "0,1", reverse},  // not soft-wrapped: stays
      {"abcdefghij\b", "9,0", reverse},       // only clears the pending wrap
      {"abcdefghij\b", "8,0"},                // without reverse wrap it moves
      {"\x1b[3;5r\x1b[3;1H\b", "9,4", extended},
      {"\x1b[2;1H\x1b[12D", "8,5", extended},  // from the top row on to the bottom
  };
  check_motion(cases, 10, 6);
}

TEST(TerminalCursorMotion, PendingWrapIsClearedByMotion) {
  StreamTerminalTest st(10, 3);
  st.feed("abcdefghij");
  EXPECT_EQ(st.cursor(), "9,0 pending");
  // The target is the cell the cursor is already on, which shows that positioning clears the flag
  // even without movement.
  st.feed("\x1b[1;10H");
  EXPECT_EQ(st.cursor(), "9,0");
}

TEST(TerminalTabs, HorizontalTabAndBack) {
  // Stops stand every 8 columns. From column 72 no later stop exists on 80 columns, so one tab or
  // two end at 79. From column 29 a back tab finds 24. Clearing the stop at 8 makes the next tab
  // from column 0 go on to 16.
  const MotionCase cases[] = {
      {"\t", "8,0"},
      {"\x1b[1;73H\t", "79,0"},
      {"\x1b[1;73H\t\t", "79,0"},
      {"\x1b[3I", "24,0"},
      {"\x1b[1;30H\x1b[Z", "24,0"},
      {"\x1b[1;30H\x1b[9Z", "0,0"},
      {"\x1b[1;5H\x1bH\x1b[1;1H\t", "4,0"},    // HTS
      {"\t\x1b[g\x1b[1;1H\t", "16,0"},          // TBC 0
      {"\x1b[3g\x1b[1;1H\t", "79,0"},           // TBC 3
      {"\x1b[3g\x1b[?5W\x1b[1;1H\t", "8,0"},   // tab reset
  };
  check_motion(cases);
}

TEST(TerminalTabs, ResetOnNarrowGrids) {
  StreamTerminalTest nine(9, 2);
  nine.feed("\t");
  EXPECT_EQ(nine.cursor(), "8,0");  // no stop: to the right margin
  // Column 8 is the last of nine columns and gets no stop; the position alone would not show this,
  // because the margin halts the tab there too.
  EXPECT_FALSE(tab_stops_get(nine.terminal().tabstops, 8));
  StreamTerminalTest ten(10, 2);
  EXPECT_TRUE(tab_stops_get(ten.terminal().tabstops, 8));
}

TEST(TerminalTabs, HorizontalTabKeepsPendingWrap) {
  StreamTerminalTest st(10, 2);
  // The cursor is already on the right margin, so the tab finds nowhere to go and the flag
  // survives.
  st.feed("abcdefghij\t");
  EXPECT_EQ(st.cursor(), "9,0 pending");
}

TEST(TerminalMargins, TopAndBottom) {
  StreamTerminalTest st(80, 24);
  // Equal top and bottom margins are refused, which is why neither the cursor nor the region
  // changes.
  st.feed("\x1b[3;4H\x1b[5;5r");
  EXPECT_EQ(st.cursor(), "3,2");  // empty region: nothing at all
  EXPECT_EQ(st.terminal().scroll_region.bottom, 23);
  st.feed("\x1b[5;10r");
  EXPECT_EQ(st.cursor(), "0,0");
  EXPECT_EQ(st.terminal().scroll_region.top, 4);
  EXPECT_EQ(st.terminal().scroll_region.bottom, 9);
  // Zero parameters restore the full height and still home the cursor.
  st.feed("\x1b[3;4H\x1b[0;0r");
  EXPECT_EQ(st.cursor(), "0,0");
  EXPECT_EQ(st.terminal().scroll_region.top, 0);
  EXPECT_EQ(st.terminal().scroll_region.bottom, 23);
  // A bottom beyond the grid is cut to the last row, 23.
  st.feed("\x1b[10;99r");
  EXPECT_EQ(st.terminal().scroll_region.bottom, 23);
}

TEST(TerminalMargins, LeftAndRightNeedMode69) {
  StreamTerminalTest st(80, 24);
  // With the mode off, the request changes neither margins nor cursor.
  st.feed("\x1b[3;4H\x1b[2;10s");
  EXPECT_EQ(st.terminal().scroll_region.left, 0);
  EXPECT_EQ(st.terminal().scroll_region.right, 79);
  EXPECT_EQ(st.cursor(), "3,2");
  EXPECT_FALSE(st.screen().saved_cursor.has_value());  // with parameters it is never DECSC
  modes_set(st.terminal().modes, Mode::enable_left_and_right_margin, true);
  st.feed("\x1b[2;10s");
  EXPECT_EQ(st.terminal().scroll_region.left, 1);
  EXPECT_EQ(st.terminal().scroll_region.right, 9);
  EXPECT_EQ(st.cursor(), "0,0");
  // With the mode on and no parameters, the sequence resets the margins to the full width.
  st.feed("\x1b[s");
  EXPECT_EQ(st.terminal().scroll_region.left, 0);
  EXPECT_EQ(st.terminal().scroll_region.right, 79);
}

TEST(TerminalCursorMotion, SaveCursorKeepsPositionStyleAndCharsets) {
  StreamTerminalTest st(80, 24);
  st.feed("\x1b[5;6H\x1b(0\x1b[1\"q");
  // Set after the cursor is placed, so the position below stays at 5,4 in grid coordinates while
  // the save still records origin mode.
  modes_set(st.terminal().modes, Mode::origin, true);
  st.feed("\x1b" "7");
  ASSERT_TRUE(st.screen().saved_cursor.has_value());
  const SavedCursor& saved = *st.screen().saved_cursor;
  EXPECT_EQ(saved.x, 5);
  EXPECT_EQ(saved.y, 4);
  EXPECT_TRUE(saved.origin);
  EXPECT_TRUE(saved.protected_);
  EXPECT_EQ(saved.charset.charsets[0], Charset::dec_special);
}

TEST(TerminalCursorMotion, CursorStyle) {
  struct StyleCase {
    std::string_view input;
    uint8_t shape;
    bool blinking;
    bool is_default;
  };
  // Styles 4 and 0 give the same shape and blink under this configuration, so only `is_default`
  // tells them apart.
  const StyleCase cases[] = {
      {"\x1b[5 q", 0, true, false},
      {"\x1b[2 q", 1, false, false},
      {"\x1b[4 q", 2, false, false},
      {"\x1b[0 q", 2, false, true},  // the configured steady underline
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
    StreamTerminalTest st(80, 24);
    st.terminal().default_cursor_shape = 2;
    st.terminal().default_cursor_blink = false;
    st.feed(c.input);
    EXPECT_EQ(st.screen().cursor.shape, c.shape);
    EXPECT_EQ(modes_get(st.terminal().modes, Mode::cursor_blinking), c.blinking);
    EXPECT_EQ(st.terminal().cursor_style_is_default, c.is_default);
  }
}

}  // namespace terminal_cursor_motion_test
}  // namespace plinket::terminal
