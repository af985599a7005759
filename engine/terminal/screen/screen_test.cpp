#include "engine/terminal/screen/screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_test_util.h"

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

TEST(Screen, KeepsScrollbackUnlessTheHistoryLimitIsZero) {
  TestScreen unlimited(80, 24);
  EXPECT_FALSE(unlimited.screen.no_scrollback);
  ScreenOptions options;
  options.history_max_bytes = 1;
  TestScreen limited(80, 24, options);
  EXPECT_FALSE(limited.screen.no_scrollback);
}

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
    for (size_t index = 0;; ++index) {
      SCOPED_TRACE(::testing::Message() << (page_memory ? "pages " : "general ") << index);
      FailingAllocator pages{.parent = page_block_allocator()};
      FailingAllocator general;
      (page_memory ? pages : general).fail_index = index;
      Result<Screen> screen = screen_init(pages.allocator(), general.allocator(), ScreenOptions{.cols = 80, .rows = 24});
      if (screen) {
        screen_deinit(*screen);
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
  ASSERT_TRUE(screen_update_cursor_style(screen));
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://example.org", std::nullopt));
  PageNode* old_node = screen.pages.first;

  PageNode* grown = screen_increase_capacity(screen, old_node, CapacityField::styles).value();
  EXPECT_NE(grown, old_node);
  EXPECT_EQ(screen_cursor_node(screen), grown);
  EXPECT_NE(screen.cursor.style_id, 0);
  EXPECT_NE(screen.cursor.hyperlink_id, 0);
  EXPECT_EQ(page_style_refs(grown->page, screen.cursor.style_id), 4);  // three cells and the cursor
  EXPECT_EQ(page_hyperlink_refs(grown->page, screen.cursor.hyperlink_id), 1);
  EXPECT_THAT(screen_check(screen), ::testing::IsEmpty());
}

}  // namespace screen_test
}  // namespace plinket::terminal
