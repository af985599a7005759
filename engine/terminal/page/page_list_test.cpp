/*
 * Drives a page list directly, without a terminal, through its pools, tracked pins, creation,
 * growth, pruning and erasing. The tests fill pages to a known row, often label each row with its
 * number, run one operation, and then check which rows, pins and bytes are left. Memory comes from
 * two counting allocators, one for page blocks and one for everything else; setting a fail_index
 * makes a chosen allocation fail, and live_bytes shows what was not given back. Many expected
 * values rest on a page of 80 columns holding 592 rows, so a change of the page layout changes
 * them too.
 */
#include "engine/terminal/page/page_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/base/global_state.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_growth.h"
#include "engine/terminal/page/page_list_test_util.h"
#include "engine/terminal/page/page_list_viewport.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {
namespace page_list_test {

// A list with pools but no pages, for tests of the pools and pins alone. The allocators are
// declared before the list because the list's pools draw on them and they must outlive it.
struct PoolFixture {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  PageList list;

  PoolFixture() {
    list.allocator = general.allocator();
    list.pools = page_list_pool_init(list.allocator, pages.allocator()).value();
  }
  // The pin set is freed before the pools, and only then can both allocators be expected to hold
  // nothing. A node still out of the pool at this point would show up as live bytes, so tests must
  // destroy the nodes they take.
  ~PoolFixture() {
    tracked_pins_deinit(list.tracked_pins, list.allocator);
    page_list_pool_deinit(list.pools);
    EXPECT_EQ(pages.live_bytes, 0u);
    EXPECT_EQ(general.live_bytes, 0u);
  }
  // The node is not linked into the list, and its page uses a pooled block. The block is added to
  // page_bytes by hand because page_list_destroy_node takes it off again; without this the counter
  // would not come back to 0.
  PageNode* standard_node() {
    PageNode* node = page_node_pool_take(list.pools).value();
    node->page = page_init({page_pool_take(list.pools).value(), kStandardBlockBytes}, kStandardCapacity);
    list.page_bytes += kStandardBlockBytes;
    return node;
  }
};

TEST(PagePool, PreheatsAndKeepsAtMostFourZeroedBlocks) {
  PoolFixture f;
  EXPECT_EQ(f.list.pools.pages.free_count, kPagePoolPreheat);
  EXPECT_EQ(f.list.pools.nodes.free_count, 1u);
  EXPECT_EQ(f.list.pools.pins.free_count, 2u);
  EXPECT_EQ(f.pages.live_bytes, 4 * kStandardBlockBytes);

  std::vector<PageNode*> nodes;
  // Six nodes need two blocks more than the four preheated ones, so the release below has to hand
  // two back to the allocator instead of caching them.
  for (int i = 0; i < 6; ++i) nodes.push_back(f.standard_node());
  // Leaves a cell written in a block, so that the zero check below has something that must have
  // been cleared on release.
  page_cell(nodes[0]->page, 7, 7) = cell_codepoint('q');
  for (PageNode* node : nodes) page_list_destroy_node(f.list, node, &f.list.page_bytes, false);
  EXPECT_EQ(f.list.page_bytes, 0u);
  EXPECT_EQ(f.list.pools.pages.free_count, kPagePoolCachedBlocks);
  EXPECT_EQ(f.pages.live_bytes, kPagePoolCachedBlocks * kStandardBlockBytes);
  for (size_t i = 0; i < f.list.pools.pages.free_count; ++i) {
    const auto* block = static_cast<const uint8_t*>(f.list.pools.pages.free_items[i]);
    for (size_t b = 0; b < kStandardBlockBytes; b += 8) ASSERT_EQ(block[b], 0) << i << " " << b;
  }
}

TEST(PagePool, FailedPreheatReleasesEverything) {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  // Indexes count from 0, so two block allocations succeed and the third fails. The two blocks
  // already held, and whatever the general allocator gave out, must be returned before the error
  // comes back.
  pages.fail_index = 2;
  EXPECT_EQ(page_list_pool_init(general.allocator(), pages.allocator()).error(), Error::OutOfMemory);
  EXPECT_EQ(pages.live_bytes, 0u);
  EXPECT_EQ(general.live_bytes, 0u);
}

TEST(TrackedPins, RemovalKeepsTheOthersAndFailureReturnsTheRecord) {
  PoolFixture f;
  Pin* a = page_list_track_pin(f.list, Pin{nullptr, 1, 0}).value();
  Pin* b = page_list_track_pin(f.list, Pin{nullptr, 2, 0}).value();
  Pin* c = page_list_track_pin(f.list, Pin{nullptr, 3, 0, true}).value();
  EXPECT_TRUE(c->garbage);
  page_list_untrack_pin(f.list, a);
  ASSERT_EQ(f.list.tracked_pins.count, 2u);
  EXPECT_TRUE(tracked_pins_contains(f.list.tracked_pins, b));
  EXPECT_TRUE(tracked_pins_contains(f.list.tracked_pins, c));
  EXPECT_FALSE(tracked_pins_contains(f.list.tracked_pins, a));

  // Fill the set's capacity, then make its growth fail.
  while (f.list.tracked_pins.count < f.list.tracked_pins.capacity) {
    ASSERT_TRUE(page_list_track_pin(f.list, Pin{}));
  }
  size_t free_pins = f.list.pools.pins.free_count;
  size_t pin_records = f.list.pools.pins.allocated;
  // The next general allocation is the one that fails, which here is the growth of the full pin
  // set.
  f.general.fail_index = f.general.allocations;
  EXPECT_EQ(page_list_track_pin(f.list, Pin{}).error(), Error::OutOfMemory);
  f.general.fail_index = SIZE_MAX;
  // Allocated minus free is the number of pin records in use. It is compared instead of the free
  // count alone, so the check holds even if the pool's total changes; a record taken for the
  // failed call and not returned would raise it by one.
  EXPECT_EQ(f.list.pools.pins.allocated - f.list.pools.pins.free_count, pin_records - free_pins);
  while (f.list.tracked_pins.count > 0) page_list_untrack_pin(f.list, f.list.tracked_pins.items[0]);
}

TEST(PageListInit, PagesFitTheStandardCapacityToTheWidth) {
  struct Case {
    uint16_t cols;
    uint16_t rows;
    size_t pages;
    uint64_t rows_per_page;
    uint64_t min_max_bytes;
  };
  // At 80 columns 1000 rows need two pages, 592 rows in the first and 1000 - 592 = 408 in the
  // last. In each case the smallest byte limit is one standard block more than the number of
  // pages.
  const Case cases[] = {
      {80, 24, 1, 592, 2 * kStandardBlockBytes},
      {132, 24, 1, 360, 2 * kStandardBlockBytes},
      {80, 1000, 2, 592, 3 * kStandardBlockBytes},
      // No row of this width fits a standard block.
      {60000, 2, 1, 215, 2 * kStandardBlockBytes},
  };
  for (const Case& c : cases) {
    TestPageList f({.cols = c.cols, .rows = c.rows});
    const PageList& list = f.list;
    EXPECT_EQ(f.pages_in_list(), c.pages) << c.cols << "x" << c.rows;
    EXPECT_EQ(list.rows_per_standard_page, c.rows_per_page) << c.cols;
    EXPECT_EQ(list.min_max_bytes, c.min_max_bytes) << c.cols;
    EXPECT_EQ(list.total_rows, c.rows);
    EXPECT_EQ(list.first->page.capacity.rows, c.rows_per_page);
    EXPECT_EQ(list.first->non_standard, c.cols == 60000);
    EXPECT_EQ(list.last->page.size.rows, c.rows - (c.pages - 1) * c.rows_per_page);
    EXPECT_EQ(list.viewport_kind, ViewportKind::active);
    EXPECT_EQ(*list.viewport_pin, (Pin{list.first, 0, 0}));
    EXPECT_TRUE(tracked_pins_contains(list.tracked_pins, list.viewport_pin));
    EXPECT_EQ(list.first->serial, 0u);
    EXPECT_EQ(list.last->serial, c.pages - 1);
  }
}

TEST(PageListInit, OutOfMemoryAnywhereLeavesNothing) {
  for (bool fail_pages : {false, true}) {
    // Fails the first allocation, then the second, and so on with new allocators each round, until
    // a round succeeds because the index lies past the last allocation. Each failing round must
    // leave both allocators empty, whatever had been built by then.
    for (size_t index = 0;; ++index) {
      FailingAllocator pages{.parent = page_block_allocator()};
      FailingAllocator general;
      (fail_pages ? pages : general).fail_index = index;
      Result<PageList> list =
          page_list_init(general.allocator(), pages.allocator(), {.cols = 80, .rows = 1000});
      if (list) {
        page_list_deinit(*list);
        // Success at index 0 would mean that this allocator was never asked for memory and no
        // failure was tested.
        EXPECT_GT(index, 0u);
        break;
      }
      EXPECT_EQ(list.error(), Error::OutOfMemory);
      EXPECT_EQ(pages.live_bytes, 0u) << index;
      EXPECT_EQ(general.live_bytes, 0u) << index;
    }
  }
}

TEST(PageListGrow, RowsFillTheLastPageThenANewPage) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  // The list starts with 24 rows in a page for 592, so 568 rows fit without a new page.
  // page_list_grow returns null for these and a node only when a page was added.
  for (int i = 0; i < 592 - 24; ++i) ASSERT_EQ(page_list_grow(list).value(), nullptr);
  EXPECT_EQ(list.total_rows, 592u);
  EXPECT_EQ(list.change_count, 592u - 24);
  PageNode* added = page_list_grow(list).value();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(list.last, added);
  EXPECT_EQ(added->page.size.rows, 1);
  // Plain output: standard amounts, except room for 32 hyperlinks (41
  // entries at the set's load), paid for with four rows.
  PageCapacity expected = list.first->page.capacity;
  expected.hyperlink_bytes = 48 * 41;
  expected.rows = 588;
  EXPECT_EQ(added->page.capacity, expected);
  EXPECT_FALSE(added->non_standard);
  EXPECT_EQ(added->serial, 1u);
  EXPECT_EQ(list.page_bytes, 2 * kStandardBlockBytes);
  EXPECT_EQ(list.capacity_ring[0].valid, 1);
  EXPECT_EQ(list.capacity_ring_index, 1u);
}

