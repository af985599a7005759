/*
 * Resizes small terminals and compares the resulting screen with rows, history counts and cursor
 * positions written out per case. Most tests follow one path: text goes into a terminal, resize_to
 * changes its size, the state is read back, and resize_check must return an empty list. The row
 * tests keep the width and vary the text and the cursor row, while the width tests turn wraparound
 * off first. The compression test feeds two terminals the same stream and compresses pages in one,
 * so that the other gives the expected result.
 */
#include "engine/terminal/page/page_list_resize.h"

#include <gtest/gtest.h>

#include "engine/terminal/page/page_compression.h"
#include "engine/terminal/page/reflow_test_util.h"
#include "engine/terminal/screen/modes.h"
#include "engine/terminal/screen/screen_set_attributes.h"
#include "engine/terminal/stream_terminal_bench_util.h"
#include "engine/terminal/terminal_state_difference_test_util.h"

namespace plinket::terminal {
namespace page_list_resize_test {

using Rows = std::vector<std::string>;

// A probed row is its text, then '|' and further fields: "abcd||1111" is cut at the first '|' and
// gives "abcd". Text that held a '|' itself would come out short.
std::vector<std::string> texts(Terminal& terminal) {
  std::vector<std::string> out;
  for (const std::string& row : probe_state(terminal).rows) out.push_back(row.substr(0, row.find('|')));
  return out;
}

// Rows "0".."n-1" typed from the top, then the cursor placed.
void type_rows(Terminal& terminal, int count, uint16_t cursor_x, uint16_t cursor_y) {
  // Each line leaves the cursor on the row after it, so 12 lines take up 13 rows, 8 of them
  // history on a 5-row screen. The digits start again at "0" with the eleventh line.
  for (int i = 0; i < count; ++i) type_line(terminal, std::u32string(1, U'0' + i % 10));
  screen_cursor_absolute(*terminal.active, cursor_x, cursor_y);
}

// Blank rows go from the bottom up, but not past the cursor. With the cursor on row 3, rows 5 to 9
// are dropped and nothing moves; with it on row 9 none can be dropped, so five rows enter the
// history and the cursor ends at 9 - 5 = 4.
TEST(PageListResize, ShrinkingRows) {
  struct Case {
    std::string_view name;
    int lines;
    uint16_t cursor_y;
    Rows rows;
    uint64_t history;
    uint16_t cursor_after;
  };
  const Case cases[] = {
      {"blank rows below the cursor go first", 3, 3, {"0", "1", "2", "", ""}, 0, 3},
      {"the cursor's row stays even when blank", 3, 9, {"", "", "", "", ""}, 5, 4},
      {"text in the bottom row sends the top into the history", 9, 8, {"5", "6", "7", "8", "9"}, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(10, 10);
    type_rows(t.terminal, c.lines, 0, c.cursor_y);
    // Typing a tenth line would already scroll the screen, so the bottom row is printed without a
    // line end. This also moves the cursor from row 8 to row 9.
    if (c.lines == 9) probe_run(t.terminal, {op_cursor(0, 9), op_print(U"9")});
    uint64_t history_before = probe_state(t.terminal).history;
    ASSERT_TRUE(resize_to(t.terminal, t.general.allocator(), 10, 5));
    ProbeState state = probe_state(t.terminal);
    EXPECT_EQ(texts(t.terminal), c.rows);
    EXPECT_EQ(state.history - history_before, c.history);
    EXPECT_EQ(t.terminal.active->cursor.y, c.cursor_after);
    EXPECT_EQ(resize_check(t.terminal, *t.terminal.active), Rows{});
  }
}

TEST(PageListResize, GrowingRows) {
  struct Case {
    std::string_view name;
    int lines;
    uint16_t cursor_y;
    uint64_t history_after;
    uint16_t cursor_after;
  };
  // 12 lines leave 8 rows of history. In the first case the three new rows come out of it, 8 - 3 =
  // 5, and the cursor moves down with its row from 4 to 7.
  const Case cases[] = {
      {"the cursor on the last row pulls the history back", 12, 4, 5, 7},
      {"the cursor higher up adds blank rows below", 12, 1, 8, 1},
      {"without history blank rows are added", 2, 4, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(10, 5);
    type_rows(t.terminal, c.lines, 0, c.cursor_y);
    ASSERT_TRUE(resize_to(t.terminal, t.general.allocator(), 10, 8));
    EXPECT_EQ(probe_state(t.terminal).history, c.history_after);
    EXPECT_EQ(t.terminal.active->cursor.y, c.cursor_after);
    EXPECT_EQ(resize_check(t.terminal, *t.terminal.active), Rows{});
  }
}

TEST(PageListResize, NarrowingWithoutReflowCutsWideCharactersWhole) {
  TestTerminal t(10, 3);
  Terminal& terminal = t.terminal;
  // The wide character covers columns 4 and 5. A cut at 5 would keep only its first half, so
  // column 4 is blanked as well and "abcd" remains.
  probe_run(terminal, {op_print(U"abcd\u4E00xyzw"), op_mode(Mode::wraparound, false), op_cursor(0, 1)});
  PageList& list = terminal.active->pages;
  Pin* pin = page_list_track_pin(list, page_list_pin(list, Point{9, 0}).value()).value();
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 5, 3));
  EXPECT_EQ(probe_state(terminal).rows[0], "abcd||1111");
  EXPECT_EQ(pin->x, 4);
  page_list_untrack_pin(list, pin);
  EXPECT_EQ(resize_check(terminal, *terminal.active), Rows{});
}

TEST(PageListResize, WideningWithinTheCapacityCopiesNothing) {
  TestTerminal t(80, 3);
  Terminal& terminal = t.terminal;
  probe_run(terminal, {op_print(U"text"), op_mode(Mode::wraparound, false)});
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 60, 3));
  // The page keeps the capacity it got at 80 columns, so 75 columns still fit this node and 120 do
  // not. After that last resize the pointer may only be compared, since the node it named is gone.
  PageNode* node = terminal.active->pages.first;
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 75, 3));
  EXPECT_EQ(terminal.active->pages.first, node);
  EXPECT_EQ(terminal.active->pages.cols, 75);
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 120, 3));
  EXPECT_NE(terminal.active->pages.first, node);
  EXPECT_EQ(texts(terminal)[0], "text");
  EXPECT_EQ(resize_check(terminal, *terminal.active), Rows{});
}

