// Printing a run of 7-bit bytes: cells that hold nothing needing the general
// path are written directly, a chunk up to the margin at a time; every other
// cell, and every mode that changes printing, goes through terminal_print.
#include "engine/terminal/terminal_print.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "engine/terminal/page/cell_bits.h"
#include "engine/terminal/screen/charset_table.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_clear.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/page/style_set.h"
#include "engine/terminal/screen/screen_sgr_walk.h"
#include "engine/terminal/stream_ground_scan.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_index.h"
#include "engine/terminal/terminal_print_cells.h"
#include "engine/terminal/terminal_print_row_avx2.h"

namespace plinket::terminal {
namespace {

// Fields of the packed cell word that classify a cell.
constexpr uint64_t kKindMask = kCellTagBits | kCellWideBits | kCellHyperlinkBit;
static_assert((kKindMask | kCellStyleBits) == kCellCheckBits);

inline uint64_t load(const Cell* cell) { return *reinterpret_cast<const CellWord*>(cell); }

inline void store(Cell* cell, uint64_t bits) { *reinterpret_cast<CellWord*>(cell) = bits; }

// n more references at once (saturating like one at a time).
void style_use_n(Page& page, uint16_t id, uint32_t n) {
  set_detail::add_references(page.style_set, set_detail::ref_of<StyleItem>(page.style_set, page_block(page), id), n);
}

// The cursor's page, looked up only when a reference count changes.
struct LazyPage {
  PageNode* node;
  Page* page = nullptr;

