/*
 * Tests growth at two levels: the capacity that page_capacity_grow computes, and the node that
 * page_list_increase_capacity puts in place of the old one. ListFixture builds lists by hand on
 * counting allocators, and its destructor checks that the byte counts return to zero, so a test
 * also fails when growth loses a block or a node. The cases cover a field at its maximum, growth
 * within a pool block, growth past it, giving up unused rows, a failed allocation and a copy at
 * the same capacity.
 */
#include "engine/terminal/page/page_growth.h"
#include "engine/terminal/page/page_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {
namespace page_growth_test {

// Small enough that the page stays in a pool block even after its hyperlink bytes grow.
PageCapacity small_capacity() {
  PageCapacity cap = kStandardCapacity;
  cap.cols = 80;
  cap.rows = 100;
  return cap;
}

// A page list of `count` nodes of one capacity, its page blocks counted by a
// failing allocator over the system's page memory.
struct ListFixture {
  // Page blocks and all other memory are counted apart, so a test can make just the next page
  // allocation fail or measure just the live page bytes.
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  PageList list;

  explicit ListFixture(const PageCapacity& capacity, int count = 1) {
    list.allocator = general.allocator();
    list.pools = page_list_pool_init(list.allocator, pages.allocator()).value();
    for (int i = 0; i < count; ++i) append(capacity);
  }

  // Follows the list's own accounting. A page in a pool block counts as a whole standard block
  // however short its layout is, while a larger page counts its exact length and is marked
  // non-standard, which decides where its memory goes back to.
  PageNode* append(const PageCapacity& capacity) {
    PageNode* node = page_node_pool_take(list.pools).value();
    uint64_t length = page_layout(capacity).total_size;
    uint8_t* block;
    if (length <= kStandardBlockBytes) {
      block = page_pool_take(list.pools).value();
      list.page_bytes += kStandardBlockBytes;
    } else {
      block = static_cast<uint8_t*>(list.pools.page_allocator.alloc(length, kPageBlockAlign));
      node->non_standard = true;
      list.page_bytes += length;
    }
    node->page = page_init({block, length}, capacity);
    node->serial = list.page_serial++;
    node->prev = list.last;
    if (list.last != nullptr) list.last->next = node;
    if (list.first == nullptr) list.first = node;
    list.last = node;
    return node;
  }

  // Nodes go first, while the pools they return to still exist, then the pins, then the pools.
  // list.spare is not destroyed here although its block counts in page_bytes, so a test that sets
  // a spare has to see it used up.
  ~ListFixture() {
    for (PageNode* node = list.first; node != nullptr;) {
      // The next pointer is read before the node is destroyed.
      PageNode* next = node->next;
      page_list_destroy_node(list, node, &list.page_bytes, true);
      node = next;
    }
    while (list.tracked_pins.count > 0) page_list_untrack_pin(list, list.tracked_pins.items[0]);
    tracked_pins_deinit(list.tracked_pins, list.allocator);
    page_list_pool_deinit(list.pools);
    EXPECT_EQ(list.page_bytes, 0u);
    EXPECT_EQ(pages.live_bytes, 0u);
    EXPECT_EQ(general.live_bytes, 0u);
  }
};

TEST(PageGrowth, FieldAtItsMaximumFailsAndLeavesThePage) {
  PageCapacity cap = small_capacity();
  // This is the highest value of a 16-bit field, so page_capacity_grow has no larger one to offer.
  cap.styles = 0xFFFF;
  ListFixture f(cap);
  PageNode* node = f.list.first;
  page_cell(node->page, 3, 4) = cell_codepoint('z');
  std::vector<uint8_t> before(node->page.memory.begin(), node->page.memory.end());
  uint64_t bytes = f.list.page_bytes;
  EXPECT_EQ(page_list_increase_capacity(f.list, node, CapacityField::styles).error(), Error::OutOfSpace);
  EXPECT_EQ(f.list.first, node);
  EXPECT_EQ(f.list.page_bytes, bytes);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), node->page.memory.begin()));
}