// A last page that needed many styles passes its style capacity on; the new
// page gives up rows to stay within a standard block, and the page after it
// keeps the capacity while the ring remembers the use.
TEST(PageListGrow, AStyleHeavyPageSizesTheNextPages) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  f.fill_last_page();
  uint8_t next_color = 0;
  // The colour counter is shared between calls, so every style added is distinct as long as the
  // total stays at or below 256, where it would wrap. The 200 styles used here do.
  auto add_styles = [&](int count) {
    for (int i = 0; i < count; ++i, ++next_color) {
      Style style{.fg_color = style_color_rgb(next_color, 1, 2)};
      ASSERT_TRUE(page_style_add(page_node_page(*list.last), style));
    }
  };
  ASSERT_TRUE(page_list_increase_capacity(list, list.last, CapacityField::styles));
  ASSERT_TRUE(page_list_increase_capacity(list, list.last, CapacityField::styles));
  ASSERT_EQ(list.last->page.capacity.styles, 512);
  add_styles(200);

  PageNode* added = page_list_grow(list).value();
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->page.capacity.styles, 512);
  EXPECT_FALSE(added->non_standard);
  EXPECT_LE(page_layout(added->page.capacity).total_size, kStandardBlockBytes);
  EXPECT_LT(added->page.capacity.rows, 592);
  // With the block size of 409600 the right side is 5328 * 409600 / 425984 = 5123, so the page
  // must keep at least 513 rows. Together with the check above, the allowed range is 513 to 591.
  EXPECT_GE(added->page.capacity.rows * 10, 592u * 9 * kStandardBlockBytes / 425984);
  EXPECT_EQ(list.capacity_ring[0].used_styles, 1);
  EXPECT_EQ(list.capacity_ring[0].used_graphemes, 0);

  f.add_pages(1);
  EXPECT_NE(list.last, added);
  EXPECT_EQ(list.last->page.capacity.styles, 512);
}