  Page& get() {
    if (page == nullptr) page = &page_node_page(*node);
    return *page;
  }
};

// The cell word every printed cell starts from.
inline uint64_t cursor_template(const ScreenCursor& cursor) {
  return std::bit_cast<uint64_t>(
      Cell{.style_id = cursor.style_id, .protected_ = cursor.protected_, .semantic_content = cursor.semantic_content});
}

template <bool kMapped>
inline uint64_t cell_word(uint64_t tmpl, uint8_t byte, const CharsetTable* table) {
  const uint32_t codepoint = kMapped ? (*table)[byte] : byte;
  return tmpl | (uint64_t{codepoint} << kCellCodepointShift);
}

template <bool kMapped>
inline void write_cells(Cell* cells, const uint8_t* bytes, uint32_t from, uint32_t to, uint64_t tmpl,
                        const CharsetTable* table) {
  auto* words = reinterpret_cast<CellWord*>(cells);
  if constexpr (kMapped) {
    for (uint32_t i = from; i < to; ++i) words[i] = cell_word<true>(tmpl, bytes[i], table);
  } else {
    terminal_print_cells(words + from, bytes + from, to - from, tmpl);
  }
}

// The end of the stretch of cells from k on, at most n, that hold exactly
// `kind` in the check bits.
inline uint32_t stretch_end(const Cell* cells, uint32_t k, uint32_t n, uint64_t kind) {
  while (k + 4 <= n && cell_bits_four_match(cells + k, kind)) k += 4;
  while (k < n && (load(cells + k) & kCellCheckBits) == kind) ++k;
  return k;
}

// Writes up to n cells from `cells` and returns how many: it stops before
// the first cell that holds a grapheme, a wide half or a hyperlink. The
// style references of the cells overwritten move to the template's style.
template <bool kMapped>
[[gnu::always_inline]] inline uint32_t write_chunk(LazyPage& page, const Row& row, Cell* cells, const uint8_t* bytes, uint32_t n, uint64_t tmpl,
                     const CharsetTable* table) {
  const auto style = uint16_t((tmpl & kCellStyleBits) >> kCellStyleShift);
  if (row.cleared) {
    write_cells<kMapped>(cells, bytes, 0, n, tmpl, table);
    if (style != 0) style_use_n(page.get(), style, n);
    return n;
  }
  const uint64_t same = tmpl & kCellStyleBits;
  uint32_t uses = 0;
  uint32_t k = 0;
  while (k < n) {
    // The common case first: a stretch already in the cursor's style.
    uint32_t end = stretch_end(cells, k, n, same);
    if (end > k) {
      write_cells<kMapped>(cells, bytes, k, end, tmpl, table);
      k = end;
      continue;
    }
    const uint64_t cell = load(cells + k);
    const uint64_t kind = cell & (kKindMask | kCellStyleBits);
    if ((cell & kKindMask) == 0) {
      end = stretch_end(cells, k + 1, n, kind);
      write_cells<kMapped>(cells, bytes, k, end, tmpl, table);
      // Blank cells of the default style hold no reference.
      if (kind != 0) page_style_release(page.get(), uint16_t(kind >> kCellStyleShift), end - k);
      uses += end - k;
      k = end;
      continue;
    }
    if ((cell & kCellTagBits) >= 2 && (cell & (kCellWideBits | kCellHyperlinkBit)) == 0) {
      const auto other = uint16_t((cell & kCellStyleBits) >> kCellStyleShift);
      if (other != style) {
        page_style_release(page.get(), other);
        uses += 1;
      }
      store(cells + k, cell_word<kMapped>(tmpl, bytes[k], table));
      ++k;
      continue;
    }
    break;
  }
  if (style != 0 && uses > 0) style_use_n(page.get(), style, uses);
  return k;
}

template <bool kHyperlink>
[[gnu::noinline]] Result<void> print_direct(Terminal& terminal, const uint8_t* bytes, size_t length) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  size_t pos = 0;
  while (pos < length) {
    const CharsetTable* table = charset_table(screen.charset.charsets[size_t(screen.charset.gl)]);
    size_t consumed = 0;
    while (true) {
      if (cursor.pending_wrap) {
        if (Result<void> wrapped = terminal_print_wrap(terminal); !wrapped) return wrapped;
      }
      const uint32_t right = terminal.scroll_region.right;
      const uint32_t limit = cursor.x > right ? terminal.cols : right + 1u;
      auto n = uint32_t(std::min<size_t>(limit - cursor.x, length - pos - consumed));
      LazyPage page{screen_cursor_node(screen)};
      uint64_t tmpl = cursor_template(cursor);
      if constexpr (kHyperlink) {
        const OffsetMapHeader& map = page.get().hyperlink_map;
        const uint32_t count = offset_map_count(map, page_block(page.get()));
        const uint32_t room = offset_map_limit(map) > count ? offset_map_limit(map) - count : 0;
        n = cursor.hyperlink_id == 0 ? 0 : std::min(n, room);
        tmpl |= kCellHyperlinkBit;
      }
      const uint8_t* chunk = bytes + pos + consumed;
      Row& row = *cursor.page_row;
      uint32_t k = 0;
      if (n > 0) {
        k = table != nullptr ? write_chunk<true>(page, row, cursor.page_cell, chunk, n, tmpl, table)
                             : write_chunk<false>(page, row, cursor.page_cell, chunk, n, tmpl, nullptr);
      }
      if (k > 0) {
        row.dirty = 1;
        row.cleared = 0;
        if (cursor.style_id != 0) row.styled = 1;
        if constexpr (kHyperlink) {
          for (uint32_t i = 0; i < k; ++i) {
            Cell& cell = cursor.page_cell[i];
            if (!page_set_hyperlink(page.get(), row, cell, cursor.hyperlink_id)) cell.hyperlink = 0;
          }
        }
        terminal.previous_char = chunk[k - 1];
        consumed += k;
        if (cursor.x + k < limit) {
          screen_cursor_set_x(screen, uint16_t(cursor.x + k));
        } else {
          screen_cursor_set_x(screen, uint16_t(cursor.x + k - 1u));
          cursor.pending_wrap = true;
        }
      }
      if (k < n || n == 0 || pos + consumed == length) break;
    }
    if (consumed == 0) {
      if (Result<void> printed = terminal_print(terminal, bytes[pos]); !printed) return printed;
      consumed = 1;
    }
    pos += consumed;
  }
  return {};
}

// Whether a run fits in what is left of the cursor's row, with no wrap
// pending. The right margin is the last column, whatever side of it the
// cursor is.
inline bool run_fits_row(const Terminal& terminal, size_t length) {
  const ScreenCursor& cursor = terminal.active->cursor;
  return !cursor.pending_wrap && length <= size_t{terminal.cols} - cursor.x;
}

// Whether a run can take the fitting path: it fits in the row, while
// `plain_print` holds, with no hyperlink.
inline bool fitting_applies(const Terminal& terminal, size_t length) {
  return terminal.plain_print && terminal.active->cursor.hyperlink_id == 0 && length != 0 &&
         run_fits_row(terminal, length);
}

// Fewer than 8 cells, written out: a call to a vector writer costs more.
[[gnu::always_inline]] inline void write_short(CellWord* words, const uint8_t* bytes, uint32_t n, uint64_t tmpl) {
  uint32_t i = 0;
  if (n >= 4) {
    words[0] = tmpl | uint64_t{bytes[0]} << kCellCodepointShift;
    words[1] = tmpl | uint64_t{bytes[1]} << kCellCodepointShift;
    words[2] = tmpl | uint64_t{bytes[2]} << kCellCodepointShift;
    words[3] = tmpl | uint64_t{bytes[3]} << kCellCodepointShift;
    i = 4;
  }
  print_cells_detail::write_tail(words, bytes, i, n, tmpl);
}

// The cells of the few letters between SGRs: inline below 8.
[[gnu::always_inline]] inline void write_run(Cell* cells, const uint8_t* bytes, uint32_t n, uint64_t tmpl) {
  if (n < 8) return write_short(reinterpret_cast<CellWord*>(cells), bytes, n, tmpl);
  write_cells<false>(cells, bytes, 0, n, tmpl, nullptr);
}

// What is left of a fitting run once its style references are counted:
// the row's flags, the cursor and the cells. `kShort` writes the cells
// inline, for the few letters between SGRs.
template <bool kShort = false>
[[gnu::always_inline]] inline void fitting_write(Terminal& terminal, const uint8_t* bytes, uint32_t n, uint64_t tmpl) {
  ScreenCursor& cursor = terminal.active->cursor;
  Row& row = *cursor.page_row;
  Cell* cells = cursor.page_cell;
  const uint32_t limit = terminal.cols;
  row.dirty = 1;
  row.cleared = 0;
  if (cursor.style_id != 0) row.styled = 1;
  terminal.previous_char = bytes[n - 1];
  const uint32_t advance = cursor.x + n < limit ? n : n - 1u;
  cursor.pending_wrap = advance < n;
  // As screen_cursor_set_x, from the advance rather than a new column.
  cursor.page_cell += advance;
  cursor.x = uint16_t(cursor.x + advance);
  cursor.page_pin->x = cursor.x;
  // The cells last, so that nothing is left to do after the writer's call
  // and no register has to be kept across it.
  if constexpr (kShort) return write_run(cells, bytes, n, tmpl);
  write_cells<false>(cells, bytes, 0, n, tmpl, nullptr);
}

// Out of line, for the walk's callers compiled without AVX2.
[[gnu::target("avx2")]] uint64_t cells_any_avx2(const Cell* cells, uint32_t n) {
  return cells_bits_any_avx2(cells, n);
}

// A fitting run over cells in the cursor's style or the default one without
// a grapheme, wide half or hyperlink: the text between SGR sequences. Does
// what print_direct does for it; false, with nothing changed, for anything
// else. The first run of a line, onto the row a linefeed has just cleared,
// needs none of it. kOnePass: text in the default style checks its cells in
// one pass, which pays for itself on the long runs of a line that wraps.
template <bool kOnePass, typename Use>
[[gnu::always_inline]] inline bool print_fitting_counted(Terminal& terminal, const uint8_t* bytes, size_t length,
                                                        Use&& use) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const auto n = uint32_t(length);
  const Row& row = *cursor.page_row;
  const Cell* cells = cursor.page_cell;
  const uint64_t tmpl = cursor_template(cursor);
  const uint64_t same = tmpl & kCellStyleBits;
  uint32_t uses = n;
  if (kOnePass && !row.cleared && same == 0) {
    // Blank cells take no references, so one look at all of them does.
    const uint64_t any =
        terminal_print_cells_avx2_chosen ? cells_any_avx2(cells, n) : cell_bits_any(cells, n);
    if ((any & (kKindMask | kCellStyleBits)) != 0) return false;
  } else if (!row.cleared) {
    uses = 0;
    uint32_t i = 0;
    // Text between SGRs mostly lands on blank cells, four checked at once.
    while (i + 4 <= n && cell_bits_four_match(cells + i, 0)) {
      uses += 4;
      i += 4;
    }
    for (; i < n; ++i) {
      const uint64_t kind = load(cells + i) & (kKindMask | kCellStyleBits);
      if (kind == same) continue;
      if (kind != 0) return false;
      ++uses;
    }
  }
  if (same != 0 && uses > 0) use(cursor.style_id, uses);
  fitting_write(terminal, bytes, n, tmpl);
  return true;
}

