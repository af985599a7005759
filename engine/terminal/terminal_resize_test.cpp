/*
 * Drives resizes on small terminals and compares the cursor, rows, tab stops and logical lines
 * with tables of expected values. Most cases print a script, resize, and then run a consistency
 * check that reports problems as a list, so an empty list is a pass. Two tests go further: one
 * runs random output and a chain of resizes through two terminals that must stay identical, the
 * other fails one allocation after another in the middle of a resize.
 */
#include "engine/terminal/terminal_resize.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/terminal/page/reflow_test_util.h"
#include "engine/terminal/stream_terminal_bench_util.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_screen_switch.h"
#include "engine/terminal/terminal_state_difference_test_util.h"

namespace plinket::terminal {
namespace terminal_resize_test {

using Rows = std::vector<std::string>;

TEST(TerminalResize, SameSizeStillEndsSynchronizedOutput) {
  TestTerminal t(10, 5);
  Terminal& terminal = t.terminal;
  modes_set(terminal.modes, Mode::synchronized_output, true);
  ResizeRequest request{.cell_width_px = 8, .cell_height_px = 16, .cell_size_present = true, .cols = 10, .rows = 5};
  ASSERT_TRUE(terminal_resize(terminal, t.general.allocator(), request));
  EXPECT_FALSE(modes_get(terminal.modes, Mode::synchronized_output));
  // 10 columns of 8 pixels and 5 rows of 16 both come to 80.
  EXPECT_EQ(terminal.width_px, 80u);
  EXPECT_EQ(terminal.height_px, 80u);

  // Ten times this no longer fits in 32 bits, so the width must stop at the largest value.
  request.cell_width_px = 0xFFFFFFFF;
  ASSERT_TRUE(terminal_resize(terminal, t.general.allocator(), request));
  EXPECT_EQ(terminal.width_px, 0xFFFFFFFFu) << "saturates";
}

TEST(TerminalResize, ZeroIsRefused) {
  TestTerminal t(10, 5);
  modes_set(t.terminal.modes, Mode::synchronized_output, true);
  EXPECT_EQ(resize_to(t.terminal, t.general.allocator(), 0, 5).error(), Error::InvalidValue);
  EXPECT_EQ(resize_to(t.terminal, t.general.allocator(), 10, 0).error(), Error::InvalidValue);
  // The refusal comes before the mode is cleared, so a request that is turned down leaves
  // synchronized output on.
  EXPECT_TRUE(modes_get(t.terminal.modes, Mode::synchronized_output));
  EXPECT_EQ(t.terminal.cols, 10);
}

TEST(TerminalResize, PendingWrapAwayFromTheLastColumnMovesRight) {
  struct Case {
    std::string_view name;
    bool wraparound;
    uint16_t cols;
    std::string_view cursor;
  };
  // Ten characters fill the row and leave the cursor at x 9 with a wrap pending. At 20 columns the
  // next cell exists, so it moves to x 10. At 5 columns the text reflows into two full rows and
  // the cursor is again in a last column, at 4,1.
  const Case cases[] = {
      {"reflowed", true, 20, "10,0"},
      {"not reflowed", false, 20, "10,0"},
      {"still on the last column", true, 5, "4,1 pending"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(10, 3);
    // Wraparound is switched only after the print, so it affects the resize and not how the text
    // was laid out.
    probe_run(t.terminal, {op_print(U"0123456789"), op_mode(Mode::wraparound, c.wraparound)});
    ASSERT_TRUE(resize_to(t.terminal, t.general.allocator(), c.cols, 3));
    EXPECT_EQ(probe_state(t.terminal).cursor, c.cursor);
  }
}

TEST(TerminalResize, SavedCursorFollowsItsRow) {
  struct Case {
    std::string_view name;
    uint16_t saved_x;
    uint16_t saved_y;
    uint16_t x_after;
    uint16_t y_after;
  };
  // Going from 5 rows to 2 keeps rows 3 and 4 active. A cursor saved on row 4 ends on row 1, and
  // one saved on row 1 has left the active area and goes to 0,0.
  const Case cases[] = {
      {"a row that went into the history resets it", 3, 1, 0, 0},
      {"a row that stays moves it along", 3, 4, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(10, 5);
    Terminal& terminal = t.terminal;
    for (int i = 0; i < 4; ++i) type_line(terminal, U"text");
    probe_run(terminal, {op_print(U"last")});
    terminal.active->saved_cursor = SavedCursor{.x = c.saved_x, .y = c.saved_y};
    ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 10, 2));
    EXPECT_EQ(terminal.active->saved_cursor->x, c.x_after);
    EXPECT_EQ(terminal.active->saved_cursor->y, c.y_after);
    // A pin left behind would be one more for the list to carry along after each resize.
    EXPECT_EQ(terminal.active->pages.tracked_pins.count, 2u) << "the saved cursor's pin is untracked";
  }
}

TEST(TerminalResize, TabStopsAreRebuiltOnlyWhenTheWidthChanges) {
  TestTerminal t(40, 5);
  Terminal& terminal = t.terminal;
  // Column 3 is not a default stop, so it tells the terminal's own stops from rebuilt ones.
  tab_stops_set(terminal.tabstops, 3);
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 40, 8));
  EXPECT_TRUE(tab_stops_get(terminal.tabstops, 3));
  // The new stops start from the defaults, one in every 8 columns: the stop at 3 is gone and 592,
  // which is 74 times 8, is one.
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 600, 8));
  EXPECT_FALSE(tab_stops_get(terminal.tabstops, 3));
  EXPECT_TRUE(tab_stops_get(terminal.tabstops, 592));
  EXPECT_EQ(terminal.scroll_region.right, 599);
  EXPECT_EQ(terminal.scroll_region.bottom, 7);
}