// A byte limit of 0 still keeps two standard pages: the third page reuses
// the oldest one in place, moving its pins to the new first page.
TEST(PageListGrow, AtTheByteLimitTheOldestPageIsRecycled) {
  struct Case {
    std::optional<uint64_t> viewport_row;  // none: the viewport follows the active area
    ViewportKind kind_after;
    uint64_t offset_after;
  };
  // The recycled page holds rows 0 to 591. A viewport at row 10 loses its rows and goes to the
  // top; one at row 600 keeps its content, whose offset becomes 600 - 592 = 8.
  const Case cases[] = {
      {std::nullopt, ViewportKind::active, 0},
      {10, ViewportKind::top, 0},   // the viewport's rows were recycled
      {600, ViewportKind::pin, 8},  // the viewport lies below them
  };
  for (const Case& c : cases) {
    TestPageList f({.cols = 80, .rows = 24, .max_bytes = 0});
    PageList& list = f.list;
    EXPECT_EQ(list.min_max_bytes, 819200u);
    f.fill_last_page();
    Pin* on_first = page_list_track_pin(list, Pin{list.first, 5, 7}).value();
    f.add_pages(1);
    f.fill_last_page();
    ASSERT_EQ(f.pages_in_list(), 2u);
    EXPECT_EQ(list.page_bytes, 819200u);
    if (c.viewport_row) {
      list.max_bytes = kStandardBlockBytes;  // scrolling is off while the limit is 0
      page_list_scroll(list, PageListScroll{.kind = ScrollKind::row, .row = *c.viewport_row});
      // The limit goes back to 0 before the growth under test. The smallest limit of 819200 bytes
      // then applies, which the two full pages already use up.
      list.max_bytes = 0;
    }

    PageNode* oldest = list.first;
    PageNode* second = oldest->next;
    size_t allocations = f.allocations();
    PageNode* added = page_list_grow(list).value();
    EXPECT_EQ(added, oldest);
    // The oldest node comes back as the new last page with its own block, so neither allocator may
    // be called and page_bytes stays the same.
    EXPECT_EQ(f.allocations(), allocations);
    EXPECT_EQ(f.pages_in_list(), 2u);
    EXPECT_EQ(list.first, second);
    EXPECT_EQ(list.total_rows, second->page.size.rows + 1u);
    EXPECT_EQ(list.page_bytes, 819200u);
    // A pin into the recycled page moves to the first cell of the new first page and is marked
    // garbage, since its content is gone. The viewport's pin may be moved in the same way but must
    // not carry the mark.
    EXPECT_EQ(*on_first, (Pin{second, 0, 0, true}));
    EXPECT_FALSE(list.viewport_pin->garbage);
    EXPECT_EQ(list.viewport_kind, c.kind_after);
    if (c.kind_after == ViewportKind::pin) {
      EXPECT_EQ(list.viewport_row_offset, c.offset_after);
    }
    page_list_untrack_pin(list, on_first);
  }
}