// A narrowing settles the styled hint of the rows it cuts, so that a later
// narrowing of the columns it left blank has no row to read.
TEST(PageListResize, NarrowingSettlesTheStyledHint) {
  struct Case {
    std::string_view name;
    // Column of the first of two styled cells. From 6 both are cut at width 5; from 4 the first
    // stays in column 4 and the second is cut.
    uint16_t styled_from;
    bool styled_after;
  };
  const Case cases[] = {
      {"styles only in the cut tail", 6, false},
      {"a styled cell kept", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(10, 3);
    Terminal& terminal = t.terminal;
    const uint16_t bold[] = {1};
    const uint16_t reset[] = {0};
    probe_run(terminal, {op_mode(Mode::wraparound, false), op_cursor(c.styled_from, 0)});
    ASSERT_TRUE(screen_set_attributes(*terminal.active, bold, 0));
    probe_run(terminal, {op_print(U"xy")});
    ASSERT_TRUE(screen_set_attributes(*terminal.active, reset, 0));
    ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 5, 3));
    Page& page = terminal.active->pages.first->page;
    EXPECT_EQ(bool(page_row(page, 0).styled), c.styled_after);
    // Widening brings columns 5 to 9 back as blanks, and the second narrowing cuts just those, so
    // the hint must stay as the first one settled it.
    ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 10, 3));
    ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 5, 3));
    EXPECT_EQ(bool(page_row(terminal.active->pages.first->page, 0).styled), c.styled_after);
    EXPECT_EQ(resize_check(terminal, *terminal.active), Rows{});
  }
}

TEST(PageListResize, CellsHaveText) {
  struct Case {
    std::string_view name;
    std::vector<Cell> cells;
    bool text;
  };
  const Case cases[] = {
      {"empty", std::vector<Cell>(20), false},
      {"a codepoint past the first eight", [] {
         std::vector<Cell> cells(20);
         cells[17] = cell_codepoint('x');
         return cells;
       }(),
       true},
      {"background cells hold no text", std::vector<Cell>(20, cell_bg_rgb(1, 2, 3)), false},
      {"a styled blank holds no text", std::vector<Cell>(9, Cell{.style_id = 3}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(cells_have_text(c.cells.data(), uint32_t(c.cells.size())), c.text);
  }
}

size_t compressed_pages(const PageList& list) {
  size_t count = 0;
  for (const PageNode* node = list.first; node != nullptr; node = node->next) count += node->compressed;
  return count;
}

// Without reflow, a compressed history page whose cells past the cut are
// blank changes width without being restored, and comes out as the same
// page restored first would.
TEST(PageListResize, CompressedPagesChangeWidthWithoutRestoring) {
  std::string text;
  for (int line = 0; line < 2000; ++line) text += fmt::format("line {} {}\r\n", line, std::string(line % 50, '.'));
  text += std::string(100, 'x');  // the active area reaches the old width
  BenchTerminal compressed(120, 24);
  BenchTerminal plain(120, 24);
  for (BenchTerminal* t : {&compressed, &plain}) {
    modes_set(t->terminal.modes, Mode::wraparound, false);
    stream_next_slice(t->stream, text);
  }
  PageList& list = compressed.terminal.screens.primary->pages;
  struct Step {
    uint16_t cols;
    bool kept;
  };
  // The longest lines are 59 cells: 52 columns cut them, so their pages
  // must be restored.
  for (Step step : {Step{80, true}, Step{120, true}, Step{64, true}, Step{52, false}, Step{120, false}}) {
    SCOPED_TRACE(step.cols);
    // The comparison restores every page.
    compress_scrollback_pages(list, CompressionMode::full);
    // Restoring a page lowers this count, so an equal count after the resize shows that none was
    // restored. It has to be read again before screen_difference runs, and with no compressed
    // pages at all it would match trivially.
    const size_t before = compressed_pages(list);
    ASSERT_GT(before, 2u);
    ASSERT_TRUE(resize_to(compressed.terminal, compressed.general.allocator(), step.cols, 24));
    ASSERT_TRUE(resize_to(plain.terminal, plain.general.allocator(), step.cols, 24));
    EXPECT_EQ(compressed_pages(list) == before, step.kept);
    EXPECT_EQ(screen_difference(*compressed.terminal.screens.primary, *plain.terminal.screens.primary), "");
    EXPECT_EQ(resize_check(compressed.terminal, *compressed.terminal.screens.primary), Rows{});
  }
}

}  // namespace page_list_resize_test
}  // namespace plinket::terminal