TEST(PageGrowth, GrownValuesFollowMeasuredUse) {
  struct Case {
    CapacityField field;
    uint32_t value;
    uint32_t living_styles;
    Result<uint32_t> expected;
  };
  // An expected value comes from one of four paths: the default for a field at 0, the doubling,
  // the doubling cut at the maximum (40000 would give 80000 and becomes 65535), or the estimate
  // from use. A field at its maximum fails.
  const Case cases[] = {
      {CapacityField::styles, 0, 0, 16},
      {CapacityField::styles, 128, 0, 256},
      // 50 styles in 10 of 100 rows: 500 for the page, and a quarter more.
      {CapacityField::styles, 128, 50, 625},
      {CapacityField::styles, 0xFFFF, 0, fail(Error::OutOfSpace)},
      {CapacityField::grapheme_bytes, 8192, 0, 16384},
      {CapacityField::hyperlink_bytes, 0, 0, 192},
      {CapacityField::hyperlink_cells, 40000, 0, 0xFFFF},
      {CapacityField::string_bytes, 0xFFFFFFFF, 0, fail(Error::OutOfSpace)},
  };
  for (const Case& c : cases) {
    PageCapacity cap = small_capacity();
    if (c.field == CapacityField::styles) cap.styles = static_cast<uint16_t>(c.value);
    if (c.field == CapacityField::grapheme_bytes) cap.grapheme_bytes = c.value;
    if (c.field == CapacityField::hyperlink_bytes) cap.hyperlink_bytes = static_cast<uint16_t>(c.value);
    if (c.field == CapacityField::hyperlink_cells) cap.hyperlink_cells = static_cast<uint16_t>(c.value);
    if (c.field == CapacityField::string_bytes) cap.string_bytes = c.value;
    // The page itself is laid out small: only its capacity record and use matter.
    PageCapacity laid = cap;
    // A string area of the largest size in the table would need about 4 GB, so the real block gets
    // a small one, and no more styles than the 50 that a case adds need.
    laid.string_bytes = 2048;
    laid.styles = std::min<uint16_t>(laid.styles, 128);
    std::vector<uint8_t> block(page_layout(laid).total_size);
    Page page = page_init(block, laid);
    // The full capacity is recorded only after the layout is done. page_capacity_grow takes sizes
    // from this record and use from the containers, so the two may differ here.
    page.capacity = cap;
    // Ten of 100 rows in use makes the estimate ten times the measured use, before the added
    // quarter.
    page.size.rows = 10;
    for (uint32_t i = 0; i < c.living_styles; ++i) {
      // Each index gives another colour, so each call adds a new style instead of a reference to
      // an old one.
      ASSERT_TRUE(page_style_add(page, Style{.fg_color = style_color_palette(static_cast<uint8_t>(i + 1))}));
    }
    Result<PageCapacity> grown = page_capacity_grow(page, c.field);
    ASSERT_EQ(grown.has_value(), c.expected.has_value()) << static_cast<int>(c.field) << " " << c.value;
    if (!grown) {
      EXPECT_EQ(grown.error(), c.expected.error());
      continue;
    }
    uint64_t value = c.field == CapacityField::styles           ? grown->styles
                     : c.field == CapacityField::grapheme_bytes ? grown->grapheme_bytes
                     : c.field == CapacityField::hyperlink_bytes ? grown->hyperlink_bytes
                     : c.field == CapacityField::hyperlink_cells ? grown->hyperlink_cells
                                                                 : grown->string_bytes;
    EXPECT_EQ(value, *c.expected) << static_cast<int>(c.field) << " " << c.value;
  }
}

