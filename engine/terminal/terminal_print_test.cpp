/*
 * Pins down what terminal_print does to the grid. A case is a script of probe operations run on a
 * fresh terminal; expect_case then compares the rows, rendered as text by probe_state, and the
 * cursor with the values written in the case, and checks the screen's internal consistency. What
 * that rendering does not show, such as the links of cells, page growth, log messages and the
 * number of codepoints a cell keeps, is tested by driving the terminal directly and reading the
 * pages or the captured log.
 */
#include "engine/terminal/terminal_print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/base/global_state.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::terminal {
namespace terminal_print_test {

using Rows = std::vector<std::string>;

// A row is text, flags and widths between bars. In 112t the 2 is a wide character and the t its
// spacer tail; h is a spacer head, the last column left over when a wide character moves to the
// next row. wrap and cont mark the two rows that a soft wrap joins.
struct Case {
  std::string_view name;
  uint16_t cols;
  uint16_t rows;
  std::vector<ProbeOp> script;
  Rows expected_rows;
  std::string_view cursor;
};

void expect_case(const Case& c) {
  SCOPED_TRACE(std::string(c.name));
  TestTerminal t(c.cols, c.rows);
  probe_run(t.terminal, c.script);
  ProbeState state = probe_state(t.terminal);
  EXPECT_EQ(state.rows, c.expected_rows);
  EXPECT_EQ(state.cursor, c.cursor);
  // Even with a wrap pending the cursor rests on the last column, not one past it.
  EXPECT_LT(t.terminal.active->cursor.x, c.cols);
  EXPECT_THAT(screen_check(*t.terminal.active), ::testing::IsEmpty());
}

TEST(TerminalProbe, ReportsRowsFlagsWidthsAndCursor) {
  expect_case({"blank", 4, 2, {}, {"||", "||"}, "0,0"});
  expect_case({"text", 4, 2, {op_print(U"ab")}, {"ab||11", "||"}, "2,0"});
}

TEST(TerminalPrint, Wrapping) {
  // The wrap waits for the next character: ten letters leave the cursor on column 9 with the wrap
  // pending, and only the eleventh moves to row 1. Without wraparound that letter replaces the
  // tenth, giving abcdefghik. A wide character does not fit on column 9 alone, so it moves down
  // whole or, without wraparound, is dropped.
  const Case cases[] = {
      {"last column leaves a pending wrap", 10, 3, {op_print(U"abcdefghij")}, {"abcdefghij||1111111111", "||", "||"},
       "9,0 pending"},
      {"eleventh letter wraps", 10, 3, {op_print(U"abcdefghijk")},
       {"abcdefghij|wrap|1111111111", "k|cont|1", "||"}, "1,1"},
      {"without wraparound the last column is overwritten", 10, 3,
       {op_mode(Mode::wraparound, false), op_print(U"abcdefghijk")}, {"abcdefghik||1111111111", "||", "||"},
       "9,0 pending"},
      {"wide character on the last column", 10, 3, {op_print(U"abcdefghi\u4E00")},
       {"abcdefghi|wrap|111111111h", "\u4E00|cont|2t", "||"}, "2,1"},
      {"wide character dropped without wraparound", 10, 3,
       {op_mode(Mode::wraparound, false), op_print(U"abcdefghi\u4E00")}, {"abcdefghi||111111111", "||", "||"},
       "9,0"},
      {"wide character ending on the last column", 4, 2, {op_print(U"ab\u4E00")}, {"ab\u4E00||112t", "||"},
       "3,0 pending"},
  };
  for (const Case& c : cases) expect_case(c);
}

TEST(TerminalPrint, WrapOnLastRowScrollsIntoHistory) {
  TestTerminal t(4, 2);
  probe_run(t.terminal, {op_print(U"abcdefghi")});
  ProbeState state = probe_state(t.terminal);
  // Nine letters need three rows of four, so abcd goes to history. efgh keeps cont although the
  // row it continues is no longer on the screen.
  EXPECT_EQ(state.rows, (Rows{"efgh|wrap cont|1111", "i|cont|1"}));
  EXPECT_EQ(state.cursor, "1,1");
  EXPECT_EQ(state.history, 1u);
}

// Columns are inclusive, so equal ones make a region one column wide. Bottom 2 is the last row of
// the three-row terminals used below.
ProbeOp op_columns(uint16_t left, uint16_t right) {
  return op_margins({.top = 0, .bottom = 2, .left = left, .right = right});
}

// A wide character, or a cluster turned wide, that cannot fit in the
// columns it may use is shown as a blank; the cursor stays on the grid.
TEST(TerminalPrint, WideCharactersInNarrowRegions) {
  const ProbeOp margins_mode = op_mode(Mode::enable_left_and_right_margin, true);
  const ProbeOp clusters = op_mode(Mode::grapheme_cluster, true);
  // A blanked character still uses up its place: the cursor stays on the region's column with a
  // wrap pending, and the next one goes a row down. A wrap from the screen's last column marks the
  // rows wrap and cont, a wrap at a margin further in marks neither. So from column 3 of 4, right
  // of a region at column 2, the character ends as a blank at 2,1 with both rows marked.
  const Case cases[] = {
      {"spacing mark widens a cluster in a one-column region", 4, 3,
       {margins_mode, clusters, op_columns(2, 2), op_cursor(2, 0), op_print(U"a\u0903")}, {"||", "||", "||"},
       "2,0 pending"},
      {"text after the blanked cluster wraps inside the region", 4, 3,
       {margins_mode, clusters, op_columns(2, 2), op_cursor(2, 0), op_print(U"a\u0903b")},
       {"||", "  b||111", "||"}, "2,1 pending"},
      {"VS16 in a one-column region on the screen edge", 4, 3,
       {margins_mode, clusters, op_columns(3, 3), op_cursor(3, 0), op_print(U"\u2764\uFE0F")}, {"||", "||", "||"},
       "3,0 pending"},
      {"wide character in a one-column region", 4, 3,
       {margins_mode, op_columns(1, 1), op_cursor(1, 0), op_print(U"\u4E00\u4E00")}, {"||", "||", "||"},
       "1,1 pending"},
      {"wide character right of a one-column region", 4, 3,
       {margins_mode, op_columns(2, 2), op_cursor(3, 0), op_print(U"\u4E00")}, {"|wrap|", "|cont|", "||"},
       "2,1 pending"},
      {"pending wrap into a one-column region at column 0", 4, 3,
       {margins_mode, op_columns(0, 0), op_cursor(3, 0), op_print(U"x\u4E00")}, {"   x|wrap|1111", "|cont|", "||"},
       "0,1 pending"},
      {"cluster widened right of a one-column region", 4, 3,
       {margins_mode, clusters, op_columns(1, 1), op_cursor(3, 0), op_print(U"\u2764\uFE0F")},
       {"|wrap|", "|cont|", "||"}, "1,1 pending"},
      {"wide character right of a two-column region moves into it", 4, 3,
       {margins_mode, op_columns(1, 2), op_cursor(3, 0), op_print(U"\u4E00")}, {"   |wrap|111h", " \u4E00|cont|12t", "||"},
       "2,1 pending"},
      {"wide character at the right margin wraps inside the region", 5, 3,
       {margins_mode, op_columns(1, 2), op_cursor(2, 0), op_print(U"\u4E00")}, {"||", " \u4E00||12t", "||"},
       "2,1 pending"},
      {"cluster widened at the right margin of a two-column region", 5, 3,
       {margins_mode, clusters, op_columns(1, 2), op_cursor(2, 0), op_print(U"\u2764\uFE0F")},
       {"||", " \u2764\uFE0F|grapheme|12t", "||"}, "2,1 pending"},
      {"one-column region without wraparound", 4, 3,
       {margins_mode, op_mode(Mode::wraparound, false), op_columns(2, 2), op_cursor(2, 0), op_print(U"\u4E00")},
       {"||", "||", "||"}, "2,0 pending"},
      {"one-column terminal", 1, 3, {op_print(U"\u4E00x\u4E00")}, {"|wrap|", "x|wrap cont|1", "|cont|"},
       "0,2 pending"},
  };
  for (const Case& c : cases) expect_case(c);
}

// Of the first active cells: those that carry the cursor's hyperlink, those
// that carry another or none, and those that hold text.
struct LinkCount {
  size_t linked = 0;
  size_t other = 0;
  size_t text = 0;
};

LinkCount count_cursor_links(Terminal& terminal, size_t cells) {
  Screen& screen = *terminal.active;
  // The cursor must have a hyperlink, as the pointer is read unchecked.
  const std::string_view uri = screen.cursor.hyperlink->uri;
  LinkCount count;
  // Goes row by row: at 80 columns, 85 is column 5 of row 1. This matches the order of printing
  // only while nothing has scrolled and each character takes one cell.
  for (size_t i = 0; i < cells; ++i) {
    Pin pin = page_list_pin(screen.pages, Point{uint16_t(i % terminal.cols), uint32_t(i / terminal.cols),
                                                PointTag::active})
                  .value();
    const Page& page = page_node_page(*pin.node);
    const Cell& cell = page_cell(page, pin.y, pin.x);
    std::optional<uint16_t> id = page_lookup_hyperlink(page, cell);
    // The id is resolved through the cell's own page and the links are compared by URI, so the
    // count does not depend on how a page numbers them. The order of the && matters: id is read
    // only once it is known to hold a value.
    const bool linked = cell.hyperlink && id &&
                        hyperlink_entry_uri(page_hyperlink_entry(page, *id), page_block(page)) == uri;
    ++(linked ? count.linked : count.other);
    if (cell.codepoint() != 0) ++count.text;
  }
  return count;
}

TEST(TerminalPrint, HyperlinkedCellsGrowThePage) {
  // A long URI also fills the string storage that the cursor's link needs
  // when it follows into the grown page.
  for (size_t uri_length : {20u, 1500u}) {
    // 20 is the length of the prefix below, so the short link gets no padding and the long one
    // 1480 letters. A length under 20 would wrap around in the subtraction.
    SCOPED_TRACE(uri_length);
    TestTerminal t(80, 40);
    Screen& screen = *t.terminal.active;
    const std::string uri = "https://example.com/" + std::string(uri_length - 20, 'a');
    ASSERT_TRUE(screen_start_hyperlink(screen, uri, std::nullopt));
    // A copy, since growing can put the cursor on another page; the pin is followed again after
    // printing for the same reason.
    const PageCapacity before = page_node_page(*screen.cursor.page_pin->node).capacity;
    for (uint32_t i = 0; i < 3000; ++i) ASSERT_TRUE(terminal_print(t.terminal, 'a' + i % 26));
    const LinkCount count = count_cursor_links(t.terminal, 3000);
    EXPECT_EQ(count.linked, 3000u);
    EXPECT_EQ(count.text, 3000u);
    const PageCapacity after = page_node_page(*screen.cursor.page_pin->node).capacity;
    EXPECT_GT(after.hyperlink_cells, before.hyperlink_cells);
    if (uri_length > 1000) {
      EXPECT_GT(after.string_bytes, before.string_bytes);
    }
    EXPECT_THAT(screen_check(screen), ::testing::IsEmpty());
  }
}

TEST(TerminalPrint, HyperlinkDroppedWhenThePageCannotGrow) {
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  TestTerminal t(80, 4);
  Screen& screen = *t.terminal.active;
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://example.com", std::nullopt));
  // Set once the link exists, as starting it may itself allocate. From here on new allocations
  // fail, so the page cannot grow.
  t.pages.fail_index = t.pages.allocations;
  t.general.fail_index = t.general.allocations;
  ::testing::internal::CaptureStderr();
  // 300 letters fit in the 320 cells, so the screen does not scroll. Each print must succeed even
  // when its cell can no longer take the link.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(terminal_print(t.terminal, 'x'));
  const std::string log = ::testing::internal::GetCapturedStderr();
  t.pages.fail_index = SIZE_MAX;
  t.general.fail_index = SIZE_MAX;
  EXPECT_THAT(log, ::testing::HasSubstr("error reallocating for more hyperlink space, ignoring hyperlink err=OutOfMemory"));
  const LinkCount count = count_cursor_links(t.terminal, 300);
  // Cells printed while the map had room keep their link and later ones go without, but no text is
  // lost. The cursor itself still holds the hyperlink.
  EXPECT_GT(count.linked, 0u);
  EXPECT_GT(count.other, 0u);
  EXPECT_EQ(count.text, 300u);
  EXPECT_NE(screen.cursor.hyperlink_id, 0);
  EXPECT_THAT(screen_check(screen), ::testing::IsEmpty());
}

TEST(TerminalPrint, OverwritingHalfOfAWideCharacterBlanksTheOtherHalf) {
  // In the third case the ideograph at 0,1 has left a spacer head at 3,0. Overwriting it also
  // clears that head in the row above, so the widths there go from 111h to 111, while the wrap
  // flag stays.
  const Case cases[] = {
      {"over the wide half", 6, 1, {op_print(U"\u4E00"), op_cursor(0, 0), op_print(U"x")}, {"x||1"}, "1,0"},
      {"over the spacer tail", 6, 1, {op_print(U"\u4E00"), op_cursor(1, 0), op_print(U"x")}, {" x||11"}, "2,0"},
      {"spacer head above turns narrow", 4, 2,
       {op_print(U"abc\u4E00"), op_cursor(0, 1), op_print(U"x")}, {"abc|wrap|111", "x|cont|1"}, "1,1"},
  };
  for (const Case& c : cases) expect_case(c);
}

TEST(TerminalPrint, Graphemes) {
  // The trailing x shows how wide a cluster ended up: after VS16 widens one it lands on column 2,
  // after VS15 narrows one on column 1, where the spacer tail was. 2027 in the last two names is
  // Mode::grapheme_cluster, which is off there, so the second emoji gets cells of its own.
  const Case cases[] = {
      {"combining acute joins", 6, 1, {op_mode(Mode::grapheme_cluster, true), op_print(U"e\u0301x")},
       {"e\u0301x|grapheme|11"}, "2,0"},
      {"emoji ZWJ sequence is one wide cell", 6, 1,
       {op_mode(Mode::grapheme_cluster, true), op_print(U"\U0001F600\u200D\U0001F600x")},
       {"\U0001F600\u200D\U0001F600x|grapheme|2t1"}, "3,0"},
      {"VS16 widens", 6, 1, {op_mode(Mode::grapheme_cluster, true), op_print(U"\u2764\uFE0Fx")},
       {"\u2764\uFE0Fx|grapheme|2t1"}, "3,0"},
      {"VS16 on the last column moves to the next row", 4, 2,
       {op_mode(Mode::grapheme_cluster, true), op_print(U"abc\u2764\uFE0F")},
       {"abc|wrap|111h", "\u2764\uFE0F|cont grapheme|2t"}, "2,1"},
      {"VS15 narrows", 6, 1, {op_mode(Mode::grapheme_cluster, true), op_print(U"\u231A\uFE0Ex")},
       {"\u231A\uFE0Ex|grapheme|11"}, "2,0"},
      {"VS16 after a letter is dropped", 6, 1, {op_mode(Mode::grapheme_cluster, true), op_print(U"A\uFE0Fx")},
       {"Ax||11"}, "2,0"},
      {"lone combining mark is dropped", 6, 1, {op_mode(Mode::grapheme_cluster, true), op_print(U"\u0301")},
       {"||"}, "0,0"},
      {"without 2027 a combining mark is appended", 6, 1, {op_print(U"e\u0301x")}, {"e\u0301x|grapheme|11"}, "2,0"},
      {"without 2027 a wide character stays apart", 6, 1, {op_print(U"\U0001F600\u200D\U0001F600")},
       {"\U0001F600\u200D\U0001F600|grapheme|2t2t"}, "4,0"},
  };
  for (const Case& c : cases) expect_case(c);
}

TEST(TerminalPrint, ZeroWidthWithoutBaseLogsAndIsDropped) {
  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  ::testing::internal::CaptureStderr();
  TestTerminal t(6, 1);
  probe_run(t.terminal, {op_print(U"\u0301")});
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, ::testing::HasSubstr("zero-width character with no prior character, ignoring"));
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"||"}));
}

