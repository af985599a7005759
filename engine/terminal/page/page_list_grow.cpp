// Adding a row at the bottom of a page list. A row goes into the last page
// while it has room; otherwise a new page is made, sized from what the last
// page used and what the last three new pages were given, and taken, in this
// order, from the oldest page when the byte limit is reached, from the spare
// node, or from the pools.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "engine/base/cpu_features.h"
#include "engine/terminal/page/cell_bits.h"
#include "engine/terminal/page/page_growth.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_memory.h"

namespace plinket::terminal {

namespace {

enum Resource { kStyles, kGraphemes, kStrings, kHyperlinks, kHyperlinkMap, kResourceCount };

using Amounts = std::array<uint64_t, kResourceCount>;
using Used = std::array<uint8_t, kResourceCount>;

constexpr Amounts kStandardAmounts = {kStandardCapacity.styles, kStandardCapacity.grapheme_bytes,
                                      kStandardCapacity.string_bytes, kStandardCapacity.hyperlink_bytes,
                                      kStandardCapacity.hyperlink_cells};
constexpr Amounts kMaximum = {0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF, 0xFFFF};

Amounts amounts_of(const PageCapacity& c) {
  return {c.styles, c.grapheme_bytes, c.string_bytes, c.hyperlink_bytes, c.hyperlink_cells};
}

PageCapacity with_amounts(PageCapacity c, const Amounts& a) {
  c.styles = static_cast<uint16_t>(a[kStyles]);
  c.grapheme_bytes = static_cast<uint32_t>(a[kGraphemes]);
  c.string_bytes = static_cast<uint32_t>(a[kStrings]);
  c.hyperlink_bytes = static_cast<uint16_t>(a[kHyperlinks]);
  c.hyperlink_cells = static_cast<uint16_t>(a[kHyperlinkMap]);
  return c;
}

Used used_of(const CapacityRingEntry& e) {
  return {e.used_styles, e.used_graphemes, e.used_strings, e.used_hyperlinks, e.used_hyperlink_map};
}

// ceil(n / 0.8125) for n given in halves: 0.8125 is 13/16.
uint64_t over_item_ratio_halves(uint64_t halves) { return (halves * 8 + 12) / 13; }

struct Estimate {
  PageCapacity capacity;
  PageLayout layout;
  Used used{};
};

// Targets from the last page's measured use, scaled to a page of `rows` rows.
Amounts measured_targets(const Page& page, uint64_t rows, Used& used) {
  const uint8_t* block = page_block(page);
  const PageCapacity& old = page.capacity;
  Amounts capacity = amounts_of(old);
  capacity[kHyperlinks] = old.hyperlink_bytes / kHyperlinkItemBytes;  // in entries, as measured
  // A region the page never wrote has no chunk in use: the pages of most
  // output hold no grapheme or link, and their bitmaps need no count.
  const auto chunks = [&page, block](const BitmapAllocator& alloc, uint8_t written) -> uint64_t {
    return (page.written_regions & written) != 0 ? bitmap_allocator_chunks_in_use(alloc, block) : 0;
  };
  Amounts in_use = {page.style_set.living,
                    chunks(page.grapheme_alloc, kPageGraphemesWritten) * kGraphemeChunkBytes,
                    chunks(page.string_alloc, kPageLinksWritten) * kStringChunkBytes,
                    page.hyperlink_set.living, offset_map_count(page.hyperlink_map, block)};
  for (int r = 0; r < kResourceCount; ++r) {
    if (page.size.rows > 0) in_use[r] = std::min(in_use[r] * rows / page.size.rows, capacity[r]);
    used[r] = in_use[r] != 0;
  }

  Amounts target = amounts_of(old);
  uint64_t v = in_use[kStyles];
  if (v * 3 < old.styles) target[kStyles] = over_item_ratio_halves(3 * v + 2);
  for (Resource r : {kGraphemes, kStrings}) {
    if (in_use[r] * 3 < capacity[r]) target[r] = in_use[r] * 3 / 2;
  }
  v = in_use[kHyperlinks];
  if (v * 3 < capacity[kHyperlinks]) {
    target[kHyperlinks] = kHyperlinkItemBytes * over_item_ratio_halves(std::max<uint64_t>(3 * v, 64) + 2);
  }
  v = in_use[kHyperlinkMap];
  if (v * 3 * 10 < uint64_t{page.hyperlink_map.capacity} * 8) target[kHyperlinkMap] = v * 3 / 2;
  for (int r = 0; r < kResourceCount; ++r) {
    target[r] = std::clamp(target[r], kStandardAmounts[r], kMaximum[r]);
  }
  return target;
}

// A resource in use now or at the last new page keeps the peak of the last
// three new pages; one out of use decays only to the newest.
void apply_hysteresis(const PageList& list, Amounts& target, const Used& used) {
  const CapacityRingEntry& newest = list.capacity_ring[(list.capacity_ring_index + 2) % 3];
  if (!newest.valid) return;
  Amounts peak{};
  for (const CapacityRingEntry& entry : list.capacity_ring) {
    if (!entry.valid) continue;
    Amounts a = amounts_of(entry.capacity);
    for (int r = 0; r < kResourceCount; ++r) peak[r] = std::max(peak[r], a[r]);
  }
  Amounts newest_amounts = amounts_of(newest.capacity);
  Used newest_used = used_of(newest);
  for (int r = 0; r < kResourceCount; ++r) {
    uint64_t floor = newest_used[r] || used[r] ? peak[r] : newest_amounts[r];
    target[r] = std::max(target[r], floor);
  }
}

const PageCapacity& standard_capacity(PageShapeMemo& memo, uint16_t cols) {
  if (memo.standard_cols != cols || cols == 0) {
    memo.standard = page_list_standard_capacity(cols);
    memo.standard_cols = cols;
  }
  return memo.standard;
}

// A page that outgrew a standard block gives up rows to fit one, unless that
// would cost more than a tenth of its rows per byte; with its layout.
void fit_standard_block(Estimate& estimate, const PageCapacity& capacity, const PageCapacity& fallback) {
  estimate.capacity = capacity;
  estimate.layout = page_layout(capacity);
  if (estimate.layout.total_size <= kStandardBlockBytes) return;
  std::optional<PageCapacity> fitted = page_capacity_in_standard_block(capacity);
  if (fitted && uint64_t{fitted->rows} * estimate.layout.total_size * 10 <
                    9 * uint64_t{capacity.rows} * kStandardBlockBytes) {
    fitted.reset();
  }
  if (!fitted && !page_layout_usable(estimate.layout)) fitted = fallback;
  if (!fitted) return;
  estimate.capacity = *fitted;
  estimate.layout = page_layout(*fitted);
}

// The same through the memo: the fallback, the standard capacity of the
// estimate's width, is one function of it too.
void fit_standard_block(PageShapeMemo& memo, Estimate& estimate, const PageCapacity& capacity,
                        const PageCapacity& fallback) {
  if (!memo.has_fit || !(memo.estimate == capacity)) {
    fit_standard_block(estimate, capacity, fallback);
    memo.has_fit = true;
    memo.estimate = capacity;
    memo.capacity = estimate.capacity;
    memo.layout = estimate.layout;
    return;
  }
  estimate.capacity = memo.capacity;
  estimate.layout = memo.layout;
}

Estimate estimate_capacity(PageList& list) {
  const PageCapacity base = standard_capacity(list.shape_memo, list.cols);
  Estimate estimate;
  Amounts target = amounts_of(base);
  const PageNode& last = *list.last;
  if (last.compressed) {
    estimate.used.fill(1);
  } else {
    target = measured_targets(last.page, base.rows, estimate.used);
  }
  apply_hysteresis(list, target, estimate.used);
  fit_standard_block(list.shape_memo, estimate, with_amounts(base, target), base);
  return estimate;
}

void move_pins(PageList& list, PageNode* from, PageNode* to, bool garbage) {
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node != from) continue;
    *pin = Pin{to, 0, 0, garbage || pin->garbage};
  }
}