TEST(PageGrowth, GrowthInsideAPoolBlockKeepsContentAndPins) {
  // Three nodes let the middle one be replaced, so both neighbours have to be linked to the new
  // node.
  ListFixture f(small_capacity(), 3);
  PageNode* node = f.list.first->next;
  Page& old_page = node->page;
  old_page.size.rows = 20;
  old_page.dirty = true;
  Row& row = page_row(old_page, 5);
  Cell& cell = page_cell(old_page, 5, 2);
  cell = cell_codepoint('e');
  const uint32_t accent[] = {0x301};
  ASSERT_TRUE(page_set_grapheme(old_page, row, cell, accent));
  // The reference that page_style_add returns passes to this one cell, so the grown page must also
  // count exactly 1.
  uint16_t style = page_style_add(old_page, Style{.flags = {.italic = 1}}).value();
  cell.style_id = style;
  row.styled = 1;
  uint16_t link = page_insert_hyperlink(old_page, Hyperlink{.implicit_id = 1, .uri = "file:///"}).value();
  ASSERT_TRUE(page_set_hyperlink(old_page, row, cell, link));
  page_hyperlink_release(old_page, link);

  Pin* here = page_list_track_pin(f.list, Pin{node, 5, 2}).value();
  Pin* elsewhere = page_list_track_pin(f.list, Pin{f.list.first, 1, 1}).value();
  size_t cached = f.list.pools.pages.free_count;
  uint64_t serial = f.list.page_serial;

  PageNode* grown = page_list_increase_capacity(f.list, node, CapacityField::hyperlink_bytes).value();
  ASSERT_NE(grown, node);
  EXPECT_FALSE(grown->non_standard);
  // The new node takes the next serial and does not inherit the old one, so whoever remembered the
  // old serial can tell that the node was replaced.
  EXPECT_EQ(grown->serial, serial);
  // One live link in 20 of 100 rows: (3 items × 48 bytes) × 5, and a quarter more.
  EXPECT_EQ(grown->page.capacity.hyperlink_bytes, 900);
  EXPECT_EQ(f.list.page_bytes, 3 * kStandardBlockBytes);
  EXPECT_EQ(f.list.pools.pages.free_count, cached);  // one block taken, the old one back
  EXPECT_EQ(f.list.first->next, grown);
  EXPECT_EQ(grown->next, f.list.last);
  EXPECT_EQ(f.list.last->prev, grown);
  EXPECT_EQ(f.list.change_count, 1u);

  // A pin on the replaced node moves to the new one with its row and column unchanged, while a pin
  // on another node stays where it is.
  EXPECT_EQ(here->node, grown);
  EXPECT_EQ(here->y, 5);
  EXPECT_EQ(here->x, 2);
  EXPECT_EQ(elsewhere->node, f.list.first);

  Page& page = grown->page;
  // The row count and the dirty mark belong to the page and not to a cell, so they have to be
  // carried over apart from the rows.
  EXPECT_EQ(page.size.rows, 20);
  EXPECT_TRUE(page.dirty);
  const Cell& copied = page_cell(page, 5, 2);
  EXPECT_EQ(copied.codepoint(), 'e');
  EXPECT_EQ(page_grapheme_lookup(page, copied)->front(), 0x301u);
  EXPECT_TRUE(page_style(page, static_cast<uint16_t>(copied.style_id)).flags.italic);
  EXPECT_EQ(page_style_refs(page, static_cast<uint16_t>(copied.style_id)), 1);
  std::optional<uint16_t> copied_link = page_lookup_hyperlink(page, copied);
  ASSERT_TRUE(copied_link);
  EXPECT_EQ(hyperlink_entry_uri(page_hyperlink_entry(page, *copied_link), page_block(page)), "file:///");
}

TEST(PageGrowth, BeyondTheStandardBlockTheNodeIsNonStandardAndReleasesItsMemory) {
  // The adjusted capacity fills a standard block at 80 columns, so doubling the styles of a page
  // with all its rows in use has to leave the pool.
  Result<PageCapacity> fitted = page_capacity_adjust(kStandardCapacity, 80);
  ASSERT_TRUE(fitted);
  ListFixture f(*fitted);
  size_t baseline = f.pages.live_bytes;
  PageNode* grown = page_list_increase_capacity(f.list, f.list.first, CapacityField::styles).value();
  EXPECT_TRUE(grown->non_standard);
  uint64_t length = page_layout(grown->page.capacity).total_size;
  EXPECT_GT(length, kStandardBlockBytes);
  EXPECT_EQ(grown->page.memory.size(), length);
  EXPECT_EQ(f.list.page_bytes, length);
  // The old block went back to the pool, not to the allocator, so it is still live and the new
  // block adds its full length on top.
  EXPECT_EQ(f.pages.live_bytes, baseline + length);

  // The node is unlinked by hand before it is destroyed, or the fixture's destructor would destroy
  // it a second time.
  f.list.first = f.list.last = nullptr;
  page_list_destroy_node(f.list, grown, &f.list.page_bytes, false);
  EXPECT_EQ(f.list.page_bytes, 0u);
  EXPECT_EQ(f.pages.live_bytes, baseline);
}

