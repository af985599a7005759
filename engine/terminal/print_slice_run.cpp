#include "engine/terminal/print_slice_run.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>

#include "engine/terminal/page/cell_bits.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/containers/offset_hash_map.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/containers/ref_counted_set.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_cursor_scroll.h"
#include "engine/terminal/page/style_set.h"
#include "engine/terminal/stream_ground_scan.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_index.h"
#include "engine/terminal/terminal_print.h"
#include "engine/terminal/terminal_print_cells.h"
#include "engine/terminal/unicode/unicode_props.h"

namespace plinket::terminal {
namespace {

// After this many consecutive codepoints of one width the mixed writer hands
// over to the single-width writers.
constexpr uint32_t kMixedSameWidthLimit = 32;

// One row segment: the cells from the cursor to the right limit, and what
// the cells written into it owe the page.
struct Segment {
  Page* page = nullptr;
  Row* row = nullptr;
  Cell* cells = nullptr;  // the cursor cell when the segment began
  uint64_t base = 0;      // every written word but its codepoint and width
  uint32_t room = 0;      // hyperlink map entries left before the map refuses more
  uint32_t used = 0;      // columns written from `cells` on
  uint32_t claims = 0;    // written cells that held a style other than the cursor's
  uint32_t last = 0;      // the last codepoint written
  uint16_t x = 0;
  uint16_t limit = 0;  // one past the last usable column
  uint16_t style = 0;
  uint16_t link = 0;
  bool cleared = false;  // every cell is a default blank
};

// n references at once, saturating as n single references would.
template <typename Item>
void set_use_n(RefCountedSetHeader& set, uint8_t* block, uint16_t id, uint32_t n) {
  uint16_t& ref = ref_counted_set_item<Item>(set, block, id).meta.ref_count;
  if (n == 0 || ref == kSetRefSaturated) return;
  if (ref == 0) ++set.living;
  ref = uint16_t(std::min<uint32_t>(uint32_t{ref} + n, kSetRefSaturated));
}

// The entries the hyperlink map takes before it refuses new cells (80 %).
uint32_t hyperlink_map_room(const Page& page) {
  if (page.hyperlink_map.capacity == 0) return 0;
  const uint32_t count = offset_map_count(page.hyperlink_map, page_block(page));
  const uint32_t limit = offset_map_limit(page.hyperlink_map);
  return count < limit ? limit - count : 0;
}

// Resolves a pending wrap as print does before writing `first`, then takes
// the cursor row from the cursor to the right limit.
template <bool kLink>
Result<Segment> segment_begin(Terminal& terminal, uint32_t first) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  if (cursor.pending_wrap) {
    terminal.previous_char = first;
    if (Result<void> wrapped = terminal_print_wrap(terminal); !wrapped) return fail(wrapped.error());
  }
  Segment seg;
  seg.page = &page_node_page(*screen_cursor_node(screen));
  seg.row = cursor.page_row;
  seg.cells = cursor.page_cell;
  seg.x = cursor.x;
  seg.limit = cursor.x > terminal.scroll_region.right ? terminal.cols : uint16_t(terminal.scroll_region.right + 1u);
  seg.style = cursor.style_id;
  seg.link = cursor.hyperlink_id;
  seg.cleared = seg.row->cleared;
  seg.base = cell_word(Cell{.style_id = cursor.style_id,
                          .protected_ = cursor.protected_,
                          .hyperlink = kLink,
                          .semantic_content = cursor.semantic_content});
  if constexpr (kLink) seg.room = hyperlink_map_room(*seg.page);
  return seg;
}

// Whether the run's variant fits the cursor's hyperlink, and the cursor
// lies left of the right limit (where print always leaves it; a run never
// writes from anywhere else).
template <bool kLink>
bool segment_usable(const Segment& seg) {
  return (seg.link != 0) == kLink && seg.x < seg.limit;
}

// The references and flags of everything written, the cursor after it, and
// pending wrap when the segment reached the right limit.
template <bool kLink>
void segment_end(Terminal& terminal, Segment& seg) {
  if (seg.used == 0) return;
  Row& row = *seg.row;
  row.dirty = 1;
  row.cleared = 0;
  if (seg.claims != 0 && seg.style != 0) {
    set_use_n<StyleItem>(seg.page->style_set, page_block(*seg.page), seg.style, seg.claims);
    row.styled = 1;
  }
  if constexpr (kLink) {
    set_use_n<HyperlinkItem>(seg.page->hyperlink_set, page_block(*seg.page), seg.link, seg.used);
    row.hyperlink = 1;
  }
  ScreenCursor& cursor = terminal.active->cursor;
  const uint16_t end = uint16_t(seg.x + seg.used);
  const bool pending = end == seg.limit;
  const uint16_t x = pending ? uint16_t(end - 1u) : end;
  cursor.page_cell = seg.cells + (x - seg.x);
  cursor.x = x;
  cursor.page_pin->x = x;
  cursor.pending_wrap = pending;
  terminal.previous_char = seg.last;
}

// Whether print would overwrite the cell with one of width `wide` without
// touching a neighbour, a grapheme or a hyperlink entry.
bool overwritable(uint64_t old, uint64_t wide) {
  if ((old & kCellTagBits) == kCellGraphemeTag || (old & kCellHyperlinkBit) != 0) return false;
  const uint64_t was = old & kCellWideBits;
  return was == wide || was == 0 || was == kCellSpacerHead;
}

// A cell of another style gives its reference back; the cursor style's
// references are taken once per segment.
void run_claim_cells_for_style(Segment& seg, uint64_t old) {
  const auto style = uint16_t((old & kCellStyleBits) >> kCellStyleShift);
  if (style == seg.style) return;
  if (style != 0) page_style_release(*seg.page, style);
  ++seg.claims;
}

// How many of the next codepoints in 16..255 lead the eight at `cps`.
unsigned latin1_prefix(const uint32_t* cps) {
  // c - 16 < 240 as an unsigned compare, done signed with the top bit flipped.
  const __m128i shift = _mm_set1_epi32(0x7FFFFFF0);
  const __m128i top = _mm_set1_epi32(int32_t(0x800000F0u));
  const __m128i a = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cps)), shift);
  const __m128i b = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cps + 4)), shift);
  const __m128i in = _mm_packs_epi32(_mm_cmplt_epi32(a, top), _mm_cmplt_epi32(b, top));
  const auto mask = unsigned(_mm_movemask_epi8(in));
  if (mask == 0xFFFF) return 8;
  return unsigned(std::countr_zero(~mask)) / 2;
}

