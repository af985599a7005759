#include "engine/terminal/page/page_clear.h"

#include <immintrin.h>

#include "engine/base/cpu_features.h"
#include "engine/terminal/containers/ref_counted_set.h"
#include "engine/terminal/page/cell_bits.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

namespace {

template <typename Predicate>
bool row_has(const Page& page, const Row& row, Predicate predicate) {
  const Cell* cells = row_cells(page, row);
  for (uint32_t x = 0; x < page.size.cols; ++x) {
    if (predicate(cells[x])) return true;
  }
  return false;
}

// The bits of a cell that reference something to release: the grapheme
// tag's low bit (set in one background tag too), the hyperlink bit, the style.
constexpr uint64_t kReferenceBits = kCellGraphemeTag | kCellHyperlinkBit | kCellStyleBits;
static_assert((kCellGraphemeTag & (kCellGraphemeTag - 1)) == 0);

// Whether the four words from `words` on all hold `style` in their style bits.
bool four_in_style(const uint64_t* words, uint64_t style) {
  const __m128i mask = _mm_set1_epi64x(int64_t(kCellStyleBits));
  const __m128i wanted = _mm_set1_epi64x(int64_t(style));
  const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words)), mask);
  const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 2)), mask);
  return _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(a, wanted), _mm_cmpeq_epi32(b, wanted))) == 0xFFFF;
}

// The styles of `count` cells that hold no grapheme or link, given back run
// by run as the general walk gives them; four cells of one style are one
// step, as coloured output mostly has them. Whether any cell had a style.
bool release_styles(Page& page, const Cell* cells, uint32_t count) {
  const auto* words = reinterpret_cast<const uint64_t*>(cells);
  uint64_t run = 0;
  uint64_t length = 0;
  uint64_t any = 0;
  auto take = [&](uint64_t style, uint64_t n) {
    if (style == run) {
      length += n;
      return;
    }
    page_style_release(page, uint16_t(run >> kCellStyleShift), length);
    any |= style;
    run = style;
    length = n;
  };
  uint32_t i = 0;
  while (i + 4 <= count) {
    // Eight cells of the default style amid it owe nothing: text between
    // colours mostly has it.
    if (run == 0 && i + 8 <= count &&
        ((words[i] | words[i + 1] | words[i + 2] | words[i + 3] | words[i + 4] | words[i + 5] | words[i + 6] |
          words[i + 7]) &
         kCellStyleBits) == 0) {
      i += 8;
      continue;
    }
    const uint64_t style = words[i] & kCellStyleBits;
    if (four_in_style(words + i, style)) {
      take(style, 4);
    } else {
      for (uint32_t k = i; k < i + 4; ++k) take(words[k] & kCellStyleBits, 1);
    }
    i += 4;
  }
  for (; i < count; ++i) take(words[i] & kCellStyleBits, 1);
  page_style_release(page, uint16_t(run >> kCellStyleShift), length);
  return any != 0;
}

// The style bits of the four cells from `words` on.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i styles_at(const uint64_t* words) {
  return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words)),
                          _mm256_set1_epi64x(int64_t(kCellStyleBits)));
}

// One bit for each of four cells whose style is not the one before it.
[[gnu::target("avx2"), gnu::always_inline]] inline uint32_t styles_changed(__m256i styles, __m256i before) {
  return ~uint32_t(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(styles, before)))) & 0xFu;
}

// The same for the eight cells from `words` on, the one before them in
// memory.
[[gnu::target("avx2"), gnu::always_inline]] inline uint32_t eight_changed(const uint64_t* words) {
  return styles_changed(styles_at(words), styles_at(words - 1)) |
         styles_changed(styles_at(words + 4), styles_at(words + 3)) << 4;
}

// Whether the `fours` times four cells from `words` on (two or four) all
// hold the default style: one look at their words together.
[[gnu::target("avx2"), gnu::always_inline]] inline bool unstyled(const uint64_t* words, uint32_t fours) {
  const auto* v = reinterpret_cast<const __m256i*>(words);
  __m256i all = _mm256_or_si256(_mm256_loadu_si256(v), _mm256_loadu_si256(v + 1));
  if (fours == 4) {
    all = _mm256_or_si256(all, _mm256_or_si256(_mm256_loadu_si256(v + 2), _mm256_loadu_si256(v + 3)));
  }
  return _mm256_testz_si256(all, _mm256_set1_epi64x(int64_t(kCellStyleBits))) != 0;
}