// A fitting run, written directly where print_direct would write it so;
// false, with nothing changed, where it needs print_direct. `use` takes the
// references of the cells written in the cursor's style.
template <bool kOnePass = false, typename Use>
[[gnu::always_inline]] inline bool print_fitting(Terminal& terminal, const uint8_t* bytes, size_t length, Use&& use) {
  const ScreenCursor& cursor = terminal.active->cursor;
  // Blank cells of the default style: nothing to check or count.
  if (cursor.page_row->cleared && cursor.style_id == 0) {
    fitting_write(terminal, bytes, uint32_t(length), cursor_template(cursor));
    return true;
  }
  return print_fitting_counted<kOnePass>(terminal, bytes, length, use);
}

template <bool kOnePass = false>
[[gnu::always_inline]] inline bool print_fitting(Terminal& terminal, const uint8_t* bytes, size_t length) {
  Screen& screen = *terminal.active;
  return print_fitting<kOnePass>(terminal, bytes, length,
                                 [&](uint16_t id, uint32_t n) { style_use_n(screen_cursor_page(screen), id, n); });
}

// The free-row newline, its stale row left to the caller. `stepped`: one
// has taken a free row since anything but cells, styles and the cursor's
// column changed, so only the page's own checks are made again; set where
// this one takes one. `kDeferred`, on a screen without history: the rows
// are left where they are, `scroll` counting them for the caller to settle,
// and settled first where they cannot be.
template <bool kDeferred>
inline bool newline_uncleared(Terminal& terminal, Cell*& stale, bool& stepped, DeferredScroll* scroll) {
  if constexpr (kDeferred) {
    if (terminal_newline_into_top_row_deferred(terminal, *scroll, stale)) return true;
    screen_deferred_scroll_settle(*terminal.active, *scroll);
  }
  stepped = stepped ? terminal_newline_into_next_free_row_uncleared(terminal, stale)
                    : terminal_newline_into_free_row_uncleared(terminal, stale);
  return stepped;
}

// The wrap of a pending wrap, where the row below is a free row of the last
// page: the newline's own step, and the rows marked as terminal_print_wrap
// marks them. False, with nothing changed, elsewhere.
template <bool kDeferred>
bool wrap_into_free_row(Terminal& terminal, Cell*& stale, bool& stepped, DeferredScroll* scroll) {
  const ScreenCursor& cursor = terminal.active->cursor;
  // A wrap pending left of the last column (the margin has moved since) is
  // not a soft one.
  const bool soft = cursor.x + 1u == terminal.cols;
  // Marked first: a row limit may prune the rows above, moving this one.
  Row& row = *cursor.page_row;
  const bool wrapped = row.wrap;
  if (soft) row.wrap = 1;
  if (!newline_uncleared<kDeferred>(terminal, stale, stepped, scroll)) {
    // A settled scroll has moved the row word.
    cursor.page_row->wrap = wrapped;
    return false;
  }
  if (soft) cursor.page_row->wrap_continuation = 1;
  return true;
}