// How many of the first `max` codepoints at `cps` in a row lie in 16..255.
size_t latin1_run(const uint32_t* cps, size_t max) {
  size_t j = 0;
  while (j + 8 <= max) {
    const unsigned in = latin1_prefix(cps + j);
    j += in;
    if (in < 8) return j;
  }
  while (j < max && cps[j] - 16u < 240u) ++j;
  return j;
}

uint32_t shown(const SliceContext& ctx, uint32_t c) {
  return ctx.translate != nullptr && c <= 255 ? (*ctx.translate)[c] : c;
}

template <bool kLink>
void link_cells(Segment& seg, Cell* cells, uint32_t n) {
  if constexpr (kLink) {
    Page& page = *seg.page;
    uint8_t* block = page_block(page);
    page.written_regions |= kPageLinksWritten;
    for (uint32_t q = 0; q < n; ++q) {
      const uint32_t slot = offset_map_insert_slot(page.hyperlink_map, block, page_cell_offset(page, cells[q]));
      *offset_map_value<uint16_t>(page.hyperlink_map, block, slot) = seg.link;
    }
    seg.room -= n;
  }
}

// How many of the next k cells take a narrow character; styles of the cells
// that do are claimed.
uint32_t narrow_check(Segment& seg, uint32_t k) {
  if (seg.cleared) {
    seg.claims += k;
    return k;
  }
  Cell* cells = seg.cells + seg.used;
  const uint64_t expect = uint64_t{seg.style} << kCellStyleShift;
  uint32_t m = 0;
  while (m < k) {
    if (m + 4 <= k && cell_bits_four_match(cells + m, expect)) {
      m += 4;
      continue;
    }
    const uint32_t stop = std::min(m + 4, k);
    for (; m < stop; ++m) {
      const uint64_t old = cell_word(cells[m]);
      if (!overwritable(old, 0)) return m;
      run_claim_cells_for_style(seg, old);
    }
  }
  return m;
}

template <bool kLink>
void narrow_write(Segment& seg, const SliceContext& ctx, const uint32_t* cps, uint32_t m) {
  Cell* cells = seg.cells + seg.used;
  uint32_t q = 0;
  if (ctx.translate == nullptr) {
    const __m128i base = _mm_set1_epi64x(int64_t(seg.base));
    const __m128i zero = _mm_setzero_si128();
    for (; q + 4 <= m; q += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cps + q));
      const __m128i lo = _mm_or_si128(_mm_slli_epi64(_mm_unpacklo_epi32(v, zero), kCellCodepointShift), base);
      const __m128i hi = _mm_or_si128(_mm_slli_epi64(_mm_unpackhi_epi32(v, zero), kCellCodepointShift), base);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + q), lo);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + q + 2), hi);
    }
  }
  for (; q < m; ++q) cells[q] = cell_from_word(seg.base | uint64_t{shown(ctx, cps[q])} << kCellCodepointShift);
  link_cells<kLink>(seg, cells, m);
  seg.used += m;
  seg.last = cps[m - 1];
}

