// A page: a block of terminal rows with everything those rows refer to
// (cells, interned styles and hyperlinks, grapheme codepoints, hyperlink
// strings) in one zero-initialised memory block whose internal references
// are byte offsets, never pointers. A block can therefore be copied byte for
// byte, compressed, written into a snapshot or moved without any fix-up.
// This file holds the capacity record, the layout computation, the `Page`
// descriptor and the packed `Row` and `Cell` words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/error.h"
#include "engine/terminal/containers/bitmap_allocator.h"
#include "engine/terminal/containers/offset_hash_map.h"
#include "engine/terminal/containers/ref_counted_set.h"

namespace plinket::terminal {

// 20 bytes in this order; the same order is used in snapshots.
struct PageCapacity {
  uint32_t grapheme_bytes = 0;
  uint32_t string_bytes = 0;
  uint16_t cols = 0;
  uint16_t rows = 0;
  uint16_t styles = 0;
  uint16_t hyperlink_bytes = 0;
  uint16_t hyperlink_cells = 0;
  uint16_t reserved = 0;

  friend bool operator==(const PageCapacity&, const PageCapacity&) = default;
};
static_assert(sizeof(PageCapacity) == 20);

inline constexpr PageCapacity kStandardCapacity{
    .grapheme_bytes = 8192,
    .string_bytes = 2048,
    .cols = 215,
    .rows = 215,
    .styles = 128,
    .hyperlink_bytes = 192,
    .hyperlink_cells = 64,
};

// Page blocks are whole multiples of this; a page of at most
// kStandardBlockBytes lives in a standard pool block.
inline constexpr uint64_t kPageBlockGranule = 16384;
inline constexpr uint64_t kStandardBlockBytes = 409600;

// The regions after a page's cells as marks of which were written: the
// styles, the graphemes (their chunks and map), and the hyperlinks (the
// strings, the set and the map).
inline constexpr uint8_t kPageStylesWritten = 1;
inline constexpr uint8_t kPageGraphemesWritten = 2;
inline constexpr uint8_t kPageLinksWritten = 4;

inline constexpr uint32_t kHyperlinkItemBytes = 48;
inline constexpr uint32_t kStyleItemBytes = 32;

enum class SemanticPrompt : uint64_t { none = 0, prompt = 1, prompt_continuation = 2 };

// The mark of a row that received cells of two rows: a prompt wins over a
// continuation, which wins over none.
inline SemanticPrompt semantic_prompt_merge(SemanticPrompt a, SemanticPrompt b) {
  if (a == SemanticPrompt::prompt || b == SemanticPrompt::prompt) return SemanticPrompt::prompt;
  if (a == SemanticPrompt::prompt_continuation || b == SemanticPrompt::prompt_continuation) {
    return SemanticPrompt::prompt_continuation;
  }
  return SemanticPrompt::none;
}

// One word per row; bits 34-36 are the managed-memory hint: a row with none
// of them can be blanked or overwritten without releasing anything.
struct Row {
  uint64_t cells : 32 = 0;
  uint64_t wrap : 1 = 0;
  uint64_t wrap_continuation : 1 = 0;
  uint64_t grapheme : 1 = 0;
  uint64_t styled : 1 = 0;
  uint64_t hyperlink : 1 = 0;
  SemanticPrompt semantic_prompt : 2 = SemanticPrompt::none;
  uint64_t kitty_virtual_placeholder : 1 = 0;
  uint64_t dirty : 1 = 0;
  uint64_t cleared : 1 = 0;
  uint64_t zero : 22 = 0;

  bool managed_memory() const { return (grapheme | styled | hyperlink) != 0; }
};
static_assert(sizeof(Row) == 8);

enum class ContentTag : uint64_t { codepoint = 0, codepoint_grapheme = 1, bg_color_palette = 2, bg_color_rgb = 3 };
enum class Wide : uint64_t { narrow = 0, wide = 1, spacer_tail = 2, spacer_head = 3 };

inline constexpr uint32_t kKittyPlaceholder = 0x10EEEE;

// One word per cell; the all-zero cell is an empty cell of the default
// style. `protected_` stands for `protected`.
struct Cell {
  ContentTag content_tag : 2 = ContentTag::codepoint;
  uint64_t content : 24 = 0;
  uint64_t style_id : 16 = 0;
  Wide wide : 2 = Wide::narrow;
  uint64_t protected_ : 1 = 0;
  uint64_t hyperlink : 1 = 0;
  uint64_t semantic_content : 2 = 0;
  uint64_t zero : 16 = 0;

