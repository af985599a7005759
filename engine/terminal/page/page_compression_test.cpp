/*
 * Drives compression of history pages through single calls, timer steps and whole passes, and
 * checks that a page comes back byte for byte when it is next used. The fixture gives four history
 * pages and a fifth that holds the active area, so the tests can tell by index which pages may be
 * compressed. Reading through page_node_page, directly or by way of row_text, printing or growth,
 * is what restores a page; the tests look at node->compressed before any such call. The later
 * tests cover the viewport, growth, printing, a lost resume point and corrupt data.
 */
#include "engine/terminal/page/page_compression.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lz4.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/terminal/page/cell_planes.h"
#include "engine/terminal/page/page_growth.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_test_util.h"
#include "engine/terminal/page/page_list_viewport.h"
#include "engine/terminal/page/reflow_test_util.h"

namespace plinket::terminal {
namespace page_compression_test {

// Four full history pages above the page that holds the active area.
struct History : TestPageList {
  History() : TestPageList({.cols = 80, .rows = 24}) {
    // The 30 rows added last exceed the 24 of the active area, so that area starts in the fifth
    // page and none of the first four belongs to it.
    add_pages(4);
    grow(30);
  }
  // The index must be below the number of nodes, since the walk does not check for the end of the
  // list.
  PageNode* page(size_t index) const {
    PageNode* node = list.first;
    for (size_t i = 0; i < index; ++i) node = node->next;
    return node;
  }
};

bool all_zero(const uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(PageCompression, ABlankPageShrinksToAFewKilobytesAndComesBackWhole) {
  History f;
  PageNode* node = f.page(0);
  write_row(Pin{node, 7, 0}, "kept across compression");
  // The copy is taken before compression because the block's contents are given up once the page
  // is compressed.
  std::vector<uint8_t> before(node->page.memory.begin(), node->page.memory.end());
  Pin* pin = page_list_track_pin(f.list, Pin{node, 7, 3}).value();
  uint64_t page_bytes = f.list.page_bytes;

  ASSERT_TRUE(page_node_compress(f.list, *node));
  EXPECT_TRUE(node->compressed);
  EXPECT_LT(node->compressed_data.length, 8192u);
  EXPECT_EQ(f.list.page_bytes, page_bytes);  // the block stays reserved
  // A node that is already compressed is refused, so its stored bytes are not replaced by a
  // compression of the released block.
  EXPECT_FALSE(page_node_compress(f.list, *node));

  // What any LZ4 block decoder reads back is the page, its cells in planes.
  std::vector<uint8_t> planes = before;
  const PageLayout layout = page_layout(node->page.capacity);
  cell_planes_split(planes.data() + layout.cells_start, layout.cells_size / sizeof(Cell));
  std::vector<uint8_t> decoded(before.size());
  EXPECT_EQ(
      LZ4_decompress_safe(reinterpret_cast<const char*>(node->compressed_data.bytes),
                          reinterpret_cast<char*>(decoded.data()),
                          static_cast<int>(node->compressed_data.length), static_cast<int>(decoded.size())),
      static_cast<int>(before.size()));
  EXPECT_EQ(decoded, planes);

  EXPECT_EQ(row_text(*pin), "kept across compression");  // touching it restores it
  EXPECT_FALSE(node->compressed);
  EXPECT_EQ(node->compressed_data.bytes, nullptr);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), node->page.memory.begin()));
  EXPECT_EQ(pin->node, node);
  page_list_untrack_pin(f.list, pin);
}