TEST(TerminalResize, CursorKeepsItsStyleAndHyperlink) {
  TestTerminal t(10, 4);
  Terminal& terminal = t.terminal;
  Screen& screen = *terminal.active;
  // Printed before the style and link are set, so that no cell uses them and the cursor alone
  // holds the references.
  probe_run(terminal, {op_print(U"0123456789abc")});
  screen.cursor.style.flags.italic = 1;
  ASSERT_TRUE(screen_update_cursor_style(screen));
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://example.com/a", std::string_view("id")));
  // Narrower, wider and narrower again on one terminal, so that a reference lost or counted twice
  // in one resize is carried into the next.
  for (uint16_t cols : {4, 30, 7}) {
    SCOPED_TRACE(cols);
    ASSERT_TRUE(resize_to(terminal, t.general.allocator(), cols, 4));
    EXPECT_EQ(screen.cursor.style.flags.italic, 1u);
    // A non-zero id shows that the style was entered in the page again and not just copied back
    // into the cursor.
    EXPECT_NE(screen.cursor.style_id, 0);
    ASSERT_NE(screen.cursor.hyperlink, nullptr);
    EXPECT_EQ(screen.cursor.hyperlink->uri, "https://example.com/a");
    EXPECT_EQ(resize_check(terminal, screen), Rows{});
  }
}

