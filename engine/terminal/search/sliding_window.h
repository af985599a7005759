// The search's sliding window: pages of a page list appended one at a time
// become one plain text in which a needle is found incrementally. Each
// match comes back as a highlight of cells; text no later match can use is
// dropped as the search moves on, so a window fed page after page holds
// little more than one page. A reverse window holds each page's text
// reversed (and a reversed needle), so pages appended from the bottom up
// read from newer to older output; its matches still read top to bottom.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/record_list.h"
#include "engine/terminal/formatter/formatter.h"
#include "engine/terminal/search/search_find.h"
#include "engine/terminal/search/search_highlight.h"
#include "engine/terminal/search/search_ring.h"

namespace plinket::terminal {

enum class SlidingWindowDirection : uint8_t { forward = 0, reverse = 1 };

// One appended page: its cell map has one entry per byte of its text, in
// the same order as the bytes (reversed with them in a reverse window).
struct SlidingWindowPage {
  PageNode* node = nullptr;
  uint64_t serial = 0;
  CellCoordinateList cell_map;
  uint16_t rows = 0;
};

// Invariants: the text holds exactly the sum of the pages' cell-map lengths,
// oldest page first; the chunk buffer holds at least one chunk per page
// entry the page ring can take, so finding a match never allocates.
struct SlidingWindow {
  Allocator allocator;
  SearchRing<uint8_t> text;
  SearchRing<SlidingWindowPage> pages;
  RecordList<SearchHighlightChunk> chunks;
  uint64_t search_offset = 0;  // from the text's front
  uint8_t* needle = nullptr;
  size_t needle_length = 0;
  uint8_t* scratch = nullptr;  // twice the needle's length
  SearchSkipTable skip;
  SlidingWindowDirection direction = SlidingWindowDirection::forward;

  std::span<const uint8_t> needle_bytes() const { return {needle, needle_length}; }
};

// The needle is copied (reversed in a reverse window). An empty needle
// gives a window that never matches. OutOfMemory.
Result<SlidingWindow> sliding_window_init(const Allocator& allocator, SlidingWindowDirection direction,
                                          std::span<const uint8_t> needle);
void sliding_window_deinit(SlidingWindow& window);

// Drops every page and all text, keeping the capacities.
void sliding_window_clear(SlidingWindow& window);

struct SlidingWindowAppend {
  uint64_t bytes = 0;
  bool wrapped = false;  // the flag the caller passed
};

// Appends the page's text; `wrapped` is whether its last row is
// soft-wrapped. A compressed page is read through a decompressed copy.
// OutOfMemory keeps the pages the window had.
Result<SlidingWindowAppend> sliding_window_append(SlidingWindow& window, PageNode* node, bool wrapped);

// The same with a page already read (the node's own page or a copy of it).
Result<SlidingWindowAppend> sliding_window_append_page(SlidingWindow& window, PageNode* node,
                                                       const Page& page, bool wrapped);

// The same, with the wrap flag read from the page.
Result<SlidingWindowAppend> sliding_window_append_node(SlidingWindow& window, PageNode* node);

// Appends the page only when its last row is soft-wrapped (none otherwise).
Result<std::optional<uint64_t>> sliding_window_append_if_wrapped(SlidingWindow& window, PageNode* node);

// The next match; its chunks stay valid until the next call on the window.
std::optional<SearchHighlight> sliding_window_next(SlidingWindow& window);

// Whether the page's last row continues on the next page.
bool sliding_window_last_row_wrapped(const Page& page);

}  // namespace plinket::terminal