// A recycled page laid out as before has its rows zeroed as it grows into
// them, and the regions after its cells that it wrote to at once, whichever
// of them it wrote, read with each reader the processor has; each row it
// gives out reads blank, and once full it holds what a fresh page holds.
void recycled_page_reads_as_fresh() {
  struct Case {
    const char* name;
    bool style;
    bool released;  // the style's last reference is gone before the page turns
    bool grapheme;
    bool link;
  };
  const Case cases[] = {
      {"text alone", false, false, false, false}, {"a style", true, false, false, false},
      {"a released style", true, true, false, false}, {"a grapheme", false, false, true, false},
      {"a link", false, false, false, true},     {"all three", true, false, true, true},
  };
  const uint32_t accent[] = {'e', 0x301};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPageList f({.cols = 80, .rows = 24, .max_bytes = 0});
    PageList& list = f.list;
    // Two rounds of recycling give pages of the capacity the next one gets.
    f.add_pages(3);
    f.fill_last_page();
    // Fills every page, not just the oldest, with text in each cell, so a row that was not zeroed
    // on reuse would show up as x's.
    for (PageNode* node = list.first; node != nullptr; node = node->next) {
      Page& page = node->page;
      for (uint16_t y = 0; y < page.size.rows; ++y) write_row(Pin{node, y, 0}, std::string(80, 'x'));
      Row& row = page_row(page, 3);
      Cell& cell = row_cells(page, row)[5];
      if (c.style) {
        const uint16_t id = page_style_add(page, Style{.flags = {.bold = true}}).value();
        // The id comes with one reference, and no cell uses it here. Releasing it leaves no living
        // style, yet the style region has been written to.
        if (c.released) page_style_release(page, id);
      }
      if (c.grapheme) {
        ASSERT_TRUE(page_set_grapheme(page, row, cell, accent));
      }
      if (c.link) {
        const uint16_t id = page_insert_hyperlink(page, Hyperlink{.implicit_id = 7, .uri = "https://a.test"}).value();
        ASSERT_TRUE(page_set_hyperlink(page, row, cell, id));
      }
    }
    PageNode* oldest = list.first;
    const PageCapacity capacity = oldest->page.capacity;
    // Overwrites the regions byte by byte, which ruins the style, grapheme and link just stored.
    // It therefore has to come after the page functions above and right before the page is
    // recycled.
    if (c.style && c.grapheme && c.link) {
      // Each region's first and last byte, and the last of each 2 KiB from
      // its start, as the regions are looked at.
      const PageLayout layout = page_layout(capacity);
      std::span<uint8_t> memory = oldest->page.memory;
      const uint64_t starts[] = {layout.styles_start, layout.grapheme_alloc_start, layout.string_alloc_start,
                                 layout.end};
      for (size_t r = 0; r + 1 < std::size(starts); ++r) {
        memory[starts[r]] = 0x5A;
        memory[starts[r + 1] - 1] = 0x5A;
        // For a region starting at s this writes bytes s + 2047, s + 4095 and so on, so a check
        // that skips the end of a 2 KiB piece would miss a byte and leave it in the page.
        for (uint64_t end = starts[r] + 2048; end < starts[r + 1]; end += 2048) memory[end - 1] = 0x5A;
      }
    }
    ASSERT_EQ(page_list_grow(list).value(), oldest);
    ASSERT_EQ(oldest->page.capacity, capacity);
    // Only the rows handed out so far are blank; those further down still hold the old text and
    // are cleared as the page grows into them. The regions after the cells do not wait for that,
    // so none is marked as written any more.
    EXPECT_TRUE(oldest->page.stale_rows);
    EXPECT_EQ(oldest->page.written_regions, 0);
    // Each round reads the newest row, then adds one. The loop ends on the row that fills the
    // page, before a further growth could start another page.
    for (uint16_t y = 0;; ++y) {
      ASSERT_EQ(row_text(Pin{oldest, y, 0}), "") << "row " << y;
      if (oldest->page.size.rows == capacity.rows) break;
      ASSERT_EQ(page_list_grow(list).value(), nullptr);
    }
    EXPECT_FALSE(oldest->page.stale_rows);
    EXPECT_EQ(oldest->page.style_set.living, 0u);

    // The vector is zeroed, so page_init works on a clean block. The bytes can be compared only
    // now that the recycled page is full, as a page from page_init starts with all the rows of its
    // capacity.
    std::vector<uint8_t> fresh_block(oldest->page.memory.size());
    Page fresh = page_init(fresh_block, capacity);
    EXPECT_EQ(fresh.size.rows, oldest->page.size.rows);
    EXPECT_TRUE(std::equal(fresh_block.begin(), fresh_block.end(), oldest->page.memory.begin()));
  }
}

