/*
 * Exercises how the cursor holds its style and hyperlink references while it moves, while its page
 * is replaced and after its page is gone. Style and hyperlink ids belong to one page, so the tests
 * compare reference counts on both pages around a move rather than the ids alone. Many steps end
 * in screen_check, which must report nothing. The two-page tests rely on a width at which the
 * active area spans two pages.
 */
#include "engine/terminal/screen/screen_cursor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_test_util.h"

namespace plinket::terminal {
namespace screen_cursor_test {

using ::testing::IsEmpty;

// 215 columns fill a standard page with 215 rows, so 300 rows take two pages.
constexpr uint16_t kWideCols = 215;
constexpr uint16_t kTwoPageRows = 300;

// Walks whole pages rather than the active area, so rows in history are reset too.
void clear_dirty(Screen& screen) {
  for (PageNode* node = screen.pages.first; node != nullptr; node = node->next) {
    for (uint32_t y = 0; y < node->page.size.rows; ++y) page_row(node->page, y).dirty = 0;
  }
}

// Returns active row numbers in ascending order, which lets the tests compare against an ordered
// list. Each row is looked up by its own pin, since neighbouring active rows may lie in different
// pages.
std::vector<uint32_t> dirty_rows(Screen& screen) {
  std::vector<uint32_t> rows;
  for (uint32_t y = 0; y < screen.pages.rows; ++y) {
    Pin pin = page_list_pin(screen.pages, Point{0, y, PointTag::active}).value();
    if (page_row(pin.node->page, pin.y).dirty) rows.push_back(y);
  }
  return rows;
}

TEST(ScreenCursor, MovingWithinItsPageKeepsTheReferences) {
  TestScreen s(80, 24);
  Screen& screen = s.screen;
  screen.cursor.style = bold_style();
  ASSERT_TRUE(screen_update_cursor_style(screen));
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://a", "id"));
  uint16_t style = screen.cursor.style_id;
  uint16_t link = screen.cursor.hyperlink_id;
  ASSERT_NE(style, 0);

  // The arguments are column, then row, while page_cell below takes row, then column.
  screen_cursor_absolute(screen, 10, 20);
  EXPECT_EQ(screen.cursor.x, 10);
  EXPECT_EQ(screen.cursor.y, 20);
  EXPECT_EQ(screen.cursor.style_id, style);
  EXPECT_EQ(screen.cursor.hyperlink_id, link);
  // No cell was printed with the style, so the single reference is the cursor's own; a move that
  // took another without giving one back would show 2 here.
  EXPECT_EQ(page_style_refs(s.cursor_page(), style), 1);
  EXPECT_EQ(screen.cursor.page_cell, &page_cell(s.cursor_page(), 20, 10));
  EXPECT_THAT(screen_check(screen), IsEmpty());
}

TEST(ScreenCursor, MovingToAnotherPageMovesOneReference) {
  TestScreen s(kWideCols, kTwoPageRows);
  Screen& screen = s.screen;
  PageNode* first = screen.pages.first;
  PageNode* second = screen.pages.last;
  // Everything below depends on the active area spanning both pages, so the test stops here if it
  // does not.
  ASSERT_NE(first, second);
  screen.cursor.style = bold_style();
  ASSERT_TRUE(screen_update_cursor_style(screen));
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://a", "id"));
  uint16_t first_style = screen.cursor.style_id;

  // Row 250 lies past the 215 rows of the first page, so the cursor lands on row 250 - 215 = 35 of
  // the second.
  screen_cursor_absolute(screen, 3, 250);
  EXPECT_EQ(screen_cursor_node(screen), second);
  // The cursor was the sole user of the style and link in the first page, so both must drop to
  // nothing there once it leaves.
  EXPECT_EQ(page_style_refs(first->page, first_style), 0);
  EXPECT_EQ(first->page.style_set.living, 0u);
  EXPECT_EQ(first->page.hyperlink_set.living, 0u);
  EXPECT_EQ(page_style_refs(second->page, screen.cursor.style_id), 1);
  EXPECT_EQ(page_hyperlink_refs(second->page, screen.cursor.hyperlink_id), 1);
  EXPECT_EQ(screen.cursor.hyperlink->uri, "https://a");
  EXPECT_EQ(screen.cursor.hyperlink->explicit_id, "id");
  EXPECT_EQ(screen.cursor.page_pin->y, 250 - first->page.size.rows);
  EXPECT_THAT(screen_check(screen), IsEmpty());

  // The way back must release the second page's entries just as the way out released the first's.
  screen_cursor_absolute(screen, 0, 1);
  EXPECT_EQ(screen_cursor_node(screen), first);
  EXPECT_EQ(second->page.style_set.living, 0u);
  EXPECT_EQ(first->page.style_set.living, 1u);
  EXPECT_THAT(screen_check(screen), IsEmpty());
}

// An implicit link is told apart by its number alone, and the move into the second page starts the
// link afresh: it began as 0, becomes 1 there, and the next one handed out will be 2.
TEST(ScreenCursor, AnImplicitHyperlinkTakesANewNumberInTheNewPage) {
  TestScreen s(kWideCols, kTwoPageRows);
  Screen& screen = s.screen;
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://a", std::nullopt));
  EXPECT_EQ(screen.cursor.hyperlink->implicit_id, 0u);
  screen_cursor_absolute(screen, 0, 250);
  EXPECT_EQ(screen.cursor.hyperlink->implicit_id, 1u);
  EXPECT_EQ(screen.next_implicit_hyperlink_id, 2u);
  EXPECT_THAT(screen_check(screen), IsEmpty());
}

TEST(ScreenCursor, MovingOntoItsOwnCellDirtiesNoRow) {
  TestScreen s(80, 24);
  screen_cursor_absolute(s.screen, 5, 5);
  clear_dirty(s.screen);
  // A move to the cell the cursor already occupies must leave the flags alone, or an idle cursor
  // would cause its row to be redrawn.
  screen_cursor_absolute(s.screen, 5, 5);
  EXPECT_THAT(dirty_rows(s.screen), IsEmpty());
  screen_cursor_absolute(s.screen, 6, 5);
  EXPECT_THAT(dirty_rows(s.screen), ::testing::ElementsAre(5u));
  screen_cursor_absolute(s.screen, 6, 9);
  // Flags are not cleared between the two moves, so row 5 is still set from the previous step and
  // row 9 joins it.
  EXPECT_THAT(dirty_rows(s.screen), ::testing::ElementsAre(5u, 9u));
}

TEST(ScreenCursor, AFailedImplicitHyperlinkKeepsItsNumber) {
  TestScreen s(80, 24);
  Screen& screen = s.screen;
  screen_end_hyperlink(screen);  // none held: nothing happens
  // With the fail index at the count of allocations made so far, the next one fails. The number
  // must be used up only on success, so the retry below still starts from 0 and leaves the counter
  // at 1.
  s.general.fail_index = s.general.allocations;
  EXPECT_EQ(screen_start_hyperlink(screen, "https://a", std::nullopt).error(), Error::OutOfMemory);
  EXPECT_EQ(screen.next_implicit_hyperlink_id, 0u);
  EXPECT_EQ(screen.cursor.hyperlink, nullptr);
  s.general.fail_index = SIZE_MAX;
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://a", std::nullopt));
  EXPECT_EQ(screen.next_implicit_hyperlink_id, 1u);
  screen_end_hyperlink(screen);
  EXPECT_EQ(screen.cursor.hyperlink_id, 0);
  EXPECT_EQ(s.cursor_page().hyperlink_set.living, 0u);
}

TEST(ScreenCursor, AFullSetGrowsTheCursorPage) {
  TestScreen s(80, 24);
  Screen& screen = s.screen;
  PageNode* old_node = screen.pages.first;
  uint64_t serial = old_node->serial;
  Page& page = s.cursor_page();
  // Fill the hyperlink set and the style set with values cells still use.
  for (uint32_t i = 0;; ++i) {
    std::string uri = fmt::format("https://{}", i);
    Result<uint16_t> id = page_insert_hyperlink(page, Hyperlink{.kind = HyperlinkKind::explicit_id, .explicit_id = uri, .uri = uri});
    if (!id) break;
    page_cell(page, 1, i) = cell_codepoint('L');
    ASSERT_TRUE(page_set_hyperlink(page, page_row(page, 1), page_cell(page, 1, i), *id));
    // The insert handed out a reference of its own. Giving it back leaves the cell as the link's
    // holder, so the entry stays alive and the set really fills.
    page_hyperlink_release(page, *id);
  }
  for (uint32_t i = 0;; ++i) {
    Style style;
    style.fg_color = style_color_rgb(static_cast<uint8_t>(i), 0, 0);
    Result<uint16_t> id = page_style_add(page, style);
    if (!id) break;
    // Fills rows from row 2 on, 80 cells each: i = 85 goes to row 3, column 5. Here the cell takes
    // over the reference from page_style_add, so nothing is released.
    Cell& cell = page_cell(page, 2 + i / 80, i % 80);
    cell = cell_codepoint('x');
    cell.style_id = *id;
    // The row flag must go with the styled cells, since the check at the end compares the page's
    // rows with its sets.
    page_row(page, 2 + i / 80).styled = 1;
  }
  screen.cursor.style = bold_style();
  ASSERT_TRUE(screen_update_cursor_style(screen));
  // A changed serial shows that the full page was replaced by another one. The local `page` refers
  // to the replaced page, so it is not touched after this point.
  EXPECT_NE(screen.pages.first->serial, serial);
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://new", "n"));
  EXPECT_EQ(screen_cursor_node(screen), screen.pages.first);
  EXPECT_NE(screen.cursor.style_id, 0);
  EXPECT_NE(screen.cursor.hyperlink_id, 0);
  EXPECT_THAT(screen_check(screen), IsEmpty());
}

TEST(ScreenCursor, ReloadAfterItsPageWasDroppedGoesToTheActiveTop) {
  TestScreen s(kWideCols, 10);
  Screen& screen = s.screen;
  screen.cursor.style = bold_style();
  ASSERT_TRUE(screen_update_cursor_style(screen));
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://a", "id"));
  // Output scrolls on while the cursor pin stays behind, in what becomes history.
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(page_list_grow(screen.pages));
  // The page that will hold the cursor uses style and hyperlink ids of its own.
  Pin top = s.active_row(0);
  Style italic;
  italic.flags.italic = 1;
  // With these ids already taken in the new page, an id carried over from the old page could name
  // the wrong style or link; the reload has to add the cursor's values anew.
  put_text(top.node->page, top.y, 0, "ab", italic);
  put_hyperlink(top.node->page, top.y, 3, "https://other");
  page_list_erase_rows(screen.pages, Point{0, 0, PointTag::history});
  // Erasing the history dropped the page under the pin. Without this mark the reload would take
  // its ordinary path and the test would prove nothing about recovery.
  ASSERT_TRUE(screen.cursor.page_pin->garbage);

  screen_cursor_reload(screen);
  EXPECT_EQ(screen.cursor.x, 0);
  EXPECT_EQ(screen.cursor.y, 0);
  // The cursor keeps the style and link by value, which is what allows them to be registered again
  // after the page holding their ids has gone.
  EXPECT_TRUE(style_equal(screen.cursor.style, bold_style()));
  EXPECT_NE(screen.cursor.style_id, 0);
  EXPECT_EQ(screen.cursor.hyperlink->uri, "https://a");
  EXPECT_THAT(screen_check(screen), IsEmpty());
}

}  // namespace screen_cursor_test
}  // namespace plinket::terminal