// The cursor's page, where a newline from the cursor's row would only step
// into the page's next free row: the last page, the cursor on its last
// row, a free row after it, and nothing else for the newline to do (a
// style that may fill the new row, a row limit, a screen without history,
// whose newline takes its top row). Null elsewhere. The checks the page
// alone cannot fail are the caller's, as `stepped` makes them.
[[gnu::always_inline]] inline Page* free_row_page(Screen& screen) {
  const ScreenCursor& cursor = screen.cursor;
  const PageList& list = screen.pages;
  const Pin& pin = *cursor.page_pin;
  if (cursor.style_id != 0 || list.max_history_rows != kNoLimit || screen.no_scrollback || pin.node != list.last ||
      pin.node->compressed) {
    return nullptr;
  }
  Page& page = pin.node->page;
  if (pin.y + 1u != page.size.rows || page.size.rows >= page.capacity.rows) return nullptr;
  return &page;
}

// A CR LF into that free row, as terminal_newline_into_next_free_row_uncleared
// takes it, inline in the walk: false, with nothing changed, where
// free_row_page is null.
[[gnu::always_inline]] inline bool newline_into_free_row(Terminal& terminal, Cell*& stale) {
  Screen& screen = *terminal.active;
  Page* const found = free_row_page(screen);
  if (found == nullptr) return false;
  Page& page = *found;
  ScreenCursor& cursor = screen.cursor;
  Pin& pin = *cursor.page_pin;
  Cell* const old = page_list_add_row_uncleared(screen.pages, page);
  stale = old != nullptr ? old + page.capacity.cols : nullptr;
  // As terminal_index and screen_cursor_scroll_above each count one.
  screen.images.revision += 2;
  cursor.page_row->dirty = 1;
  cursor.pending_wrap = false;
  pin.y += 1;
  cursor.x = 0;
  pin.x = 0;
  Row& row = page_row(page, pin.y);
  row.dirty = 1;
  row.cleared = 1;
  cursor.page_row = &row;
  cursor.page_cell = row_cells(page, row);
  return true;
}

// A row's cells for fill_free_rows: the n of the run, then blanks up to
// `end`, which is n where the row is blank already.
struct RowCells {
  [[gnu::always_inline]] void operator()(CellWord* words, const uint8_t* bytes, uint32_t n, uint32_t end,
                                         uint64_t tmpl) const {
    terminal_print_cells_sse2(words, bytes, n, tmpl);
    if (n < end) std::memset(static_cast<void*>(words + n), 0, size_t{end - n} * sizeof(CellWord));
  }
};

struct RowCellsAvx2 {
  [[gnu::target("avx2")]] void operator()(CellWord* words, const uint8_t* bytes, uint32_t n, uint32_t end,
                                          uint64_t tmpl) const {
    print_cells_then_blanks_avx2(words, bytes, n, end, tmpl);
  }
};

// The cursor after a run's last row `row` of the page block `block`, on
// which it wrote n cells and whose last byte was `last`: past them, or on
// the last with the wrap pending where they fill the row.
[[gnu::always_inline]] inline void cursor_after_rows(Terminal& terminal, Row& row, uint8_t* block, uint32_t n,
                                                     uint8_t last) {
  ScreenCursor& cursor = terminal.active->cursor;
  const uint32_t advance = n < terminal.cols ? n : n - 1u;
  terminal.previous_char = last;
  cursor.pending_wrap = advance < n;
  cursor.x = uint16_t(advance);
  cursor.page_pin->x = cursor.x;
  cursor.page_row = &row;
  cursor.page_cell = reinterpret_cast<Cell*>(block + row.cells) + advance;
}

// The rows a run fills among the free rows of `page`, the last page, below
// the cursor's, whose row the caller has marked as the wrap out of it: one
// after another, each marked as the wrap into it and the run on it mark it,
// and the page, the list and the cursor brought up to date once, after the
// last. The bytes printed, of `length` (at least one).
template <typename Cells>
[[gnu::always_inline]] inline size_t fill_free_rows(Terminal& terminal, Page& page, const uint8_t* bytes,
                                                    size_t length, uint64_t tmpl, Cells cells) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  Pin& pin = *cursor.page_pin;
  const uint32_t cols = terminal.cols;
  const uint32_t free = uint32_t(page.capacity.rows) - page.size.rows;
  // A recycled page's free rows still hold its old cells.
  const bool stale = page.stale_rows;
  const uint32_t total = page.capacity.cols;
  Row* const rows = page_rows(page) + page.size.rows;
  uint8_t* const block = page_block(page);
  size_t done = 0;
  uint32_t n = 0;
  uint32_t count = 0;
  while (true) {
    Row& row = rows[count++];
    n = uint32_t(std::min<size_t>(cols, length - done));
    cells(reinterpret_cast<CellWord*>(block + row.cells), bytes + done, n, stale ? total : n, tmpl);
    done += n;
    row.dirty = 1;
    row.cleared = 0;
    row.wrap_continuation = 1;
    // The last row's own wrap, if any, is the next one's to mark.
    if (done == length || count == free) break;
    row.wrap = 1;
  }
  page_list_add_rows_written(screen.pages, page, count);
  // As terminal_index and screen_cursor_scroll_above each count one.
  screen.images.revision += 2u * count;
  pin.y = uint16_t(pin.y + count);
  cursor_after_rows(terminal, rows[count - 1u], block, n, bytes[done - 1u]);
  return done;
}