TEST(PageListGrow, ARecycledPageReadsAsAFreshOne) {
  // The flag is global and is changed below, so its value is kept and put back at the end. An
  // ASSERT that fails in the called function returns from that function only, so the flag is
  // restored then as well.
  const bool supported = page_list_grow_avx2_chosen;
  for (const bool avx2 : {false, true}) {
    if (avx2 && !supported) continue;
    SCOPED_TRACE(avx2 ? "AVX2" : "SSE2");
    page_list_grow_avx2_chosen = avx2;
    recycled_page_reads_as_fresh();
  }
  page_list_grow_avx2_chosen = supported;
}

TEST(PageListGrow, ScrollingAtTheLimitAllocatesNothing) {
  TestPageList f({.cols = 80, .rows = 24, .max_bytes = 4 * kStandardBlockBytes});
  f.add_pages(6);
  size_t allocations = f.allocations();
  // Four pages of at most 592 rows hold no more than 2368 rows, so 2385 new rows make the list
  // turn over all of its pages without a single allocation.
  f.grow(592 * 4 + 17);
  EXPECT_EQ(f.allocations(), allocations);
  EXPECT_EQ(f.list.page_bytes, 4 * kStandardBlockBytes);
}

TEST(PageListGrow, OutOfMemoryLeavesTheListAsItWas) {
  TestPageList f({.cols = 80, .rows = 24});
  f.add_pages(3);
  f.fill_last_page();  // four full pages: the preheated blocks are used up
  ASSERT_EQ(f.list.pools.pages.free_count, 0u);
  uint64_t total = f.list.total_rows;
  PageNode* last = f.list.last;
  // Nodes in use, that is allocated minus free. A node taken from the pool before its block turned
  // out to be unavailable must have gone back.
  size_t nodes_in_use = f.list.pools.nodes.allocated - f.list.pools.nodes.free_count;
  f.pages.fail_index = f.pages.allocations;
  EXPECT_EQ(page_list_grow(f.list).error(), Error::OutOfMemory);
  f.pages.fail_index = SIZE_MAX;
  EXPECT_EQ(f.list.total_rows, total);
  EXPECT_EQ(f.list.last, last);
  EXPECT_EQ(f.list.pools.nodes.allocated - f.list.pools.nodes.free_count, nodes_in_use);
}

