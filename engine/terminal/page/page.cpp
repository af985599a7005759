/*
 * Turns a capacity into byte offsets for one block, writes the row words that make the block a
 * page, and measures what a range of rows needs. page_layout is the base: fitting to a width and
 * page_init both call it, and initialisation takes its offsets as given. The measured capacity can
 * be fed back through page_layout to size a new block. Nothing here allocates memory or checks
 * that offsets fit 32 bits, so callers test page_layout_usable first.
 */
#include "engine/terminal/page/page.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <bitset>
#include <optional>

#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"

namespace plinket::terminal {

namespace {

// Divides instead of masking, so the alignment need not be a power of two, only nonzero.
uint64_t align_up(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// ceilpow2 with 0 kept as 0: an empty region has capacity 0.
uint64_t ceil_pow2(uint64_t n) { return n == 0 ? 0 : std::bit_ceil(n); }

uint64_t div_ceil(uint64_t a, uint64_t b) { return (a + b - 1) / b; }

// ceil(n / 0.8125), exactly: 0.8125 is 13/16.
uint64_t over_item_ratio(uint64_t n) { return (n * 16 + 12) / 13; }

// Saturates, since a plain cast would wrap 65536 to a capacity of 0.
uint16_t clamp16(uint64_t value) { return static_cast<uint16_t>(std::min<uint64_t>(value, 0xFFFF)); }
uint32_t clamp32(uint64_t value) { return static_cast<uint32_t>(std::min<uint64_t>(value, 0xFFFFFFFF)); }

// The map's layout counts from its own start; adding `start` makes the offsets absolute in the
// block.
OffsetMapHeader map_header(uint64_t start, const OffsetMapLayout& layout) {
  return OffsetMapHeader{
      .metadata_offset = static_cast<uint32_t>(start + layout.metadata_start),
      .keys_offset = static_cast<uint32_t>(start + layout.keys_start),
      .values_offset = static_cast<uint32_t>(start + layout.values_start),
      .capacity = static_cast<uint32_t>(layout.capacity),
  };
}

// The bitmap comes first at 8 bytes a word, then the chunks: with 2 words they begin at start +
// 16.
BitmapAllocator allocator_header(uint64_t start, uint64_t words) {
  return BitmapAllocator{
      .word_count = words,
      .hint = 0,
      .bitmap_offset = static_cast<uint32_t>(start),
      .chunks_offset = static_cast<uint32_t>(start + 8 * words),
  };
}

}  // namespace

PageLayout page_layout(const PageCapacity& capacity) {
  PageLayout layout;
  uint64_t rows = capacity.rows;
  uint64_t cols = capacity.cols;
  layout.rows_start = 0;
  layout.rows_size = rows * 8;
  layout.cells_start = align_up(layout.rows_size, 128);
  layout.cells_size = rows * cols * 8;
  // An odd number of cells ends 8 bytes short of a multiple of 16, hence the rounding.
  uint64_t base = align_up(layout.cells_start + layout.cells_size, 16);
  layout.regions_start = base;

  layout.styles_start = base;
  layout.styles_layout = ref_counted_set_layout(ceil_pow2(capacity.styles), kStyleItemBytes, 16);
  // `at` is relative to `base`, itself a multiple of 16, so aligning `at` to 8 aligns the absolute
  // offset too.
  uint64_t at = align_up(layout.styles_layout.total_size, 8);

  uint64_t grapheme_chunks = div_ceil(capacity.grapheme_bytes, kGraphemeChunkBytes);
  layout.grapheme_alloc_start = base + at;
  layout.grapheme_alloc_words = bitmap_allocator_words(grapheme_chunks);
  at += bitmap_allocator_region_bytes(layout.grapheme_alloc_words, kGraphemeChunkBytes);

  layout.grapheme_map_start = base + at;
  layout.grapheme_map_layout = offset_map_layout(ceil_pow2(grapheme_chunks), 16, 8);
  at += layout.grapheme_map_layout.total_size;

  at = align_up(at, 8);
  layout.string_alloc_start = base + at;
  layout.string_alloc_words = bitmap_allocator_words(div_ceil(capacity.string_bytes, kStringChunkBytes));
  at += bitmap_allocator_region_bytes(layout.string_alloc_words, kStringChunkBytes);

  // Rounds down: 192 bytes give 4 items, and a remainder below 48 bytes adds none.
  uint64_t hyperlinks = capacity.hyperlink_bytes / kHyperlinkItemBytes;
  layout.hyperlink_set_start = base + at;
  layout.hyperlink_set_layout = ref_counted_set_layout(ceil_pow2(hyperlinks), kHyperlinkItemBytes, 8);
  at += layout.hyperlink_set_layout.total_size;

  // Sized for at most 80% load: 64 cells need 80 slots, which become 128.
  uint64_t map_cells = capacity.hyperlink_cells == 0 ? 0 : ceil_pow2(div_ceil(uint64_t{capacity.hyperlink_cells} * 100, 80));
  layout.hyperlink_map_start = base + at;
  layout.hyperlink_map_layout = offset_map_layout(map_cells, 2, 2);
  at += layout.hyperlink_map_layout.total_size;

  layout.end = base + at;
  layout.total_size = align_up(layout.end, kPageBlockGranule);
  return layout;
}

// Region sizes depend on neither rows nor columns, so a layout with zero rows gives their fixed
// cost. What remains, divided by the cost of a row (648 bytes at 80 columns), ignores alignment
// padding and so can only be too high. Counting down from there, the first layout that fits has
// the most rows.
Result<PageCapacity> page_capacity_adjust(const PageCapacity& capacity, uint16_t cols, bool fit) {
  if (!fit) return capacity;
  uint64_t size = page_layout(capacity).total_size;
  PageCapacity fitted = capacity;
  fitted.cols = cols;
  fitted.rows = 0;
  PageLayout empty = page_layout(fitted);
  uint64_t fixed = empty.end - empty.regions_start;
  // Also keeps the unsigned subtraction below from wrapping.
  if (fixed >= size) return fail(Error::OutOfMemory);
  uint64_t rows = (size - fixed) / (8 * uint64_t{cols} + 8);
  // Must come before the 16-bit cast, which would turn 65536 rows into 0.
  if (rows > 0xFFFF) rows = 0xFFFF;
  for (; rows >= 1; --rows) {
    fitted.rows = static_cast<uint16_t>(rows);
    if (page_layout(fitted).total_size <= size) return fitted;
  }
  return fail(Error::OutOfMemory);
}

// Writes only the row words into the block; cells, bitmaps, tables and maps rely on the memory
// already being zero. The layout must be the one computed from this same capacity.
void page_init_in_place(Page& page, std::span<uint8_t> memory, const PageCapacity& capacity,
                        const PageLayout& layout) {
  // Also clears the style hints and written-region marks, which describe the page's previous
  // content.
  page = Page{};
  page.memory = memory;
  page.rows_offset = static_cast<uint32_t>(layout.rows_start);
  page.cells_offset = static_cast<uint32_t>(layout.cells_start);

  Row* rows = page_rows(page);
  const uint64_t stride = uint64_t{capacity.cols} * sizeof(Cell);
  // Four row words in two stores: a new row word is its cells' offset alone.
  static_assert(std::bit_cast<uint64_t>(Row{.cells = 1}) == 1);
  const uint64_t start = layout.cells_start;
  // The high lane is the first argument, so row r gets `start` and row r + 1 `start + stride`.
  // Offsets must stay below 2^32, or they would spill into the wrap and flag bits.
  __m128i low = _mm_set_epi64x(int64_t(start + stride), int64_t(start));
  __m128i high = _mm_add_epi64(low, _mm_set1_epi64x(int64_t(2 * stride)));
  const __m128i step = _mm_set1_epi64x(int64_t(4 * stride));
  uint32_t r = 0;
  for (; r + 4 <= capacity.rows; r += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + r), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + r + 2), high);
    low = _mm_add_epi64(low, step);
    high = _mm_add_epi64(high, step);
  }
  // The rows left after the groups of four: of 215 rows, the loop above writes 212 and this one 3.
  for (; r < capacity.rows; ++r) rows[r] = Row{.cells = start + r * stride};

  page.grapheme_alloc = allocator_header(layout.grapheme_alloc_start, layout.grapheme_alloc_words);
  page.string_alloc = allocator_header(layout.string_alloc_start, layout.string_alloc_words);
  page.style_set = ref_counted_set_header(layout.styles_layout, static_cast<uint32_t>(layout.styles_start));
  page.hyperlink_set =
      ref_counted_set_header(layout.hyperlink_set_layout, static_cast<uint32_t>(layout.hyperlink_set_start));
  page.grapheme_map = map_header(layout.grapheme_map_start, layout.grapheme_map_layout);
  page.hyperlink_map = map_header(layout.hyperlink_map_start, layout.hyperlink_map_layout);
  page.capacity = capacity;
  page.size = PageSize{capacity.cols, capacity.rows};
  page.dirty = false;
}