// On a screen without history whose scroll `scroll` has begun, the rows a
// run fills below the cursor's, whose row the caller has marked as the wrap
// out of it: each the top row, taken as the deferred newline takes it, then
// written and marked as fill_free_rows writes and marks a free row; the
// scroll and the cursor brought up to date once, after the last. The bytes
// printed, of `length` (at least one).
template <typename Cells>
[[gnu::always_inline]] inline size_t fill_top_rows(Terminal& terminal, DeferredScroll& scroll,
                                                   const uint8_t* bytes, size_t length, uint64_t tmpl,
                                                   Cells cells) {
  Page& page = scroll.node->page;
  const uint32_t cols = terminal.cols;
  const uint32_t height = page.size.rows;
  const uint32_t width = page.size.cols;
  Row* const rows = page_rows(page);
  uint8_t* const block = page_block(page);
  uint32_t top = scroll.top;
  uint32_t count = 0;
  size_t done = 0;
  uint32_t n = 0;
  Row* row = nullptr;
  while (true) {
    row = &rows[top];
    page_clear_row_keeping_styles(page, *row);
    n = uint32_t(std::min<size_t>(cols, length - done));
    // A row not marked cleared holds its old cells out to the page's width.
    cells(reinterpret_cast<CellWord*>(block + row->cells), bytes + done, n, row->cleared ? n : width, tmpl);
    *row = Row{.cells = row->cells, .wrap_continuation = 1, .dirty = 1};
    done += n;
    top = top + 1u == height ? 0 : top + 1u;
    ++count;
    // The last row's own wrap, if any, is the next one's to mark.
    if (done == length) break;
    row->wrap = 1;
  }
  scroll.top = uint16_t(top);
  scroll.lines += count;
  cursor_after_rows(terminal, *row, block, n, bytes[done - 1u]);
  return done;
}

// Out of line, each for its writer, so that the walk keeps nothing across
// the rows' writes.
[[gnu::noinline]] size_t fill_free_rows_sse2(Terminal& terminal, Page& page, const uint8_t* bytes, size_t length,
                                             uint64_t tmpl) {
  return fill_free_rows(terminal, page, bytes, length, tmpl, RowCells{});
}

[[gnu::target("avx2"), gnu::noinline]] size_t fill_free_rows_avx2(Terminal& terminal, Page& page,
                                                                  const uint8_t* bytes, size_t length,
                                                                  uint64_t tmpl) {
  return fill_free_rows(terminal, page, bytes, length, tmpl, RowCellsAvx2{});
}

inline size_t fill_free_rows(Terminal& terminal, Page& page, const uint8_t* bytes, size_t length, uint64_t tmpl) {
  return terminal_print_cells_avx2_chosen ? fill_free_rows_avx2(terminal, page, bytes, length, tmpl)
                                          : fill_free_rows_sse2(terminal, page, bytes, length, tmpl);
}

// From a soft wrap pending where free_row_page finds the next free row, the
// rows a run still fills among the page's free rows, as fill_free_rows
// fills them. The bytes printed; none where free_row_page is null.
size_t wrap_rows_in_page(Terminal& terminal, const uint8_t* bytes, size_t length) {
  Screen& screen = *terminal.active;
  const ScreenCursor& cursor = screen.cursor;
  if (!cursor.pending_wrap || cursor.x + 1u != terminal.cols) return 0;
  Page* const found = free_row_page(screen);
  if (found == nullptr) return 0;
  cursor.page_row->wrap = 1;
  cursor.page_row->dirty = 1;
  return fill_free_rows(terminal, *found, bytes, length, cursor_template(cursor));
}

// A run longer than what is left of its row, while `plain_print` holds with
// no hyperlink: a fitting run on each row, and the soft wrap between them
// into a free row. The bytes printed; the rest needs the general path. A
// recycled row is cleared only right of what its run wrote. `stepped` and
// `scroll` as newline_uncleared takes them.
template <bool kDeferred = false>
size_t print_rows(Terminal& terminal, const uint8_t* bytes, size_t length, bool& stepped,
                  DeferredScroll* scroll = nullptr) {
  const ScreenCursor& cursor = terminal.active->cursor;
  size_t done = 0;
  while (done < length) {
    if constexpr (!kDeferred) {
      if (stepped) {
        const size_t wrote = wrap_rows_in_page(terminal, bytes + done, length - done);
        done += wrote;
        if (wrote != 0) continue;
      }
    }
    Cell* stale = nullptr;
    if (cursor.pending_wrap && !wrap_into_free_row<kDeferred>(terminal, stale, stepped, scroll)) break;
    const size_t n = std::min<size_t>(terminal.cols - cursor.x, length - done);
    const bool printed = print_fitting<true>(terminal, bytes + done, n);
    if (stale != nullptr) sgr_walk::clear_right_of_cursor(cursor, stale);
    if (!printed) break;
    done += n;
  }
  return done;
}

Result<void> print_each(Terminal& terminal, const uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (Result<void> printed = terminal_print(terminal, bytes[i]); !printed) return printed;
  }
  return {};
}