TEST(PageListPrune, ByRowsDropsWholeOldPagesAndMarksTheirPins) {
  TestPageList f({.cols = 80, .rows = 24, .max_history_rows = 0});  // at least one page of history
  PageList& list = f.list;
  f.grow(592);  // 616 rows: 592 of history, one more is over the limit
  page_list_scroll(list, PageListScroll{.kind = ScrollKind::row, .row = 10});
  Pin* in_history = page_list_track_pin(list, Pin{list.first, 300, 9}).value();
  PageNode* second = list.first->next;
  uint64_t changes = list.change_count;
  // Brings the history to 593 rows, one over the limit. The whole first page of 592 rows goes,
  // leaving 617 - 592 = 25 rows: the active area and one row of history.
  f.grow(1);
  EXPECT_EQ(list.first, second);
  EXPECT_EQ(list.total_rows, 25u);
  EXPECT_EQ(list.page_bytes, kStandardBlockBytes);
  EXPECT_EQ(list.change_count, changes + 2);  // the grow and the prune
  EXPECT_EQ(*in_history, (Pin{second, 0, 0, true}));
  EXPECT_FALSE(list.viewport_pin->garbage);
  EXPECT_EQ(list.viewport_kind, ViewportKind::top);
  page_list_untrack_pin(list, in_history);
}

