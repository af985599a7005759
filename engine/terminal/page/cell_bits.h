// The packed 64-bit word of a `Cell`, for the code that reads and writes
// cells as words (the run printers, reflow, snapshots): the bits of each
// field, derived from `Cell` itself so that the layout is written once.
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstdint>

#include "engine/terminal/page/page.h"

namespace plinket::terminal {

constexpr uint64_t cell_word(Cell cell) { return std::bit_cast<uint64_t>(cell); }
inline Cell cell_from_word(uint64_t word) { return std::bit_cast<Cell>(word); }

inline constexpr uint64_t kCellTagBits = cell_word(Cell{.content_tag = ContentTag::bg_color_rgb});
inline constexpr uint64_t kCellGraphemeTag = cell_word(Cell{.content_tag = ContentTag::codepoint_grapheme});
// Set in both background tags: such a cell holds no text.
inline constexpr uint64_t kCellBackgroundTagBit = cell_word(Cell{.content_tag = ContentTag::bg_color_palette});
inline constexpr uint64_t kCellCodepointBits = cell_word(Cell{.content = 0x1FFFFF});
inline constexpr unsigned kCellCodepointShift = std::countr_zero(kCellCodepointBits);
inline constexpr uint64_t kCellStyleBits = cell_word(Cell{.style_id = 0xFFFF});
inline constexpr unsigned kCellStyleShift = std::countr_zero(kCellStyleBits);
inline constexpr uint64_t kCellWideBits = cell_word(Cell{.wide = Wide::spacer_head});
inline constexpr uint64_t kCellWide = cell_word(Cell{.wide = Wide::wide});
inline constexpr uint64_t kCellSpacerTail = cell_word(Cell{.wide = Wide::spacer_tail});
inline constexpr uint64_t kCellSpacerHead = cell_word(Cell{.wide = Wide::spacer_head});
inline constexpr unsigned kCellWideShift = std::countr_zero(kCellWideBits);
inline constexpr uint64_t kCellHyperlinkBit = cell_word(Cell{.hyperlink = 1});
// Always zero in a page; a snapshot carries a hyperlink id there.
inline constexpr uint64_t kCellHighBits = cell_word(Cell{.zero = 0xFFFF});
inline constexpr unsigned kCellHighShift = std::countr_zero(kCellHighBits);

// What decides whether a printer overwrites a cell without bookkeeping: its
// tag, style, width and hyperlink bit.
inline constexpr uint64_t kCellCheckBits = kCellTagBits | kCellStyleBits | kCellWideBits | kCellHyperlinkBit;

// What makes a cell more than blank: a background, a codepoint or a width.
inline constexpr uint64_t kCellNonEmptyBits = kCellBackgroundTagBit | kCellCodepointBits | kCellWideBits;

// One past the last of `count` cells that is not all zero, four a step.
inline uint32_t cells_nonzero_end(const Cell* cells, uint32_t count) {
  uint32_t n = count;
  while (n >= 4 && (cell_word(cells[n - 1]) | cell_word(cells[n - 2]) | cell_word(cells[n - 3]) |
                    cell_word(cells[n - 4])) == 0) {
    n -= 4;
  }
  while (n > 0 && cell_word(cells[n - 1]) == 0) --n;
  return n;
}

// Whether the four cells at `cells` all hold exactly `want` in kCellCheckBits.
inline bool cell_bits_four_match(const Cell* cells, uint64_t want) {
  const __m128i mask = _mm_set1_epi64x(int64_t(kCellCheckBits));
  const __m128i wanted = _mm_set1_epi64x(int64_t(want));
  const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells)), mask);
  const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + 2)), mask);
  const __m128i eq = _mm_and_si128(_mm_cmpeq_epi32(a, wanted), _mm_cmpeq_epi32(b, wanted));
  return _mm_movemask_epi8(eq) == 0xFFFF;
}

// Every bit that any of the `count` cells from `cells` on has set: 0 for a
// run of blank cells.
inline uint64_t cell_bits_any(const Cell* cells, uint32_t count) {
  const auto* words = reinterpret_cast<const uint64_t*>(cells);
  __m128i any = _mm_setzero_si128();
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    any = _mm_or_si128(any, _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i + 2))));
  }
  uint64_t bits =
      uint64_t(_mm_cvtsi128_si64(any)) | uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(any, any)));
  for (; i < count; ++i) bits |= words[i];
  return bits;
}

// Snapshots store cell words, so the layout is part of their format.
static_assert(kCellCodepointShift == 2 && kCellStyleShift == 26 && kCellWideShift == 42 &&
              kCellHyperlinkBit == uint64_t{1} << 45 && kCellHighShift == 48);

}  // namespace plinket::terminal