// Out of line, so that the fitting run's frame holds no register for it.
[[gnu::noinline]] Result<void> print_general(Terminal& terminal, const uint8_t* bytes, size_t length) {
  const Screen& screen = *terminal.active;
  if (!terminal_print_modes_plain(terminal)) return print_each(terminal, bytes, length);
  if (screen.cursor.hyperlink_id != 0) return terminal_print_ascii_run_hyperlink(terminal, bytes, length);
  bool stepped = false;
  const size_t done = terminal.plain_print ? print_rows(terminal, bytes, length, stepped) : 0;
  if (done == length) return {};
  return print_direct<false>(terminal, bytes + done, length - done);
}

// How far the cells of the cursor's row are blank (no text of a style,
// width or link) from `known` or the cursor on: looked at up to a little
// past `to`, so that the next runs mostly find their cells looked at
// already, and no farther than the first cell that is not blank.
[[gnu::noinline]] uint16_t blank_to(const Terminal& terminal, uint32_t known, uint32_t to) {
  const ScreenCursor& cursor = terminal.active->cursor;
  if (cursor.page_row->cleared) return terminal.cols;
  const Cell* row = cursor.page_cell - cursor.x;
  const uint32_t end = std::min<uint32_t>(terminal.cols, to + 16);
  uint32_t k = std::max<uint32_t>(known, cursor.x);
  while (k + 4 <= end && cell_bits_four_match(row + k, 0)) k += 4;
  while (k < end && (load(row + k) & kCellCheckBits) == 0) ++k;
  return uint16_t(k);
}

// Whether a run from the cursor lies on cells the view knows blank, with no
// wrap pending: it then fits its row too, as they never reach past it.
inline bool sgr_run_on_blank(const Terminal& terminal, const sgr_walk::StyleView& view, size_t length) {
  const ScreenCursor& cursor = terminal.active->cursor;
  return !cursor.pending_wrap && cursor.x + length <= view.blank_to;
}

// A run between SGRs on cells the view knows blank: written with no check
// of its own.
[[gnu::always_inline]] inline void print_sgr_run_on_blank(Terminal& terminal, sgr_walk::StyleView& view,
                                                          const uint8_t* bytes, size_t length) {
  const ScreenCursor& cursor = terminal.active->cursor;
  const auto n = uint32_t(length);
  if (cursor.style_id != 0) sgr_walk::view_owe(view, n);
  fitting_write<true>(terminal, bytes, n, view.cell_bits | uint64_t{cursor.style_id} << kCellStyleShift);
}

// A fitting run between SGRs, as print_fitting. The cells of the row are
// looked at a few runs' worth at a time: they are mostly blank, and the
// runs written where they are need no check of their own.
[[gnu::always_inline]] inline bool print_sgr_run(Terminal& terminal, sgr_walk::StyleView& view, const uint8_t* bytes,
                                                 size_t length) {
  const ScreenCursor& cursor = terminal.active->cursor;
  const uint32_t to = cursor.x + uint32_t(length);
  if (to > view.blank_to) {
    view.blank_to = blank_to(terminal, view.blank_to, to);
    if (to > view.blank_to) {
      return print_fitting(terminal, bytes, length,
                           [&view](uint16_t, uint32_t n) { sgr_walk::view_owe(view, n); });
    }
  }
  print_sgr_run_on_blank(terminal, view, bytes, length);
  return true;
}

}  // namespace

Result<void> terminal_print_ascii_run(Terminal& terminal, const uint8_t* bytes, size_t length) {
  if (fitting_applies(terminal, length) && print_fitting(terminal, bytes, length)) return {};
  return print_general(terminal, bytes, length);
}