// Output pours in while the window is resized: a resize between a carriage
// return and a line feed must not make the line feed land inside the line
// it ended, joining the next line to it.
TEST(TerminalResize, LineFeedAfterAResizeStartsTheLineItWouldHaveStarted) {
  struct Case {
    std::string_view name;
    std::u32string_view text;
    uint16_t rows;
    uint16_t cursor_x;
    uint16_t cursor_y;
    uint16_t cols;
    Rows lines;
  };
  // At 10 columns the first text takes two rows, the second with "ABCDE", and the other takes
  // three. Column 0 of row 1 is thus the last row of the one line and the middle row of the other.
  const std::u32string_view fifteen = U"0123456789ABCDE";
  const std::u32string_view thirty = U"0123456789ABCDEFGHIJKLMNOPQRST";
  // Widened to 14, the first line leaves only "E" on its second row. A cursor that followed "A" up
  // to row 0 would have its line feed land beside "E", so it has to stay on the last row. In the
  // longer line it does follow "A" to 10,0, and the line feed puts "XY" over "OP" in the row
  // below.
  const Case cases[] = {
      {"column 0 of the last row, widened", fifteen, 5, 0, 1, 14, {"0123456789ABCDE", "XY"}},
      {"column 0 of the last row, shrunk", fifteen, 5, 0, 1, 6, {"0123456789ABCDE", "XY"}},
      // Its cell on the line's last row, the cursor keeps it.
      {"column 0 of the last row, widened past the wrap", fifteen, 5, 0, 1, 15, {"0123456789ABCDE", "          XY"}},
      {"column 0 of the last row at the screen's bottom", fifteen, 2, 0, 1, 14, {"0123456789ABCDE", "XY"}},
      {"column 2 of the last row, widened", U"0123456789ABCDEFGH", 5, 2, 1, 14, {"0123456789ABCDEFGH", "XY"}},
      // An earlier row keeps its cell: the line feed stays inside the line,
      // as it would have without the resize.
      {"column 0 of an earlier row, widened", thirty, 5, 0, 1, 14, {"0123456789ABCDEFGHIJKLMNXYQRST"}},
      {"column 0 of an earlier row, shrunk", thirty, 5, 0, 1, 6, {"0123456789ABCDEFXYIJKLMNOPQRST"}},
      {"end of the output, widened", fifteen, 5, 5, 1, 14, {"0123456789ABCDE", " XY"}},
      {"end of the output, shrunk", fifteen, 5, 5, 1, 6, {"0123456789ABCDE", "   XY"}},
      {"one-row line, shrunk", U"01234567", 5, 0, 0, 6, {"01234567", "XY"}},
      {"one-row line, widened", U"01234567", 5, 0, 0, 14, {"01234567", "XY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(10, c.rows);
    Terminal& terminal = t.terminal;
    probe_run(terminal, {op_print(c.text), op_cursor(c.cursor_x, c.cursor_y)});
    ASSERT_TRUE(resize_to(terminal, t.general.allocator(), c.cols, c.rows));
    // A wrap still pending would take "XY" to another row than the line feed chose.
    EXPECT_FALSE(terminal.active->cursor.pending_wrap);
    EXPECT_EQ(resize_check(terminal, *terminal.active), Rows{});
    // The carriage return is already done by the cursor's position, so only the line feed and the
    // next line's text are left.
    probe_run(terminal, {op_index(), op_print(U"XY")});
    EXPECT_EQ(logical_lines(terminal.active->pages), c.lines);
    EXPECT_EQ(resize_check(terminal, *terminal.active), Rows{});
  }
}

// Saved there, restored after the resize, the cursor ends the line alike.
TEST(TerminalResize, SavedCursorAtTheEndOfItsLineStaysOnItsLastRow) {
  for (uint16_t cols : {14, 6}) {
    SCOPED_TRACE(cols);
    TestTerminal t(10, 5);
    Terminal& terminal = t.terminal;
    probe_run(terminal, {op_print(U"0123456789ABCDE"), op_cursor(0, 1)});
    terminal_save_cursor(terminal);
    // Moves the live cursor away, so that only the saved one can bring the text back to the right
    // row.
    probe_run(terminal, {op_cursor(3, 3), op_print(U"elsewhere")});
    ASSERT_TRUE(resize_to(terminal, t.general.allocator(), cols, 5));
    terminal_restore_cursor(terminal);
    probe_run(terminal, {op_index(), op_print(U"XY")});
    // "XY" takes the blank row between the two texts. Restored on an earlier row of its line, the
    // cursor would have written it into the first line.
    EXPECT_EQ(logical_lines(terminal.active->pages), (Rows{"0123456789ABCDE", "XY", "   elsewhere"}));
  }
}

// Resizes that trim blank rows keep the cursor's page but renumber it; the
// cursor's style and hyperlink must still be counted once.
TEST(TerminalResize, TrimmingRowsKeepsTheCursorReferencesExact) {
  struct Case {
    std::string_view name;
    bool wraparound;
    bool alternate;
  };
  const Case cases[] = {
      {"primary, same width", true, false},
      {"primary, wraparound off", false, false},
      {"alternate", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // Nothing is printed, so the rows below the cursor are blank and losing height can trim them.
    TestTerminal t(80, 24);
    Terminal& terminal = t.terminal;
    modes_set(terminal.modes, Mode::wraparound, c.wraparound);
    if (c.alternate) {
      ASSERT_TRUE(terminal_switch_screen_mode(terminal, AltScreenVariant::alt_screen, true));
    }
    // Taken after the switch, so that the style and link go to the screen under test.
    Screen& screen = *terminal.active;
    screen.cursor.style.flags.bold = 1;
    ASSERT_TRUE(screen_update_cursor_style(screen));
    ASSERT_TRUE(screen_start_hyperlink(screen, "http://x", std::nullopt));
    for (uint16_t rows : {23, 22}) {
      ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 80, rows));
      EXPECT_EQ(screen_check(screen), Rows{}) << rows << " rows";
    }
    // A change of width takes another path through the page list than the trims before it.
    ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 60, 22));
    EXPECT_EQ(screen_check(screen), Rows{}) << "and narrower";
  }
}

