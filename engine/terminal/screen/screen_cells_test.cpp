/*
 * Checks clearing, painting and moving of cells, the margin repair and the pin list on small real
 * screens. Most tests fill a row with text, styles, graphemes and links, run one operation, then
 * compare cells and row flags and let page_check look for inconsistencies in the page. The margin
 * tests use MarginFixture, a 10 by 3 terminal whose margins are set directly.
 */
#include "engine/terminal/screen/screen_cells.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "engine/terminal/page/page_move.h"
#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/screen/screen_clear.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_test_util.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace screen_cells_test {

using ::testing::IsEmpty;

// Two marks, so a test can tell a grapheme with both from one built with just the first.
constexpr std::array<uint32_t, 2> kAccents = {0x301, 0x302};

// The cursor's style id holds a reference that no cell accounts for, so page_check is given it
// separately. Id 0 is no reference and gives an empty list.
std::vector<uint16_t> cursor_style(const Screen& screen) {
  if (screen.cursor.style_id == 0) return {};
  return {screen.cursor.style_id};
}

// A row holding text, styles, two graphemes and two hyperlinks.
void fill_busy_row(Page& page, uint32_t y) {
  // Columns: text in 0 to 10, 11 left alone, graphemes in 12 and 13, links in 14 and 15, the
  // placeholder in 16. The tests below clear and look up cells by these numbers.
  put_text(page, y, 0, "hello world", bold_style());
  put_grapheme(page, y, 12, 'e', kAccents);
  put_grapheme(page, y, 13, 'a', std::span(kAccents).first(1));
  put_hyperlink(page, y, 14, "https://one");
  put_hyperlink(page, y, 15, "https://two");
  page_cell(page, y, 16) = cell_codepoint(kKittyPlaceholder);
  // The cell above is written directly, so the row's flag has to be set by hand to match.
  page_row(page, y).kitty_virtual_placeholder = 1;
}

TEST(ScreenCells, ClearingAWholeRowReleasesEverything) {
  TestScreen s(80, 24);
  Page& page = s.cursor_page();
  fill_busy_row(page, 3);
  // Checked before clearing too, so a later failure points at the clearing and not at the setup.
  ASSERT_THAT(page_check(page), IsEmpty());
  Row& row = page_row(page, 3);

  screen_clear_cells(s.screen, page, row, 0, page.size.cols);
  EXPECT_THAT(page_check(page), IsEmpty());
  EXPECT_TRUE(row.cleared);
  EXPECT_FALSE(row.grapheme || row.styled || row.hyperlink || row.kitty_virtual_placeholder);
  // The busy row is the only one filled, so whatever is still counted in the maps or sets is a
  // leak from it.
  EXPECT_EQ(offset_map_count(page.grapheme_map, page_block(page)), 0u);
  EXPECT_EQ(offset_map_count(page.hyperlink_map, page_block(page)), 0u);
  EXPECT_EQ(page.style_set.living, 0u);
  EXPECT_EQ(page.hyperlink_set.living, 0u);
  // Compared as raw bits, so a leftover style or tag in an otherwise blank cell fails too.
  for (uint32_t x = 0; x < page.size.cols; ++x) EXPECT_EQ(std::bit_cast<uint64_t>(page_cell(page, 3, x)), 0u);
}

TEST(ScreenCells, ClearingPartOfARowKeepsTheFlagsOfWhatStays) {
  TestScreen s(80, 24);
  Page& page = s.cursor_page();
  fill_busy_row(page, 0);
  Row& row = page_row(page, 0);
  // The last two arguments are a start and a count: columns 12 and 13.
  screen_clear_cells(s.screen, page, row, 12, 2);  // both graphemes
  EXPECT_FALSE(row.grapheme);
  EXPECT_TRUE(row.hyperlink);
  screen_clear_cells(s.screen, page, row, 14, 1);  // one of two hyperlinks
  // The link in column 15 is still there, so the flag must survive the loss of column 14.
  EXPECT_TRUE(row.hyperlink);
  // Text remains in columns 0 to 10, so the row is not blank as a whole.
  EXPECT_FALSE(row.cleared);
  EXPECT_THAT(page_check(page), IsEmpty());
}