// How many of the next k wide characters (two cells each) fit without
// bookkeeping; styles of their cells are claimed.
uint32_t wide_check(Segment& seg, uint32_t k) {
  if (seg.cleared) {
    seg.claims += 2 * k;
    return k;
  }
  Cell* cells = seg.cells + seg.used;
  const uint64_t expect = uint64_t{seg.style} << kCellStyleShift;
  uint32_t m = 0;
  while (m < k) {
    if (m + 2 <= k && cell_bits_four_match(cells + 2 * m, expect)) {
      m += 2;
      continue;
    }
    const uint64_t head = cell_word(cells[2 * m]);
    const uint64_t tail = cell_word(cells[2 * m + 1]);
    if (!overwritable(head, kCellWide) || !overwritable(tail, kCellSpacerTail)) return m;
    run_claim_cells_for_style(seg, head);
    run_claim_cells_for_style(seg, tail);
    ++m;
  }
  return m;
}

template <bool kLink>
void wide_write(Segment& seg, const uint32_t* cps, uint32_t m) {
  Cell* cells = seg.cells + seg.used;
  uint32_t q = 0;
  // Two characters a step: their head words in one vector, each paired
  // with the spacer tail's word.
  const __m128i head = _mm_set1_epi64x(int64_t(seg.base | kCellWide));
  const __m128i tail = _mm_set1_epi64x(int64_t(seg.base | kCellSpacerTail));
  for (; q + 2 <= m; q += 2) {
    const __m128i pair = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cps + q)),
                                            _mm_setzero_si128());
    const __m128i heads = _mm_or_si128(_mm_slli_epi64(pair, kCellCodepointShift), head);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + 2 * q), _mm_unpacklo_epi64(heads, tail));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + 2 * q + 2), _mm_unpackhi_epi64(heads, tail));
  }
  if (q < m) {
    cells[2 * q] = cell_from_word(seg.base | kCellWide | uint64_t{cps[q]} << kCellCodepointShift);
    cells[2 * q + 1] = cell_from_word(seg.base | kCellSpacerTail);
  }
  link_cells<kLink>(seg, cells, 2 * m);
  seg.used += 2 * m;
  seg.last = cps[m - 1];
}

// The ideographs from `cps` on, at most k, written as wide characters from
// `cells` on, each four checked as they are written: how many.
[[gnu::target("avx2")]] uint32_t wide_write_ideographs_avx2(Cell* cells, const uint32_t* cps, uint32_t k,
                                                            uint64_t base) {
  const __m128i first = _mm_set1_epi32(0x4E00);
  const __m128i flip = _mm_set1_epi32(INT32_MIN);
  const __m128i limit = _mm_set1_epi32(int32_t(0x5200u ^ 0x80000000u));
  const __m256i head = _mm256_set1_epi64x(int64_t(base | kCellWide));
  const __m256i tail = _mm256_set1_epi64x(int64_t(base | kCellSpacerTail));
  uint32_t q = 0;
  for (; q + 4 <= k; q += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cps + q));
    const __m128i in = _mm_cmplt_epi32(_mm_xor_si128(_mm_sub_epi32(v, first), flip), limit);
    if (_mm_movemask_ps(_mm_castsi128_ps(in)) != 0xF) break;
    const __m256i heads =
        _mm256_or_si256(_mm256_slli_epi64(_mm256_cvtepu32_epi64(v), kCellCodepointShift), head);
    // Per 128-bit half: head 0 and 2 with a tail, then head 1 and 3.
    const __m256i even = _mm256_unpacklo_epi64(heads, tail);
    const __m256i odd = _mm256_unpackhi_epi64(heads, tail);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + 2 * q),
                        _mm256_permute2x128_si256(even, odd, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + 2 * q + 4),
                        _mm256_permute2x128_si256(even, odd, 0x31));
  }
  for (; q < k && slice_cjk_ideograph(cps[q]); ++q) {
    cells[2 * q] = cell_from_word(base | kCellWide | uint64_t{cps[q]} << kCellCodepointShift);
    cells[2 * q + 1] = cell_from_word(base | kCellSpacerTail);
  }
  return q;
}