namespace {

// Where the walk's runs onto cells it knows blank have got to, kept apart
// from the cursor so that a run neither reads nor writes it: the cursor is
// brought up to date before anything else reads it, its column, its pin,
// the row's flags and the character a repeat takes all following from the
// cell the runs reached.
struct WalkPosition {
  Cell* cell;
  // Such runs end at or before it: at the view's last blank cell, and short
  // of the row's last cell, where a run leaves a wrap pending.
  const Cell* bound;
  // Nonzero once a run has been in a style.
  uint32_t styled = 0;
};

inline WalkPosition walk_position(const Terminal& terminal, const sgr_walk::StyleView& view) {
  const ScreenCursor& cursor = terminal.active->cursor;
  const uint32_t end = cursor.pending_wrap ? 0 : std::min<uint32_t>(view.blank_to, terminal.cols - 1u);
  return {.cell = cursor.page_cell, .bound = cursor.page_cell - cursor.x + end};
}

// What the runs kept apart owe the cursor and its row.
inline void walk_write_back(Terminal& terminal, const WalkPosition& position) {
  ScreenCursor& cursor = terminal.active->cursor;
  if (position.cell == cursor.page_cell) return;
  Row& row = *cursor.page_row;
  row.dirty = 1;
  row.cleared = 0;
  if (position.styled != 0) row.styled = 1;
  terminal.previous_char = position.cell[-1].codepoint();
  cursor.x = uint16_t(cursor.x + (position.cell - cursor.page_cell));
  cursor.page_cell = position.cell;
  cursor.page_pin->x = cursor.x;
}

// A run in the default style from the walk's position `at` past the end of
// its row, all of whose cells from there the view knows blank, once the walk
// has stepped into a free row (`stepped` as newline_uncleared takes it): the
// rest of the row, then the rows below among the last page's free rows, as
// fill_free_rows fills them, with no write-back of the position, or of
// `styled` as it holds it, first. The bytes printed, after which the
// position is to be taken again; none, with nothing changed, where
// free_row_page is null or the run ends on its row.
// `kDeferred`: on a screen without history, into the top rows its view's
// scroll takes, as fill_top_rows fills them, where the scroll has begun and
// the cursor's style is the default one.
template <bool kDeferred, typename Cells>
[[gnu::always_inline]] inline size_t spill_into_free_rows(Terminal& terminal, sgr_walk::StyleView& view,
                                                          Cell* at, uint32_t styled, const uint8_t* bytes,
                                                          size_t length, Cells cells) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  Cell* const start = cursor.page_cell - cursor.x;
  const auto first = uint32_t(start + terminal.cols - at);
  if (length <= first) return 0;
  Page* found = nullptr;
  if constexpr (kDeferred) {
    if (view.scroll->node == nullptr || cursor.style_id != 0) return 0;
  } else {
    found = free_row_page(screen);
    if (found == nullptr) return 0;
  }
  const uint64_t tmpl = view.cell_bits;
  cells(reinterpret_cast<CellWord*>(at), bytes, first, first, tmpl);
  // A recycled row's old cells past the screen's width, as view_clear_stale
  // would clear them with the wrap pending.
  if (view.stale_end != nullptr) {
    Cell* const end = start + terminal.cols;
    if (end < view.stale_end) std::memset(static_cast<void*>(end), 0, size_t(view.stale_end - end) * sizeof(Cell));
    view.stale_end = nullptr;
  }
  Row& row = *cursor.page_row;
  row.dirty = 1;
  row.cleared = 0;
  if (styled != 0) row.styled = 1;
  row.wrap = 1;
  size_t done = first;
  if constexpr (kDeferred) {
    done += fill_top_rows(terminal, *view.scroll, bytes + first, length - first, tmpl, cells);
  } else {
    done += fill_free_rows(terminal, *found, bytes + first, length - first, tmpl, cells);
  }
  // The new rows were blank right of what the run wrote, or were cleared.
  view.blank_to = terminal.cols;
  return done;
}

// Out of line, each for its writer, so that the walk keeps its registers
// for the SGRs.
template <bool kDeferred>
[[gnu::noinline]] size_t spill_into_free_rows_sse2(Terminal& terminal, sgr_walk::StyleView& view, Cell* at,
                                                   uint32_t styled, const uint8_t* bytes, size_t length) {
  return spill_into_free_rows<kDeferred>(terminal, view, at, styled, bytes, length, RowCells{});
}

template <bool kDeferred>
[[gnu::target("avx2"), gnu::noinline]] size_t spill_into_free_rows_avx2(Terminal& terminal,
                                                                        sgr_walk::StyleView& view, Cell* at,
                                                                        uint32_t styled, const uint8_t* bytes,
                                                                        size_t length) {
  return spill_into_free_rows<kDeferred>(terminal, view, at, styled, bytes, length, RowCellsAvx2{});
}

