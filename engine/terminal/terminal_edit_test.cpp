/*
 * Checks inserting blanks and deleting lines by running short scripts of operations on a small
 * terminal and comparing a text picture of the result. Most behaviour is covered by tables of
 * cases, each run on a fresh terminal so that no state carries over. Separate tests look at what
 * the picture cannot show: grapheme entries left in the page, and image placements with their
 * change counters.
 */
#include "engine/terminal/terminal_chars.h"
#include "engine/terminal/terminal_lines.h"

#include <gtest/gtest.h>

#include "engine/terminal/kitty/kitty_placement_test_util.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {
namespace {

using Rows = std::vector<std::string>;

// An expected row reads text|flags|widths. The widths have one character per cell up to the last
// one in use: 1 for a narrow cell, 2 for a wide character and t for its tail, so a, a wide
// character and b give 12t1. An empty row is "||". The cursor is written as "x,y", counted from
// zero.
struct Case {
  std::string_view name;
  std::vector<ProbeOp> script;
  Rows expected_rows;
  std::string_view cursor;
};

// Both edges are inclusive. With the cursor on column 3 and one blank, d and e move to columns 4
// and 5, f is lost, and g to j stay beyond the margin: "abc deghij".
constexpr ScrollRegion kMargins25{.top = 0, .bottom = 0, .left = 2, .right = 5};

TEST(TerminalInsertBlanks, Cases) {
  const Case cases[] = {
      {"shifts right, cursor stays", {op_print(U"abcdef"), op_cursor(1, 0), op_insert_blanks(2)},
       {"a  bcdef||11111111"}, "1,0"},
      {"larger than the cells to the margin blanks to the margin",
       {op_print(U"abcdef"), op_cursor(2, 0), op_insert_blanks(50)}, {"ab||11"}, "2,0"},
      {"cells past the right margin are lost", {op_print(U"abcdefghij"), op_cursor(0, 0), op_insert_blanks(3)},
       {"   abcdefg||1111111111"}, "0,0"},
      {"outside the margins only clears pending wrap",
       {op_print(U"abcdefghij"), op_margins(kMargins25), op_insert_blanks(1)}, {"abcdefghij||1111111111"}, "9,0"},
      {"inside the margins", {op_print(U"abcdefghij"), op_margins(kMargins25), op_cursor(3, 0), op_insert_blanks(1)},
       {"abc deghij||1111111111"}, "3,0"},
      {"on a spacer tail blanks the wide character",
       {op_print(U"a\u4E00b"), op_cursor(2, 0), op_insert_blanks(1)}, {"a   b||11111"}, "2,0"},
      {"a wide character shifted onto the margin is blanked",
       {op_print(U"abcdefgh\u4E00"), op_cursor(0, 0), op_insert_blanks(1)}, {" abcdefgh||111111111"}, "0,0"},
      {"a wide character that stays whole inside the margin moves",
       {op_print(U"abcdefg\u4E00"), op_cursor(0, 0), op_insert_blanks(1)}, {" abcdefg\u4E00||111111112t"}, "0,0"},
      {"graphemes move with their cells", {op_print(U"e\u0301x"), op_cursor(0, 0), op_insert_blanks(1)},
       {" e\u0301x|grapheme|111"}, "0,0"},
      {"ICH 0 shifts nothing", {op_print(U"abc"), op_cursor(1, 0), op_insert_blanks(0)}, {"abc||111"}, "1,0"},
      {"insert mode", {op_print(U"abcdef"), op_cursor(5, 0), op_mode(Mode::insert, true), op_print(U"X")},
       {"abcdeXf||1111111"}, "6,0"},
      {"insert mode with a wide character", {op_print(U"abc"), op_cursor(1, 0), op_mode(Mode::insert, true),
                                              op_print(U"\u4E00")},
       {"a\u4E00bc||12t11"}, "3,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TestTerminal t(10, 1);
    probe_run(t.terminal, c.script);
    ProbeState state = probe_state(t.terminal);
    EXPECT_EQ(state.rows, c.expected_rows);
    EXPECT_EQ(state.cursor, c.cursor);
  }
}

// Four columns hold a, b, c and an accented e, so one blank pushes the e out. The row text could
// look right with its map entry still present, hence the lookup for every cell.
TEST(TerminalInsertBlanks, ShiftedOutGraphemeIsReleased) {
  TestTerminal t(4, 1);
  probe_run(t.terminal, {op_print(U"abce\u0301"), op_cursor(0, 0), op_insert_blanks(1)});
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{" abc||1111"}));
  const Page& page = page_node_page(*t.terminal.active->cursor.page_pin->node);
  for (uint32_t x = 0; x < 4; ++x) EXPECT_FALSE(page_grapheme_lookup(page, page_cell(page, 0, x))) << x;
}

// Puts a to d in column 0 of rows 0 to 3. The cursor is left after the d on the last row, so
// scripts built on this set their own position before deleting.
std::vector<ProbeOp> four_rows() {
  return {op_print(U"a"), op_cursor(0, 1), op_print(U"b"), op_cursor(0, 2), op_print(U"c"), op_cursor(0, 3),
          op_print(U"d")};
}

std::vector<ProbeOp> with(std::vector<ProbeOp> script, std::initializer_list<ProbeOp> more) {
  script.insert(script.end(), more);
  return script;
}

// In the column-margin case the rows are abcdef, ghijkl, mnopqr and stuvwx. Only columns 1 and 2
// move up, so row 0 becomes a, hi, def, and the wrap flags stay with their rows. In the last case
// 18 letters fill three rows; deleting the middle one puts mnopqr under abcdef, and both lose
// their link because the text between them is gone.
TEST(TerminalDeleteLines, Cases) {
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
    // Deleted lines are dropped, not pushed into the scrollback.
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
  // One placement stands on row 2, inside the block that shifts, the other on the cursor row,
  // whose line is deleted.
  const KittyPlacementKey inside = test_place(screen, 1, 1, {2, 2}, test_cells(1, 1));
  const KittyPlacementKey at_cursor = test_place(screen, 1, 2, {0, 1}, test_cells(1, 1));
  const uint64_t revision = screen.images.revision;
  const uint64_t stamp = screen.images.change_stamp;
  probe_run(t.terminal, with(four_rows(), {op_margins(ScrollRegion{.top = 1, .bottom = 3, .left = 0, .right = 5}),
                                           op_cursor(0, 1), op_delete_lines(2)}));
  // The region covers rows 1 to 3 and two lines go, so d rises from row 3 to row 1 and rows 2 and
  // 3 come in blank.
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"a||1", "d||1", "||", "||"}));
  EXPECT_EQ(test_placement_at(screen, inside), "2,2");
  EXPECT_EQ(test_placement_at(screen, at_cursor), "0,1");
  // The revision rises once for the whole operation, not once per line. The change stamp stays,
  // since no image or placement was added or removed.
  EXPECT_EQ(screen.images.revision, revision + 1);
  EXPECT_EQ(screen.images.change_stamp, stamp);
}

}  // namespace
}  // namespace plinket::terminal