TEST(PageCompression, ARandomPageStaysAsItIsAndItsScratchGoesBackZeroed) {
  History f;
  PageNode* node = f.page(1);
  std::mt19937_64 rng(5);
  Page& page = page_node_page(*node);
  // Random words leave LZ4 nothing to match, so the output cannot fit in the page's length less
  // the minimum gain, and the call has to join the cell planes again before it returns. The fixed
  // seed repeats the same bytes on each run.
  for (size_t i = 0; i < page.memory.size(); i += 8) {
    uint64_t word = rng();
    std::memcpy(page.memory.data() + i, &word, 8);
  }
  std::vector<uint8_t> before(page.memory.begin(), page.memory.end());
  size_t pooled = f.list.pools.pages.free_count;

  EXPECT_FALSE(page_node_compress(f.list, *node));
  EXPECT_FALSE(node->compressed);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), node->page.memory.begin()));
  ASSERT_EQ(f.list.pools.pages.free_count, pooled + 1);  // the scratch block was made for this
  // The block put back last sits at the old free count. A failed run may have written anywhere up
  // to the output limit, so the whole block is checked.
  auto* scratch = static_cast<const uint8_t*>(f.list.pools.pages.free_items[pooled]);
  EXPECT_TRUE(all_zero(scratch, kStandardBlockBytes));
}

TEST(PageCompression, StepsCompressOnePageEachThenReportDone) {
  History f;
  std::vector<CompressionStep> steps;
  std::vector<size_t> compressed_after;
  for (int i = 0; i < 6; ++i) {
    steps.push_back(compression_timer_step(f.list));
    size_t count = 0;
    for (PageNode* node = f.list.first; node != nullptr; node = node->next) count += node->compressed;
    compressed_after.push_back(count);
  }
  using enum CompressionStep;
  // Steps one to four compress pages 0 to 3. The fifth starts after page 3, meets the active area
  // at once and only closes the sweep, because that sweep did compress something. The sixth walks
  // all four again, finds nothing to do and reports done.
  EXPECT_EQ(steps, (std::vector<CompressionStep>{more, more, more, more, more, done}));
  EXPECT_EQ(compressed_after, (std::vector<size_t>{1, 2, 3, 4, 4, 4}));
  EXPECT_FALSE(f.list.last->compressed);
  EXPECT_FALSE(f.list.compression.has_resume);
}

TEST(PageCompression, PagesTheViewportShowsAreNeverCompressed) {
  History f;
  uint32_t rows_of_first = f.page(0)->page.size.rows;
  // The viewport now starts at row 100 of page 1, which also holds the rest of the rows shown, so
  // page 1 is the one history page that must be passed over.
  page_list_scroll(f.list, PageListScroll{.kind = ScrollKind::row, .row = rows_of_first + 100});
  compression_timer_step(f.list);
  ASSERT_TRUE(f.list.compression.has_resume) << "a sweep under way";
  compress_scrollback_pages(f.list, CompressionMode::full);
  EXPECT_TRUE(f.page(0)->compressed);
  EXPECT_FALSE(f.page(1)->compressed);
  EXPECT_TRUE(f.page(2)->compressed);
  EXPECT_TRUE(f.page(3)->compressed);
  EXPECT_FALSE(f.page(4)->compressed);
  const CompressionProgress& progress = f.list.compression;
  EXPECT_FALSE(progress.has_resume) << "the full pass ends the sweep";
  EXPECT_EQ(progress.resume_serial, 0u);
  EXPECT_EQ(progress.serial_bound, 0u);
  EXPECT_EQ(progress.sweep_status, 0u);

  // Each page is restored first, so that the stepped mode has the same work to do as the full pass
  // had.
  for (PageNode* node = f.list.first; node != nullptr; node = node->next) (void)page_node_page(*node);
  compress_scrollback_pages(f.list, CompressionMode::until_done);
  EXPECT_FALSE(f.page(1)->compressed);
  EXPECT_TRUE(f.page(3)->compressed);
}

