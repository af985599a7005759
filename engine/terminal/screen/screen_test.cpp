/*
 * Checks a screen's starting values, its memory accounting, the cursor's references into its page
 * and what becomes of a selection whose rows disappear. The smaller tests build a bare screen,
 * mostly through TestScreen, while the selection tests feed text and escape sequences to a whole
 * terminal. Those track two pins, store them as the screen's selection, make rows vanish and then
 * look at the text still covered. The pins are placed after the text is fed, since they name rows
 * that must already exist.
 */
#include "engine/terminal/screen/screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/terminal/formatter/formatter_test_util.h"
#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_test_util.h"
#include "engine/terminal/screen/selection_order.h"
#include "engine/terminal/stream_terminal_test_util.h"
#include "engine/terminal/terminal_resize.h"

namespace plinket::terminal {
namespace screen_test {

TEST(Screen, CreationValues) {
  ScreenOptions options;
  options.history_max_bytes = 0;
  options.image_limit = 1000;
  options.image_limits = {.temp_dir = "/t", .file = true, .shared_memory = false};
  TestScreen s(80, 24, options);
  const Screen& screen = s.screen;
  EXPECT_TRUE(screen.no_scrollback);
  EXPECT_EQ(screen.cursor.shape, 1);
  EXPECT_EQ(screen.cursor.x, 0);
  EXPECT_EQ(screen.cursor.y, 0);
  EXPECT_EQ(*screen.cursor.page_pin, (Pin{screen.pages.first, 0, 0}));
  EXPECT_EQ(screen.cursor.page_cell, &page_cell(screen.pages.first->page, 0, 0));
  EXPECT_EQ(screen.charset, CharsetState{});
  EXPECT_EQ(screen.charset.gr, CharsetSlot::g2);
  EXPECT_FALSE(screen.saved_cursor);
  EXPECT_FALSE(screen.selection);
  EXPECT_EQ(screen.images.limit, 1000u);
  EXPECT_EQ(screen.images.loading_limits.temp_dir, "/t");
  EXPECT_TRUE(screen.images.loading_limits.file);
  EXPECT_EQ(screen.images.revision, 0u);
  EXPECT_EQ(tracked_pins_all(screen.pages.tracked_pins).size(), 2u);  // viewport and cursor
}

// A limit of one byte still counts as keeping history: the flag depends on the limit being zero,
// not on how much fits.
TEST(Screen, KeepsScrollbackUnlessTheHistoryLimitIsZero) {
  TestScreen unlimited(80, 24);
  EXPECT_FALSE(unlimited.screen.no_scrollback);
  ScreenOptions options;
  options.history_max_bytes = 1;
  TestScreen limited(80, 24, options);
  EXPECT_FALSE(limited.screen.no_scrollback);
}

// Starting with a limit of zero already counts as one change, so the revision is 1 here, where a
// limit of 1000 leaves it at 0.
TEST(Screen, ImageLimitZeroStartsWithTheProtocolOff) {
  ScreenOptions options;
  options.image_limit = 0;
  TestScreen s(80, 24, options);
  EXPECT_EQ(s.screen.images.limit, 0u);
  EXPECT_EQ(s.screen.images.revision, 1u);
  EXPECT_NE(s.screen.images.change_stamp, 0u);
}

TEST(Screen, CreationOutOfMemoryLeavesNothing) {
  for (bool page_memory : {false, true}) {
    // Each round takes fresh allocators and makes the chosen one fail at allocation number index,
    // so the rounds hit the first allocation, then the second, and so on until creation gets
    // through.
    for (size_t index = 0;; ++index) {
      SCOPED_TRACE(::testing::Message() << (page_memory ? "pages " : "general ") << index);
      FailingAllocator pages{.parent = page_block_allocator()};
      FailingAllocator general;
      (page_memory ? pages : general).fail_index = index;
      Result<Screen> screen = screen_init(pages.allocator(), general.allocator(), ScreenOptions{.cols = 80, .rows = 24});
      if (screen) {
        // This screen is not held by a TestScreen, so it has to be released by hand while its two
        // allocators still exist.
        screen_deinit(*screen);
        // Success at index 0 would mean this allocator was never asked for memory and no failure
        // had been tried.
        EXPECT_GT(index, 0u);
        break;
      }
      EXPECT_EQ(screen.error(), Error::OutOfMemory);
      EXPECT_EQ(pages.live_bytes, 0u);
      EXPECT_EQ(general.live_bytes, 0u);
    }
  }
}

TEST(Screen, ViewportScrollRaisesTheImageChangeCounter) {
  TestScreen s(80, 24);
  // Thirty rows beyond the 24 shown give the viewport somewhere to go. Growing does not touch the
  // revision, so the 2 expected at the end is one for each scroll.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(page_list_grow(s.screen.pages));
  viewport_scroll(s.screen, ScreenScroll{ScreenScrollTag::top, 0});
  EXPECT_EQ(s.screen.pages.viewport_kind, ViewportKind::top);
  viewport_scroll(s.screen, ScreenScroll{ScreenScrollTag::bottom, 0});
  EXPECT_EQ(s.screen.pages.viewport_kind, ViewportKind::active);
  EXPECT_EQ(s.screen.images.revision, 2u);
}

TEST(Screen, IncreasingTheCursorPageKeepsTheCursorReferences) {
  TestScreen s(80, 24);
  Screen& screen = s.screen;
  put_text(s.cursor_page(), 0, 0, "abc", bold_style());
  screen.cursor.style = bold_style();
  // The style assigned above is only a value until this call interns it in the cursor's page and
  // takes the cursor's own reference, the fourth one counted below.
  ASSERT_TRUE(screen_update_cursor_style(screen));
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://example.org", std::nullopt));
  PageNode* old_node = screen.pages.first;

  // The page moves to a new node, so the cursor's pin, style id and link id must follow it there.
  // From here on old_node is only an address to compare and is not read.
  PageNode* grown = screen_increase_capacity(screen, old_node, CapacityField::styles).value();
  EXPECT_NE(grown, old_node);
  EXPECT_EQ(screen_cursor_node(screen), grown);
  EXPECT_NE(screen.cursor.style_id, 0);
  EXPECT_NE(screen.cursor.hyperlink_id, 0);
  EXPECT_EQ(page_style_refs(grown->page, screen.cursor.style_id), 4);  // three cells and the cursor
  // No cell was printed with the link, so the single reference is the cursor's.
  EXPECT_EQ(page_hyperlink_refs(grown->page, screen.cursor.hyperlink_id), 1);
  EXPECT_THAT(screen_check(screen), ::testing::IsEmpty());
}

// Three thousand lines, then the history limited to ten rows: the next line
// or a narrower grid drops every page above the one that shows the screen.
// A selection in the dropped rows goes with them; a plain one that ends
// below them keeps the rows that survive; a block cannot keep its columns.
TEST(Screen, ASelectionInDroppedHistoryRowsIsForgotten) {
  // Line n lands in screen row n, so rows 2 and 5 are deep in the history that gets dropped, while
  // 2998 and 2999 are among the four rows on screen.
  struct Case {
    const char* name;
    uint32_t start_row, end_row;
    bool rectangle, resize;
    const char* kept;  // how the selection's text ends, null when it is gone
  };
  // In the case given last end first, the selection starts at column 0 of row 2999 and runs
  // upwards. That cell is therefore the far end of the text, which stops after the first letter of
  // the row.
  const Case cases[] = {
      {"both ends dropped", 2, 5, false, false, nullptr},
      {"both ends dropped by a resize", 2, 5, false, true, nullptr},
      {"start dropped", 2, 2999, false, false, "\nline2999"},
      {"start dropped by a resize", 2, 2999, false, true, "\nline2999"},
      {"the first end dropped, given last", 2999, 2, false, false, "\nl"},
      {"block with its start dropped", 2, 2999, true, false, nullptr},
      {"nothing dropped", 2998, 2999, false, false, "line2998\nline2999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamTerminalTest t(20, 4);
    for (int i = 0; i < 3000; ++i) t.feed("line" + std::to_string(i) + "\r\n");
    Screen& screen = t.screen();
    const auto pin = [&](uint16_t x, uint32_t y) {
      return page_list_pin(screen.pages, {.x = x, .y = y, .tag = PointTag::screen}).value();
    };
    Pin* start = page_list_track_pin(screen.pages, pin(0, c.start_row)).value();
    Pin* end = page_list_track_pin(screen.pages, pin(7, c.end_row)).value();
    screen.selection =
        Selection{.tracked = {start, end}, .tracking = SelectionTracking::tracked, .rectangle = c.rectangle};
    screen.pages.max_history_rows = 10;
    if (c.resize) {
      // Nothing drops the selection by hand on this path; the resize has to do it. Nineteen
      // columns still hold the eight characters of the longest line, so no line wraps.
      ASSERT_TRUE(terminal_resize(t.terminal(), screen.allocator, {.cols = 19, .rows = 4}));
    } else {
      // Lowering the limit removes no rows by itself, so this call must leave the selection alone;
      // the line fed next is what drops them.
      screen_drop_lost_selection(screen);  // nothing yet
      ASSERT_TRUE(screen.selection);
      t.feed("line3000\r\n");
      screen_drop_lost_selection(screen);
    }
    ASSERT_LT(screen.pages.total_rows, 3000u) << "nothing was dropped";
    if (c.kept == nullptr) {
      EXPECT_FALSE(screen.selection);
      EXPECT_EQ(tracked_pins_all(screen.pages.tracked_pins).size(), 2u);  // the selection's are untracked
      continue;
    }
    ASSERT_TRUE(screen.selection);
    const std::string text = format_screen_text(screen, {.unwrap = true}, *screen.selection);
    EXPECT_TRUE(text.starts_with("line") && text.ends_with(c.kept)) << text.substr(0, 40);
    // The newline keeps the search exact, as "line2" alone would also be found in "line2999".
    EXPECT_EQ(text.find("line2\n"), std::string::npos);
  }
}

// Without history a row that scrolls off the top, or out of a region's top,
// is discarded: a selection there goes with it as with a dropped history
// row, and one reaching below keeps the rows left.
TEST(Screen, ASelectionOnDiscardedRowsIsForgotten) {
  // The rows are active rows counted from 0, while the escape sequences in setup count from 1.
  struct Case {
    const char* name;
    const char* setup;  // after the alternate screen shows rows "r0" to "r3"
    uint32_t start_row, end_row;
    const char* scroll;
    const char* kept;  // the selection's text, null when it is gone
  };
  // The region sequence limits scrolling to active rows 1 to 3 and the next one puts the cursor on
  // row 3, so a line feed discards r1 and leaves r0 in place. A selection from r0 to r1 then loses
  // its end and is forgotten, although r0 is still shown.
  const Case cases[] = {
      {"off the screen", "", 0, 1, "\r\nr4\r\nr5", nullptr},
      {"off the screen, printed at once", "", 0, 1, "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10",
       nullptr},
      {"start off the screen", "", 0, 2, "\r\nr4", "r1\nr2"},
      {"out of a region", "\x1b[2;4r\x1b[4;1H", 1, 1, "\r\nr4", nullptr},
      {"above a region", "\x1b[2;4r\x1b[4;1H", 0, 0, "\r\nr4", "r0"},
      {"start out of a region", "\x1b[2;4r\x1b[4;1H", 1, 2, "\r\nr4", "r2"},
      {"end out of a region, its start above", "\x1b[2;4r\x1b[4;1H", 0, 1, "\r\nr4", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamTerminalTest t(20, 4);
    t.feed("\x1b[?1049hr0\r\nr1\r\nr2\r\nr3");
    t.feed(c.setup);
    Screen& screen = t.screen();
    const auto pin = [&](uint16_t x, uint32_t y) {
      return page_list_pin(screen.pages, {.x = x, .y = y, .tag = PointTag::active}).value();
    };
    Pin* start = page_list_track_pin(screen.pages, pin(0, c.start_row)).value();
    // Column 1 holds the last character of "r0" to "r3", so the selected rows are covered whole.
    Pin* end = page_list_track_pin(screen.pages, pin(1, c.end_row)).value();
    screen.selection = Selection{.tracked = {start, end}, .tracking = SelectionTracking::tracked};
    t.feed(c.scroll);
    screen_drop_lost_selection(screen);
    if (c.kept == nullptr) {
      EXPECT_FALSE(screen.selection);
      continue;
    }
    ASSERT_TRUE(screen.selection);
    EXPECT_EQ(format_screen_text(screen, {.unwrap = true}, *screen.selection), c.kept);
  }
}

}  // namespace screen_test
}  // namespace plinket::terminal