// Ideographs onto rows of default blanks, row after row, with no look at
// the cells and no scan ahead: where they stop, at a codepoint of another
// kind, a row that holds anything, or a cell left over at the row's end.
Result<size_t> ideograph_rows(Terminal& terminal, std::span<const uint32_t> cps, size_t i) {
  // Looked at before the wrap a row left pending: a mark joins the row's
  // last character instead.
  while (i < cps.size() && slice_cjk_ideograph(cps[i])) {
    Result<Segment> begun = segment_begin<false>(terminal, cps[i]);
    if (!begun) return fail(begun.error());
    Segment& seg = *begun;
    if (!segment_usable<false>(seg) || !seg.cleared || terminal.scroll_region.left + 1u == seg.limit) {
      return i;
    }
    const auto k = uint32_t(std::min<size_t>(cps.size() - i, (seg.limit - seg.x) / 2u));
    const uint32_t q = wide_write_ideographs_avx2(seg.cells, cps.data() + i, k, seg.base);
    if (q == 0) return i;
    seg.claims = 2 * q;
    seg.used = 2 * q;
    seg.last = cps[i + q - 1];
    segment_end<false>(terminal, seg);
    i += q;
    if (q < k) return i;
  }
  return i;
}

namespace ideograph_bytes {

// Four characters' three bytes each into 32-bit lanes, low byte first, in
// each 128-bit half.
[[gnu::target("avx2")]] inline __m256i gathered(__m256i sixteen_each) {
  const __m256i gather = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  return _mm256_shuffle_epi8(sixteen_each, gather);
}

// The codepoints of the lanes, and which lanes are ideographs in their
// shortest form: the range rules out overlong forms and surrogates.
[[gnu::target("avx2")]] inline unsigned decoded(__m256i x, __m256i& c) {
  c = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(x, _mm256_set1_epi32(0x0F)), 12),
                                      _mm256_srli_epi32(_mm256_and_si256(x, _mm256_set1_epi32(0x3F00)), 2)),
                      _mm256_srli_epi32(_mm256_and_si256(x, _mm256_set1_epi32(0x3F0000)), 16));
  const __m256i form = _mm256_cmpeq_epi32(_mm256_and_si256(x, _mm256_set1_epi32(0x00C0C0F0)),
                                          _mm256_set1_epi32(0x008080E0));
  const __m256i range = _mm256_cmpgt_epi32(
      _mm256_set1_epi32(int32_t(0x5200u ^ 0x80000000u)),
      _mm256_xor_si256(_mm256_sub_epi32(c, _mm256_set1_epi32(0x4E00)), _mm256_set1_epi32(INT32_MIN)));
  return unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(form, range))));
}

// The words of wide characters and their spacer tails as 32-bit halves: a
// head's low half is the base's with the codepoint in it, every other half
// the same for every character.
struct WideHalves {
  __m256i low;    // the base's low half, for the heads
  __m256i fixed;  // lanes 1-3 of each 128-bit half: the head's high half, then the tail's two
};

[[gnu::target("avx2")]] inline WideHalves wide_halves(uint64_t base) {
  const uint64_t head = base | kCellWide;
  const uint64_t tail = base | kCellSpacerTail;
  const auto h = int32_t(head >> 32);
  const auto tl = int32_t(uint32_t(tail));
  const auto th = int32_t(tail >> 32);
  return {_mm256_set1_epi32(int32_t(uint32_t(head))), _mm256_setr_epi32(0, h, tl, th, 0, h, tl, th)};
}

// Characters 2j and 2j + 1 of the eight codepoints in `c`, as four cells.
template <int kJ>
[[gnu::target("avx2"), gnu::always_inline]] inline void store_pair(Cell* cells, __m256i heads_low,
                                                                    const WideHalves& halves) {
  const __m256i spread = _mm256_permutevar8x32_epi32(heads_low, _mm256_setr_epi32(2 * kJ, 0, 0, 0, 2 * kJ + 1, 0, 0, 0));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + 4 * kJ), _mm256_blend_epi32(spread, halves.fixed, 0xEE));
}

// The same where only the characters whose lanes `keep` holds are taken:
// the other cells are blanks.
template <int kJ>
[[gnu::target("avx2"), gnu::always_inline]] inline void store_pair_kept(Cell* cells, __m256i heads_low, __m256i keep,
                                                                         const WideHalves& halves) {
  const __m256i lanes = _mm256_setr_epi32(2 * kJ, 2 * kJ, 2 * kJ, 2 * kJ, 2 * kJ + 1, 2 * kJ + 1, 2 * kJ + 1, 2 * kJ + 1);
  const __m256i spread = _mm256_permutevar8x32_epi32(heads_low, lanes);
  const __m256i words = _mm256_blend_epi32(spread, halves.fixed, 0xEE);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + 4 * kJ),
                      _mm256_and_si256(words, _mm256_permutevar8x32_epi32(keep, lanes)));
}