TEST(ScreenCells, ABackgroundStyleWritesBackgroundCells) {
  struct Case {
    StyleColor bg;
    Cell expected;
  };
  for (const Case& c : {Case{style_color_palette(4), cell_bg_palette(4)},
                        Case{style_color_rgb(1, 2, 3), cell_bg_rgb(1, 2, 3)}}) {
    TestScreen s(80, 24);
    Page& page = s.cursor_page();
    fill_busy_row(page, 5);
    s.screen.cursor.style = style_with_bg(c.bg);
    // Setting the style alone leaves style_id stale; this call brings it in line, and the cursor
    // may then hold a reference of its own.
    ASSERT_TRUE(screen_update_cursor_style(s.screen));
    Row& row = page_row(page, 5);
    screen_clear_cells(s.screen, page, row, 0, page.size.cols);
    // The row now holds background cells, which are not zero, so it may not claim to be cleared.
    EXPECT_FALSE(row.cleared);
    for (uint32_t x = 0; x < page.size.cols; ++x) {
      EXPECT_EQ(std::bit_cast<uint64_t>(page_cell(page, 5, x)), std::bit_cast<uint64_t>(c.expected));
    }
    EXPECT_THAT(page_check(page, cursor_style(s.screen)), IsEmpty());

    // A cleared row is painted too, and filling the cursor's row does the same.
    Row& blank = page_row(page, 6);
    // Set by hand to show that the flag does not make the painting skip the row.
    blank.cleared = 1;
    screen_clear_cells(s.screen, page, blank, 0, 4);
    // Column 3 is the last of the four cells painted.
    EXPECT_EQ(std::bit_cast<uint64_t>(page_cell(page, 6, 3)), std::bit_cast<uint64_t>(c.expected));
    EXPECT_FALSE(blank.cleared);
    screen_fill_row_background(s.screen);
    // The cursor is still in row 0, and column 79 is that row's last, so the fill must span the
    // full width.
    EXPECT_EQ(std::bit_cast<uint64_t>(page_cell(page, 0, 79)), std::bit_cast<uint64_t>(c.expected));
  }
}

TEST(ScreenCells, AStyleWithoutBackgroundBlanksToDefault) {
  TestScreen s(80, 24);
  Page& page = s.cursor_page();
  s.screen.cursor.style = bold_style();
  ASSERT_TRUE(screen_update_cursor_style(s.screen));
  // The style is not the default, yet it has no background, and the blank is all zero just the
  // same.
  EXPECT_EQ(std::bit_cast<uint64_t>(screen_blank_cell(s.screen)), 0u);
  put_text(page, 0, 0, "abc");
  screen_fill_row_background(s.screen);  // nothing to paint
  EXPECT_EQ(page_cell(page, 0, 0).codepoint(), uint32_t{'a'});
}

TEST(ScreenCells, MovingCellsCarriesTheirEntriesAndPromptMarks) {
  TestScreen s(80, 24);
  Page& page = s.cursor_page();
  fill_busy_row(page, 1);
  page_row(page, 1).semantic_prompt = SemanticPrompt::prompt_continuation;
  // The destination starts out with styled text, so the move must also release what it overwrites.
  put_text(page, 2, 0, "old", bold_style());
  Row& source = page_row(page, 1);
  Row& destination = page_row(page, 2);

  page_move_cells(page, source, 0, destination, 0, page.size.cols);
  // The entries changed rows without being copied or dropped, so the page's counts must still
  // agree.
  EXPECT_THAT(page_check(page), IsEmpty());
  EXPECT_EQ(destination.semantic_prompt, SemanticPrompt::prompt_continuation);
  EXPECT_TRUE(destination.grapheme && destination.hyperlink && destination.styled);
  EXPECT_TRUE(destination.kitty_virtual_placeholder);
  EXPECT_FALSE(source.grapheme || source.hyperlink || source.styled || source.kitty_virtual_placeholder);
  // Column 12 was built with both accents, and both must be found from the new cell.
  EXPECT_EQ(page_grapheme_lookup(page, page_cell(page, 2, 12))->size(), 2u);
  EXPECT_EQ(page_lookup_hyperlink(page, page_cell(page, 2, 15)).has_value(), true);
  EXPECT_EQ(page_cell(page, 2, 0).codepoint(), uint32_t{'h'});
  EXPECT_EQ(std::bit_cast<uint64_t>(page_cell(page, 1, 0)), 0u);

  // A partial move of a prompt row into an unmarked row marks it prompt.
  page_row(page, 4).semantic_prompt = SemanticPrompt::prompt;
  put_text(page, 4, 0, "$ ls");
  // Takes two cells from column 2 of "$ ls", the "ls", to column 10. The "$" in column 0 lies
  // outside the range and stays.
  page_move_cells(page, page_row(page, 4), 2, page_row(page, 7), 10, 2);
  EXPECT_EQ(page_row(page, 7).semantic_prompt, SemanticPrompt::prompt);
  EXPECT_EQ(page_cell(page, 7, 10).codepoint(), uint32_t{'l'});
  EXPECT_EQ(page_cell(page, 4, 2).codepoint(), 0u);
  EXPECT_EQ(page_cell(page, 4, 0).codepoint(), uint32_t{'$'});
  EXPECT_THAT(page_check(page), IsEmpty());
}

// The allocators are declared before the terminal because it is built from them. The destructor's
// body runs before members are destroyed, so terminal_deinit still finds them alive.
struct MarginFixture {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  Terminal terminal;