TEST(PageCompression, GrowingACompressedPageRestoresItFirst) {
  History f;
  PageNode* node = f.page(0);
  write_row(Pin{node, 7, 0}, "kept across growth");
  ASSERT_TRUE(page_node_compress(f.list, *node));
  // The capacity is kept in the node and not in the block, so it can be read while the page is
  // compressed.
  const uint16_t styles = node->page.capacity.styles;
  PageNode* grown = page_list_increase_capacity(f.list, node, CapacityField::styles).value();
  EXPECT_EQ(f.page(0), grown);
  EXPECT_FALSE(grown->compressed);
  EXPECT_EQ(grown->page.capacity.styles, 2 * styles);
  EXPECT_EQ(row_text(Pin{grown, 7, 0}), "kept across growth");
  EXPECT_TRUE(page_check(grown->page).empty());
}

// Rows of compressed pages that come back into the active area are printed
// into, and their page grows, as any other.
TEST(PageCompression, PrintingIntoACompressedPageRestoresItFirst) {
  TestTerminal t(80, 5);
  Terminal& terminal = t.terminal;
  PageList& list = terminal.active->pages;
  while (list.first->next == nullptr || list.first->next->next == nullptr) type_line(terminal, U"line");
  compress_scrollback_pages(list, CompressionMode::full);
  ASSERT_TRUE(list.first->compressed);
  // The screen becomes as tall as the whole list, which moves the compressed first page from
  // history into the active area.
  ASSERT_TRUE(resize_to(terminal, t.general.allocator(), 80, static_cast<uint16_t>(list.total_rows)));
  ASSERT_TRUE(list.first->compressed) << "taking rows back leaves their pages as they are";

  Screen& screen = *terminal.active;
  probe_run(terminal, {op_cursor(0, 0)});
  // Each character gets its own palette colour, so 200 styles are needed. At 80 columns the text
  // fills rows 0 and 1 and half of row 2, all in the first page, which must be restored and then
  // grown while the cursor stands in it.
  for (uint8_t i = 0; i < 200; ++i) {
    screen.cursor.style.fg_color = style_color_palette(i);
    ASSERT_TRUE(screen_update_cursor_style(screen));
    ASSERT_TRUE(terminal_print(terminal, 'X'));
  }
  EXPECT_FALSE(list.first->compressed);
  EXPECT_GT(list.first->page.capacity.styles, kStandardCapacity.styles) << "the page grew";
  const std::string row = probe_state(terminal).rows[0];
  EXPECT_EQ(row.substr(0, row.find('|')), std::string(80, 'X'));
  EXPECT_EQ(resize_check(terminal, screen), std::vector<std::string>{});
}

TEST(PageCompression, AResumePointWhoseNodeWentRestartsAtTheTop) {
  History f;
  compression_timer_step(f.list);
  compression_timer_step(f.list);
  ASSERT_EQ(f.list.compression.resume_serial, f.page(1)->serial);
  uint32_t two_pages = f.page(0)->page.size.rows + f.page(1)->page.size.rows;
  // Erasing exactly the first two pages removes the node whose serial the sweep would resume
  // after. The old page 2 becomes the first and is not compressed yet, so a step that starts at
  // the top compresses it.
  page_list_erase_rows(f.list, Point{0, 0, PointTag::history}, Point{0, two_pages - 1, PointTag::history});
  ASSERT_FALSE(f.list.first->compressed);
  compression_timer_step(f.list);
  EXPECT_TRUE(f.list.first->compressed);
}

// The compressed bytes are the only copy of the page once its block is released, so a failed
// restore has nothing to fall back on and ends the process.
TEST(PageCompressionDeathTest, ACorruptCompressedPageStopsTheProcess) {
  History f;
  PageNode* node = f.page(0);
  ASSERT_TRUE(page_node_compress(f.list, *node));
  node->compressed_data.bytes[0] = 0xF0;  // a literal run longer than the data
  // A matcher, not a regex: the binary links a regex library whose POSIX
  // entry points shadow the C library's.
  EXPECT_DEATH((void)page_node_page(*node),
               ::testing::HasSubstr("failed to restore compressed terminal page"));
}

}  // namespace page_compression_test
}  // namespace plinket::terminal
