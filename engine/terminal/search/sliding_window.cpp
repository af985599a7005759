// A window's life and its appends: each page is written by the plain page
// formatter with a cell map, then stored at the back of the rings.
#include "engine/terminal/search/sliding_window.h"

#include <algorithm>

#include "engine/base/byte_writer.h"
#include "engine/terminal/formatter/formatter_sink.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/snapshot/snapshot_page.h"

namespace plinket::terminal {

namespace {

// The span covers the capacity, not the length, because the allocator must get back the whole
// block it handed out. Resetting the map leaves nothing to release if the owner is cleaned up
// again.
void cell_map_free(CellCoordinateList& map, const Allocator& allocator) {
  allocator.free_array(std::span<CellCoordinate>(map.items, map.capacity));
  map = CellCoordinateList{};
}

// The formatted text of one page, owned until it is stored.
struct PageText {
  // The writer's buffer and the map grow side by side, one map entry per byte. There is no
  // destructor, so each way out of the append has to call free().
  ByteWriterGrowing bytes;
  CellCoordinateList map;

  explicit PageText(const Allocator& allocator) : bytes(allocator) {}
  // A view into the writer's buffer. Take it after formatting has ended, since a growing buffer
  // may move, and do not read through it after free().
  std::span<uint8_t> span() { return {bytes.writer.buffer, bytes.writer.end}; }
  void free() {
    cell_map_free(map, bytes.allocator);
    byte_writer_growing_free(bytes);
  }
};

// Writes the page as plain text and keeps the map as long as the bytes. Rows "x" and "hel" with a
// hard end give "x\nhel\n", while a wrapped last row gets no newline, so the next page's "lo"
// joins it as "hello". On failure the map and the bytes may differ in length, so the caller must
// discard both.
Result<void> format_page(PageText& text, const Page& page, bool wrapped) {
  const Allocator& allocator = text.bytes.allocator;
  FormatterOptions options{.format = FormatterFormat::plain, .unwrap = true, .trim = true};
  FormatterCoordinatesRef coordinates{.allocator = allocator, .list = &text.map, .call_start = 0};
  Result<FormatterTrailing> written = formatter_format_page(page, options, text.bytes.writer, coordinates,
                                                            FormatterPageRange{}, std::nullopt);
  if (!written) return fail(written.error());
  if (wrapped) return {};
  // The closing newline has no cell of its own and borrows the last mapped one. A page without
  // text has no such cell, so its newline maps to the default coordinate.
  CellCoordinate last = text.map.length > 0 ? text.map.items[text.map.length - 1] : CellCoordinate{};
  Result<void> mapped = coordinate_list_append(text.map, allocator, last, 1);
  if (!mapped) return mapped;
  return byte_writer_write_byte(text.bytes.writer, '\n');
}

// Gets all the memory an append needs before anything is stored. The pushes that follow then have
// their room, and a failure here leaves the stored pages as they were, at most with larger
// capacities.
Result<void> reserve_for_page(SlidingWindow& window, size_t bytes) {
  Result<void> room = search_ring_reserve(window.text, window.allocator, window.text.length() + bytes);
  if (room) room = search_ring_reserve(window.pages, window.allocator, window.pages.length() + 1);
  // The chunk list counts in 32 bits, so the ring's capacity has to fit before the cast below.
  // Chunks are reserved for the capacity rather than the length, which keeps the header's promise
  // of one chunk per possible page.
  if (room && window.pages.capacity > UINT32_MAX) room = fail(Error::OutOfMemory);
  if (room) {
    room = record_list_reserve_exact(window.chunks, window.allocator,
                                     static_cast<uint32_t>(window.pages.capacity));
  }
  return room;
}

}  // namespace

Result<SlidingWindow> sliding_window_init(const Allocator& allocator, SlidingWindowDirection direction,
                                          std::span<const uint8_t> needle) {
  SlidingWindow window{.allocator = allocator, .direction = direction};
  // Without a needle no buffers are taken, and needle_length 0 makes sliding_window_next return
  // early.
  if (needle.empty()) return window;
  std::span<uint8_t> copy = allocator.alloc_array<uint8_t>(needle.size());
  // A match across the ring's end takes at most length - 1 bytes from each side. A needle of 3
  // uses up to 4 of these 6 bytes.
  std::span<uint8_t> scratch = allocator.alloc_array<uint8_t>(needle.size() * 2);
  if (copy.empty() || scratch.empty()) {
    allocator.free_array(copy);
    allocator.free_array(scratch);
    return fail(Error::OutOfMemory);
  }
  std::copy(needle.begin(), needle.end(), copy.begin());
  // Must come before the skip table is built, because the table has to describe the bytes in the
  // order they are searched.
  if (direction == SlidingWindowDirection::reverse) std::reverse(copy.begin(), copy.end());
  window.needle = copy.data();
  window.needle_length = copy.size();
  window.scratch = scratch.data();
  window.skip = search_skip_table(copy);
  return window;
}

void sliding_window_clear(SlidingWindow& window) {
  // The ring entries own their cell maps, so the maps are freed while the entries can still be
  // reached.
  for (size_t i = 0; i < window.pages.length(); ++i)
    cell_map_free(window.pages.at(i).cell_map, window.allocator);
  search_ring_clear(window.pages);
  search_ring_clear(window.text);
  window.search_offset = 0;
}

// The needle and scratch spans are rebuilt from needle_length, so it is zeroed last.
void sliding_window_deinit(SlidingWindow& window) {
  const Allocator& allocator = window.allocator;
  sliding_window_clear(window);
  search_ring_free(window.text, allocator);
  search_ring_free(window.pages, allocator);
  record_list_free(window.chunks, allocator);
  allocator.free_array(std::span<uint8_t>(window.needle, window.needle_length));
  allocator.free_array(std::span<uint8_t>(window.scratch, window.needle_length * 2));
  window.needle = nullptr;
  window.scratch = nullptr;
  window.needle_length = 0;
}

// The row count is tested first because rows - 1u would wrap to a huge index on a page without
// rows.
bool sliding_window_last_row_wrapped(const Page& page) {
  return page.size.rows > 0 && page_row(page, page.size.rows - 1u).wrap != 0;
}

Result<SlidingWindowAppend> sliding_window_append_page(SlidingWindow& window, PageNode* node,
                                                       const Page& page, bool wrapped) {
  PageText text(window.allocator);
  Result<void> done = format_page(text, page, wrapped);
  std::span<uint8_t> bytes = text.span();
  // Bytes and map are turned together so that entry i still names the cell of byte i. "ab\n" is
  // stored as "\nba".
  if (done && window.direction == SlidingWindowDirection::reverse) {
    std::reverse(bytes.begin(), bytes.end());
    std::reverse(text.map.items, text.map.items + text.map.length);
  }
  if (done && !bytes.empty()) done = reserve_for_page(window, bytes.size());
  // A blank wrapped page has no bytes and gets no ring entry, though the append still succeeds
  // with a count of 0.
  if (!done || bytes.empty()) {
    text.free();
    if (!done) return fail(done.error());
    return SlidingWindowAppend{0, wrapped};
  }
  search_ring_push<uint8_t>(window.text, bytes);
  SlidingWindowPage entry{.node = node, .serial = node->serial, .cell_map = text.map, .rows = page.size.rows};
  search_ring_push<SlidingWindowPage>(window.pages, std::span(&entry, 1));
  // The ring entry now owns the map. Emptying the local one keeps free() from releasing memory the
  // window still uses.
  text.map = CellCoordinateList{};
  text.free();
  // The bytes behind this span are gone by now; only its size is read.
  return SlidingWindowAppend{bytes.size(), wrapped};
}

Result<SlidingWindowAppend> sliding_window_append(SlidingWindow& window, PageNode* node, bool wrapped) {
  Result<ClonedPage> page = clone_page_from_compressed(*node, window.allocator);
  if (!page) return fail(page.error());
  // The window stores the caller's node and its own text, not the page that was read, so that page
  // can be released right after the append.
  Result<SlidingWindowAppend> appended = sliding_window_append_page(window, node, page->page, wrapped);
  cloned_page_free(*page);
  return appended;
}

namespace {

// Reads the page once (through a copy when compressed) and appends it when
// `only_wrapped` is clear or its last row is soft-wrapped.
Result<std::optional<SlidingWindowAppend>> append_read(SlidingWindow& window, PageNode* node,
                                                       bool only_wrapped) {
  Result<ClonedPage> page = clone_page_from_compressed(*node, window.allocator);
  if (!page) return fail(page.error());
  bool wrapped = sliding_window_last_row_wrapped(page->page);
  Result<std::optional<SlidingWindowAppend>> result = std::optional<SlidingWindowAppend>{};
  if (wrapped || !only_wrapped) {
    Result<SlidingWindowAppend> appended = sliding_window_append_page(window, node, page->page, wrapped);
    result = appended ? Result<std::optional<SlidingWindowAppend>>(*appended) : fail(appended.error());
  }
  cloned_page_free(*page);
  return result;
}

}  // namespace

Result<SlidingWindowAppend> sliding_window_append_node(SlidingWindow& window, PageNode* node) {
  Result<std::optional<SlidingWindowAppend>> appended = append_read(window, node, false);
  if (!appended) return fail(appended.error());
  // With `only_wrapped` false, a successful read always holds an append, so the inner optional is
  // set.
  return **appended;
}

Result<std::optional<uint64_t>> sliding_window_append_if_wrapped(SlidingWindow& window, PageNode* node) {
  Result<std::optional<SlidingWindowAppend>> appended = append_read(window, node, true);
  if (!appended) return fail(appended.error());
  // None means the page was not appended. A wrapped but blank page gives 0 instead.
  if (!*appended) return std::optional<uint64_t>{};
  return std::optional<uint64_t>((*appended)->bytes);
}

}  // namespace plinket::terminal