// The low halves of the heads of the codepoints in `c`.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i heads_low(__m256i c, const WideHalves& halves) {
  static_assert(kCellCodepointShift + 16 < 32);
  return _mm256_or_si256(_mm256_slli_epi32(c, kCellCodepointShift), halves.low);
}

}  // namespace ideograph_bytes

// The ideographs in the UTF-8 from `bytes` on, at most k, written as wide
// characters from `cells` on, eight decoded and checked at a time: how many.
// The 2k cells are default blanks: a step that meets anything else writes
// its lanes from there on as blanks again, and stops.
[[gnu::target("avx2"), gnu::always_inline]] inline uint32_t wide_write_ideograph_bytes_avx2(
    Cell* cells, const uint8_t* bytes, size_t len, uint32_t k, uint64_t base) {
  using namespace ideograph_bytes;
  const WideHalves halves = wide_halves(base);
  const uint8_t* at = bytes;
  const uint8_t* const end = bytes + len;
  uint32_t q = 0;
  // A step reads 28 bytes for the 24 it takes: 16 from each half's first.
  for (; q + 8 <= k && end - at >= 28; q += 8, at += 24) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 12));
    __m256i c;
    const unsigned in = decoded(gathered(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1)), c);
    Cell* out = cells + 2 * q;
    if (in != 0xFF) {
      const auto taken = uint32_t(std::countr_zero(~in));
      const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(int32_t(taken)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
      const __m256i h = heads_low(c, halves);
      store_pair_kept<0>(out, h, keep, halves);
      store_pair_kept<1>(out, h, keep, halves);
      store_pair_kept<2>(out, h, keep, halves);
      store_pair_kept<3>(out, h, keep, halves);
      return q + taken;
    }
    const __m256i h = heads_low(c, halves);
    store_pair<0>(out, h, halves);
    store_pair<1>(out, h, halves);
    store_pair<2>(out, h, halves);
    store_pair<3>(out, h, halves);
  }
  if (q + 4 <= k && end - at >= 16) {
    __m256i c;
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    if ((decoded(gathered(_mm256_castsi128_si256(four)), c) & 0xF) == 0xF) {
      const __m256i h = heads_low(c, halves);
      store_pair<0>(cells + 2 * q, h, halves);
      store_pair<1>(cells + 2 * q, h, halves);
      q += 4;
      at += 12;
    }
  }
  for (; q < k; ++q, at += 3) {
    const uint32_t c = slice_ideograph_from_bytes(at, size_t(end - at));
    if (c == 0) break;
    cells[2 * q] = cell_from_word(base | kCellWide | uint64_t{c} << kCellCodepointShift);
    cells[2 * q + 1] = cell_from_word(base | kCellSpacerTail);
  }
  return q;
}

// The run width of cps[j] printed right after cps[j - 1], which a run wrote
// alone into its cell; 0 when it must go to terminal_print.
uint8_t width_after(const SliceContext& ctx, std::span<const uint32_t> cps, size_t j) {
  const uint32_t c = cps[j];
  const uint8_t width = slice_run_width(ctx, c);
  if (width != 0 && ctx.clusters && c > 255 && !slice_starts_cluster(cps[j - 1], c)) return 0;
  return width;
}

// The end of the narrow run that continues at j.
size_t narrow_extent(const SliceContext& ctx, std::span<const uint32_t> cps, size_t j) {
  const size_t n = cps.size();
  while (j < n) {
    while (j + 8 <= n) {
      const unsigned in = latin1_prefix(cps.data() + j);
      j += in;
      if (in < 8) break;
    }
    if (j == n || width_after(ctx, cps, j) != 1) break;
    ++j;
  }
  return j;
}

size_t wide_extent(const SliceContext& ctx, std::span<const uint32_t> cps, size_t j) {
  const size_t n = cps.size();
  while (j < n) {
    if (ctx.wide_ok && slice_cjk_ideograph(cps[j - 1])) {
      j = slice_cjk_ideographs_end(cps.data(), j, n);
      if (j == n) break;
    }
    if (cps[j] <= 255 || width_after(ctx, cps, j) != 2) break;
    ++j;
  }
  return j;
}

template <bool kLink>
Result<RunEnd> narrow_run(Terminal& terminal, const SliceContext& ctx, std::span<const uint32_t> cps, size_t i) {
  const size_t end = narrow_extent(ctx, cps, i + 1);
  while (i < end) {
    Result<Segment> begun = segment_begin<kLink>(terminal, cps[i]);
    if (!begun) return fail(begun.error());
    Segment& seg = *begun;
    if (!segment_usable<kLink>(seg)) return RunEnd{i, false};
    auto k = uint32_t(std::min<size_t>(end - i, seg.limit - seg.x));
    if constexpr (kLink) k = std::min(k, seg.room);
    const uint32_t m = narrow_check(seg, k);
    if (m > 0) narrow_write<kLink>(seg, ctx, cps.data() + i, m);
    segment_end<kLink>(terminal, seg);
    i += m;
    if (m == 0 || m < k) return RunEnd{i, true};
  }
  return RunEnd{end, false};
}

