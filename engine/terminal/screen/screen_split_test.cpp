/*
 * Checks which side of a split the cursor ends up on, that rows, pins, style and hyperlink survive
 * the move, and the capacity computed for a range of rows, on which the choice of side rests. The
 * split tests fill one page with rows labelled by their own number, so a lost or reordered row
 * shows up as wrong text. Two of them end with screen_check, which must report nothing.
 */
#include "engine/terminal/screen/screen_split.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/page/page_list_test_util.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_test_util.h"

namespace plinket::terminal {
namespace screen_split_test {

using ::testing::IsEmpty;

size_t node_count(const PageList& list) {
  size_t count = 0;
  for (PageNode* node = list.first; node != nullptr; node = node->next) ++count;
  return count;
}

// 100 labelled rows in one page, every row from 50 on styled.
void label(TestScreen& s) {
  Page& page = s.cursor_page();
  for (uint32_t y = 0; y < 100; ++y) put_text(page, y, 0, std::to_string(y), y >= 50 ? bold_style() : Style{});
  // Row 70 lies below both split points used with this page, 60 and 11, so its link has to move
  // each time.
  put_hyperlink(page, 70, 10, "https://seventy");
}

TEST(ScreenSplit, TheCursorRowAndThoseBelowMoveWhenTheyNeedLess) {
  TestScreen s(80, 100);
  Screen& screen = s.screen;
  ASSERT_EQ(node_count(screen.pages), 1u);
  label(s);
  screen_cursor_absolute(screen, 4, 60);
  screen.cursor.style = bold_style();
  // The cursor now holds a style and, after the next line, a link of the old page, both of which
  // must follow it to the new one.
  ASSERT_TRUE(screen_update_cursor_style(screen));
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://cursor", "c"));
  Pin* tracked = page_list_track_pin(screen.pages, Pin{screen.pages.first, 80, 3}).value();
  PageNode* old_node = screen.pages.first;
  uint64_t old_serial = old_node->serial;
  uint64_t changes = screen.pages.change_count;

  ASSERT_TRUE(screen_split_cursor_page(screen));
  ASSERT_EQ(node_count(screen.pages), 2u);
  PageNode* fresh = screen.pages.last;
  EXPECT_EQ(old_node->page.size.rows, 60);
  EXPECT_EQ(fresh->page.size.rows, 40);
  EXPECT_NE(old_node->serial, old_serial);
  EXPECT_EQ(screen.pages.change_count, changes + 1);
  EXPECT_EQ(screen.pages.total_rows, 100u);
  // Row 80 of the old page less the 60 rows that stay; the column is kept.
  EXPECT_EQ(*tracked, (Pin{fresh, 20, 3}));
  for (uint32_t y = 0; y < 100; ++y) EXPECT_EQ(row_text(pin_at(screen.pages, PointTag::active, y)), std::to_string(y));

  EXPECT_EQ(screen_cursor_node(screen), fresh);
  // The pin counts rows within its node, so it restarts at 0, while cursor.y counts from the top
  // of the screen and stays 60.
  EXPECT_EQ(screen.cursor.page_pin->y, 0);
  EXPECT_EQ(screen.cursor.x, 4);
  EXPECT_EQ(screen.cursor.y, 60);
  EXPECT_NE(screen.cursor.style_id, 0);
  EXPECT_EQ(screen.cursor.hyperlink->explicit_id, "c");
  // Neither the link of row 70 nor the cursor's own may still be held by the old page.
  EXPECT_EQ(old_node->page.hyperlink_set.living, 0u);
  EXPECT_THAT(screen_check(screen), IsEmpty());
  page_list_untrack_pin(screen.pages, tracked);
}

TEST(ScreenSplit, TheCursorStaysWhenItsPartNeedsLess) {
  TestScreen s(80, 100);
  Screen& screen = s.screen;
  label(s);
  screen_cursor_absolute(screen, 0, 10);
  ASSERT_TRUE(screen_split_cursor_page(screen));
  EXPECT_EQ(screen.pages.first->page.size.rows, 11);
  EXPECT_EQ(screen_cursor_node(screen), screen.pages.first);
  // The split falls after the cursor's row, so label 11 is on the first row of the new node.
  EXPECT_EQ(row_text(pin_at(screen.pages, PointTag::active, 11)), "11");
  EXPECT_THAT(screen_check(screen), IsEmpty());
}

TEST(ScreenSplit, NothingToSplit) {
  // One row needs as much rounded memory as the whole small page: split row 0.
  TestScreen small(80, 5);
  // The cursor is on row 0, and equal sizes choose the cursor's own row as the split point, which
  // is 0.
  ASSERT_TRUE(screen_split_cursor_page(small.screen));
  EXPECT_EQ(node_count(small.screen.pages), 1u);
  EXPECT_EQ(small.screen.pages.first->page.size.rows, 5);

  TestScreen one_row(80, 1);
  EXPECT_EQ(screen_split_cursor_page(one_row.screen).error(), Error::OutOfSpace);
}

TEST(ScreenSplit, RowRangeCapacityCountsWhatTheRowsUse) {
  TestScreen s(80, 10);
  Page& page = s.cursor_page();
  Style italic;
  italic.flags.italic = 1;
  put_text(page, 1, 0, "ab", bold_style());
  put_text(page, 2, 0, "cd", italic);
  put_text(page, 2, 5, "e", bold_style());
  const uint32_t accents[] = {0x301, 0x302, 0x303, 0x304, 0x305};
  put_grapheme(page, 3, 0, 'e', std::span(accents).first(1));
  put_grapheme(page, 3, 1, 'e', accents);
  put_hyperlink(page, 4, 0, "https://ten");         // 11 bytes, id likewise
  put_hyperlink(page, 4, 1, "https://ten");
  put_hyperlink(page, 5, 0, std::string(40, 'u'));  // 40 bytes

  // The end row is exclusive: rows 1 to 5.
  PageCapacity capacity = page_row_range_capacity(page, 1, 6);
  EXPECT_EQ(capacity.cols, 80);
  EXPECT_EQ(capacity.rows, 5);
  // Bold counts once for row 1 and again for row 2, so the count is 3 though only two styles
  // differ.
  EXPECT_EQ(capacity.styles, 4);             // ceil(3 / 0.8125)
  // One accent takes 4 bytes, rounded up to 16; five take 20, rounded up to 32.
  EXPECT_EQ(capacity.grapheme_bytes, 48u);   // 16 + 32
  EXPECT_EQ(capacity.hyperlink_bytes, 192);  // 48 * ceil(3 / 0.8125)
  EXPECT_EQ(capacity.hyperlink_cells, 3);
  // The link shared by two cells adds its strings once: 11 bytes round up to 32 and 40 to 64, for
  // the address and the id alike.
  EXPECT_EQ(capacity.string_bytes, 32u + 32u + 64u + 64u);

  PageCapacity none = page_row_range_capacity(page, 6, 10);
  EXPECT_EQ(none.styles, 0);
  EXPECT_EQ(none.hyperlink_bytes, 0);
  EXPECT_EQ(none.string_bytes, 0u);
}

}  // namespace screen_split_test
}  // namespace plinket::terminal
