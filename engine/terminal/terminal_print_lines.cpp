// Printing line after line of plain text, each after its CR LF, into the
// free rows of the last page: what the newline and the run writer do for
// each, with what does not change from line to line checked once and the
// cursor placed once at the end. A recycled row's cells are written once,
// text then blanks, with no clearing first. A screen without history
// scrolls instead: its top rows take the lines and move to the bottom
// together.
#include <algorithm>
#include <cstring>

#include "engine/terminal/page/cell_bits.h"
#include "engine/terminal/page/page_clear.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_cursor_scroll.h"
#include "engine/terminal/stream_ground_scan.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_index.h"
#include "engine/terminal/terminal_print.h"
#include "engine/terminal/terminal_print_cells.h"
#include "engine/terminal/terminal_print_row_avx2.h"

namespace plinket::terminal {

// A history this large has long pushed a recycled row out of the cache.
// One smaller stays in the last-level cache of most processors, where
// writing a row through the cache is quicker than past it.
uint64_t terminal_print_lines_uncached_history_bytes = uint64_t{16} << 20;

namespace {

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

// complete_line in a fixed number of steps where the input reaches far
// enough past the line, and 0 as well for a line longer than `cols`.
[[gnu::target("avx2"), gnu::always_inline]] inline size_t next_line_avx2(const uint8_t* bytes, size_t size,
                                                                          size_t at, uint32_t cols) {
  if (size - at < 2 + kPrintRowScanBytes) {
    const size_t n = complete_line(bytes, size, at);
    return n <= cols ? n : 0;
  }
  const uint8_t* next = bytes + at + 2;
  const size_t n = print_row_scan_avx2(next);
  // No text, or more than a row of it, is the general path's.
  return n <= cols && stream_is_crlf(next + n) ? n : 0;
}

// The cursor after the line of `n` cells it has just printed.
void place_cursor_after(Terminal& terminal, Row* row, Cell* cells, size_t n, uint8_t last_byte) {
  ScreenCursor& cursor = terminal.active->cursor;
  terminal.previous_char = last_byte;
  cursor.page_row = row;
  const auto advance = uint32_t(n < terminal.cols ? n : n - 1u);
  cursor.pending_wrap = advance < n;
  cursor.x = uint16_t(advance);
  cursor.page_cell = cells + advance;
  cursor.page_pin->x = cursor.x;
}

// Where a walk over lines has got to: `at` is a CR LF and n the length of
// the text after it, which CR LF ends; `last` the length of the line
// before it.
struct LineWalk {
  size_t at = 0;
  size_t n = 0;
  uint32_t lines = 0;
  size_t last = 0;
};

// Past the line just written onto the next one: false where none follows
// that the walk takes.
[[gnu::target("avx2"), gnu::always_inline]] inline bool step_to_next_line_avx2(LineWalk& walk, const uint8_t* bytes,
                                                                                size_t size, uint32_t cols) {
  walk.last = walk.n;
  walk.at += 2 + walk.n;
  ++walk.lines;
  walk.n = next_line_avx2(bytes, size, walk.at, cols);
  return walk.n != 0;
}

// A top row before a line is written over it, as the newline's clear
// would leave it.
[[gnu::always_inline]] inline CellWord* row_for_line(Page& page, Row& row) {
  page_clear_row_keeping_styles(page, row);
  row = Row{.cells = row.cells, .dirty = 1};
  return reinterpret_cast<CellWord*>(row_cells(page, row));
}

// Line j over top row j modulo the rows, for as long as each fits its
// row: a line written over one this walk wrote scrolls that one away.
void walk_lines(Page& page, Row* rows, uint32_t cols, std::span<const uint8_t> input, uint64_t tmpl,
                LineWalk& walk) {
  const uint8_t* bytes = input.data();
  uint32_t y = 0;
  while (walk.n <= cols) {
    CellWord* words = row_for_line(page, rows[y]);
    y = y + 1 == page.size.rows ? 0 : y + 1;
    terminal_print_cells(words, bytes + walk.at + 2, uint32_t(walk.n), tmpl);
    std::memset(static_cast<void*>(words + walk.n), 0, size_t{cols - walk.n} * sizeof(CellWord));
    walk.last = walk.n;
    walk.at += 2 + walk.n;
    ++walk.lines;
    walk.n = complete_line(bytes, input.size(), walk.at);
    if (walk.n == 0) break;
  }
}

// The cells from 0 to past `n` a row's write must cover, four at a time,
// and at least the four the row writer takes.
[[gnu::always_inline]] inline uint32_t row_reach(size_t n, uint32_t cols) {
  return std::min(cols, std::max(uint32_t(n + 3u) & ~3u, 4u));
}

// The same with each row written in one pass and each line's end found in
// a fixed number of steps, where the input reaches far enough past the
// line: the branches no longer follow the lines' lengths. A row is written
// whole the first time the walk comes to it, as what it held may reach
// its end; once the walk has come to every row, only as far as the longest
// line it has written, past which every row is blank: a wide screen of
// short lines keeps no more of its rows in the cache than its text takes.
// kBlank for the default template, so that nothing the lines share is
// looked at again for each.
template <bool kBlank>
[[gnu::target("avx2")]] void walk_rows_avx2(Page& page, Row* rows, uint32_t cols, std::span<const uint8_t> input,
                                            uint64_t tmpl, LineWalk& walk) {
  // In locals: a cell store may alias anything in memory.
  const uint8_t* const bytes = input.data();
  const size_t size = input.size();
  const uint32_t height = page.size.rows;
  size_t at = walk.at;
  size_t n = walk.n;
  size_t last = 0;
  size_t longest = 0;
  uint32_t reach = cols;
  uint32_t lines = 0;
  uint32_t y = 0;
  do {
    CellWord* words = row_for_line(page, rows[y]);
    y = y + 1 == height ? 0 : y + 1;
    if (lines == height) [[unlikely]] reach = row_reach(longest, cols);
    ++lines;
    const uint8_t* text = bytes + at + 2;
    if (n > reach) [[unlikely]] reach = row_reach(n, cols);
    longest = std::max(longest, n);
    if (size - at - 2 >= cols) [[likely]] {
      print_row_detail::print_row<kBlank>(words, text, uint32_t(n), reach, tmpl);
    } else {
      terminal_print_cells(words, text, uint32_t(n), tmpl);
      std::memset(static_cast<void*>(words + n), 0, size_t{cols - n} * sizeof(CellWord));
    }
    last = n;
    at += 2 + n;
    n = next_line_avx2(bytes, size, at, cols);
  } while (n != 0);
  walk.at = at;
  walk.n = n;
  walk.last = last;
  walk.lines += lines;
}

void walk_lines_avx2(Page& page, Row* rows, uint32_t cols, std::span<const uint8_t> input, uint64_t tmpl,
                     LineWalk& walk) {
  if (tmpl == 0) return walk_rows_avx2<true>(page, rows, cols, input, tmpl, walk);
  walk_rows_avx2<false>(page, rows, cols, input, tmpl, walk);
}

// Whole lines on a screen without history whose one page holds just the
// active area, the cursor on its last row: each line's newline would
// discard the top row and bring it back blank at the bottom for the line.
// Here line j is written over top row j modulo the rows, and the rows move
// once. The counters and pins go as that many newlines leave them.
size_t lines_without_history(Terminal& terminal, const uint8_t* bytes, size_t size, size_t n) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  PageList& list = screen.pages;
  const uint32_t cols = terminal.cols;
  const uint64_t whole = (uint64_t(terminal.rows - 1u) << 16) | (uint64_t(cols - 1u) << 48);
  PageNode* node = list.first;
  const Pin& cursor_pin = *cursor.page_pin;
  if (std::bit_cast<uint64_t>(terminal.scroll_region) != whole || terminal.rows < 2 ||
      list.rows != terminal.rows || cursor.y + 1u != terminal.rows || node != list.last ||
      cursor_pin.node != node || node->compressed || node->page.size.rows != list.rows ||
      cursor_pin.y + 1u != list.rows || cursor.semantic_content != 0 || screen.images.placements.count != 0) {
    return 0;
  }
  Page& page = node->page;
  Row* rows = page_rows(page);
  const uint32_t height = page.size.rows;
  const uint64_t tmpl = std::bit_cast<uint64_t>(
      Cell{.protected_ = cursor.protected_, .semantic_content = cursor.semantic_content});
  cursor.page_row->dirty = 1;
  LineWalk walk{.n = n};
  if (terminal_print_cells_avx2_chosen && cols >= 4 && cols <= kPrintRowScanCols) {
    walk_lines_avx2(page, rows, cols, {bytes, size}, tmpl, walk);
  } else {
    walk_lines(page, rows, cols, {bytes, size}, tmpl, walk);
  }
  const size_t at = walk.at;
  DeferredScroll scroll{.node = node, .top = uint16_t(walk.lines % height), .lines = walk.lines};
  screen_deferred_scroll_settle(screen, scroll);
  Row* row = &rows[height - 1u];
  place_cursor_after(terminal, row, row_cells(page, *row), walk.last, bytes[at - 1]);
  return at;
}

// A row added to the last page for a line, marked as the newline and the
// run writer leave it: its cells, and whether they still hold a recycled
// page's content.
[[gnu::always_inline]] inline CellWord* add_row_for_line(PageList& list, Page& page, bool& stale) {
  stale = page_list_add_row_uncleared(list, page) != nullptr;
  Row& row = page_row(page, page.size.rows - 1u);
  row.dirty = 1;
  row.cleared = 0;
  return reinterpret_cast<CellWord*>(row_cells(page, row));
}

// Line after line into rows added to the last page while it has room and
// each line fits its row.
void append_lines(PageList& list, Page& page, uint32_t cols, std::span<const uint8_t> input, uint64_t tmpl,
                  bool uncached, LineWalk& walk) {
  const uint8_t* bytes = input.data();
  const uint32_t total = page.capacity.cols;
  while (walk.n <= cols && page.size.rows < page.capacity.rows) {
    const uint8_t* text = bytes + walk.at + 2;
    bool stale = false;
    CellWord* words = add_row_for_line(list, page, stale);
    if (stale) {
      write_over_stale(words, text, input.size() - walk.at - 2, uint32_t(walk.n), total, tmpl, uncached);
    } else {
      terminal_print_cells(words, text, uint32_t(walk.n), tmpl);
    }
    walk.last = walk.n;
    walk.at += 2 + walk.n;
    ++walk.lines;
    walk.n = complete_line(bytes, input.size(), walk.at);
    if (walk.n == 0) break;
  }
}

// Line after line from `walk` into the rows from y on, as append_lines
// adds them, and each line's end found in a fixed number of steps, as
// walk_lines_avx2 does. Where the input reaches past a row's width, the
// row is written in one pass, whole, or with kReach as far as the longest
// line the walk has written, as walk_rows_avx2 writes a screen's rows: a
// recycled row's cells past that are only looked at, and a blank row's are
// blank. kReach while the lines written stop short of the row, so that
// lines as wide as their rows make no check of it: such a walk stops at
// the first line that reaches the row's end. kBlank for the default
// template, so that nothing the lines share is looked at again for each.
// The row after the last one written.
template <bool kBlank, bool kReach>
[[gnu::target("avx2")]] uint32_t append_rows_avx2(Row* rows, uint8_t* block, uint32_t y, uint32_t height,
                                                  uint32_t total, uint32_t cols, bool stale,
                                                  std::span<const uint8_t> input, uint64_t tmpl,
                                                  LineWalk& walk) {
  // In locals: a cell store may alias anything in memory.
  const uint8_t* const bytes = input.data();
  const size_t size = input.size();
  const uint32_t first = y;
  size_t at = walk.at;
  size_t n = walk.n;
  size_t last = 0;
  // The first line stops short of the row where kReach is set.
  uint32_t reach = kReach ? row_reach(n, total) : total;
  // Whether the rows' cells past the reach are to be looked at: a
  // recycled row's may hold old cells.
  const bool past = kReach && stale;
  do {
    if (kReach && n > reach) [[unlikely]] {
      reach = row_reach(n, total);
      if (reach == total) break;
    }
    const uint8_t* text = bytes + at + 2;
    const size_t readable = size - at - 2;
    Row& row = rows[y++];
    row.dirty = 1;
    row.cleared = 0;
    auto* words = reinterpret_cast<CellWord*>(block + row.cells);
    if (readable >= total) [[likely]] {
      print_row_detail::print_row<kBlank>(words, text, uint32_t(n), reach, tmpl);
      // A recycled row's old cells past the longest line are mostly blank
      // already, having been past the line it held: a look at them costs
      // loads where clearing them costs stores, and leaves their cache
      // lines clean. The number of loads follows only the reach, which a
      // walk seldom moves.
      if (past && cells_bits_any_avx2(reinterpret_cast<Cell*>(words + reach), total - reach) != 0) {
        std::memset(static_cast<void*>(words + reach), 0, size_t{total - reach} * sizeof(CellWord));
      }
    } else if (stale) {
      write_over_stale(words, text, readable, uint32_t(n), total, tmpl, false);
    } else {
      terminal_print_cells_avx2(words, text, uint32_t(n), tmpl);
    }
    last = n;
    at += 2 + n;
    n = next_line_avx2(bytes, size, at, cols);
  } while (n != 0 && y < height);
  walk.at = at;
  walk.n = n;
  walk.last = last;
  walk.lines += y - first;
  return y;
}

// A recycled page's rows past the cache, as append_lines_avx2 takes them
// where the history is large.
[[gnu::target("avx2")]] uint32_t append_rows_uncached_avx2(Row* rows, uint8_t* block, uint32_t y,
                                                           uint32_t height, uint32_t total, uint32_t cols,
                                                           std::span<const uint8_t> input, uint64_t tmpl,
                                                           LineWalk& walk) {
  const uint8_t* const bytes = input.data();
  const size_t size = input.size();
  LineWalk w = walk;
  do {
    Row& row = rows[y++];
    row.dirty = 1;
    row.cleared = 0;
    write_over_stale(reinterpret_cast<CellWord*>(block + row.cells), bytes + w.at + 2, size - w.at - 2,
                     uint32_t(w.n), total, tmpl, true);
  } while (step_to_next_line_avx2(w, bytes, size, cols) && y < height);
  walk = w;
  return y;
}

// The same with each row written in one pass, blank or recycled, and each
// line's end found in a fixed number of steps, as walk_lines_avx2 does; the
// rows are counted into the page once, after the last line.
void append_lines_avx2(PageList& list, Page& page, uint32_t cols, std::span<const uint8_t> input, uint64_t tmpl,
                       bool uncached, LineWalk& walk) {
  const uint32_t total = page.capacity.cols;
  const uint32_t height = page.capacity.rows;
  const bool stale = page.stale_rows;
  Row* const rows = page_rows(page);
  uint8_t* const block = page_block(page);
  const uint32_t first = page.size.rows;
  uint32_t y = first;
  if (stale && uncached) {
    y = append_rows_uncached_avx2(rows, block, first, height, total, cols, input, tmpl, walk);
  } else {
    const auto reaching = tmpl == 0 ? append_rows_avx2<true, true> : append_rows_avx2<false, true>;
    const auto whole = tmpl == 0 ? append_rows_avx2<true, false> : append_rows_avx2<false, false>;
    if (row_reach(walk.n, total) < total) {
      y = reaching(rows, block, y, height, total, cols, stale, input, tmpl, walk);
    }
    if (walk.n != 0 && y < height) y = whole(rows, block, y, height, total, cols, stale, input, tmpl, walk);
  }
  page_list_add_rows_written(list, page, y - first);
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
  if (screen.no_scrollback) return lines_without_history(terminal, bytes, size, n);
  PageNode* node = terminal_index_free_row_node(terminal);
  if (node == nullptr) return 0;
  Page& page = node->page;
  const uint32_t total = page.capacity.cols;
  const uint64_t tmpl =
      std::bit_cast<uint64_t>(Cell{.protected_ = cursor.protected_, .semantic_content = cursor.semantic_content});
  const bool uncached =
      terminal_print_cells_avx2_chosen && list.page_bytes >= terminal_print_lines_uncached_history_bytes;
  LineWalk walk{.n = n};
  if (terminal_print_cells_avx2_chosen && total >= 4 && total <= kPrintRowScanCols) {
    append_lines_avx2(list, page, cols, input, tmpl, uncached, walk);
  } else {
    append_lines(list, page, cols, input, tmpl, uncached, walk);
  }
  const size_t at = walk.at;
  const uint32_t lines = walk.lines;
  if (lines == 0) return 0;
  Row* row = &page_row(page, page.size.rows - 1u);
  Cell* cells = row_cells(page, *row);
  // As each newline and run leaves them, for the last line.
  screen.images.revision += 2u * lines;
  cursor.page_row->dirty = 1;
  cursor.page_pin->y = uint16_t(page.size.rows - 1u);
  place_cursor_after(terminal, row, cells, walk.last, bytes[at - 1]);
  return at;
}

}  // namespace plinket::terminal