// `kDeferred` as newline_uncleared takes it, with the view's scroll.
template <bool kDeferred>
size_t print_sgr_runs(Terminal& terminal, sgr_walk::StyleView& view, const uint8_t* bytes, size_t len,
                      Result<void>& result) {
  Screen& screen = *terminal.active;
  DeferredScroll* const scroll = view.scroll;
  // Nothing in the walk changes what the first newline's checks found.
  bool stepped = false;
  WalkPosition position = walk_position(terminal, view);
  sgr_walk::HeldStyle held = sgr_walk::held_style(screen.cursor);
  // The commit past the page's hint reads the cursor and may move its page.
  const auto around = [&](auto&& call) {
    walk_write_back(terminal, position);
    Result<void> called = call();
    position = walk_position(terminal, view);
    return called;
  };
  size_t i = 0;
  while (len - i > 3) {
    size_t run;
    if (stream_is_csi_digit(bytes + i)) {
      // The stops of the 16 bytes from the SGR on, read beside its key: the
      // text after a short SGR mostly ends among them, so that where it ends
      // does not wait on a load from where the SGR ends.
      const unsigned stops = len - i >= 16 ? stream_ground_stops16(bytes + i) : 0;
      // A local, so that the commit's result stays in a register.
      Result<void> committed;
      const size_t sgr = sgr_walk::set_attributes_held(screen, terminal.sgr_ops, view, bytes + i, len - i,
                                                       committed, held, around);
      if (sgr == 0) break;
      i += sgr;
      if (!committed) [[unlikely]] {
        result = committed;
        break;
      }
      const unsigned after = sgr < 16 ? stops >> sgr : 0;
      run = after != 0 ? size_t(__builtin_ctz(after)) : stream_ground_offset(bytes + i, len - i);
    } else if (stream_is_crlf(bytes + i)) {
      // The next line goes on here, as the stream's CR LF would leave it,
      // onto a row known blank unless a background filled it.
      walk_write_back(terminal, position);
      sgr_walk::view_settle(view, screen.cursor.style_id);
      sgr_walk::view_clear_stale(view, screen.cursor);
      Cell* stale = nullptr;
      // The cursor is up to date from here to where the position is taken
      // again.
      // As walk_position takes it, at the row's start with no wrap pending.
      // Without history the top row, of the view's page too, is taken so.
      if (kDeferred ? terminal_newline_into_top_row_deferred(terminal, *scroll, stale)
                    : stepped && newline_into_free_row(terminal, stale)) {
        // Into the same page, onto a row it marks cleared: only what the
        // view knows of the row changes, and nothing is owed.
        view.blank_to = terminal.cols;
        position = {.cell = screen.cursor.page_cell, .bound = screen.cursor.page_cell + terminal.cols - 1u};
      } else if (newline_uncleared<kDeferred>(terminal, stale, stepped, scroll)) {
        view = sgr_walk::style_view(screen, scroll);
        position = {.cell = screen.cursor.page_cell, .bound = screen.cursor.page_cell};
        if (screen.cursor.page_row->cleared) {
          view.blank_to = terminal.cols;
          position.bound += terminal.cols - 1u;
        }
      } else {
        return i;
      }
      i += 2;
      view.stale_end = stale;
      run = stream_ground_offset(bytes + i, len - i);
    } else {
      break;
    }
    if (run == 0) continue;
    // Most runs land where the runs before them had the cells looked at.
    // As addresses: the run's end may lie past the row's cells.
    if (uintptr_t(position.cell) + run * sizeof(Cell) <= uintptr_t(position.bound)) [[likely]] {
      const uint16_t id = held.id;
      if (id != 0) sgr_walk::view_owe(view, uint32_t(run));
      position.styled |= id;
      write_run(position.cell, bytes + i, uint32_t(run), view.cell_bits | uint64_t{id} << kCellStyleShift);
      position.cell += run;
      i += run;
      continue;
    }
    // A log's long line, from cells a CR LF has just left blank.
    if ((kDeferred || stepped) && held.id == 0 && view.blank_to >= terminal.cols &&
        !screen.cursor.pending_wrap) [[unlikely]] {
      const size_t spilled = terminal_print_cells_avx2_chosen
                                 ? spill_into_free_rows_avx2<kDeferred>(terminal, view, position.cell,
                                                                        position.styled, bytes + i, run)
                                 : spill_into_free_rows_sse2<kDeferred>(terminal, view, position.cell,
                                                                        position.styled, bytes + i, run);
      if (spilled != 0) {
        position = walk_position(terminal, view);
        i += spilled;
        run -= spilled;
        if (run == 0) continue;
      }
    }
    // As with a newline, up to where the position is taken again.
    walk_write_back(terminal, position);
    if (sgr_run_on_blank(terminal, view, run)) {
      print_sgr_run_on_blank(terminal, view, bytes + i, run);
      i += run;
      position = walk_position(terminal, view);
      continue;
    }
    // The rest of fitting_applies holds for the whole walk.
    if (run_fits_row(terminal, run) && print_sgr_run(terminal, view, bytes + i, run)) {
      i += run;
      position = walk_position(terminal, view);
      continue;
    }
    // A line longer than its row: the rest of what the rows do not take is
    // the stream's.
    // What fits on the row first, on the cells the walk has looked at.
    const size_t first = size_t{terminal.cols} - screen.cursor.x;
    size_t done = 0;
    if (!screen.cursor.pending_wrap && first < run && print_sgr_run(terminal, view, bytes + i, first)) {
      done = first;
    }
    sgr_walk::view_settle(view, screen.cursor.style_id);
    sgr_walk::view_clear_stale(view, screen.cursor);
    done += print_rows<kDeferred>(terminal, bytes + i + done, run - done, stepped, scroll);
    i += done;
    if (done < run) return i;
    // The rows may have moved the cursor onto another row or page.
    if (screen_cursor_node(screen)->compressed) [[unlikely]] return i;
    view = sgr_walk::style_view(screen, scroll);
    position = walk_position(terminal, view);
  }
  walk_write_back(terminal, position);
  return i;
}

}  // namespace

size_t terminal_print_sgr_runs(Terminal& terminal, const uint8_t* bytes, size_t len, Result<void>& result) {
  Screen& screen = *terminal.active;
  // Neither changes while the walk goes on; with either, its runs would
  // all be the stream's.
  if (!terminal.plain_print || screen.cursor.hyperlink_id != 0) return 0;
  if (screen_cursor_node(screen)->compressed) [[unlikely]] return 0;
  // Only a screen without history takes its top rows; no walk changes the screen.
  DeferredScroll scroll;
  sgr_walk::StyleView view = sgr_walk::style_view(screen, screen.no_scrollback ? &scroll : nullptr);
  const size_t used = screen.no_scrollback ? print_sgr_runs<true>(terminal, view, bytes, len, result)
                                           : print_sgr_runs<false>(terminal, view, bytes, len, result);
  // What the walk owes the style it ends in, the row it leaves, and the
  // rows its linefeeds left where they were.
  sgr_walk::view_settle(view, screen.cursor.style_id);
  sgr_walk::view_clear_stale(view, screen.cursor);
  screen_deferred_scroll_settle(screen, scroll);
  return used;
}

Result<void> terminal_print_ascii_run_hyperlink(Terminal& terminal, const uint8_t* bytes, size_t length) {
  return print_direct<true>(terminal, bytes, length);
}

}  // namespace plinket::terminal
