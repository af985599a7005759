// Test helpers: a screen whose page and general memory are counted (and can
// be made to fail), and small writers for cells with styles, graphemes and
// hyperlinks.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

// Checks at the end that deinit gave back every byte.
struct TestScreen {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  Screen screen;

  explicit TestScreen(uint16_t cols, uint16_t rows, ScreenOptions options = {}) {
    options.cols = cols;
    options.rows = rows;
    screen = screen_init(pages.allocator(), general.allocator(), options).value();
  }
  ~TestScreen() {
    screen_deinit(screen);
    EXPECT_EQ(pages.live_bytes, 0u);
    EXPECT_EQ(general.live_bytes, 0u);
  }
  TestScreen(const TestScreen&) = delete;
  TestScreen& operator=(const TestScreen&) = delete;

  Page& cursor_page() { return page_node_page(*screen.cursor.page_pin->node); }
  // The page and row of active row y.
  Pin active_row(uint32_t y) { return page_list_pin(screen.pages, Point{0, y, PointTag::active}).value(); }
};

inline Style bold_style() {
  Style style;
  style.flags.bold = 1;
  return style;
}

inline Style style_with_bg(StyleColor bg) {
  Style style;
  style.bg_color = bg;
  return style;
}

// Writes text into a row from column x; the cells take the given style
// (interned with one reference per cell).
inline void put_text(Page& page, uint32_t y, uint32_t x, std::string_view text, const Style& style = Style()) {
  Row& row = page_row(page, y);
  for (char c : text) {
    Cell& cell = page_cell(page, y, x++);
    cell = cell_codepoint(static_cast<unsigned char>(c));
    if (!style_is_default(style)) {
      cell.style_id = page_style_add(page, style).value();
      row.styled = 1;
    }
    row.cleared = 0;
  }
}

inline void put_grapheme(Page& page, uint32_t y, uint32_t x, uint32_t base, std::span<const uint32_t> extra) {
  Row& row = page_row(page, y);
  Cell& cell = page_cell(page, y, x);
  cell = cell_codepoint(base);
  row.cleared = 0;
  ASSERT_TRUE(page_set_grapheme(page, row, cell, extra));
}

inline void put_hyperlink(Page& page, uint32_t y, uint32_t x, std::string_view uri) {
  Row& row = page_row(page, y);
  Cell& cell = page_cell(page, y, x);
  if (cell.codepoint() == 0) cell = cell_codepoint('L');
  row.cleared = 0;
  uint16_t id = page_insert_hyperlink(page, Hyperlink{.kind = HyperlinkKind::explicit_id, .explicit_id = uri, .uri = uri}).value();
  ASSERT_TRUE(page_set_hyperlink(page, row, cell, id));
  page_hyperlink_release(page, id);  // the cell holds its own
}

}  // namespace plinket::terminal