// The page only views `memory`, which must outlive it.
Page page_init(std::span<uint8_t> memory, const PageCapacity& capacity) {
  Page page;
  page_init_in_place(page, memory, capacity, page_layout(capacity));
  return page;
}

// Expects first <= end <= size.rows, unchecked. Styles and links count once per id, while grapheme
// storage and link map entries count per cell.
PageCapacity page_row_range_capacity(const Page& page, uint32_t first, uint32_t end) {
  // Ids are 16 bits: one bit each marks the ones already counted. On the
  // stack rather than thread_local, where they would take 16 KiB of static
  // TLS in every thread of the process.
  std::bitset<65536> styles_seen;
  std::bitset<65536> links_seen;
  uint64_t styles = 0;
  uint64_t links = 0;
  uint64_t grapheme_bytes = 0;
  uint64_t link_cells = 0;
  uint64_t string_bytes = 0;
  for (uint32_t y = first; y < end; ++y) {
    const Row& row = page_row(page, y);
    // Relies on the row flags covering their cells: a styled cell in an unflagged row would go
    // uncounted.
    if (!row.managed_memory()) continue;
    const Cell* cells = row_cells(page, row);
    for (uint32_t x = 0; x < page.size.cols; ++x) {
      const Cell& cell = cells[x];
      if (cell.style_id != 0 && !styles_seen.test(cell.style_id)) {
        styles_seen.set(cell.style_id);
        ++styles;
      }
      if (cell.content_tag == ContentTag::codepoint_grapheme) {
        // Four bytes a codepoint, rounded up per cell: 5 codepoints take 32 bytes, not 20.
        if (auto codepoints = page_grapheme_lookup(page, cell)) grapheme_bytes += align_up(4 * codepoints->size(), 16);
      }
      if (cell.hyperlink) {
        std::optional<uint16_t> id = page_lookup_hyperlink(page, cell);
        if (!id) continue;
        // Counted before the duplicate test, since each linked cell has its own map entry even
        // when the link repeats.
        ++link_cells;
        if (links_seen.test(*id)) continue;
        links_seen.set(*id);
        ++links;
        const HyperlinkEntry& entry = page_hyperlink_entry(page, *id);
        string_bytes += align_up(entry.uri_length, kStringChunkBytes);
        // For an explicit id, `entry.id` is the length of the id string, rounded separately from
        // the URI.
        if (entry.kind == HyperlinkKind::explicit_id) string_bytes += align_up(entry.id, kStringChunkBytes);
      }
    }
  }
  PageCapacity capacity;
  capacity.cols = page.size.cols;
  capacity.rows = static_cast<uint16_t>(end - first);
  // One item is added before the load ratio: 12 styles give 13 / 0.8125 = 16.
  capacity.styles = styles == 0 ? 0 : clamp16(over_item_ratio(styles + 1));
  capacity.grapheme_bytes = clamp32(grapheme_bytes);
  capacity.hyperlink_bytes = links == 0 ? 0 : clamp16(kHyperlinkItemBytes * over_item_ratio(links + 1));
  // The plain count, as page_layout adds the map's slack itself.
  capacity.hyperlink_cells = clamp16(link_cells);
  capacity.string_bytes = clamp32(string_bytes);
  return capacity;
}

}  // namespace plinket::terminal
