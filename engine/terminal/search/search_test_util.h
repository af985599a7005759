// Test helpers of the scrollback search: a page node of its own whose rows
// are set as text, and highlights read as plain values.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/page_test_util.h"
#include "engine/terminal/screen/screen_test_util.h"
#include "engine/terminal/search/sliding_window.h"
#include "engine/terminal/stream_terminal_bench_util.h"

namespace plinket::terminal {

inline std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A node outside any page list. A row whose text ends in '>' (not written)
// is soft-wrapped into the next one.
struct TestNode {
  TestPage block;
  PageNode node;

  explicit TestNode(uint16_t cols = 16, uint16_t rows = 8, uint64_t serial = 1)
      : block(PageCapacity{.grapheme_bytes = 512,
                           .string_bytes = 512,
                           .cols = cols,
                           .rows = rows,
                           .styles = 16,
                           .hyperlink_bytes = 64,
                           .hyperlink_cells = 16}) {
    node.page = block.page;
    node.serial = serial;
  }

  void set_rows(std::initializer_list<std::string_view> lines) {
    set_rows(std::span(lines.begin(), lines.size()));
  }
  void set_rows(std::span<const std::string_view> lines) {
    Page& page = node.page;
    page.size.rows = static_cast<uint16_t>(lines.size());
    uint32_t y = 0;
    for (std::string_view line : lines) {
      Row& row = page_row(page, y);
      for (uint32_t x = 0; x < page.size.cols; ++x) page_cell(page, y, x) = Cell{};
      bool wrap = !line.empty() && line.back() == '>';
      if (wrap) line.remove_suffix(1);
      put_text(page, y, 0, line);
      row.wrap = wrap;
      if (y + 1 < page.size.rows) page_row(page, y + 1).wrap_continuation = wrap;
      ++y;
    }
  }
};

// A highlight as values: chunks as {node, start row, end row}.
struct HighlightValue {
  struct Chunk {
    const PageNode* node;
    uint16_t start;
    uint16_t end;
    friend bool operator==(const Chunk&, const Chunk&) = default;
  };
  std::vector<Chunk> chunks;
  uint16_t top_x = 0;
  uint16_t bottom_x = 0;
  friend bool operator==(const HighlightValue&, const HighlightValue&) = default;
};

inline HighlightValue highlight_value(const SearchHighlight& highlight) {
  HighlightValue value{.top_x = highlight.top_x, .bottom_x = highlight.bottom_x};
  for (const SearchHighlightChunk& chunk : highlight.chunk_span()) {
    value.chunks.push_back({chunk.node, chunk.start_row, chunk.end_row});
  }
  return value;
}

inline std::vector<HighlightValue> window_matches(SlidingWindow& window) {
  std::vector<HighlightValue> out;
  while (std::optional<SearchHighlight> match = sliding_window_next(window))
    out.push_back(highlight_value(*match));
  return out;
}

// A terminal fed through a stream.
struct SearchTerminal : BenchTerminal {
  using BenchTerminal::BenchTerminal;

  Screen& screen() { return *terminal.active; }
  PageList& list() { return terminal.active->pages; }
  void feed(std::string_view bytes) { stream_next_slice(stream, bytes); }

  // Filler lines until the last page has `rows_left` rows of room; with
  // `new_page`, first until the list has a page more.
  void fill_last_page(uint32_t rows_left, bool new_page = false) {
    const PageNode* last = list().last;
    if (new_page) {
      while (list().last == last) feed("-\r\n");
    }
    while (true) {
      const Page& page = list().last->page;
      if (uint32_t{page.capacity.rows} - page.size.rows <= rows_left) return;
      feed("-\r\n");
    }
  }
};

inline bool node_in_list(const PageList& list, const PageNode* wanted) {
  for (const PageNode* node = list.first; node != nullptr; node = node->next) {
    if (node == wanted) return true;
  }
  return false;
}

inline std::ostream& operator<<(std::ostream& os, const HighlightValue& value) {
  os << "{x " << value.top_x << ".." << value.bottom_x;
  for (const HighlightValue::Chunk& chunk : value.chunks) {
    os << " [" << static_cast<const void*>(chunk.node) << " " << chunk.start << "," << chunk.end << ")";
  }
  return os << "}";
}

}  // namespace plinket::terminal