TEST(TerminalPrint, CellsKeepAtMost64GraphemeCodepoints) {
  TestTerminal t(4, 1);
  probe_run(t.terminal, {op_print(U"e")});
  // All 70 prints succeed, though the last six marks find the cell full and are dropped. The
  // letter e is not among the 64, which are the codepoints kept besides the cell's own.
  for (int i = 0; i < 70; ++i) ASSERT_TRUE(terminal_print(t.terminal, 0x301));
  const Screen& screen = *t.terminal.active;
  const Page& page = page_node_page(*screen.cursor.page_pin->node);
  auto extra = page_grapheme_lookup(page, page_cell(page, screen.cursor.page_pin->y, 0));
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->size(), 64u);
}

TEST(TerminalPrint, CharacterSets) {
  // With the single shift the first q goes through G2 and becomes a line, the second through G0
  // again. U+0171 has 0x71, the code of q, as its low byte, so a lookup by that byte alone would
  // draw a line for it.
  const Case cases[] = {
      {"DEC special graphics", 6, 1, {op_charset(CharsetSlot::g0, Charset::dec_special), op_print(U"qx~")},
       {"\u2500\u2502\u00B7||111"}, "3,0"},
      {"British", 6, 1, {op_charset(CharsetSlot::g0, Charset::british), op_print(U"#a")}, {"\u00A3a||11"}, "2,0"},
      {"single shift lasts one print", 6, 1,
       {op_charset(CharsetSlot::g2, Charset::dec_special), op_single_shift(CharsetSlot::g2), op_print(U"qq")},
       {"\u2500q||11"}, "2,0"},
      {"above 255 passes unchanged", 6, 1, {op_charset(CharsetSlot::g0, Charset::dec_special), op_print(U"\u0171")},
       {"\u0171||1"}, "1,0"},
  };
  for (const Case& c : cases) expect_case(c);
}

TEST(TerminalPrint, PreviousCharAndStatusDisplay) {
  TestTerminal t(6, 1);
  probe_run(t.terminal, {op_print(U"ab")});
  EXPECT_EQ(t.terminal.previous_char, uint32_t('b'));
  // With the status line selected, printed text leaves the screen's rows as they were, so c does
  // not appear after ab.
  t.terminal.status_display = StatusDisplay::status_line;
  probe_run(t.terminal, {op_print(U"c")});
  EXPECT_EQ(probe_state(t.terminal).rows, (Rows{"ab||11"}));
}

}  // namespace terminal_print_test
}  // namespace plinket::terminal
