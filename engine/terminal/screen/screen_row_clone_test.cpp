/*
 * Checks a row copy between pages with growth working and with growth made to fail. The source
 * page has a larger capacity and a row with more styles and hyperlinks than a standard page takes,
 * so copying it into row 5 of a fresh screen forces growth. The second test drains the page list's
 * pools and makes the allocators fail, which leaves the copy to keep what fits. Both finish with a
 * consistency check of the screen.
 */
#include "engine/terminal/screen/screen_row_clone.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/base/global_state.h"
#include "engine/terminal/page/page_check_test_util.h"
#include "engine/terminal/page/page_test_util.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_test_util.h"

namespace plinket::terminal {
namespace screen_row_clone_test {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// fill_source writes columns 0 to 209, so the last five stay blank and are copied and compared as
// blanks.
constexpr uint16_t kCols = 215;
// These two follow the base letter of each grapheme and are what the lookups count, hence the
// expected size of 2.
constexpr std::array<uint32_t, 2> kAccents = {0x301, 0x302};

PageCapacity source_capacity() {
  PageCapacity capacity = kStandardCapacity;
  capacity.cols = kCols;
  capacity.rows = 2;
  capacity.styles = 512;
  capacity.hyperlink_bytes = 48 * 32;
  capacity.string_bytes = 4096;
  return capacity;
}

Style numbered_style(uint32_t i) {
  Style style;
  // Splitting the number over red and green keeps styles distinct up to 65535; style 150 is (150,
  // 0, 7).
  style.fg_color = style_color_rgb(static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 7);
  return style;
}

// 200 distinct styles, four graphemes and six distinct hyperlinks: more than
// a standard page's style and hyperlink sets hold.
void fill_source(Page& page) {
  for (uint32_t x = 0; x < 200; ++x) put_text(page, 0, x, "s", numbered_style(x));
  for (uint32_t x = 200; x < 204; ++x) put_grapheme(page, 0, x, 'e', kAccents);
  for (uint32_t x = 204; x < 210; ++x) put_hyperlink(page, 0, x, fmt::format("https://example.org/{}", x));
  ASSERT_THAT(page_check(page), IsEmpty());
}

// Compares text only: style and hyperlink ids belong to each page's own tables, so the tests
// resolve those through the page.
void expect_text_copied(const Page& page, uint32_t y, const Page& source) {
  for (uint32_t x = 0; x < kCols; ++x) {
    EXPECT_EQ(page_cell(page, y, x).codepoint(), page_cell(source, 0, x).codepoint()) << x;
  }
}

TEST(ScreenRowClone, GrowsThePageUntilTheRowFits) {
  TestPage source(source_capacity());
  fill_source(source.page);
  TestScreen s(kCols, 10);
  Screen& screen = s.screen;
  // The cursor gets a style and an open hyperlink on the page about to be replaced, so that there
  // is state to carry over to the new one.
  screen.cursor.style = bold_style();
  ASSERT_TRUE(screen_update_cursor_style(screen));
  ASSERT_TRUE(screen_start_hyperlink(screen, "https://cursor", std::nullopt));
  PageNode* before = screen.pages.first;
  // Saved by value, since the record behind `before` may be reused for the grown page and
  // comparing pointers would prove nothing.
  uint64_t serial = before->serial;

  PageNode* node = screen_clone_row_from(screen, before, 5, source.page, 0, 0, kCols);
  EXPECT_NE(node->serial, serial);  // grown (node records are reused)
  EXPECT_EQ(screen.pages.first, node);
  EXPECT_EQ(screen_cursor_node(screen), node);
  const Page& page = node->page;
  expect_text_copied(page, 5, source.page);
  EXPECT_TRUE(style_equal(page_style(page, static_cast<uint16_t>(page_cell(page, 5, 150).style_id)), numbered_style(150)));
  EXPECT_EQ(page_grapheme_lookup(page, page_cell(page, 5, 203))->size(), 2u);
  std::optional<uint16_t> link = page_lookup_hyperlink(page, page_cell(page, 5, 209));
  ASSERT_TRUE(link);
  EXPECT_EQ(hyperlink_entry_uri(page_hyperlink_entry(page, *link), page_block(page)), "https://example.org/209");
  EXPECT_THAT(screen_check(screen), IsEmpty());
}

// Takes every item off a pool's free list, so the next take allocates.
std::vector<void*> drain(MemoryPool& pool) {
  std::vector<void*> items;
  while (pool.free_count > 0) items.push_back(memory_pool_take(pool).value());
  // The items are now the caller's to put back into the pool.
  return items;
}

TEST(ScreenRowClone, KeepsTheTextWhenThePageCannotGrow) {
  TestPage source(source_capacity());
  fill_source(source.page);
  TestScreen s(kCols, 10);
  Screen& screen = s.screen;
  PageNode* before = screen.pages.first;
  std::vector<void*> blocks = drain(screen.pages.pools.pages);
  std::vector<void*> nodes = drain(screen.pages.pools.nodes);
  // With the free lists empty, growth has to allocate, and a fail index equal to the count so far
  // makes the very next allocation fail.
  s.pages.fail_index = s.pages.allocations;
  s.general.fail_index = s.general.allocations;

  global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
  ::testing::internal::CaptureStderr();
  PageNode* node = screen_clone_row_from(screen, before, 5, source.page, 0, 0, kCols);
  std::string log = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(node, before);
  EXPECT_THAT(log, HasSubstr("warning(screen): row clone failed after 0 capacity increases, keeping the text"));
  EXPECT_THAT(log, HasSubstr("err=error.OutOfMemory"));
  const Page& page = node->page;
  expect_text_copied(page, 5, source.page);
  // What fits is kept: the first styles and hyperlinks, every grapheme.
  EXPECT_TRUE(style_equal(page_style(page, static_cast<uint16_t>(page_cell(page, 5, 0).style_id)), numbered_style(0)));
  // By column 199 the style set has no room left, so the cell keeps its letter with style id 0,
  // the default.
  EXPECT_EQ(page_cell(page, 5, 199).style_id, 0u);
  EXPECT_EQ(page_grapheme_lookup(page, page_cell(page, 5, 200))->size(), 2u);
  EXPECT_TRUE(page_lookup_hyperlink(page, page_cell(page, 5, 204)));
  EXPECT_FALSE(page_cell(page, 5, 209).hyperlink);
  EXPECT_THAT(screen_check(screen), IsEmpty());

  // Allocation works again and the drained items return to their pools before the screen is torn
  // down at the end of the scope.
  s.pages.fail_index = SIZE_MAX;
  s.general.fail_index = SIZE_MAX;
  for (void* block : blocks) memory_pool_put(screen.pages.pools.pages, block);
  for (void* item : nodes) memory_pool_put(screen.pages.pools.nodes, item);
}

}  // namespace screen_row_clone_test
}  // namespace plinket::terminal