  MarginFixture(uint16_t left, uint16_t right) {
    TerminalOptions options;
    options.cols = 10;
    options.rows = 3;
    terminal = terminal_init_from_options(pages.allocator(), general.allocator(), options).value();
    // Written straight into the fields, with right inclusive: 0 and 9 span the full 10 columns.
    terminal.scroll_region.left = left;
    terminal.scroll_region.right = right;
  }
  ~MarginFixture() { terminal_deinit(terminal, general.allocator()); }
  Page& page() { return terminal.active->pages.first->page; }
  // Writes the head and its tail as a pair, so x may be at most 8.
  void put_wide(uint32_t x) {
    page_cell(page(), 0, x) = Cell{.content = 0x4E00, .wide = Wide::wide};
    page_cell(page(), 0, x + 1) = Cell{.wide = Wide::spacer_tail};
  }
};

TEST(ScreenCells, AWideCharacterOnTheLeftMarginIsBlanked) {
  MarginFixture f(3, 9);
  Page& page = f.page();
  Style red;
  red.fg_color = style_color_palette(1);
  f.put_wide(2);  // its tail sits on the left margin
  put_grapheme(page, 0, 2, 0x4E00, std::span(kAccents).first(1));
  // Set again after put_grapheme, so the cell is a wide head whatever the helper left there.
  page_cell(page, 0, 2).wide = Wide::wide;
  // The reference is taken by hand for this one cell, and the row flag below goes with it, so that
  // page_check finds the two in agreement.
  page_cell(page, 0, 2).style_id = page_style_add(page, red).value();
  page_row(page, 0).styled = 1;
  row_clear_split_wide_at_margins(f.terminal, page, page_row(page, 0));
  const Cell& head = page_cell(page, 0, 2);
  EXPECT_EQ(head.codepoint(), 0u);
  EXPECT_EQ(head.wide, Wide::narrow);
  EXPECT_NE(head.style_id, 0u);  // the style stays
  EXPECT_EQ(page_cell(page, 0, 3).wide, Wide::narrow);
  // That was the row's only grapheme, so its flag goes with it.
  EXPECT_FALSE(page_row(page, 0).grapheme);
  EXPECT_THAT(page_check(page), IsEmpty());
}

TEST(ScreenCells, AWideCharacterOnTheRightMarginIsBlanked) {
  // The left margin is 0, so the repair on the left is skipped and just the right one acts.
  MarginFixture f(0, 5);
  f.put_wide(5);
  row_clear_split_wide_at_margins(f.terminal, f.page(), page_row(f.page(), 0));
  EXPECT_EQ(page_cell(f.page(), 0, 5).codepoint(), 0u);
  EXPECT_EQ(page_cell(f.page(), 0, 5).wide, Wide::narrow);
  // The tail in column 6 lies outside the margins, yet it must not stay a tail without a head.
  EXPECT_EQ(page_cell(f.page(), 0, 6).wide, Wide::narrow);
}

TEST(ScreenCells, ASpacerHeadLosesItsMarkOnlyForSomeMargins) {
  struct Case {
    uint16_t left;
    uint16_t right;
    bool kept;
  };
  // With a left margin of 1 the mark goes whatever the right one is. With 0 it goes when the right
  // margin stops short of column 9, and with 2 when it reaches column 9.
  for (const Case& c : {Case{0, 9, true}, Case{0, 8, false}, Case{1, 9, false}, Case{1, 5, false},
                        Case{2, 9, false}, Case{2, 8, true}}) {
    SCOPED_TRACE(::testing::Message() << c.left << "-" << c.right);
    MarginFixture f(c.left, c.right);
    // Column 9 is the last of the ten, the one column where the repair looks for this mark.
    page_cell(f.page(), 0, 9).wide = Wide::spacer_head;
    row_clear_split_wide_at_margins(f.terminal, f.page(), page_row(f.page(), 0));
    EXPECT_EQ(page_cell(f.page(), 0, 9).wide == Wide::spacer_head, c.kept);
  }
}

TEST(ScreenCells, PinsReturnToTheirPoints) {
  TestScreen s(80, 24);
  Screen& screen = s.screen;
  Pin* a = page_list_track_pin(screen.pages, s.active_row(3)).value();
  // A column other than 0 shows that x is restored along with the row.
  a->x = 7;
  Pin* b = page_list_track_pin(screen.pages, s.active_row(10)).value();
  PinRestoreList list{.screen = &screen};
  // Recorded while the pins are still in place; the two assignments below then move them off and
  // mark them garbage.
  ASSERT_TRUE(screen_pin_restore_list_add(list, a));
  ASSERT_TRUE(screen_pin_restore_list_add(list, b));
  *a = Pin{screen.pages.first, 20, 0, true};
  *b = Pin{screen.pages.first, 0, 0, true};
  screen_restore_pins_from_points(list);
  // The expected pin leaves the garbage flag at its default, so a flag that was not cleared fails
  // the comparison.
  EXPECT_EQ(*a, (Pin{screen.pages.first, 3, 7}));
  EXPECT_EQ(*b, (Pin{screen.pages.first, 10, 0}));
  // The restore also freed the array, so the test has no list of its own to release.
  EXPECT_EQ(list.entries, nullptr);
  page_list_untrack_pin(screen.pages, a);
  page_list_untrack_pin(screen.pages, b);
}

}  // namespace screen_cells_test
}  // namespace plinket::terminal
