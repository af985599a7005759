// Finding the next match in a window and turning it into a highlight. The
// text is a ring, so the searched range is up to two slices; a match across
// the end of the storage is found in the scratch buffer between them.
#include <algorithm>
#include <cstring>

#include "engine/terminal/search/search_find.h"
#include "engine/terminal/search/sliding_window.h"

namespace plinket::terminal {

namespace {

// Drops the oldest `count` pages and their text.
void drop_pages(SlidingWindow& window, size_t count) {
  size_t bytes = 0;
  for (size_t i = 0; i < count; ++i) {
    CellCoordinateList& map = window.pages.at(i).cell_map;
    bytes += map.length;
    window.allocator.free_array(std::span<CellCoordinate>(map.items, map.capacity));
    map = CellCoordinateList{};
  }
  search_ring_drop_front(window.pages, count);
  search_ring_drop_front(window.text, bytes);
}

// The text offset of the first match from the search offset on.
std::optional<uint64_t> find_match(SlidingWindow& window) {
  std::span<const uint8_t> needle = window.needle_bytes();
  auto [first, second] = search_ring_slices(window.text, window.search_offset);
  if (std::optional<size_t> at = search_find(first, needle, window.skip)) return window.search_offset + *at;
  if (first.empty() || second.empty()) return std::nullopt;
  size_t tail = std::min(first.size(), needle.size() - 1);
  size_t head = std::min(second.size(), needle.size() - 1);
  std::memcpy(window.scratch, first.data() + first.size() - tail, tail);
  std::memcpy(window.scratch + tail, second.data(), head);
  if (std::optional<size_t> at = search_find({window.scratch, tail + head}, needle, window.skip)) {
    return window.search_offset + first.size() - tail + *at;
  }
  if (std::optional<size_t> at = search_find(second, needle, window.skip))
    return window.search_offset + first.size() + *at;
  return std::nullopt;
}

// Keeps only the newest pages that hold the last needle-length - 1 bytes.
void keep_tail(SlidingWindow& window) {
  if (window.needle_length == 1) {
    sliding_window_clear(window);
    return;
  }
  size_t want = window.needle_length - 1;
  size_t count = window.pages.length();
  size_t kept = 0;
  size_t sum = 0;
  while (kept < count && sum < want) {
    sum += window.pages.at(count - 1 - kept).cell_map.length;
    ++kept;
  }
  drop_pages(window, count - kept);
  size_t length = window.text.length();
  window.search_offset = length >= window.needle_length ? length - window.needle_length + 1 : 0;
}

struct TextPlace {
  size_t page = 0;
  CellCoordinate cell;
};

// The page (from the oldest, at or after `from` whose text starts at
// `start`) that holds text offset `offset`, and that byte's cell.
TextPlace place_of(const SlidingWindow& window, uint64_t offset, size_t from, uint64_t start) {
  size_t page = from;
  while (offset - start >= window.pages.at(page).cell_map.length) {
    start += window.pages.at(page).cell_map.length;
    ++page;
  }
  return {page, window.pages.at(page).cell_map.items[offset - start]};
}

// A reverse window's text runs upwards: the match's first byte is its
// bottom-right cell.
void reverse_chunks(SearchHighlight& highlight, const SlidingWindow& window, size_t top_page) {
  SearchHighlightChunk* chunks = highlight.chunks;
  uint32_t n = highlight.chunk_count;
  std::reverse(chunks, chunks + n);
  if (n == 1) {
    uint16_t start = chunks[0].start_row;
    chunks[0].start_row = static_cast<uint16_t>(chunks[0].end_row - 1);
    chunks[0].end_row = static_cast<uint16_t>(start + 1);
  } else {
    uint16_t top_start = chunks[0].end_row;
    chunks[0].start_row = static_cast<uint16_t>(top_start - 1);
    chunks[0].end_row = window.pages.at(top_page).rows;
    chunks[n - 1].end_row = static_cast<uint16_t>(chunks[n - 1].start_row + 1);
    chunks[n - 1].start_row = 0;
  }
  std::swap(highlight.top_x, highlight.bottom_x);
}

SearchHighlight build_highlight(SlidingWindow& window, uint64_t at) {
  TextPlace first = place_of(window, at, 0, 0);
  uint64_t first_start = 0;
  for (size_t i = 0; i < first.page; ++i) first_start += window.pages.at(i).cell_map.length;
  TextPlace last = place_of(window, at + window.needle_length - 1, first.page, first_start);

  SearchHighlightChunk* chunks = window.chunks.items;
  uint32_t n = 0;
  for (size_t page = first.page; page <= last.page; ++page) {
    const SlidingWindowPage& entry = window.pages.at(page);
    uint16_t start = page == first.page ? static_cast<uint16_t>(first.cell.y) : 0;
    uint16_t end = page == last.page ? static_cast<uint16_t>(last.cell.y + 1) : entry.rows;
    chunks[n++] = {entry.node, entry.serial, start, end};
  }
  window.chunks.count = n;
  SearchHighlight highlight{
      .chunks = chunks, .chunk_count = n, .top_x = first.cell.x, .bottom_x = last.cell.x};
  if (window.direction == SlidingWindowDirection::reverse) reverse_chunks(highlight, window, last.page);

  drop_pages(window, first.page);
  window.search_offset = at - first_start + 1;
  return highlight;
}

}  // namespace

std::optional<SearchHighlight> sliding_window_next(SlidingWindow& window) {
  if (window.needle_length == 0 || window.text.length() < window.needle_length) return std::nullopt;
  std::optional<uint64_t> at = find_match(window);
  if (!at) {
    keep_tail(window);
    return std::nullopt;
  }
  return build_highlight(window, *at);
}

}  // namespace plinket::terminal
