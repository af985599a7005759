// Printing line after line of plain text, each after its CR LF, into the
// free rows of the last page: what the newline and the run writer do for
// each, with what does not change from line to line checked once and the
// cursor placed once at the end. A recycled row's cells are written once,
// text then blanks, with no clearing first.
#include <cstring>

#include "engine/terminal/page/cell_bits.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/stream_ground_scan.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_index.h"
#include "engine/terminal/terminal_print.h"
#include "engine/terminal/terminal_print_cells.h"

namespace plinket::terminal {
namespace {

// A history this large has long pushed a recycled row out of the cache.
constexpr uint64_t kUncachedRowHistoryBytes = uint64_t{4} << 20;

// A recycled row's stale cells, all `total` of them, as the run of n bytes
// of `text` and blanks after it. `readable` bytes from `text` on are input.
void write_over_stale(CellWord* words, const uint8_t* text, size_t readable, uint32_t n, uint32_t total,
                      uint64_t tmpl, bool uncached) {
  // A line that CR LF ends is not written again soon: its row, out of the
  // cache in a large history, need not be read in first.
  if (uncached && readable >= total) return terminal_print_cells_row_uncached_avx2(words, text, n, total, tmpl);
  terminal_print_cells(words, text, n, tmpl);
  std::memset(static_cast<void*>(words + n), 0, size_t{total - n} * sizeof(CellWord));
}

// The length of the text after the CR LF at `at` when another CR LF ends it,
// else 0 (for no text too): only such lines are taken, as nothing writes
// their rows again soon; where an SGR or another control follows the text,
// the general path is as quick.
[[gnu::always_inline]] inline size_t complete_line(const uint8_t* bytes, size_t size, size_t at) {
  if (size - at < 3 || bytes[at + 2] < 0x20 || bytes[at + 2] >= 0x80) return 0;
  const size_t n = stream_ground_offset(bytes + at + 2, size - at - 2);
  return at + n + 4 <= size && stream_is_crlf(bytes + at + 2 + n) ? n : 0;
}

}  // namespace

size_t terminal_print_ascii_lines(Terminal& terminal, std::span<const uint8_t> input, size_t first) {
  // A line that wraps is the general path's, first of all: long lines of
  // a log come one after another.
  const uint32_t cols = terminal.cols;
  if (first > cols) return 0;
  const uint8_t* const bytes = input.data();
  const size_t size = input.size();
  size_t n = first;
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  PageList& list = screen.pages;
  // What the run writer's blank-row path and the newline's common path need,
  // none of which a line changes: the default style (no background to fill),
  // no hyperlink, no row limit to prune to.
  if (!terminal.plain_print || cursor.hyperlink_id != 0 || cursor.style_id != 0 || list.max_history_rows != kNoLimit) {
    return 0;
  }
  PageNode* node = terminal_index_free_row_node(terminal);
  if (node == nullptr) return 0;
  Page& page = node->page;
  const uint32_t total = page.capacity.cols;
  const uint64_t tmpl =
      std::bit_cast<uint64_t>(Cell{.protected_ = cursor.protected_, .semantic_content = cursor.semantic_content});
  const bool uncached = terminal_print_cells_avx2_chosen && list.page_bytes >= kUncachedRowHistoryBytes;
  size_t at = 0;
  uint32_t lines = 0;
  size_t last = 0;
  Row* row = nullptr;
  Cell* cells = nullptr;
  // At the top of each turn, `at` is a CR LF and n the length of the text
  // after it, which CR LF ends; one that wraps stops the loop.
  while (n <= cols && page.size.rows < page.capacity.rows) {
    const uint8_t* text = bytes + at + 2;
    const size_t readable = size - at - 2;
    Cell* stale = page_list_add_row_uncleared(list, page);
    row = &page_row(page, page.size.rows - 1u);
    cells = row_cells(page, *row);
    row->dirty = 1;
    row->cleared = 0;
    auto* words = reinterpret_cast<CellWord*>(cells);
    if (stale != nullptr) {
      write_over_stale(words, text, readable, uint32_t(n), total, tmpl, uncached);
    } else {
      terminal_print_cells(words, text, uint32_t(n), tmpl);
    }
    last = n;
    at += 2 + n;
    ++lines;
    n = complete_line(bytes, size, at);
    if (n == 0) break;
  }
  if (lines == 0) return 0;
  // As each newline and run leaves them, for the last line.
  screen.images.revision += 2u * lines;
  terminal.previous_char = bytes[at - 1];
  cursor.page_row->dirty = 1;
  cursor.page_row = row;
  const auto advance = uint32_t(last < cols ? last : last - 1u);
  cursor.pending_wrap = advance < last;
  cursor.x = uint16_t(advance);
  cursor.page_cell = cells + advance;
  Pin& pin = *cursor.page_pin;
  pin.y = uint16_t(page.size.rows - 1u);
  pin.x = cursor.x;
  return at;
}

}  // namespace plinket::terminal