template <bool kLink>
Result<RunEnd> wide_run(Terminal& terminal, const SliceContext& ctx, std::span<const uint32_t> cps, size_t i) {
  if constexpr (!kLink) {
    if (ctx.wide_ok && terminal_print_cells_avx2_chosen && slice_cjk_ideograph(cps[i])) {
      Result<size_t> written = ideograph_rows(terminal, cps, i);
      if (!written) return fail(written.error());
      // What stopped them may still go on the run as any wide character.
      if (*written != i) {
        i = *written;
        if (i == cps.size() || wide_extent(ctx, cps, i) == i) return RunEnd{i, false};
      }
    }
  }
  const size_t end = wide_extent(ctx, cps, i + 1);
  while (i < end) {
    Result<Segment> begun = segment_begin<kLink>(terminal, cps[i]);
    if (!begun) return fail(begun.error());
    Segment& seg = *begun;
    if (!segment_usable<kLink>(seg)) return RunEnd{i, false};
    // A one-column region and the spacer head before a wrap are print's.
    if (terminal.scroll_region.left + 1u == seg.limit) return RunEnd{i, true};
    auto k = uint32_t(std::min<size_t>(end - i, (seg.limit - seg.x) / 2u));
    if constexpr (kLink) k = std::min(k, seg.room / 2);
    const uint32_t m = wide_check(seg, k);
    if (m > 0) wide_write<kLink>(seg, cps.data() + i, m);
    segment_end<kLink>(terminal, seg);
    i += m;
    if (m == 0 || m < k) return RunEnd{i, true};
  }
  return RunEnd{end, false};
}

enum class FillEnd : uint8_t { row_full, natural, same_width, single };

struct MixedState {
  size_t i = 0;
  uint8_t width = 0;       // of cps[i], which is eligible
  uint8_t same_width = 0;  // of the codepoints just written
  uint32_t same = 0;       // how many of them in a row
};

// Narrow and wide cells one after another within one segment. kCleared: the
// row holds default blanks only, so nothing needs to be looked at;
// kBoundaries: each codepoint above 255 must start a new cluster.
template <bool kLink, bool kCleared, bool kBoundaries>
FillEnd mixed_run_fill(const Terminal& terminal, Segment& seg, const SliceContext& ctx,
                       std::span<const uint32_t> cps, MixedState& st) {
  const uint32_t avail = seg.limit - seg.x;
  const bool one_column = terminal.scroll_region.left + 1u == seg.limit;
  for (;;) {
    const uint32_t c = cps[st.i];
    Cell* cell = seg.cells + seg.used;
    if (st.width == 1) {
      // The narrow codepoint and the codepoints up to 255 after it, at once.
      uint32_t cap = avail - seg.used;
      if constexpr (kLink) cap = std::min(cap, seg.room);
      if (cap == 0) return FillEnd::single;
      const auto n = uint32_t(1 + latin1_run(cps.data() + st.i + 1, std::min<size_t>(cps.size() - st.i - 1, cap - 1)));
      const uint32_t m = narrow_check(seg, n);
      if (m > 0) narrow_write<kLink>(seg, ctx, cps.data() + st.i, m);
      st.same = st.same_width == 1 ? st.same + m : m;
      st.same_width = 1;
      st.i += m;
      if (m < n) return FillEnd::single;
    } else {
      if (one_column || seg.used + 2 > avail) return FillEnd::single;
      if constexpr (kLink) {
        if (seg.room < 2) return FillEnd::single;
      }
      if constexpr (kCleared) {
        seg.claims += 2;
      } else {
        const uint64_t head = cell_word(cell[0]);
        const uint64_t tail = cell_word(cell[1]);
        if (!overwritable(head, kCellWide) || !overwritable(tail, kCellSpacerTail)) return FillEnd::single;
        run_claim_cells_for_style(seg, head);
        run_claim_cells_for_style(seg, tail);
      }
      cell[0] = cell_from_word(seg.base | kCellWide | uint64_t{c} << kCellCodepointShift);
      cell[1] = cell_from_word(seg.base | kCellSpacerTail);
      link_cells<kLink>(seg, cell, 2);
      seg.used += 2;
      seg.last = c;
      st.same = st.same_width == 2 ? st.same + 1 : 1;
      st.same_width = 2;
      ++st.i;
    }
    if (st.same >= kMixedSameWidthLimit) return FillEnd::same_width;
    if (seg.used == avail) return FillEnd::row_full;
    if (st.i == cps.size()) return FillEnd::natural;
    st.width = slice_run_width(ctx, cps[st.i]);
    if constexpr (kBoundaries) {
      if (st.width != 0 && cps[st.i] > 255 && !slice_starts_cluster(cps[st.i - 1], cps[st.i])) st.width = 0;
    }
    if (st.width == 0) return FillEnd::natural;
  }
}