// Whether any of the n bytes from `bytes` on, 64-aligned and a whole
// number of 64, is not zero: four lines a step while they last, then one.
bool any_set(const uint8_t* bytes, size_t n) {
  const auto* v = reinterpret_cast<const __m128i*>(bytes);
  const auto or4 = [](const __m128i* at) {
    return _mm_or_si128(_mm_or_si128(_mm_load_si128(at), _mm_load_si128(at + 1)),
                        _mm_or_si128(_mm_load_si128(at + 2), _mm_load_si128(at + 3)));
  };
  __m128i any = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= n / 16; i += 16) {
    any = _mm_or_si128(any, _mm_or_si128(_mm_or_si128(or4(v + i), or4(v + i + 4)),
                                         _mm_or_si128(or4(v + i + 8), or4(v + i + 12))));
  }
  for (; i < n / 16; i += 4) any = _mm_or_si128(any, or4(v + i));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xFFFF;
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i or4_avx2(const __m256i* at) {
  return _mm256_or_si256(_mm256_or_si256(_mm256_load_si256(at), _mm256_load_si256(at + 1)),
                         _mm256_or_si256(_mm256_load_si256(at + 2), _mm256_load_si256(at + 3)));
}

// The same eight lines a step, with half as many loads and ORs.
[[gnu::target("avx2")]] bool any_set_avx2(const uint8_t* bytes, size_t n) {
  const auto* v = reinterpret_cast<const __m256i*>(bytes);
  __m256i any = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 16 <= n / 32; i += 16) {
    any = _mm256_or_si256(any, _mm256_or_si256(_mm256_or_si256(or4_avx2(v + i), or4_avx2(v + i + 4)),
                                               _mm256_or_si256(or4_avx2(v + i + 8), or4_avx2(v + i + 12))));
  }
  for (; i < n / 32; i += 2) {
    any = _mm256_or_si256(any, _mm256_or_si256(_mm256_load_si256(v + i), _mm256_load_si256(v + i + 1)));
  }
  return _mm256_testz_si256(any, any) == 0;
}

}  // namespace

