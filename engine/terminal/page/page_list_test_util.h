// Test helpers: a page list whose page and general memory are counted (and
// can be made to fail), and rows written and read as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_memory.h"

namespace plinket::terminal {

// Checks at the end that deinit gave back every byte.
struct TestPageList {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  PageList list;

  explicit TestPageList(PageListOptions options) {
    list = page_list_init(general.allocator(), pages.allocator(), options).value();
  }
  ~TestPageList() {
    page_list_deinit(list);
    EXPECT_EQ(pages.live_bytes, 0u);
    EXPECT_EQ(general.live_bytes, 0u);
  }
  TestPageList(const TestPageList&) = delete;
  TestPageList& operator=(const TestPageList&) = delete;

  void grow(uint64_t rows) {
    for (uint64_t i = 0; i < rows; ++i) ASSERT_TRUE(page_list_grow(list));
  }
  // Grows until the last page has no room left.
  void fill_last_page() {
    const Page& last = list.last->page;
    grow(last.capacity.rows - last.size.rows);
  }
  // Fills the last page and starts `count` new ones, each filled but the last.
  void add_pages(size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (i > 0 || list.last->page.size.rows < list.last->page.capacity.rows) fill_last_page();
      grow(1);
    }
  }
  size_t pages_in_list() const {
    size_t count = 0;
    for (PageNode* node = list.first; node != nullptr; node = node->next) ++count;
    return count;
  }
  size_t allocations() const { return pages.allocations + general.allocations; }
};

inline void write_row(Pin row, std::string_view text) {
  Page& page = page_node_page(*row.node);
  for (size_t x = 0; x < text.size(); ++x) {
    page_cell(page, row.y, static_cast<uint32_t>(x)) = cell_codepoint(static_cast<unsigned char>(text[x]));
  }
}

inline std::string row_text(Pin row) {
  const Page& page = page_node_page(*row.node);
  std::string text;
  for (uint32_t x = 0; x < page.size.cols; ++x) {
    const Cell& cell = page_cell(page, row.y, x);
    if (cell.codepoint() == 0) break;
    text.push_back(static_cast<char>(cell.codepoint()));
  }
  return text;
}

inline Pin pin_at(const PageList& list, PointTag tag, uint32_t y, uint16_t x = 0) {
  return page_list_pin(list, Point{x, y, tag}).value();
}

// Labels every row of the screen with its screen row number.
inline void label_rows(const PageList& list) {
  for (uint32_t y = 0; y < list.total_rows; ++y)
    write_row(pin_at(list, PointTag::screen, y), std::to_string(y));
}

}  // namespace plinket::terminal