template <bool kLink>
FillEnd mixed_fill_variant(const Terminal& terminal, Segment& seg, const SliceContext& ctx,
                           std::span<const uint32_t> cps, MixedState& st) {
  if (seg.cleared) {
    return ctx.clusters ? mixed_run_fill<kLink, true, true>(terminal, seg, ctx, cps, st)
                        : mixed_run_fill<kLink, true, false>(terminal, seg, ctx, cps, st);
  }
  return ctx.clusters ? mixed_run_fill<kLink, false, true>(terminal, seg, ctx, cps, st)
                      : mixed_run_fill<kLink, false, false>(terminal, seg, ctx, cps, st);
}

template <bool kLink>
Result<RunEnd> mixed_run(Terminal& terminal, const SliceContext& ctx, std::span<const uint32_t> cps, size_t i) {
  MixedState st{.i = i, .width = slice_run_width(ctx, cps[i])};
  for (;;) {
    Result<Segment> begun = segment_begin<kLink>(terminal, cps[st.i]);
    if (!begun) return fail(begun.error());
    Segment& seg = *begun;
    if (!segment_usable<kLink>(seg)) return RunEnd{st.i, false};
    const FillEnd end = mixed_fill_variant<kLink>(terminal, seg, ctx, cps, st);
    segment_end<kLink>(terminal, seg);
    if (end == FillEnd::single) return RunEnd{st.i, true};
    if (end != FillEnd::row_full || st.i == cps.size()) return RunEnd{st.i, false};
    st.width = width_after(ctx, cps, st.i);
    if (st.width == 0) return RunEnd{st.i, false};
  }
}

}  // namespace

namespace {

// CR LF where a line of ideographs ends and another begins, taken as the
// stream's CR LF takes it where the line below is a free row; `at` moves
// past it. A recycled row's old cells are left to the writer, which writes
// the row anyway: `stale` is set to their end, as the uncleared newline
// sets it. `stepped` as the uncleared newlines of the ASCII run take it.
// kDeferred, on a screen without history: the rows are left where they
// are, `scroll` counting them for the caller to settle; once it has taken
// every row, each holds nothing past `reach`, the furthest any line of it
// has written, so the stale cells end there.
template <bool kDeferred>
bool next_ideograph_line(Terminal& terminal, std::span<const uint8_t> bytes, size_t& at, Cell*& stale,
                         bool& stepped, DeferredScroll& scroll, uint32_t reach) {
  if (bytes.size() - at < 5 || !stream_is_crlf(bytes.data() + at) ||
      slice_ideograph_from_bytes(bytes.data() + at + 2, bytes.size() - at - 2) == 0) {
    return false;
  }
  if constexpr (kDeferred) {
    if (terminal_newline_into_top_row_deferred(terminal, scroll, stale)) {
      Cell* const end = terminal.active->cursor.page_cell + reach;
      if (stale != nullptr && scroll.lines > scroll.node->page.size.rows && end < stale) stale = end;
      at += 2;
      return true;
    }
    screen_deferred_scroll_settle(*terminal.active, scroll);
  }
  stepped = stepped ? terminal_newline_into_next_free_row_uncleared(terminal, stale)
                    : terminal_newline_into_free_row_uncleared(terminal, stale);
  if (!stepped) return false;
  at += 2;
  return true;
}

// The stale cells of the cursor's row right of what has been written there,
// up to `stale`, cleared; none after.
void clear_stale(const ScreenCursor& cursor, Cell*& stale) {
  if (stale == nullptr) return;
  Cell* from = cursor.page_cell + (cursor.pending_wrap ? 1 : 0);
  if (from < stale) std::memset(static_cast<void*>(from), 0, size_t(stale - from) * sizeof(Cell));
  stale = nullptr;
}

// As ideograph_rows, with each row's codepoints decoded as they are written.
// A line that CR LF ends goes on onto the free row below in the same
// segment: the newline leaves the cursor at column 0 of a cleared row of
// the same page, which is all that changes of it; kDeferred as
// next_ideograph_line takes it.
template <bool kDeferred>
[[gnu::target("avx2")]] size_t ideograph_byte_rows(Terminal& terminal, std::span<const uint8_t> bytes,
                                                   Result<void>& result, Cell*& stale) {
  const ScreenCursor& cursor = terminal.active->cursor;
  size_t at = 0;
  while (const uint32_t c = slice_ideograph_from_bytes(bytes.data() + at, bytes.size() - at)) {
    Result<Segment> begun = segment_begin<false>(terminal, c);
    if (!begun) {
      result = fail(begun.error());
      return at;
    }
    Segment& seg = *begun;
    if (!segment_usable<false>(seg) || terminal.scroll_region.left + 1u == seg.limit) return at;
    // Where a read ended within a line, the rest of its row is still blank.
    if (!seg.cleared && cells_nonzero_end(seg.cells, seg.limit - seg.x) != 0) return at;
    // Only cells and the cursor's column change between the newlines of a
    // segment; a wrap starts the next, after the rows are settled.
    bool stepped = false;
    DeferredScroll scroll;
    uint32_t reach = 0;
    bool next_segment = false;
    while (true) {
      const auto k = uint32_t((seg.limit - seg.x) / 2u);
      const uint32_t q =
          wide_write_ideograph_bytes_avx2(seg.cells, bytes.data() + at, bytes.size() - at, k, seg.base);
      if (q == 0) break;
      seg.claims = 2 * q;
      seg.used = 2 * q;
      seg.last = slice_ideograph_from_bytes(bytes.data() + at + 3 * (q - 1u), 3);
      if constexpr (kDeferred) reach = std::max(reach, seg.x + 2 * q);
      segment_end<false>(terminal, seg);
      clear_stale(cursor, stale);
      at += 3 * size_t{q};
      next_segment = q == k;
      if (next_segment) break;
      if (!next_ideograph_line<kDeferred>(terminal, bytes, at, stale, stepped, scroll, reach)) break;
      // A background the newline painted is the first step's to look at.
      next_segment = !cursor.page_row->cleared;
      if (next_segment) break;
      seg.row = cursor.page_row;
      seg.cells = cursor.page_cell;
      seg.x = 0;
      seg.cleared = true;
    }
    if constexpr (kDeferred) screen_deferred_scroll_settle(*terminal.active, scroll);
    if (!next_segment) return at;
  }
  return at;
}

}  // namespace

