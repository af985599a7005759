/*
 * Pins down the memory format of a page: where each region of the block starts, which capacities
 * are refused or shrunk, what a fresh block contains and which bits the packed cell and row words
 * use. The layout tests only do arithmetic on capacities, while the fresh block test allocates a
 * real block through TestPage, which frees it on scope exit.
 */
#include "engine/terminal/page/page.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string_view>

#include "engine/terminal/page/page_test_util.h"

namespace plinket::terminal {
namespace page_test {

TEST(PageLayout, StandardCapacityByNumber) {
  PageLayout l = page_layout(kStandardCapacity);
  uint64_t b = l.regions_start;
  // Zero stands for a capacity that could not be fitted or that outgrew the standard block, so
  // either case shows up as a mismatch in the table below.
  auto fitted_rows = [](uint16_t cols) -> uint64_t {
    Result<PageCapacity> fitted = page_capacity_adjust(kStandardCapacity, cols);
    if (!fitted || page_layout(*fitted).total_size > kStandardBlockBytes) return 0;
    return fitted->rows;
  };
  struct Case {
    std::string_view what;
    uint64_t computed;
    uint64_t expected;
  };
  // The numbers build on each other. Cells start at 1792 and take 215 * 215 * 8 = 369800 bytes,
  // ending at 371592, and the regions follow at 371600. The last region, the hyperlink map, ends
  // at 371600 + 24808 + 900 = 397308, which rounds up to 25 blocks of 16 KiB, or 409600. A change
  // to one region's size therefore moves the expected values of those after it.
  const Case cases[] = {
      {"block length", l.total_size, 409600},
      {"cells offset", l.cells_start, 1792},
      {"regions base", b, 371600},
      {"style set size", l.styles_layout.total_size, 3584},
      {"style table", l.styles_layout.table_capacity, 128},
      {"style items", l.styles_layout.item_capacity, 104},
      {"grapheme allocator", l.grapheme_alloc_start - b, 3584},
      {"grapheme chunks", l.grapheme_alloc_words * 64, 512},
      {"grapheme map", l.grapheme_map_start - b, 11840},
      {"grapheme map capacity", l.grapheme_map_layout.capacity, 512},
      {"grapheme map keys", l.grapheme_map_layout.keys_start, 516},
      {"grapheme map values", l.grapheme_map_layout.values_start, 2568},
      {"grapheme map size", l.grapheme_map_layout.total_size, 10760},
      {"string allocator", l.string_alloc_start - b, 22600},
      {"string chunks", l.string_alloc_words * 64, 64},
      {"hyperlink set", l.hyperlink_set_start - b, 24656},
      {"hyperlink set size", l.hyperlink_set_layout.total_size, 152},
      {"hyperlink table", l.hyperlink_set_layout.table_capacity, 4},
      {"hyperlink items", l.hyperlink_set_layout.item_capacity, 3},
      {"hyperlink map", l.hyperlink_map_start - b, 24808},
      {"hyperlink map capacity", l.hyperlink_map_layout.capacity, 128},
      {"hyperlink map keys", l.hyperlink_map_layout.keys_start, 132},
      {"hyperlink map values", l.hyperlink_map_layout.values_start, 644},
      {"hyperlink map size", l.hyperlink_map_layout.total_size, 900},
      {"end", l.end, 397308},
      {"rows at 80 columns", fitted_rows(80), 592},
      {"rows at 132 columns", fitted_rows(132), 360},
      {"rows at 215 columns", fitted_rows(215), 222},
  };
  for (const Case& c : cases) EXPECT_EQ(c.computed, c.expected) << c.what;
}

TEST(PageLayout, CapacityReachingFourGibibytesIsRefused) {
  PageCapacity huge = kStandardCapacity;
  huge.cols = 65535;
  // The cells alone take 65535 * 8191 * 8 = 4294377480 bytes, 589816 short of 2^32, so the size of
  // the other regions decides whether the page is usable.
  huge.rows = 8191;
  EXPECT_TRUE(page_layout_usable(page_layout(huge)));
  // Ends below 2^32, but its block rounded up to 16 KiB would not.
  huge.string_bytes = 236 * 2048;
  PageLayout l = page_layout(huge);
  EXPECT_LT(l.end, uint64_t{1} << 32);
  EXPECT_GE(l.total_size, uint64_t{1} << 32);
  EXPECT_FALSE(page_layout_usable(l));
}

// A map with no capacity still takes 4 or 8 bytes, whereas the hyperlink set shrinks to nothing
// even though its byte budget is not zero.
TEST(PageLayout, EmptyAndDegenerateRegions) {
  PageCapacity cap = kStandardCapacity;
  cap.styles = 1;
  cap.hyperlink_bytes = 47;
  cap.hyperlink_cells = 0;
  cap.grapheme_bytes = 0;
  PageLayout l = page_layout(cap);
  EXPECT_EQ(l.styles_layout.table_capacity, 1u);
  EXPECT_EQ(l.styles_layout.item_capacity, 0u);
  EXPECT_EQ(l.hyperlink_set_layout.total_size, 0u);
  EXPECT_EQ(l.hyperlink_map_layout.capacity, 0u);
  EXPECT_EQ(l.hyperlink_map_layout.total_size, 4u);
  EXPECT_EQ(l.grapheme_map_layout.capacity, 0u);
  EXPECT_EQ(l.grapheme_map_layout.total_size, 8u);
}

// One row of 65535 cells needs 524280 bytes, more than the 409600 of a standard block. With false
// as the last argument the capacity comes back unchanged instead of an error.
TEST(PageLayout, FittingFailsWhenNoRowFits) {
  EXPECT_EQ(page_capacity_adjust(kStandardCapacity, 65535).error(), Error::OutOfMemory);
  EXPECT_EQ(page_capacity_adjust(kStandardCapacity, 65535, false).value(), kStandardCapacity);
}

TEST(Page, FreshBlockHoldsOnlyRowOffsets) {
  TestPage t(kStandardCapacity);
  const Page& page = t.page;
  EXPECT_EQ(page.size.cols, 215);
  EXPECT_EQ(page.size.rows, 215);
  EXPECT_EQ(page.style_set.next_id, 1);
  EXPECT_EQ(page.style_set.recycle_hint, 1);
  EXPECT_EQ(page.grapheme_map.capacity, 512u);
  for (uint32_t y = 0; y < page.capacity.rows; ++y) {
    uint64_t word = std::bit_cast<uint64_t>(page_row(page, y));
    // Comparing the whole word also proves that every flag is zero. Row 1, for example, must read
    // 1792 + 1720 = 3512.
    EXPECT_EQ(word, 1792u + y * 215u * 8u) << y;
  }
  const uint8_t* rest = t.block + page.cells_offset;
  uint64_t rest_length = t.length - page.cells_offset;
  // ASSERT stops at the first stray byte instead of reporting each one.
  for (uint64_t i = 0; i < rest_length; ++i) ASSERT_EQ(rest[i], 0) << i;
}

// The scans in page_shape.cpp and reflow.cpp read cells as raw 64-bit words under masks, so the
// position of a field matters beyond the struct itself.
TEST(Page, PackedWordsUseTheirBits) {
  Cell cell = cell_codepoint(0x1F600);
  cell.style_id = 0xABCD;
  cell.wide = Wide::spacer_head;
  cell.protected_ = 1;
  cell.semantic_content = 2;
  EXPECT_EQ(std::bit_cast<uint64_t>(cell),
            (uint64_t{0x1F600} << 2) | (uint64_t{0xABCD} << 26) | (uint64_t{3} << 42) | (uint64_t{1} << 44) |
                (uint64_t{2} << 46));
  EXPECT_EQ(std::bit_cast<uint64_t>(cell_bg_rgb(1, 2, 3)), 3u | (1u << 2) | (2u << 10) | (3u << 18));

  Row row{.cells = 0x12345678, .wrap = 1};
  row.semantic_prompt = SemanticPrompt::prompt_continuation;
  row.cleared = 1;
  EXPECT_EQ(std::bit_cast<uint64_t>(row),
            0x12345678u | (uint64_t{1} << 32) | (uint64_t{2} << 37) | (uint64_t{1} << 41));
}

}  // namespace page_test
}  // namespace plinket::terminal