  bool has_codepoint() const {
    return content_tag == ContentTag::codepoint || content_tag == ContentTag::codepoint_grapheme;
  }
  uint32_t codepoint() const { return static_cast<uint32_t>(content & 0x1FFFFF); }
  void set_codepoint(uint32_t cp) { content = cp & 0x1FFFFF; }
  uint8_t palette_index() const { return static_cast<uint8_t>(content & 0xFF); }
  uint8_t red() const { return static_cast<uint8_t>(content & 0xFF); }
  uint8_t green() const { return static_cast<uint8_t>((content >> 8) & 0xFF); }
  uint8_t blue() const { return static_cast<uint8_t>((content >> 16) & 0xFF); }
};
static_assert(sizeof(Cell) == 8);

inline constexpr Cell cell_codepoint(uint32_t cp) { return Cell{.content = cp & 0x1FFFFF}; }
inline constexpr Cell cell_bg_palette(uint8_t index) {
  return Cell{.content_tag = ContentTag::bg_color_palette, .content = index};
}
inline constexpr Cell cell_bg_rgb(uint8_t red, uint8_t green, uint8_t blue) {
  return Cell{.content_tag = ContentTag::bg_color_rgb,
              .content = red | (uint64_t{green} << 8) | (uint64_t{blue} << 16)};
}

// Byte offsets (absolute, in the block) and sizes of every region for a
// capacity. `end` is unrounded; `total_size` is the block length.
struct PageLayout {
  uint64_t total_size = 0;
  uint64_t end = 0;
  uint64_t rows_start = 0;
  uint64_t rows_size = 0;
  uint64_t cells_start = 0;
  uint64_t cells_size = 0;
  uint64_t regions_start = 0;  // B: everything after the cells
  uint64_t styles_start = 0;
  SetLayout styles_layout;
  uint64_t grapheme_alloc_start = 0;
  uint64_t grapheme_alloc_words = 0;
  uint64_t grapheme_map_start = 0;
  OffsetMapLayout grapheme_map_layout;
  uint64_t string_alloc_start = 0;
  uint64_t string_alloc_words = 0;
  uint64_t hyperlink_set_start = 0;
  SetLayout hyperlink_set_layout;
  uint64_t hyperlink_map_start = 0;
  OffsetMapLayout hyperlink_map_layout;
};

PageLayout page_layout(const PageCapacity& capacity);

// Offsets are u32 and a block length is rounded up to 16 KiB, so a layout is
// usable only while its end plus 16383 stays below 2^32.
inline bool page_layout_usable(const PageLayout& layout) {
  return layout.end + (kPageBlockGranule - 1) < (uint64_t{1} << 32);
}

// The same memory size (rounded to 16 KiB) fitted to `cols` columns with as
// many rows as fit. OutOfMemory when not one row fits. `fit` false returns
// the capacity unchanged.
Result<PageCapacity> page_capacity_adjust(const PageCapacity& capacity, uint16_t cols, bool fit = true);

struct PageSize {
  uint16_t cols = 0;
  uint16_t rows = 0;
};

inline constexpr size_t kStyleHintSlotBits = 10;
inline constexpr size_t kStyleHintSlots = size_t{1} << kStyleHintSlotBits;

// The descriptor of one block, owned by its `PageNode`. Rows keep the cell
// stride of capacity.cols whatever size.cols is; size ≤ capacity.
struct Page {
  std::span<uint8_t> memory;
  BitmapAllocator string_alloc;
  BitmapAllocator grapheme_alloc;
  RefCountedSetHeader style_set;
  RefCountedSetHeader hyperlink_set;
  uint32_t rows_offset = 0;
  uint32_t cells_offset = 0;
  OffsetMapHeader grapheme_map;
  OffsetMapHeader hyperlink_map;
  PageCapacity capacity;
  PageSize size;
  bool dirty = false;
  // The cells of the rows from size.rows on may still hold a recycled
  // page's content: each row is zeroed as it joins the page. Nothing reads
  // the cells of rows past size.rows.
  bool stale_rows = false;
  // The regions written since the page was laid out (kPage*Written): a
  // recycled page zeroes those alone, with no read of the others.
  uint8_t written_regions = 0;
  // When not 0: every cell at this column or right of it is blank, as a
  // narrowing left them. A change of width reads no row it covers; only
  // the rows the active area holds are written, at columns below the
  // width, so the bound lasts until a page is widened where they can be.
  uint16_t blank_from = 0;
  // When not 0: no cell in the column before this one is a spacer head, as
  // a widening left it; reset with blank_from.
  uint16_t headless_end = 0;
  // Ids the style set gave out lately, slotted by a cheap fold of the
  // style; only hints, checked against the set before each use. Twice as
  // many slots as the 256-colour palette's foregrounds, plain and bold, so
  // that they mostly keep their own.
  std::array<uint16_t, kStyleHintSlots> style_hints{};
};

// Lays a fresh page out in `memory`, which is all zero and at least
// page_layout(capacity).total_size bytes long (and that usable).
Page page_init(std::span<uint8_t> memory, const PageCapacity& capacity);

// page_init into `page` in place, with `layout`, page_layout(capacity), at
// hand: for the page list, which turns a page over every few hundred lines.
void page_init_in_place(Page& page, std::span<uint8_t> memory, const PageCapacity& capacity,
                        const PageLayout& layout);

inline uint8_t* page_block(Page& page) { return page.memory.data(); }
inline const uint8_t* page_block(const Page& page) { return page.memory.data(); }

inline Row* page_rows(Page& page) { return reinterpret_cast<Row*>(page.memory.data() + page.rows_offset); }
inline const Row* page_rows(const Page& page) {
  return reinterpret_cast<const Row*>(page.memory.data() + page.rows_offset);
}
inline Row& page_row(Page& page, uint32_t y) { return page_rows(page)[y]; }
inline const Row& page_row(const Page& page, uint32_t y) { return page_rows(page)[y]; }

inline Cell* row_cells(Page& page, const Row& row) {
  return reinterpret_cast<Cell*>(page.memory.data() + row.cells);
}
inline const Cell* row_cells(const Page& page, const Row& row) {
  return reinterpret_cast<const Cell*>(page.memory.data() + row.cells);
}
inline Cell& page_cell(Page& page, uint32_t y, uint32_t x) { return row_cells(page, page_row(page, y))[x]; }
inline const Cell& page_cell(const Page& page, uint32_t y, uint32_t x) {
  return row_cells(page, page_row(page, y))[x];
}

// The byte offset of a cell in its block: the key of the in-page maps.
inline uint32_t page_cell_offset(const Page& page, const Cell& cell) {
  return static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(&cell) - page.memory.data());
}

// The smallest capacity that holds rows [first, end) of the page with what
// they reference.
PageCapacity page_row_range_capacity(const Page& page, uint32_t first, uint32_t end);

}  // namespace plinket::terminal