bool page_list_grow_avx2_chosen = cpu_has_avx2();

namespace {

// Zeroes the stretches of `bytes` that hold anything: a region holds a
// few styles, graphemes or links, and reading it takes less than writing
// it again. `bytes` ends on a whole line.
void zero_written(std::span<uint8_t> bytes) {
  constexpr size_t kStretch = 2048;
  // Words up to the first whole line, then lines.
  const size_t head = std::min(bytes.size(), (64 - reinterpret_cast<uintptr_t>(bytes.data()) % 64) % 64);
  if (cell_bits_any(reinterpret_cast<const Cell*>(bytes.data()), uint32_t(head / sizeof(Cell))) != 0) {
    std::memset(bytes.data(), 0, head);
  }
  for (size_t at = head; at < bytes.size(); at += kStretch) {
    const size_t n = std::min(kStretch, bytes.size() - at);
    const bool any = page_list_grow_avx2_chosen ? any_set_avx2(bytes.data() + at, n) : any_set(bytes.data() + at, n);
    if (any) std::memset(bytes.data() + at, 0, n);
  }
}

// zero_written over the regions after the cells that the page wrote to,
// each out to its next whole line: most pages never hold a style,
// grapheme or link, and the marks tell which did without a read of the
// others. What lies past a region's end is zeroed by now or may be.
void zero_written_regions(std::span<uint8_t> memory, uint8_t written, const PageLayout& layout) {
  const auto zero = [memory](uint64_t start, uint64_t end) {
    zero_written(memory.subspan(start, std::min<uint64_t>((end + 63) / 64 * 64, memory.size()) - start));
  };
  if ((written & kPageStylesWritten) != 0) zero(layout.styles_start, layout.grapheme_alloc_start);
  if ((written & kPageGraphemesWritten) != 0) zero(layout.grapheme_alloc_start, layout.string_alloc_start);
  if ((written & kPageLinksWritten) != 0) zero(layout.string_alloc_start, layout.end);
}

// Empties a page for reuse as a page of `capacity`, laid out as `layout`.
// Laid out alike, only the padding after the row words (page_init rewrites
// each of them), the first row and what was written of the regions after
// the cells that it wrote to are zeroed now; the other rows' cells are
// zeroed one by one as the page grows into them, while they are about to
// be written anyway.
// Returns whether rows were left for that.
bool empty_for_reuse(PageNode& node, const PageCapacity& capacity, const PageLayout& layout) {
  const bool same_layout = !node.compressed && node.page.capacity == capacity;
  page_node_drop_compressed(node);
  std::span<uint8_t> memory = node.page.memory;
  if (!same_layout || capacity.rows < 2) {
    std::memset(memory.data(), 0, memory.size());
    return false;
  }
  const uint64_t stride = uint64_t{capacity.cols} * sizeof(Cell);
  std::memset(memory.data() + layout.rows_size, 0, layout.cells_start - layout.rows_size + stride);
  static_assert(kPageBlockGranule % 64 == 0);
  zero_written_regions(memory, node.page.written_regions, layout);
  return true;
}

// The oldest page, emptied for reuse, when a new page would pass the byte
// limit. None when the limit allows a new page, or the page cannot go (the
// active area needs its rows, or it was released instead).
PageNode* recycle_first(PageList& list, const Estimate& estimate, bool& stale_rows) {
  const uint64_t length = estimate.layout.total_size;
  uint64_t limit = page_list_byte_limit(list);
  if (limit == kNoLimit || list.first == list.last) return nullptr;
  uint64_t bytes = std::max(length, kStandardBlockBytes);
  if (list.page_bytes + bytes <= limit) return nullptr;
  PageNode* first = list.first;
  uint64_t rows = page_node_rows(*first);
  if (list.total_rows - rows + 1 < list.rows) return nullptr;

  list.first = first->next;
  list.first->prev = nullptr;
  first->next = nullptr;
  list.total_rows -= rows;
  if (list.viewport_kind == ViewportKind::pin && list.viewport_row_offset_valid) {
    if (list.viewport_row_offset < rows) {
      list.viewport_kind = ViewportKind::top;
    } else {
      list.viewport_row_offset -= rows;
    }
  }
  move_pins(list, first, list.first, true);
  list.viewport_pin->garbage = false;

  if (first->non_standard || length > kStandardBlockBytes) {
    page_list_destroy_node(list, first, &list.page_bytes, false);
    return nullptr;
  }
  stale_rows = empty_for_reuse(*first, estimate.capacity, estimate.layout);
  return first;
}

Result<PageNode*> grow(PageList& list, bool prune) {
  Page& last = list.last->page;
  if (last.size.rows < last.capacity.rows) {
    if (prune) {
      page_list_grow_in_last_page(list);
    } else {
      page_list_add_row_in_last_page(list, last);
    }
    return nullptr;
  }
  page_list_count_change(list);

  const Estimate estimate = estimate_capacity(list);
  const PageLayout& layout = estimate.layout;
  const uint64_t length = layout.total_size;
  bool stale_rows = false;
  PageNode* node = prune ? recycle_first(list, estimate, stale_rows) : nullptr;
  if (node == nullptr) {
    Result<PageListNewNode> made = page_list_take_node(list, length);
    if (!made) return fail(made.error());
    node = made->node;
    if (!made->from_spare) list.page_bytes += node->non_standard ? length : kStandardBlockBytes;
    page_list_populate_new_node(*made, layout);
  }

  page_init_in_place(node->page, {node->page.memory.data(), length}, estimate.capacity, layout);
  node->page.size.rows = 1;
  node->page.stale_rows = stale_rows;
  node->serial = list.page_serial++;
  node->prev = list.last;
  node->next = nullptr;
  list.last->next = node;
  list.last = node;
  ++list.total_rows;

  const Used& used = estimate.used;
  list.capacity_ring[list.capacity_ring_index] = CapacityRingEntry{estimate.capacity,
                                                                   used[kStyles],
                                                                   used[kGraphemes],
                                                                   used[kStrings],
                                                                   used[kHyperlinks],
                                                                   used[kHyperlinkMap],
                                                                   1};
  list.capacity_ring_index = (list.capacity_ring_index + 1) % 3;

  if (prune) {
    page_list_prune(list, PruneBy::bytes, false);
    page_list_prune(list, PruneBy::rows, false);
  }
  return node;
}

}  // namespace

Result<PageNode*> page_list_grow(PageList& list) { return grow(list, true); }

Result<PageNode*> page_list_grow_unpruned(PageList& list) { return grow(list, false); }

}  // namespace plinket::terminal