TEST(PageListPrune, ALimitBelowTheActiveAreaStillKeepsIt) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  f.add_pages(2);
  f.grow(23);  // the active area is exactly the third page
  label_rows(list);
  uint64_t top = list.total_rows - 24;
  list.max_bytes = 1;
  // The smallest limit would otherwise override a max_bytes of 1. With both this low, only the
  // rule that the active area stays keeps the third page.
  list.min_max_bytes = 0;
  page_list_prune(list, PruneBy::bytes, false);
  EXPECT_EQ(f.pages_in_list(), 1u);
  EXPECT_EQ(list.total_rows, 24u);
  EXPECT_EQ(row_text(pin_at(list, PointTag::active, 0)), std::to_string(top));
}

TEST(PageListErase, HistoryRowsGoAndTheirPinsAreMarked) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  // Gives 24 + 692 = 716 rows, 592 in the first page and 124 in the second. Erasing the history
  // drops the first page whole and 100 rows from the top of the second, so the active rows still
  // read 692 and up.
  f.grow(592 + 100);  // 692 history rows over two pages
  label_rows(list);
  Pin* in_history = page_list_track_pin(list, pin_at(list, PointTag::screen, 10)).value();
  Pin* in_active = page_list_track_pin(list, pin_at(list, PointTag::active, 3, 2)).value();
  page_list_erase_rows(list, Point{0, 0, PointTag::history});
  EXPECT_EQ(list.total_rows, 24u);
  EXPECT_EQ(f.pages_in_list(), 1u);
  for (uint32_t y = 0; y < 24; ++y)
    EXPECT_EQ(row_text(pin_at(list, PointTag::active, y)), std::to_string(692 + y));
  EXPECT_EQ(*in_history, (Pin{list.first, 0, 0, true}));
  EXPECT_EQ(*in_active, pin_at(list, PointTag::active, 3, 2));
  EXPECT_EQ(page_list_get_bottom_right(list, PointTag::history), std::nullopt);
  page_list_untrack_pin(list, in_history);
  page_list_untrack_pin(list, in_active);
}

// The active area's top lies inside a page that also holds history: only
// the rows asked for go, and the active area is whole again afterwards.
TEST(PageListErase, ActiveRowsLeaveTheHistoryOfTheirPage) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  f.grow(100);
  label_rows(list);
  Pin* below = page_list_track_pin(list, pin_at(list, PointTag::active, 15, 4)).value();
  Pin* inside = page_list_track_pin(list, pin_at(list, PointTag::active, 5, 4)).value();
  page_list_scroll(list, PageListScroll{.kind = ScrollKind::row, .row = 50});
  // Rows 100 to 109 go and ten blank rows are added at the end, so the total stays 124. Active row
  // 0 then reads 110, and the last ten rows are blank.
  page_list_erase_rows(list, Point{0, 0, PointTag::active}, Point{0, 9, PointTag::active});

  EXPECT_EQ(list.total_rows, 124u);
  for (uint32_t y = 0; y < 100; ++y)
    ASSERT_EQ(row_text(pin_at(list, PointTag::screen, y)), std::to_string(y));
  for (uint32_t y = 0; y < 14; ++y)
    EXPECT_EQ(row_text(pin_at(list, PointTag::active, y)), std::to_string(110 + y));
  for (uint32_t y = 14; y < 24; ++y) EXPECT_EQ(row_text(pin_at(list, PointTag::active, y)), "");
  // A pin below the erased rows moves up by ten, from active row 15 to 5. One inside them lands on
  // the active area's first row and, unlike a pin in erased history, is not marked garbage.
  EXPECT_EQ(*below, pin_at(list, PointTag::active, 5, 4));
  EXPECT_EQ(*inside, pin_at(list, PointTag::active, 0));
  EXPECT_FALSE(inside->garbage);
  // The rows above the viewport did not change, so its cached offset holds.
  EXPECT_EQ(list.viewport_kind, ViewportKind::pin);
  EXPECT_EQ(list.viewport_row_offset, 50u);
  page_list_scroll(list, PageListScroll{.kind = ScrollKind::row, .row = 60});
  EXPECT_EQ(row_text(page_list_get_top_left(list, PointTag::viewport)), "60");
  page_list_untrack_pin(list, below);
  page_list_untrack_pin(list, inside);
}

