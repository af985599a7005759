/*
 * Checks inserting, deleting and erasing cells in the cursor row, along with the DECALN fill and
 * erase display. The insert table runs scripted operations directly on a terminal, while the
 * delete and erase tables feed escape sequences through a stream; both compare the rows and the
 * cursor afterwards. Separate tests look into the page itself, where graphemes, hyperlinks and
 * styles can be wrong although the text looks right.
 */
#include "engine/terminal/terminal_chars.h"

#include <gtest/gtest.h>

#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/stream_terminal_test_util.h"
#include "engine/terminal/terminal_probe_test_util.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {
namespace terminal_chars_test {

using Rows = std::vector<std::string>;

// An expected row is its text, then marks such as styled or grapheme, then one symbol per cell: 1
// for narrow, 2 for wide and t for the tail of a wide character. Blank cells at the end are left
// out, so "ab||11" may describe a row of ten columns. The cursor is given as column, then row,
// both from 0.
struct RowCase {
  std::string_view name;
  std::string_view input;
  Rows rows;
  std::string_view cursor;
  bool margins_mode = false;
};

void check_rows(std::span<const RowCase> cases, uint16_t cols = 10, uint16_t rows = 2) {
  for (const RowCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    StreamTerminalTest st(cols, rows);
    // Set before the input is fed, because CSI s with parameters sets margins only while this mode
    // is on. Its columns count from 1, so "1;6" means columns 0 to 5.
    modes_set(st.terminal().modes, Mode::enable_left_and_right_margin, c.margins_mode);
    st.feed(c.input);
    EXPECT_EQ(st.rows(), c.rows);
    EXPECT_EQ(st.cursor(), c.cursor);
    std::vector<std::string> problems = screen_check(st.screen());
    // The message after << is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
}

struct Case {
  std::string_view name;
  std::vector<ProbeOp> script;
  Rows expected_rows;
  std::string_view cursor;
};

// Columns 2 to 5 inclusive, on a terminal with a single row.
constexpr ScrollRegion kMargins25{.top = 0, .bottom = 0, .left = 2, .right = 5};

TEST(TerminalInsertBlanks, Cases) {
  // Inside the margins, with the cursor at 3 and one blank, d and e move to columns 4 and 5, f is
  // lost, and g onwards stays put. The two wide cases differ by one column: at 8 and 9 the
  // character's left half is the last cell kept, so it would straddle the margin and is blanked;
  // at 7 and 8 the last cell kept is its tail, so the pair moves whole to 8 and 9.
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

TEST(TerminalInsertBlanks, ShiftedOutGraphemeIsReleased) {
  TestTerminal t(4, 1);
  probe_run(t.terminal, {op_print(U"abce\u0301"), op_cursor(0, 0), op_insert_blanks(1)});
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{" abc||1111"}));
  const Page& page = page_node_page(*t.terminal.active->cursor.page_pin->node);
  // The row text would look right even if the accent's map entry had stayed behind, so every cell
  // is looked up. The accented e was in column 3, where c now stands.
  for (uint32_t x = 0; x < 4; ++x) EXPECT_FALSE(page_grapheme_lookup(page, page_cell(page, 0, x))) << x;
}

TEST(TerminalInsertBlanks, HyperlinksMoveWithTheirCellsAndShiftedOutOnesAreReleased) {
  StreamTerminalTest st(6, 1);
  // "ab" unlinked, "cd" linked to one URI, "ef" to another at the right margin.
  st.feed("ab\x1b]8;;https://c.example\x1b\\cd\x1b]8;;https://e.example\x1b\\ef\x1b]8;;\x1b\\\x1b[1;1H\x1b[2@");
  Screen& screen = st.screen();
  const Page& page = page_node_page(*screen.cursor.page_pin->node);
  auto uri_at = [&](uint16_t x) -> std::string {
    const Cell& cell = page_cell(page, screen.cursor.page_pin->y, x);
    auto id = page_lookup_hyperlink(page, cell);
    // A cell flagged as linked but without a map entry yields "?", which matches no expected value
    // and so fails the test.
    if (!id) return cell.hyperlink ? "?" : "";
    return std::string(hyperlink_entry_uri(page_hyperlink_entry(page, *id), page.memory.data()));
  };
  // Two blanks push a and b to columns 2 and 3 and c and d to 4 and 5; e and f fall off the row
  // with their link.
  const std::vector<std::string> expected = {"", "", "", "", "https://c.example", "https://c.example"};
  for (uint16_t x = 0; x < 6; ++x) EXPECT_EQ(uri_at(x), expected[x]) << x;
  std::vector<std::string> problems = screen_check(screen);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(TerminalDeleteChars, Cases) {
  const RowCase cases[] = {
      {"DCH 2 pulls the row in", "abcdefghij\x1b[1;3H\x1b[2P", {"abefghij||11111111", "||"}, "2,0"},
      {"DCH stops at the right margin", "abcdefghij\x1b[1;6s\x1b[1;3H\x1b[2P",
       {"abef  ghij||1111111111", "||"}, "2,0", true},
      {"DCH 5 with three columns left blanks them", "abcdefghij\x1b[1;6s\x1b[1;4H\x1b[5P",
       {"abc   ghij||1111111111", "||"}, "3,0", true},
      {"DCH outside the margins does nothing", "abcdefghij\x1b[3;6s\x1b[1;8H\x1b[2P",
       {"abcdefghij||1111111111", "||"}, "7,0", true},
      {"DCH on a spacer tail blanks the wide character", "a\u4e00bc\x1b[1;3H\x1b[P",
       {"a bc||1111", "||"}, "2,0"},
      {"DCH pulling half a wide character", "ab\u4e00cd\x1b[1;2H\x1b[2P", {"a cd||1111", "||"}, "1,0"},
      {"DCH on a soft-wrapped row breaks the wrap", "abcdefghijkl\x1b[1;1H\x1b[P",
       {"bcdefghij||111111111", "kl||11"}, "0,0"},
  };
  check_rows(cases);
}

TEST(TerminalEraseChars, Cases) {
  const RowCase cases[] = {
      {"ECH 2", "abcdefghij\x1b[1;3H\x1b[2X", {"ab  efghij||1111111111", "||"}, "2,0"},
      {"ECH 0 is 1", "abcdefghij\x1b[1;3H\x1b[0X", {"ab defghij||1111111111", "||"}, "2,0"},
      {"ECH ending on the left half of a wide character", "ab\u4e00cd\x1b[1;2H\x1b[2X",
       {"a   cd||111111", "||"}, "1,0"},
      {"ECH starting on a spacer tail", "ab\u4e00cd\x1b[1;4H\x1b[X", {"ab  cd||111111", "||"}, "3,0"},
      {"ECH is bounded by the row, not the margin", "abcdefghij\x1b[1;5s\x1b[1;3H\x1b[20X",
       {"ab||11", "||"}, "2,0", true},
      {"ECH clears pending wrap and the soft wrap", "abcdefghijkl\x1b[1;10H\x1b[X",
       {"abcdefghi||111111111", "kl||11"}, "9,0"},
  };
  check_rows(cases);
}

TEST(TerminalEraseChars, Protection) {
  // DECSCA 1 protects; ISO protection (SPA/EPA) keeps protected cells,
  // DEC protection does not.
  StreamTerminalTest iso(10, 1);
  iso.feed("ab\x1bVcd\x1bWef\x1b[1;1H\x1b[6X");
  // The erase covers all six letters; e and f are gone as well, but as blanks at the end they do
  // not show in the text.
  EXPECT_EQ(iso.text()[0], "  cd");
  StreamTerminalTest dec(10, 1);
  // The same letters are protected, but through DECSCA, so the erase takes the path that ignores
  // protection.
  dec.feed("ab\x1b[1\"qcd\x1b[0\"qef\x1b[1;1H\x1b[6X");
  EXPECT_EQ(dec.text()[0], "");
}

TEST(TerminalDecaln, FillsWithEInTheCursorColoursWithoutFlags) {
  StreamTerminalTest st(6, 3);
  modes_set(st.terminal().modes, Mode::origin, true);
  // Sets up everything the fill has to undo: margins on rows 2 and 3, a cursor away from home, and
  // bold and underline next to the red foreground. Origin mode is already on.
  st.feed("\x1b[2;3r\x1b[2;4H\x1b[1;4;31m\x1b#8");
  Screen& screen = st.screen();
  EXPECT_EQ(st.rows(), (Rows{"EEEEEE|styled|111111", "EEEEEE|styled|111111", "EEEEEE|styled|111111"}));
  EXPECT_EQ(st.cursor(), "0,0");
  EXPECT_FALSE(modes_get(st.terminal().modes, Mode::origin));
  EXPECT_EQ(st.terminal().scroll_region.top, 0);
  EXPECT_EQ(st.terminal().scroll_region.bottom, 2);
  const Style& style = screen.cursor.style;
  // Colour survives while bold and underline are dropped from the cursor's own style, so text
  // printed afterwards is affected too.
  EXPECT_EQ(style.fg_color, style_color_palette(1));
  EXPECT_EQ(style.flags.bold, 0u);
  EXPECT_EQ(style.flags.underline, Underline::none);
  const Page& page = page_node_page(*screen_cursor_node(screen));
  const Cell& cell = page_cell(page, screen.cursor.page_pin->y, 0);
  // Reads the style through the cell's id, which shows that the written cells carry the colour and
  // not just the cursor.
  EXPECT_EQ(page_style(page, uint16_t(cell.style_id)).fg_color, style_color_palette(1));
  std::vector<std::string> problems = screen_check(screen);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(TerminalEraseDisplay, BelowAndAboveKeepTheCursorRow) {
  StreamTerminalTest st(4, 3);
  st.feed("aaaa\r\nbbbb\r\ncccc\x1b[2;2H\x1b[J");
  // The cursor is at column 1 of the middle row, so the erase takes that cell and everything after
  // it, leaving one b.
  EXPECT_EQ(st.text(), (Rows{"aaaa", "b", ""}));
  st.feed("\x1b[1J");
  // The cursor has not moved, and erasing above includes its own cell, so the remaining b goes
  // along with the first row.
  EXPECT_EQ(st.text(), (Rows{"", "", ""}));
}

}  // namespace terminal_chars_test
}  // namespace plinket::terminal