TEST(TerminalResize, AlternateScreenFollowsWithoutReflow) {
  TestTerminal t(10, 4);
  Terminal& terminal = t.terminal;
  ASSERT_TRUE(terminal_switch_screen_mode(terminal, AltScreenVariant::alt_screen, true));
  // Twelve characters on 10 columns: ten in the first row, which is marked as wrapped, and "ab" in
  // the second.
  probe_run(terminal, {op_print(U"0123456789ab")});
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 6, 5));
  // The cells past column 5 are lost with their text, while the row keeps its wrap flag.
  EXPECT_EQ(probe_state(terminal).rows[0], "012345|wrap|111111") << "cut, not reflowed";
  EXPECT_EQ(resize_check(terminal, *terminal.screens.alternate), Rows{});
  // The primary must have taken the new size too, although it was not in use.
  EXPECT_EQ(resize_check(terminal, *terminal.screens.primary), Rows{});
}

// Without reflow a change of width skips the columns a narrowing left blank
// and the spacer heads a widening already turned: the same changes with
// those bounds forgotten each time, so that every row is cut and looked at
// in full, must leave the same bytes in every page.
TEST(TerminalResize, WidthsWithoutReflowMatchTheFullCut) {
  BenchTerminal fast(80, 24);
  BenchTerminal full(80, 24);
  // A fixed seed, so that a failing step fails again on the next run.
  std::mt19937 rng(5);
  // Random lines of one to eight pieces each: colours, links opened or closed, cursor moves, wide
  // characters and, for two values in seven, runs of a letter. The wide characters matter most,
  // since a cut can fall between their two cells.
  auto output = [&](int lines) {
    std::string out;
    for (int line = 0; line < lines; ++line) {
      for (int piece = int(rng() % 8); piece >= 0; --piece) {
        switch (rng() % 7) {
          case 0:
            out += "\x1b[" + std::to_string(rng() % 2) + ";" + std::to_string(31 + rng() % 7) + "m";
            break;
          case 1:
            out += rng() % 2 ? "\x1b]8;;https://example.com\x07" : "\x1b]8;;\x07";
            break;
          case 2:
            out += "\x1b[" + std::to_string(1 + rng() % 110) + "G";
            break;
          case 3:
            out += "\u4e00\u4e8c";
            break;
          case 4:
            out += "\x1b[" + std::to_string(1 + rng() % 300) + ";" + std::to_string(1 + rng() % 110) + "H";
            break;
          default:
            out += std::string(1 + rng() % 30, char('a' + rng() % 26));
        }
      }
      // Resets the style but not the link, so an open link can run on over the following lines.
      out += "\x1b[m\r\n";
    }
    // At the bottom, so that growing takes rows back from the history.
    return out + "\x1b[99H";
  };
  // Sets both bounds of each page to 0, so that no column counts as known to be blank and no row
  // as already turned. The alternate screen may not exist.
  auto forget_bounds = [](Terminal& terminal) {
    for (Screen* screen : {terminal.screens.primary, terminal.screens.alternate}) {
      if (screen == nullptr) continue;
      for (PageNode* node = screen->pages.first; node != nullptr; node = node->next) {
        node->page.blank_from = 0;
        node->page.headless_end = 0;
      }
    }
  };
  // Wraparound is turned off first, so none of the resizes below reflows the primary.
  const std::string start = "\x1b[?7l" + output(3000);
  stream_next_slice(fast.stream, start);
  stream_next_slice(full.stream, start);
  struct Step {
    uint16_t cols;
    uint16_t rows;
    int lines;
  };
  // Steps with 0 lines write no text before the next resize, so the bounds left by one change of
  // width are put to use by the following one. The 250-row steps bring many rows back from the
  // history.
  const Step steps[] = {{40, 24, 0},   {80, 24, 0},   {40, 24, 0},  {80, 24, 5}, {60, 24, 30}, {30, 24, 0},
                        {80, 24, 0},   {79, 10, 0},   {40, 10, 3},  {80, 30, 5}, {40, 30, 0},  {80, 30, 0},
                        {110, 30, 40}, {40, 30, 0},   {110, 30, 0}, {81, 30, 0}, {80, 8, 100}, {40, 8, 0},
                        {80, 8, 0},    {80, 250, 20}, {40, 250, 0}, {80, 24, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(fmt::format("{}x{}", step.cols, step.rows));
    // Only the one terminal forgets, and before each step, as the previous resize may have set its
    // bounds again.
    forget_bounds(full.terminal);
    ASSERT_TRUE(resize_to(fast.terminal, fast.general.allocator(), step.cols, step.rows));
    ASSERT_TRUE(resize_to(full.terminal, full.general.allocator(), step.cols, step.rows));
    // Compared right after the resize and again after more output, which tells a wrong cut from a
    // wrong bound that only later writing brings out.
    ASSERT_EQ(state_difference(full.terminal, fast.terminal), "");
    // Generated once for both terminals: each call advances the generator, and a second one would
    // give other text.
    const std::string more = output(step.lines);
    stream_next_slice(fast.stream, more);
    stream_next_slice(full.stream, more);
    ASSERT_EQ(state_difference(full.terminal, fast.terminal), "");
    EXPECT_EQ(resize_check(fast.terminal, *fast.terminal.active), Rows{});
  }
}

// Whichever allocation fails, both screens end up of the terminal's size
// and the terminal goes on working.
TEST(TerminalResize, OutOfMemoryKeepsBothScreensConsistent) {
  // Resizes that returned an error, and those after which the alternate screen was a new one or
  // gone.
  int failures = 0;
  int replaced = 0;
  for (bool general : {false, true}) {
    for (size_t failing = 0; failing < 16; ++failing) {
      SCOPED_TRACE(fmt::format("{} allocation {}", general ? "general" : "page", failing));
      TestTerminal t(80, 10);
      Terminal& terminal = t.terminal;
      // Lines of 20 and 100 characters take one and two rows at 80 columns, about 1050 in all, and
      // one row each at 250, so the reflow has both rows to copy and rows to join.
      for (int i = 0; i < 700; ++i) type_line(terminal, std::u32string(i % 2 ? 100 : 20, U'a' + i % 26));
      ASSERT_TRUE(terminal_switch_screen_mode(terminal, AltScreenVariant::save_cursor_clear_enter, true));
      probe_run(terminal, {op_print(std::u32string(300, U'z'))});
      // Read after the switch, so that a later difference comes from the resize alone.
      uint64_t generation = terminal.screen_generation.alternate;
      FailingAllocator& allocator = general ? t.general : t.pages;
      // Counted from the allocations made so far: after 40 of them and with `failing` at 3, the
      // index is 43.
      allocator.fail_index = allocator.allocations + failing;
      Result<void> resized = resize_to(terminal, t.general.allocator(), 250, 12);
      // Ends the failures, so that the steps below test the state left behind and not another
      // failure.
      allocator.fail_index = SIZE_MAX;
      EXPECT_EQ(resize_check(terminal, *terminal.screens.primary), Rows{});
      // When the replacement could not be made either, there is no alternate screen left to check.
      if ((terminal.screens.present & kScreenAlternateBit) != 0) {
        EXPECT_EQ(resize_check(terminal, *terminal.screens.alternate), Rows{});
      }
      EXPECT_EQ(terminal.active == terminal.screens.alternate, terminal.active_key == ScreenKey::alternate);
      failures += resized ? 0 : 1;
      // Independent of the result, since a resize that had to replace the alternate screen still
      // succeeds.
      replaced += terminal.screen_generation.alternate != generation ? 1 : 0;
      probe_run(terminal, {op_print(U"more")});
      // Has to work from the primary as well, where the terminal may have fallen back while its
      // alternate screen was lost.
      ASSERT_TRUE(terminal_switch_screen_mode(terminal, AltScreenVariant::save_cursor_clear_enter, false));
      ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 80, 10));
      EXPECT_EQ(resize_check(terminal, *terminal.active), Rows{});
    }
  }
  // Without these the loops could pass without a single allocation having failed where it matters.
  EXPECT_GT(failures, 0);
  EXPECT_GT(replaced, 0);
}

}  // namespace terminal_resize_test
}  // namespace plinket::terminal