TEST(PageListErase, TheWholeActiveAreaAcrossTwoPages) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  f.grow(600 - 24);  // the active area: the last 16 rows of the first page and 8 of the second
  label_rows(list);
  page_list_erase_rows(list, Point{0, 0, PointTag::active});
  EXPECT_EQ(list.total_rows, 600u);
  EXPECT_EQ(f.pages_in_list(), 2u);
  for (uint32_t y = 0; y < 576; ++y)
    ASSERT_EQ(row_text(pin_at(list, PointTag::screen, y)), std::to_string(y));
  for (uint32_t y = 0; y < 24; ++y) EXPECT_EQ(row_text(pin_at(list, PointTag::active, y)), "");
}

// When no memory is left for the blank rows, only as many rows are erased
// as could be added: the active area never ends up short.
TEST(PageListErase, WithoutMemoryForNewRowsFewerRowsAreErased) {
  struct Case {
    uint64_t free_rows;  // left in the last page
    uint32_t erased;
  };
  for (const Case& c : {Case{0, 0}, Case{3, 3}}) {
    TestPageList f({.cols = 80, .rows = 24});
    PageList& list = f.list;
    f.add_pages(3);
    // The last page starts with one row, so this leaves exactly free_rows unused in it. Growing
    // past those needs a new block, which the allocator refuses below.
    f.grow(list.last->page.capacity.rows - 1 - c.free_rows);
    label_rows(list);
    ASSERT_EQ(list.pools.pages.free_count, 0u);
    uint64_t total = list.total_rows;
    f.pages.fail_index = f.pages.allocations;

    // The message is expected on stderr, so logging is sent there while the output is captured.
    // The saved destinations are put back before any check runs.
    LogDestinations saved = global_state().log_destinations;
    global_state().log_destinations = LogDestinations{LogDestinations::kStderr};
    ::testing::internal::CaptureStderr();
    page_list_erase_rows(list, Point{0, 0, PointTag::active}, Point{0, 9, PointTag::active});
    std::string log = ::testing::internal::GetCapturedStderr();
    global_state().log_destinations = saved;
    f.pages.fail_index = SIZE_MAX;

    EXPECT_NE(log.find("failed to regrow active area after erase err=error.OutOfMemory"), std::string::npos);
    EXPECT_EQ(list.total_rows, total);
    uint64_t top = total - 24;
    // With three free rows, three of the ten rows asked for are erased: active row 0 then reads
    // top + 3, 21 labelled rows remain and three blank ones follow. With none free, nothing
    // changes.
    for (uint32_t y = 0; y < 24 - c.erased; ++y) {
      EXPECT_EQ(row_text(pin_at(list, PointTag::active, y)), std::to_string(top + c.erased + y));
    }
    for (uint32_t y = 24 - c.erased; y < 24; ++y) EXPECT_EQ(row_text(pin_at(list, PointTag::active, y)), "");
  }
}

TEST(PageListErase, EveryRowOfAOnePageListLeavesAnEmptyPage) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  label_rows(list);
  PageNode* node = list.first;
  uint64_t serial = list.page_serial;
  // Erasing by screen adds no rows back, unlike erasing the active area. The only node is kept and
  // emptied so that first and last stay valid, and it takes the next serial, which marks its
  // content as new.
  page_list_erase_rows(list, Point{0, 0, PointTag::screen});
  EXPECT_EQ(list.first, node);
  EXPECT_EQ(list.last, node);
  EXPECT_EQ(node->serial, serial);
  EXPECT_EQ(node->page.size.rows, 0);
  EXPECT_EQ(list.total_rows, 0u);
  EXPECT_EQ(page_cell(node->page, 0, 0).codepoint(), 0u);
}

}  // namespace page_list_test
}  // namespace plinket::terminal