// The styles of `count` cells that hold no grapheme or link, given back as
// release_styles gives them: the cells where the style changes found four
// a step and each run between two of them given back at once, sixteen
// cells of the default style amid it passed over at once. Coloured
// output's runs of a few cells cost one step each, and a row mostly of the
// default style, as a log's, little more than the look at its cells.
[[gnu::target("avx2")]] bool release_styles_avx2(Page& page, const Cell* cells, uint32_t count) {
  const auto* words = reinterpret_cast<const uint64_t*>(cells);
  RefCountedSetHeader& set = page.style_set;
  StyleItem* const items = set_detail::items_of<StyleItem>(set, page_block(page));
  // The style of the run that goes on, from `start`.
  uint64_t run = 0;
  uint32_t start = 0;
  uint64_t any = 0;
  const auto release = [&](uint32_t at) {
    if (run != 0) set_detail::drop_references(set, items[run >> kCellStyleShift].meta.ref_count, at - start);
  };
  // The runs that start where `changes` has a bit, from cell `base` on.
  const auto take = [&](uint32_t changes, uint32_t base) {
    while (changes != 0) {
      const uint32_t at = base + uint32_t(__builtin_ctz(changes));
      changes &= changes - 1;
      release(at);
      run = words[at] & kCellStyleBits;
      any |= run;
      start = at;
    }
  };
  uint32_t i = 0;
  if (count >= 4) {
    // The first four against the default style before them and the first
    // three, moved up one.
    const __m256i styles = styles_at(words);
    const __m256i shifted =
        _mm256_blend_epi32(_mm256_permute4x64_epi64(styles, 0x90), _mm256_setzero_si256(), 0x03);
    take(styles_changed(styles, shifted), 0);
    i = 4;
  }
  for (; i + 16 <= count; i += 16) {
    if (run == 0 && unstyled(words + i, 4)) continue;
    take(eight_changed(words + i), i);
    take(eight_changed(words + i + 8), i + 8);
  }
  if (i + 8 <= count) {
    if (run != 0 || !unstyled(words + i, 2)) take(eight_changed(words + i), i);
    i += 8;
  }
  if (i + 4 <= count) {
    take(styles_changed(styles_at(words + i), styles_at(words + i - 1)), i);
    i += 4;
  }
  for (; i < count; ++i) {
    if ((words[i] & kCellStyleBits) != (i == 0 ? 0 : words[i - 1] & kCellStyleBits)) take(1, i);
  }
  release(count);
  return any != 0;
}

}  // namespace

bool page_clear_styles_avx2_chosen = cpu_has_avx2();

void page_clear_cells(Page& page, Row& row, uint32_t x, uint32_t count, bool whole_row) {
  Cell* cells = row_cells(page, row) + x;
  bool had_style = false;
  uint16_t run_style = 0;
  uint64_t run_length = 0;
  // A row with no grapheme or link holds only styles to give back, and
  // none where it holds no style.
  if (!row.grapheme && !row.hyperlink) {
    if (row.styled) {
      had_style = page_clear_styles_avx2_chosen ? release_styles_avx2(page, cells, count)
                                                : release_styles(page, cells, count);
    }
    count = 0;
  }
  // Most runs a resize or an erase clears reference nothing: one look at
  // all their bits, and the cells need no walk.
  if (count != 0 && (cell_bits_any(cells, count) & kReferenceBits) == 0) count = 0;
  for (uint32_t i = 0; i < count; ++i) {
    Cell& cell = cells[i];
    if (cell.content_tag == ContentTag::codepoint_grapheme) page_grapheme_remove(page, cell);
    if (cell.hyperlink) page_clear_hyperlink(page, cell);
    uint16_t style = static_cast<uint16_t>(cell.style_id);
    if (style == run_style) {
      ++run_length;
      continue;
    }
    page_style_release(page, run_style, run_length);
    run_style = style;
    run_length = 1;
    if (style != 0) had_style = true;
  }
  page_style_release(page, run_style, run_length);

  if (whole_row) {
    row.grapheme = 0;
    row.hyperlink = 0;
    row.styled = 0;
    return;
  }
  if (row.grapheme &&
      !row_has(page, row, [](Cell c) { return c.content_tag == ContentTag::codepoint_grapheme; })) {
    row.grapheme = 0;
  }
  if (row.hyperlink && !row_has(page, row, [](Cell c) { return c.hyperlink != 0; })) row.hyperlink = 0;
  // Released cells keep their style ids until the caller zeroes them, so a
  // run that held styles keeps the hint rather than rescanning.
  if (row.styled && !had_style && !row_has(page, row, [](Cell c) { return c.style_id != 0; })) {
    row.styled = 0;
  }
}

void page_clear_row_links_and_graphemes(Page& page, Row& row) {
  Cell* cells = row_cells(page, row);
  for (uint32_t x = 0; x < page.size.cols; ++x) {
    Cell& cell = cells[x];
    if (cell.content_tag == ContentTag::codepoint_grapheme) page_grapheme_remove(page, cell);
    if (cell.hyperlink) page_clear_hyperlink(page, cell);
  }
  row.grapheme = 0;
  row.hyperlink = 0;
}

}  // namespace plinket::terminal