size_t print_slice_ideograph_bytes(Terminal& terminal, std::span<const uint8_t> bytes, Result<void>& result) {
  Cell* stale = nullptr;
  const size_t at = terminal.active->no_scrollback ? ideograph_byte_rows<true>(terminal, bytes, result, stale)
                                                   : ideograph_byte_rows<false>(terminal, bytes, result, stale);
  // A row a newline took and nothing was written on.
  clear_stale(terminal.active->cursor, stale);
  return at;
}

uint8_t slice_run_width(const SliceContext& ctx, uint32_t c) {
  if (c - 16u < 240u) return 1;
  if (c < 16 || !ctx.wide_ok || c > 0x10FFFF || c == kKittyPlaceholder) return 0;
  return properties_width(codepoint_properties(c));
}

bool slice_starts_cluster(uint32_t previous, uint32_t c) {
  return grapheme_break_step(properties_break_class(codepoint_properties(previous)),
                             properties_break_class(codepoint_properties(c)), 0)
      .boundary;
}

Result<RunEnd> print_slice_narrow_run(Terminal& terminal, const SliceContext& ctx, std::span<const uint32_t> cps,
                                      size_t start) {
  return narrow_run<false>(terminal, ctx, cps, start);
}

Result<RunEnd> print_slice_narrow_run_hyperlink(Terminal& terminal, const SliceContext& ctx,
                                                std::span<const uint32_t> cps, size_t start) {
  return narrow_run<true>(terminal, ctx, cps, start);
}

Result<RunEnd> print_slice_wide_run(Terminal& terminal, const SliceContext& ctx, std::span<const uint32_t> cps,
                                    size_t start) {
  return wide_run<false>(terminal, ctx, cps, start);
}

Result<RunEnd> print_slice_wide_run_hyperlink(Terminal& terminal, const SliceContext& ctx,
                                              std::span<const uint32_t> cps, size_t start) {
  return wide_run<true>(terminal, ctx, cps, start);
}

Result<RunEnd> print_slice_mixed_run(Terminal& terminal, const SliceContext& ctx, std::span<const uint32_t> cps,
                                     size_t start) {
  return mixed_run<false>(terminal, ctx, cps, start);
}

Result<RunEnd> print_slice_mixed_run_hyperlink(Terminal& terminal, const SliceContext& ctx,
                                               std::span<const uint32_t> cps, size_t start) {
  return mixed_run<true>(terminal, ctx, cps, start);
}

}  // namespace plinket::terminal