// A page with rows still unused, as a fresh terminal's first page, gives
// them up rather than leave the standard blocks.
TEST(PageGrowth, StylesGrownOnAPageWithRowsToSpareStayInAStandardBlock) {
  Result<PageCapacity> fitted = page_capacity_adjust(kStandardCapacity, 80);
  ASSERT_TRUE(fitted);
  ListFixture f(*fitted);
  Page& page = f.list.first->page;
  page.size.rows = 24;
  const uint16_t bold = page_style_add(page, Style{.flags = {.bold = 1}}).value();
  // The styled cell is in the last used row, the first to be lost if the row capacity were cut too
  // far.
  page_cell(page, 23, 5).style_id = bold;
  page_row(page, 23).styled = 1;
  PageNode* grown = page_list_increase_capacity(f.list, f.list.first, CapacityField::styles).value();
  EXPECT_FALSE(grown->non_standard);
  EXPECT_GT(grown->page.capacity.styles, fitted->styles);
  // Some rows are given up to make room for the styles, but the 24 in use must all still fit.
  EXPECT_LT(grown->page.capacity.rows, fitted->rows);
  EXPECT_GE(grown->page.capacity.rows, 24);
  EXPECT_LE(page_layout(grown->page.capacity).total_size, kStandardBlockBytes);
  EXPECT_EQ(f.list.page_bytes, kStandardBlockBytes);
  const Cell& copied = page_cell(grown->page, 23, 5);
  EXPECT_TRUE(page_style(grown->page, uint16_t(copied.style_id)).flags.bold);
  EXPECT_EQ(page_style_refs(grown->page, uint16_t(copied.style_id)), 1);
}

TEST(PageGrowth, OutOfMemoryLeavesTheListUntouched) {
  Result<PageCapacity> fitted = page_capacity_adjust(kStandardCapacity, 80);
  ListFixture f(*fitted);
  PageNode* node = f.list.first;
  // Nodes handed out by the pool and not returned. The count must end where it began, so a node
  // taken before the block allocation failed has to be put back.
  auto nodes_in_use = [&] { return f.list.pools.nodes.allocated - f.list.pools.nodes.free_count; };
  size_t in_use = nodes_in_use();
  // Makes the next page allocation fail. The grown page is too large for a pool block, so growth
  // has to ask this allocator for one.
  f.pages.fail_index = f.pages.allocations;
  EXPECT_EQ(page_list_increase_capacity(f.list, node, CapacityField::styles).error(), Error::OutOfMemory);
  f.pages.fail_index = SIZE_MAX;
  EXPECT_EQ(f.list.first, node);
  EXPECT_EQ(f.list.page_bytes, kStandardBlockBytes);
  EXPECT_EQ(nodes_in_use(), in_use);
  EXPECT_EQ(f.list.change_count, 0u);
}

TEST(PageGrowth, CopyingAtTheSameCapacityDropsDeadItemsAndUsesTheSpare) {
  ListFixture f(small_capacity());
  f.list.spare = page_node_pool_take(f.list.pools).value();
  // The spare is put together by hand, with a whole pool block that is added to page_bytes as any
  // other page's would be.
  f.list.spare->page.memory = {page_pool_take(f.list.pools).value(), kStandardBlockBytes};
  f.list.page_bytes += kStandardBlockBytes;
  PageNode* spare = f.list.spare;
  // Leaves a stray byte in the block to show that the spare is cleared before a page is laid out
  // in it.
  spare->page.memory[100] = 0xAB;

  Page& page = f.list.first->page;
  uint16_t dead = page_style_add(page, Style{.flags = {.bold = 1}}).value();
  // A released style has no references but keeps its place in the set. The copy takes over only
  // what cells use, so its set starts again with next_id at 1.
  page_style_release(page, dead);
  // Without a field the capacity stays as it is, and the call only rebuilds the page in another
  // node.
  PageNode* copy = page_list_increase_capacity(f.list, f.list.first, std::nullopt).value();
  EXPECT_EQ(copy, spare);
  EXPECT_EQ(f.list.spare, nullptr);
  EXPECT_EQ(copy->page.capacity, small_capacity());
  EXPECT_EQ(copy->page.style_set.next_id, 1);
  EXPECT_EQ(copy->page.memory[100], 0);  // the spare's block was zeroed
  // The spare's block now holds the page and the old block is no longer counted, so two blocks
  // become one.
  EXPECT_EQ(f.list.page_bytes, kStandardBlockBytes);
}

}  // namespace page_growth_test
}  // namespace plinket::terminal
